// The input channel form over a device opened from data/inputs.kvr5, driven through its widgets: what
// it shows and stores for every kind of input, the states of its fields, the writes that reach the
// device at once, the tree of the external modules, paste, navigation and the read-only mode.

#include "config_file.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/channels_tree_editor.hpp"
#include "orven47/editors/channels/coeff_editor.hpp"
#include "orven47/editors/channels/inputs_editor.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/input_module.hpp"

#include "uishared/scoped_message_box_hook.hpp"


#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

// Inputs of data/inputs.kvr5 by global channel number.
//   slot 1 universal board: AI01.01 tp, AI01.02 tr3, AI01.03 tr4 (inactive), AI01.04 current 4-20 mA,
//   AI01.05 current working as discrete, AI01.06 voltage, AI01.07 current with a square scale,
//   AI01.08 tp (inactive, no name)
//   slot 2 contacts: DI02.01 ordinary, DI02.02 user button, DI02.03 sensor kind NAMUR, DI02.04 an
//   ordinary input with the NAMUR bit, DI02.05 inactive
//   extension slots: DI06 contacts (DI06.01 active, the rest inactive), AI07 thermocouples (fixed
//   type), AI08 universal (AI08.02 NAMUR, AI08.03 discrete), AI09 pneumatic (all inactive), AI10
//   current (fixed type)
enum : int {
    // Analog inputs take eight numbers a slot from 0: AI07.01 in slot index 6 is 48, and AI10.01
    // in slot index 9 is 72.
    AI01_01 = 0,
    AI01_02 = 1,
    AI01_03 = 2,
    AI01_04 = 3,
    AI01_05 = 4,
    AI01_06 = 5,
    AI01_07 = 6,
    AI01_08 = 7,
    AI07_01 = 48,
    AI08_01 = 56,
    AI08_02 = 57,
    AI08_03 = 58,
    AI09_01 = 64,
    AI10_01 = 72,
    // Discrete inputs are spaced 24 to a slot: DI02.01 at slot index 1 is 104, and DI06.01 four
    // slots later is 104 + 96 = 200.
    DI02_01 = 104,
    DI02_02 = 105,
    DI02_03 = 106,
    DI02_04 = 107,
    DI02_05 = 108,
    DI06_01 = 200,
    DI06_02 = 201,
};

QString q(wchar_t const* text)
{
    return QString::fromWCharArray(text);
}

// Drives the form alone, without the channels page around it: show loads an input, the helpers
// work its widgets by object name, and save, store_input or update_item bring the result out. Each
// test has a device of its own.
class inputs_editor_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.setColumnCount(3);
        // The form goes on working with this tree after filling it: later edits change the
        // captions and fonts of the items made here.
        page.fill_tree(&tree);
        page.resize(1200, 800);
        // The form has to be on screen, since isVisible is false for the children of an unshown
        // window.
        page.show();
    }

    // Looks the input up anew on each call. A reference kept across a store or a paste may be out
    // of date, which is why the tests clone what they want to compare with later.
    input const& in(int id) const { return *channel(id).inp(*dev); }
    // A cast to a reference throws std::bad_cast for an input of the other kind, so a wrong id
    // fails the test instead of reading a wrong object.
    analog_input const& ai(int id) const { return dynamic_cast<analog_input const&>(in(id)); }
    discrete_input const& di(int id) const { return dynamic_cast<discrete_input const&>(in(id)); }
    // Hands the device's own input to the form. Showing the same id again reloads it, which is how
    // a change made straight in the device gets into the fields.
    void show(int id) { page.load(&in(id)); }

    template <class T = QWidget>
    T* w(char const* name)
    {
        // The type is part of the search, so a widget with the right name but another class is
        // reported as missing too.
        T* found = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* combo(char const* name) { return w<QComboBox>(name); }
    QLineEdit* line(char const* name) { return w<QLineEdit>(name); }
    QCheckBox* box(char const* name) { return w<QCheckBox>(name); }

    static void click(QAbstractButton* button)
    {
        // A wide check box reacts on its indicator and text, not on the empty space after them, so
        // the click goes near the left edge rather than to the centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static void type_into(QWidget* edit, QString const& text) { retype(edit, text); }
    void type_into(char const* name, QString const& text) { type_into(w(name), text); }
    // Types both lines of the name. The device keeps them as one text with the first padded to ten
    // characters: "Расход" and "воды" become "Расход", four spaces, "воды".
    void type_name(QString const& first, QString const& second)
    {
        auto* pos = w<MultiLineEdit>("pos");
        type_into(pos->line(0), first);
        type_into(pos->line(1), second);
    }
    // Chooses the entry with the value by the keyboard, as a user can: disabled entries are skipped.
    static bool choose(QComboBox* c, int value)
    {
        c->setFocus();
        // Home starts from the first entry that can be chosen. Entries passed on the way down
        // become current for a moment, so the form reacts to those as well.
        QTest::keyClick(c, Qt::Key_Home);
        // The bound ends the search when the value is absent or its entry is disabled, since Down
        // then never reaches it.
        for (int step = 0; step <= c->count() && c->currentData().toInt() != value; ++step)
            QTest::keyClick(c, Qt::Key_Down);
        // A disabled combo box ignores the keys, so the answer is then simply whether it already
        // held the value.
        return c->currentData().toInt() == value;
    }
    bool choose(char const* name, int value) { return choose(combo(name), value); }
    // False also when an ancestor is hidden, so a field counts as hidden along with its group.
    bool visible(char const* name) { return w(name)->isVisible(); }
    // False also when an ancestor is disabled, so a field counts as disabled when its whole group
    // is.
    bool enabled(char const* name) { return w(name)->isEnabled(); }

    std::unique_ptr<orven47> reopened() const { return reopen(*dev); }

    // Null when the tree has no such channel, as for the inputs of the internal slots.
    QTreeWidgetItem* item(int id) { return find_tree_item(&tree, id); }
    static bool bold(QTreeWidgetItem const* it) { return it->font(0).weight() == QFont::Bold; }

    // The order of the members matters. The form refers to the device and the tree, so both are
    // declared before it and destroyed after it.
    std::unique_ptr<orven47> dev = load_config("inputs.kvr5");
    QTreeWidget tree;
    inputs_editor page{*dev, nullptr};
    std::vector<QString> messages;
    // Stands in for the message boxes so that none waits for a user: it records the text, expects
    // an error box and answers Ok. It comes after messages because its callback writes there.
    scoped_message_box_hook hook{[this](QMessageBox const& b) {
        messages.push_back(b.text());
        EXPECT_EQ(b.icon(), QMessageBox::Critical);
        return QMessageBox::Ok;
    }};
};

TEST_F(inputs_editor_test, an_untouched_input_of_every_kind_is_stored_as_the_device_holds_it)
{
    for (int id : {AI01_01, AI01_02, AI01_03, AI01_04, AI01_05, AI01_06, AI01_07, AI01_08, AI07_01, AI08_01, AI08_02,
                   AI08_03, AI09_01, AI10_01, DI02_01, DI02_02, DI02_03, DI02_04, DI02_05, DI06_01, DI06_02}) {
        show(id);
        // Cloned before the store further down, because the comparison after it needs the state
        // from before.
        std::unique_ptr<input> const before = in(id).clone();
        // save builds an input from the form and gives it to the caller; the device is not written
        // until store_input.
        std::unique_ptr<input> const shown = page.save();
        ASSERT_TRUE(shown) << id;
        EXPECT_TRUE(*shown == in(id)) << id;
        // Comment, name and number are compared on their own, so the test does not depend on what
        // the equality operator covers.
        EXPECT_EQ(shown->comment(), in(id).comment()) << id;
        EXPECT_EQ(shown->posit(), in(id).posit()) << id;
        EXPECT_EQ(channel(*shown).number(), id);
        // An analog input must neither gain nor lose its discrete side on the way through the
        // form, and a discrete one must keep its kind.
        if (auto const* analog = dynamic_cast<analog_input const*>(shown.get()))
            EXPECT_EQ(analog->dsc() != nullptr, ai(id).dsc() != nullptr) << id;
        else
            EXPECT_EQ(dynamic_cast<discrete_input const&>(*shown).dtype(), di(id).dtype()) << id;
        // The second half of the round trip: storing the untouched form must leave the device
        // equal to the clone.
        ASSERT_TRUE(page.store_input(id));
        EXPECT_TRUE(in(id) == *before) << id;
        EXPECT_EQ(in(id).posit(), before->posit()) << id;
    }
    // The two kinds' fields the form does not show keep what the device holds.
    EXPECT_EQ(di(DI02_04).sensor_type(), sensor_type_definition::namur);
    EXPECT_TRUE(di(DI02_02).is_tumbler());
    // The hook records any message box, so an empty list shows that no input of the list was
    // refused.
    EXPECT_TRUE(messages.empty());
}

// The calibration dialog comes with its first opening, once; until then each input shown keeps the
// points the device holds for it.
TEST_F(inputs_editor_test, the_calibration_dialog_is_made_when_first_opened_and_points_are_kept_until_then)
{
    // The helpers return const references; the cast lets the test put calibration points straight
    // into the device before the form loads them.
    auto& first = const_cast<analog_input&>(ai(AI01_01));
    first.set_coeff_point(0, {analog_input::real(2.5f), analog_input::real(3.0f)});
    first.set_coeff_point(1, {analog_input::real(90.0f), analog_input::real(91.5f)});
    std::unique_ptr<input> const before = first.clone();
    // Another input is shown and stored in between, so points carried over from one input to the
    // next would show in the comparison below.
    for (int id : {AI01_04, AI01_01}) {
        show(id);
        ASSERT_TRUE(page.store_input(id));
    }
    EXPECT_TRUE(in(AI01_01) == *before);
    EXPECT_EQ(ai(AI01_01).coeff_point(1).second.value(), 91.5f);
    EXPECT_TRUE(page.findChildren<coeff_editor*>().empty());

    for (int opening = 0; opening < 2; ++opening) {
        // The dialog is modal and the click that opens it does not return until it closes. The
        // timer is therefore set first and fires inside the dialog's own event loop.
        QTimer::singleShot(0, [] {
            QWidget* dlg = QApplication::activeModalWidget();
            // ASSERT leaves the lambda and not the test, which is enough to avoid using a null
            // dialog.
            ASSERT_NE(dlg, nullptr);
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btn_cancel")), Qt::LeftButton);
        });
        click(w<QPushButton>("calc_coeffs"));
        // Still one after the second round, so the dialog is kept and opened again rather than
        // made anew.
        EXPECT_EQ(page.findChildren<coeff_editor*>().size(), 1u);
    }
    // Cancelling must leave the points alone: the store now runs with a dialog in existence and
    // still gives the same input.
    ASSERT_TRUE(page.store_input(AI01_01));
    EXPECT_TRUE(in(AI01_01) == *before);
}

TEST_F(inputs_editor_test, analog_edits_reach_the_device_when_stored_and_survive_the_file)
{
    show(AI01_04);
    // m and n from two points of the calibration dialog: shown 1 for 0, 40,2 for 40.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        // The type is named because the dialog's fields are double spin boxes. The texts use a
        // decimal comma, as the form's locale does.
        auto enter = [dlg](char const* name, QString const& text) {
            type_into(dlg->findChild<QDoubleSpinBox*>(QString::fromLatin1(name)), text);
        };
        enter("real_value_1", QStringLiteral("0"));
        enter("show_value_1", QStringLiteral("1"));
        enter("real_value_2", QStringLiteral("40"));
        enter("show_value_2", QStringLiteral("40,2"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btn_calculate")), Qt::LeftButton);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btn_accept")), Qt::LeftButton);
    });
    click(w<QPushButton>("calc_coeffs"));
    // The accepted coefficients appear in the form first, while the device still has its old m of
    // 3.
    EXPECT_EQ(w<QSpinBox>("m")->value(), 40);
    EXPECT_EQ(w<QSpinBox>("n")->value(), -50);
    EXPECT_EQ(ai(AI01_04).m(), 3) << "the coefficients wait for the store";
    type_name(QStringLiteral("Расход"), QStringLiteral("воды"));
    type_into(combo("meas")->lineEdit(), QStringLiteral("л/с"));
    type_into("low", QStringLiteral("1,5"));
    type_into("high", QStringLiteral("45"));
    // The check box comes first because a set point's value field follows its box; text typed into
    // a disabled field would not arrive.
    click(box("ll"));
    type_into("ll_value", QStringLiteral("0,5"));
    click(w<QPushButton>("edit_ll"));
    // This set point was on, so the click switches it off, as the check of hh below expects.
    click(box("hh"));
    type_into("del_on", QStringLiteral("1,2"));
    type_into("del_off", QStringLiteral("0,7"));
    ASSERT_TRUE(choose("calibr", curr_calibr_definition::m1_5));
    ASSERT_TRUE(choose("prec", precision_definition::p1));
    ASSERT_TRUE(choose("scale_lim_out", scale_out_definition::brk));
    // The box is ticked before the time is typed, since flt_time is disabled while the filter is
    // off. The hysteresis pair below works the same way.
    click(box("has_flt"));
    type_into("flt_time", QStringLiteral("7"));
    click(box("has_hyster"));
    type_into("hyster_value", QStringLiteral("1,5"));
    click(box("arch"));
    type_into("comment", QStringLiteral("Вода"));

    // Stores the form into the device under this id. The second calibration point accepted in the
    // dialog arrives with it.
    page.update_item(AI01_04);
    EXPECT_EQ(ai(AI01_04).coeff_point(1).second.value(), 40.2f);
    // One set of checks serves the live device and the reopened one, so a value lost in the file
    // fails just as one lost in the form does.
    auto check = [](analog_input const& a) {
        EXPECT_EQ(a.posit(), L"Расход    воды");
        EXPECT_EQ(a.meas(), L"л/с");
        EXPECT_EQ(a.sc().low.value(), 1.5f);
        EXPECT_EQ(a.sc().high.value(), 45.0f);
        EXPECT_EQ(a.lim(limit_definition::ll), limit(true, 0.5f, true));
        // This set point was not touched and must come through with its old value, although the
        // fields around it changed.
        EXPECT_EQ(a.lim(limit_definition::l), limit(true, 3.0f, true));
        EXPECT_FALSE(a.lim(limit_definition::hh).enabled);
        EXPECT_EQ(a.del_on(), 1.2f);
        EXPECT_EQ(a.del_off(), 0.7f);
        EXPECT_EQ(a.curr_calibr(), curr_calibr_definition::m1_5);
        EXPECT_EQ(a.precision(), precision_definition::p1);
        EXPECT_EQ(a.sc_lim_out(), 1u);
        EXPECT_EQ(a.filter(), 7u);
        EXPECT_TRUE(a.hyster());
        EXPECT_EQ(a.hyster_value().value(), 1.5f);
        EXPECT_FALSE(a.is_arch());
        EXPECT_EQ(a.comment(), L"Вода");
        EXPECT_EQ(a.m(), 40);
        EXPECT_EQ(a.n(), -50);
        // Module index 0 and input 3 are the place of AI01.04; storing the form must not move the
        // input.
        EXPECT_EQ(a.mod_num(), 0u);
        EXPECT_EQ(a.num(), 3u);
    };
    check(ai(AI01_04));
    // Saves the device and loads it again, so the second check reads what the file carried.
    std::unique_ptr<orven47> const copy = reopen(*dev);
    check(dynamic_cast<analog_input const&>(*channel(AI01_04).inp(*copy)));
    EXPECT_EQ(tree.topLevelItemCount(), 1) << "internal slots get their items from the channels page";
    EXPECT_TRUE(messages.empty());
}

TEST_F(inputs_editor_test, discrete_edits_reach_the_device_when_stored_and_survive_the_file)
{
    show(DI02_01);
    ASSERT_TRUE(choose("nz", nz_type_definition::nr));
    ASSERT_TRUE(choose("limit", limit_definition::hh));
    // One digit more than the field takes; the last one is dropped while typing and "123456" is
    // stored.
    type_into("limit_val", QStringLiteral("1234567"));
    type_into("on_text", QStringLiteral("Вкл"));
    type_into("off_text", QStringLiteral("Выкл"));
    click(box("alarm"));
    click(box("self"));
    type_into("del_on", QStringLiteral("0,4"));
    page.update_item(DI02_01);

    // The first input was stored by update_item above. Loading the second into the same form must
    // not mix the two.
    show(DI02_02);
    EXPECT_TRUE(visible("moto"));
    click(box("moto"));
    page.update_item(DI02_02);

    auto check = [](orven47 const& d) {
        auto const& contact = dynamic_cast<discrete_input const&>(*channel(DI02_01).inp(d));
        EXPECT_FALSE(contact.is_nz());
        EXPECT_EQ(contact.limit(), limit_definition::hh);
        EXPECT_EQ(contact.limit_val(), L"123456") << "six characters at most";
        EXPECT_EQ(contact.on_text(), L"Вкл");
        EXPECT_EQ(contact.off_text(), L"Выкл");
        EXPECT_FALSE(contact.is_alarm());
        EXPECT_TRUE(contact.is_self());
        EXPECT_EQ(contact.del_on(), 0.4f);
        EXPECT_EQ(contact.dtype(), 0);
        auto const& button = dynamic_cast<discrete_input const&>(*channel(DI02_02).inp(d));
        EXPECT_FALSE(button.is_moto());
        // The kind of a user button has no field in view here, so it has to survive the store
        // unchanged.
        EXPECT_TRUE(button.is_tumbler());
        EXPECT_EQ(button.dtype(), 1);
    };
    check(*dev);
    check(*reopen(*dev));
}

TEST_F(inputs_editor_test, a_new_sensor_type_refills_the_calibrations_and_reaches_the_device_at_once)
{
    show(AI01_01);
    // The keyboard passes other types on the way, and each is handled like a real choice. The
    // checks below describe the state after the last one.
    ASSERT_TRUE(choose("type", analog_input_definition::cur));
    EXPECT_EQ(ai(AI01_01).type(), analog_input_definition::cur) << "written before any store";
    EXPECT_EQ(entries(combo("calibr")),
              QStringList({q(L"4—20 мA"), q(L"0—20 мA"), q(L"1—5 мA"), q(L"0—5 мA")}));
    // The old thermocouple calibration has no meaning for a current input, so the refilled list
    // stands at its first entry.
    EXPECT_EQ(combo("calibr")->currentText(), q(L"4—20 мA"));
    EXPECT_EQ(combo("prec")->currentText(), q(L"Максимальная"));
    EXPECT_TRUE(enabled("oversize_set"));
    EXPECT_TRUE(enabled("square"));
    EXPECT_TRUE(enabled("emul_dsc"));
    EXPECT_FALSE(visible("brk"));

    // Going back to a thermocouple does not restore the former choice: calibration and precision
    // take the defaults of the type.
    ASSERT_TRUE(choose("type", analog_input_definition::tp));
    EXPECT_EQ(combo("calibr")->count(), 12);
    EXPECT_EQ(combo("calibr")->currentText(), q(L"L(XK)"));
    EXPECT_EQ(combo("prec")->currentText(), q(L"0,1"));
    EXPECT_FALSE(enabled("oversize_set"));
    EXPECT_FALSE(enabled("emul_dsc"));
    // One check box serves both line-break options, and its text changes with the sensor type.
    EXPECT_EQ(box("brk")->text(), q(L"Определение обрыва линии"));
    ASSERT_TRUE(choose("type", analog_input_definition::tr4));
    EXPECT_EQ(box("brk")->text(), q(L"Фиксировать обрыв при больших скачках"));
    EXPECT_EQ(combo("calibr")->itemText(9), q(L"100Н"));
    // The calibration left standing after the last change of type is stored as it is, though
    // nobody picked it: ptd10 for a four-wire sensor.
    page.update_item(AI01_01);
    EXPECT_EQ(ai(AI01_01).tr4_calibr(), tr_calibr_definition::ptd10);
}

TEST_F(inputs_editor_test, the_sensor_types_offered_follow_the_board)
{
    // Two separate rules are tested: whether the combo box can be used at all, and which of its
    // entries are enabled. AI07.01 has its current entry enabled inside a disabled combo box.
    struct {
        int id;
        bool type_enabled, voltage, current;
    } const cases[] = {
        // The base unit's universal board offers voltage; the extension's universal module no current.
        {AI01_01, true, true, true},
        {AI08_01, true, false, false},
        // Fixed-type boards, an inactive channel and a current input working as discrete keep theirs.
        {AI07_01, false, false, true},
        {AI10_01, false, false, true},
        {AI01_03, false, true, true},
        {AI01_05, false, true, true},
    };
    for (auto const& c : cases) {
        show(c.id);
        EXPECT_EQ(enabled("type"), c.type_enabled) << c.id;
        EXPECT_EQ(entry_enabled(combo("type"), analog_input_definition::vlt), c.voltage) << c.id;
        EXPECT_EQ(entry_enabled(combo("type"), analog_input_definition::cur), c.current) << c.id;
        // These three kinds can be held by a channel but are not offered to the user on any of
        // these boards.
        for (int never : {analog_input_definition::pn, analog_input_definition::dsc, analog_input_definition::namur})
            EXPECT_FALSE(entry_enabled(combo("type"), never)) << c.id;
    }
    show(AI08_01);
    // choose steps over disabled entries, so the value is never reached and the result is false.
    EXPECT_FALSE(choose("type", analog_input_definition::vlt));
    EXPECT_FALSE(choose("type", analog_input_definition::pn));
    // A stored pneumatic input shows its only calibration, which cannot change.
    show(AI09_01);
    EXPECT_EQ(combo("type")->currentText(), q(L"Пневматический"));
    EXPECT_EQ(combo("calibr")->currentText(), q(L"20—100 кПа"));
    // Switching the group on writes the active flag to the device at once, without a store.
    click_group(w<QGroupBox>("enabled"));
    EXPECT_TRUE(ai(AI09_01).is_enabled());
    // Being active enables the precision but not the calibration, which has a single entry for
    // this kind.
    EXPECT_FALSE(enabled("calibr"));
    EXPECT_TRUE(enabled("prec"));
}

TEST_F(inputs_editor_test, emulating_a_discrete_input_gives_the_device_a_discrete_side_at_once)
{
    show(AI01_04);
    click(box("emul_dsc"));
    // The discrete side is in the device right after the click; no store has taken place.
    ASSERT_NE(ai(AI01_04).dsc(), nullptr);
    // The new side takes the place of its channel, module index 0 and input 3.
    EXPECT_EQ(ai(AI01_04).dsc()->mod_num(), 0u);
    EXPECT_EQ(ai(AI01_04).dsc()->num(), 3u);
    EXPECT_TRUE(visible("dsc_form"));
    // The type and the emulation box stay in view although the other analog fields go; without the
    // box the choice could not be undone.
    EXPECT_TRUE(visible("type"));
    EXPECT_TRUE(visible("emul_dsc"));
    for (char const* hidden : {"analog_grp", "sc_grp", "m_n_grp", "oversize_set", "lims_grp", "Vmin_grp", "Vmax_grp",
                               "has_hyster", "hyster_value"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_TRUE(enabled("del_on"));
    EXPECT_TRUE(enabled("del_off"));
    // The type is locked while the input works as discrete, because this mode belongs to a current
    // input.
    EXPECT_FALSE(enabled("type"));

    // The second click removes the discrete side from the device and brings the analog groups
    // back.
    click(box("emul_dsc"));
    EXPECT_EQ(ai(AI01_04).dsc(), nullptr);
    EXPECT_FALSE(visible("dsc_form"));
    EXPECT_TRUE(visible("sc_grp"));

    // A stored discrete side is shown and stored with the channel's own fields.
    show(AI01_05);
    EXPECT_TRUE(box("emul_dsc")->isChecked());
    EXPECT_EQ(combo("limit")->currentText(), q(L"HH"));
    EXPECT_EQ(line("on_text")->text(), q(L"ВКЛ"));
    type_into("off_text", QStringLiteral("СТОП"));
    page.update_item(AI01_05);
    ASSERT_NE(ai(AI01_05).dsc(), nullptr);
    EXPECT_EQ(ai(AI01_05).dsc()->off_text(), L"СТОП");
    // The side has no name field of its own; it gets the channel's name when the form is stored.
    EXPECT_EQ(ai(AI01_05).dsc()->posit(), L"Уровень");
}

TEST_F(inputs_editor_test, the_analog_fields_are_enabled_as_the_input_allows)
{
    // A square scale on a current input leaves m and the calibration dialog out.
    show(AI01_07);
    // Tick and state are read right after loading, so the form must set the states on load and not
    // just on a click.
    EXPECT_TRUE(box("square")->isChecked());
    EXPECT_FALSE(enabled("m"));
    EXPECT_FALSE(enabled("calc_coeffs"));
    EXPECT_FALSE(enabled("oversize_set")) << "0-20 mA has no tolerance";
    // Clearing the box gives both fields back at once, without a reload.
    click(box("square"));
    EXPECT_TRUE(enabled("m"));
    EXPECT_TRUE(enabled("calc_coeffs"));

    show(AI01_04);
    EXPECT_TRUE(enabled("oversize_set"));
    EXPECT_EQ(w<QDoubleSpinBox>("over_high")->value(), 1.2);

    // A filter of 1 second shows as on with 1; none shows off with 1, and off stores none.
    show(AI01_06);
    EXPECT_TRUE(box("has_flt")->isChecked());
    EXPECT_EQ(w<QSpinBox>("flt_time")->value(), 1);
    show(AI01_08);
    EXPECT_FALSE(box("has_flt")->isChecked());
    // The stored time is none, but the field shows 1, so ticking the box starts from a usable
    // time.
    EXPECT_EQ(w<QSpinBox>("flt_time")->value(), 1);
    show(AI01_01);
    EXPECT_EQ(w<QSpinBox>("flt_time")->value(), 5);
    EXPECT_TRUE(enabled("flt_time"));
    click(box("has_flt"));
    EXPECT_FALSE(enabled("flt_time"));
    // The saved filter is 0 although the field still holds 5: the box decides and not the number.
    // The temporary returned by save lives until the end of the statement, so the reference is
    // valid.
    EXPECT_EQ(dynamic_cast<analog_input const&>(*page.save()).filter(), 0u);
    EXPECT_FALSE(enabled("hyster_value"));
    click(box("has_hyster"));
    EXPECT_TRUE(enabled("hyster_value"));

    // Switching the channel off leaves its fields out, the unit included.
    click_group(w<QGroupBox>("enabled"));
    // The flag has gone to the device by the click alone; the fields below must follow it in the
    // form.
    EXPECT_FALSE(ai(AI01_01).is_enabled());
    EXPECT_FALSE(enabled("meas"));
    EXPECT_FALSE(enabled("type"));
    EXPECT_FALSE(enabled("ll_value"));
}

TEST_F(inputs_editor_test, set_points_follow_their_check_boxes_and_show_their_locks)
{
    show(AI01_01);
    auto* lock_ll = w<QPushButton>("edit_ll");
    auto* lock_h = w<QPushButton>("edit_h");
    // QIcon has no comparison of its own, so both sides are drawn at the same size and compared as
    // images.
    auto image = [](QIcon const& icon) { return icon.pixmap(16, 16).toImage(); };
    QImage const locked = image(QIcon(QStringLiteral(":images/lock.png")));
    QImage const open = image(QIcon(QStringLiteral(":images/lock_open.png")));
    // These two guard the comparisons: with the resources missing or the pictures alike, the lock
    // checks would prove nothing.
    ASSERT_FALSE(locked.isNull());
    ASSERT_NE(locked, open);
    EXPECT_EQ(image(lock_ll->icon()), locked);
    EXPECT_EQ(image(lock_h->icon()), open) << "H may be changed on the panel";
    EXPECT_TRUE(enabled("ll_value"));
    EXPECT_TRUE(lock_ll->isEnabled());
    EXPECT_FALSE(enabled("lt_value"));
    EXPECT_FALSE(enabled("edit_lt"));
    // The lock is a toggle in the form: the click changes the picture while the set point itself
    // stays enabled.
    click(lock_ll);
    EXPECT_EQ(image(lock_ll->icon()), open);
    EXPECT_FALSE(w("edit_ls")->isVisible());
    EXPECT_FALSE(w("edit_hs")->isVisible());

    // The speed fields follow the box of their own direction, as the value fields of the set
    // points follow theirs.
    EXPECT_FALSE(enabled("speed_down"));
    click(box("v_down"));
    EXPECT_TRUE(enabled("speed_down"));
    EXPECT_TRUE(enabled("v_down_val"));

    // Self-disconnection needs L or H and the alarm on.
    EXPECT_TRUE(enabled("self"));
    // The three clicks go through the conditions in turn: the alarm off disables the field, the
    // alarm back on restores it, and then dropping H disables it again.
    click(box("alarm"));
    EXPECT_FALSE(enabled("self"));
    click(box("alarm"));
    click(box("h"));
    EXPECT_FALSE(enabled("self"));
    // The alarm goes off and on once more. Switching it on must not enable the field without
    // looking at L and H as well.
    click(box("alarm"));
    click(box("alarm"));
    EXPECT_FALSE(enabled("self")) << "neither L nor H";

    // Without any set point the delays mean nothing.
    show(AI01_06);
    EXPECT_FALSE(enabled("del_on"));
    EXPECT_FALSE(enabled("del_off"));
    // A single set point is enough to bring both delays back.
    click(box("lt"));
    EXPECT_TRUE(enabled("del_on"));
    EXPECT_TRUE(enabled("del_off"));

    // Seven digits at most, shown on the seven-digit grid in the form's locale.
    type_into("low", QStringLiteral("12345678"));
    EXPECT_EQ(line("low")->text(), QStringLiteral("1234567"));
    // Index 5 in slot 0 is AI01.06. The value is written past the form, with a tail beyond seven
    // digits, and must be shown as "0,3".
    dynamic_cast<analog_input&>(dev->inps()[0][5]).set_lim(limit_definition::lt, limit(true, 0.30000001f, false));
    // The form does not follow a direct write to the device, so the input is loaded again.
    show(AI01_06);
    EXPECT_EQ(line("lt_value")->text(), QStringLiteral("0,3"));
    EXPECT_EQ(line("high")->text(), QStringLiteral("250"));
}

TEST_F(inputs_editor_test, a_discrete_input_shows_its_own_group_and_its_options)
{
    show(DI02_01);
    // Everything that describes an analog signal is hidden for a contact, and so are the options
    // of the other discrete kinds.
    for (char const* hidden : {"type", "type_lb", "emul_dsc", "analog_grp", "sc_grp", "m_n_grp", "oversize_set",
                               "lims_grp", "Vmin_grp", "Vmax_grp", "has_hyster", "hyster_value", "sensor_type",
                               "sensor_type_lb", "tumbler", "moto"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_TRUE(visible("dsc_form"));
    EXPECT_TRUE(enabled("del_on"));
    EXPECT_TRUE(enabled("del_off"));
    EXPECT_FALSE(enabled("self")) << "the alarm is off";
    EXPECT_EQ(combo("nz")->currentText(), q(L"НЗ"));
    EXPECT_EQ(combo("meas")->currentText(), q(L"шт"));
    show(DI02_02);
    EXPECT_TRUE(visible("moto"));
    EXPECT_FALSE(visible("tumbler"));
    show(DI02_03);
    EXPECT_FALSE(visible("moto"));
    EXPECT_EQ(combo("butt")->currentText(), q(L"КН3"));
    // A sensor's limit field exists but is locked, while an ordinary contact may edit it, as the
    // end of this test shows.
    EXPECT_FALSE(enabled("limit_val"));

    // An acknowledge button signals nothing of its own.
    show(DI02_01);
    // The choice does two things: it clears what the button cannot have, and it disables the
    // fields so that nothing can be put back.
    ASSERT_TRUE(choose("butt", ack_type_definition::kn2));
    for (char const* cleared : {"limit_val", "on_text", "off_text"})
        EXPECT_TRUE(line(cleared)->text().isEmpty()) << cleared;
    EXPECT_FALSE(box("alarm")->isChecked());
    EXPECT_TRUE(combo("meas")->currentText().isEmpty());
    for (char const* off : {"alarm", "meas", "limit", "limit_val", "on_text", "off_text", "moto", "self"})
        EXPECT_FALSE(enabled(off)) << off;
    // Dropping the button role enables the fields, but the cleared texts are gone and have to be
    // typed again.
    ASSERT_TRUE(choose("butt", ack_type_definition::none));
    for (char const* on : {"alarm", "meas", "limit", "limit_val", "on_text", "off_text"})
        EXPECT_TRUE(enabled(on)) << on;
    EXPECT_TRUE(line("on_text")->text().isEmpty());
    EXPECT_EQ(line("on_text")->maxLength(), 6);
    EXPECT_EQ(line("off_text")->maxLength(), 6);
}

TEST_F(inputs_editor_test, the_tree_gets_the_external_modules_and_follows_names_and_the_active_flag)
{
    // fill_tree adds one branch, for the external modules; the internal slots are left to the page
    // around the form.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* section = tree.topLevelItem(0);
    EXPECT_EQ(section->text(0), q(L"Внешние входные модули"));
    EXPECT_FALSE(bold(section));
    ASSERT_EQ(section->childCount(), 5);
    QStringList modules;
    for (int i = 0; i < section->childCount(); ++i)
        modules << section->child(i)->text(0);
    EXPECT_EQ(modules, QStringList({q(L"Входной модуль (Д) DI06  "), q(L"Входной модуль (П) AI07  "),
                                    q(L"Входной модуль (У1) AI08  "), q(L"Входной модуль (ЕП4) AI09  "),
                                    q(L"Входной модуль (Т) AI10  ")}));
    EXPECT_TRUE(bold(section->child(0)));
    EXPECT_FALSE(bold(section->child(3))) << "every pneumatic input is inactive";
    // The children follow the real size of a module, 16 contacts or 4 pneumatic inputs, and not
    // the spacing of the channel numbers.
    EXPECT_EQ(section->child(0)->childCount(), 16);
    EXPECT_EQ(section->child(3)->childCount(), 4);
    EXPECT_EQ(item(DI06_01)->text(0), q(L"DI06.01 - Ворота"));
    EXPECT_TRUE(bold(item(DI06_01)));
    // With no name the caption is the bare channel code, without the " - ".
    EXPECT_EQ(item(DI06_02)->text(0), q(L"DI06.02"));
    EXPECT_FALSE(bold(item(DI06_02)));
    EXPECT_EQ(item(AI10_01)->parent(), section->child(4));

    // The caption follows the name as it is typed, on one line.
    show(DI06_01);
    // The double space is typed on purpose: the caption closes up runs of spaces, both here and
    // where the two lines are joined.
    type_name(QStringLiteral("Ворота"), QStringLiteral("цеха  2"));
    EXPECT_EQ(item(DI06_01)->text(0), q(L"DI06.01 - Ворота цеха 2"));
    // Typing changes the tree alone; the device keeps the old name until a store.
    EXPECT_EQ(di(DI06_01).posit(), L"Ворота") << "not stored yet";
    type_name(QString(), QString());
    EXPECT_EQ(item(DI06_01)->text(0), q(L"DI06.01"));

    // Switching the only active input off stores the form and thins its item and module.
    type_name(QStringLiteral("Ворота"), QStringLiteral("цеха"));
    click_group(w<QGroupBox>("enabled"));
    EXPECT_FALSE(di(DI06_01).is_enabled());
    EXPECT_EQ(di(DI06_01).posit(), L"Ворота    цеха");
    EXPECT_EQ(item(DI06_01)->text(0), q(L"DI06.01 - Ворота цеха"));
    EXPECT_FALSE(bold(item(DI06_01)));
    // DI06.01 was the only active input of its module, so the module's item loses its bold font
    // together with it.
    EXPECT_FALSE(bold(section->child(0)));
    click_group(w<QGroupBox>("enabled"));
    EXPECT_TRUE(bold(item(DI06_01)));
    EXPECT_TRUE(bold(section->child(0)));

    // Without extension modules there is no branch.
    orven47 bare;
    // Checks the premise first: a new device must have no inputs in the extension slots, or an
    // empty tree would prove nothing.
    for (unsigned slot = input_module::FIRST_EXT_SLOT; slot < bare.inps().size(); ++slot)
        ASSERT_EQ(bare.inps()[slot].size(), 0u);
    QTreeWidget other;
    // The form is a temporary, gone at the end of the statement; what it did to the tree remains
    // to be checked.
    inputs_editor(bare, nullptr).fill_tree(&other);
    EXPECT_EQ(other.topLevelItemCount(), 0);
}

TEST_F(inputs_editor_test, paste_takes_inputs_of_a_fitting_kind_into_the_same_place)
{
    // The rule is judged by sensor type and board: a universal target takes other types, a fixed
    // one its own type alone, and a pair from different classes does not fit.
    struct {
        int from, to;
        bool fits;
    } const cases[] = {
        {AI01_01, AI01_02, true},  // both universal
        {AI01_01, AI07_01, true},  // the same type
        {AI07_01, AI01_08, true},  // the same type
        {AI01_01, AI10_01, false}, // a thermocouple onto a fixed current input
        {AI07_01, AI01_04, false}, // a fixed thermocouple onto a current input
        {AI01_01, DI02_01, false},
        {DI02_01, AI01_01, false},
        {DI02_02, DI06_01, true},
    };
    for (auto const& c : cases) {
        // can_paste answers for the input shown, so the target has to be loaded before the
        // question is put.
        show(c.to);
        std::unique_ptr<input> const source = in(c.from).clone();
        EXPECT_EQ(page.can_paste(source.get()), c.fits) << c.from << " onto " << c.to;
    }
    show(AI01_01);
    EXPECT_FALSE(page.can_paste(nullptr));
}

TEST_F(inputs_editor_test, a_pasted_input_keeps_its_place_and_what_its_board_decides)
{
    // A universal input onto a fixed one: the target stays fixed.
    std::unique_ptr<input> const uni = in(AI01_01).clone();
    show(AI07_01);
    // paste goes straight into the device and reloads the form; the reads below follow with no
    // store between.
    page.paste(uni.get());
    EXPECT_FALSE(ai(AI07_01).is_uni());
    // Module index 6 and input 0 are the target's own place, AI07.01; the source came from module
    // index 0.
    EXPECT_EQ(ai(AI07_01).mod_num(), 6u);
    EXPECT_EQ(ai(AI07_01).num(), 0u);
    EXPECT_EQ(ai(AI07_01).posit(), L"Котёл 1   Давление");
    EXPECT_EQ(ai(AI07_01).tp_calibr(), tp_calibr_definition::K);
    EXPECT_FALSE(enabled("type"));
    EXPECT_EQ(item(AI07_01)->text(0), q(L"AI07.01 - Котёл 1 Давление"));

    // A fixed input onto a universal one: the target stays universal.
    std::unique_ptr<input> const fixed = in(AI07_01).clone();
    show(AI01_08);
    page.paste(fixed.get());
    EXPECT_TRUE(ai(AI01_08).is_uni());
    EXPECT_EQ(ai(AI01_08).num(), 7u);
    // The target was inactive and unnamed, so being active now shows that the flag came with the
    // source.
    EXPECT_TRUE(ai(AI01_08).is_enabled());
    EXPECT_TRUE(enabled("type"));

    // A user button onto a contact input: the values come, the kind stays.
    std::unique_ptr<input> const button = in(DI02_02).clone();
    show(DI06_01);
    page.paste(button.get());
    // The source is of kind 1. The target's contact board decides the kind, so 0 has to remain
    // while the limit and the name are taken over.
    EXPECT_EQ(di(DI06_01).dtype(), 0);
    EXPECT_EQ(di(DI06_01).limit(), limit_definition::h);
    EXPECT_EQ(di(DI06_01).posit(), L"Кнопка 1");
    EXPECT_EQ(di(DI06_01).mod_num(), 5u);
    EXPECT_EQ(di(DI06_01).num(), 0u);
    EXPECT_EQ(item(DI06_01)->text(0), q(L"DI06.01 - Кнопка 1"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(inputs_editor_test, a_validation_record_leads_to_its_field)
{
    // Maps the cause numbers of the validator to the fields of the form. Causes 6 and 7 lead to
    // the check boxes of the speed set points, 9 and 10 to their values.
    struct {
        int cause;
        char const* field;
    } const analog_causes[] = {
        {1, "low"},           {2, "high"}, {3, "ll_value"}, {4, "l_value"}, {5, "zero_value"}, {6, "v_down"},
        {7, "v_up"},          {8, "hh_value"}, {9, "v_down_val"}, {10, "v_up_val"}, {12, "m"}, {13, "n"},
        {14, "flt_time"},     {15, "over_low"}, {16, "over_high"}, {255, "pos"},
    };
    show(AI01_01);
    for (auto const& c : analog_causes) {
        validator::record const r(validator::record::error, L"", &in(AI01_01), c.cause);
        EXPECT_EQ(page.widget_for(r), w(c.field)) << c.cause;
    }
    // Gaps inside the range and numbers beyond it must give null rather than some neighbouring
    // field.
    for (int none : {0, 11, 17, 40})
        EXPECT_EQ(page.widget_for(validator::record(validator::record::error, L"", &in(AI01_01), none)), nullptr)
            << none;
    show(DI02_01);
    // Cause 1 means "low" for an analog input and "moto" for a discrete one, so the number has
    // meaning only together with the kind of input. 255 is the name for both.
    EXPECT_EQ(page.widget_for(validator::record(validator::record::error, L"", &in(DI02_01), 1)), w("moto"));
    EXPECT_EQ(page.widget_for(validator::record(validator::record::error, L"", &in(DI02_01), 2)), nullptr);
    EXPECT_EQ(page.widget_for(validator::record(validator::record::error, L"", &in(DI02_01), 255)), w("pos"));
}

TEST_F(inputs_editor_test, in_the_read_only_mode_nothing_reaches_the_device)
{
    show(AI01_04);
    // Both clones are taken before any step: one to compare with at the end, the other to try a
    // paste with.
    std::unique_ptr<input> const before = in(AI01_04).clone();
    std::unique_ptr<input> const source = in(AI01_01).clone();
    // An edit made before the switch is not stored while it is on.
    type_name(QStringLiteral("Новое"), QString());
    page.set_readonly(true);
    EXPECT_TRUE(page.is_readonly());
    for (char const* field : {"enabled", "type", "emul_dsc", "pos", "low", "calc_coeffs", "del_on"})
        EXPECT_FALSE(enabled(field)) << field;

    // The user's ways in come first, clicks and keys on disabled widgets, and then the calls
    // another class could make directly.
    click_group(w<QGroupBox>("enabled"));
    click(box("emul_dsc"));
    EXPECT_FALSE(choose("type", analog_input_definition::tp));
    EXPECT_FALSE(page.can_paste(source.get()));
    page.paste(source.get());
    // The store reports success although it writes nothing: true says that nothing went wrong, so
    // a caller can move on to another item.
    EXPECT_TRUE(page.store_input(AI01_04));
    page.update_item(AI01_04);
    EXPECT_TRUE(in(AI01_04) == *before);
    // The name typed before the switch must not have slipped through with the store or the update.
    EXPECT_EQ(in(AI01_04).posit(), L"Расход");
    EXPECT_EQ(ai(AI01_04).dsc(), nullptr);
    EXPECT_EQ(ai(AI01_04).type(), analog_input_definition::cur);

    // Back in the edit mode the fields get their states again, and edits go through.
    page.set_readonly(false);
    EXPECT_TRUE(enabled("type"));
    // Leaving the mode works the states out again instead of enabling the lot: the L value is on
    // and the LT value stays off, as its box is clear.
    EXPECT_TRUE(enabled("l_value"));
    EXPECT_FALSE(enabled("lt_value"));
    EXPECT_TRUE(enabled("oversize_set"));
    click(box("emul_dsc"));
    EXPECT_NE(ai(AI01_04).dsc(), nullptr);
    EXPECT_TRUE(page.can_paste(source.get()));
}

TEST_F(inputs_editor_test, a_form_that_cannot_be_stored_leaves_the_device_input_as_it_was)
{
    show(AI07_01);
    // The address is kept as well as the values, so the last check can tell that the object itself
    // was not replaced.
    input const* const before = &in(AI07_01);
    // A fixed thermocouple with a current calibration, as no user can choose it.
    combo("type")->setCurrentIndex(combo("type")->findData(analog_input_definition::cur));
    // The refused store says so twice, by returning false and by one message box, and leaves the
    // device alone.
    EXPECT_FALSE(page.store_input(AI07_01));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(&in(AI07_01), before);
    EXPECT_EQ(ai(AI07_01).type(), analog_input_definition::tp);
    // Even the input's own object is refused here, although its type fits: what the form shows now
    // does not make a valid input.
    EXPECT_FALSE(page.can_paste(before));
    page.update_item(AI07_01);
    // update_item makes the same attempt and reports again, so the count goes from one to two.
    EXPECT_EQ(messages.size(), 2u);
    // A number without an input, such as the 5000 that sections carry or -1, leaves nothing to
    // store and counts as success.
    EXPECT_TRUE(page.store_input(5000));
    EXPECT_TRUE(page.store_input(-1));
}

TEST_F(inputs_editor_test, texts_are_kept_within_their_fields_and_fields_carry_their_tips)
{
    show(AI01_01);
    auto* comment = w<QTextEdit>("comment");
    // Ten characters too many are typed; the comment stops at 150 and keeps the beginning.
    type_into(comment, QString(160, QLatin1Char('x')));
    EXPECT_EQ(comment->toPlainText().size(), 150);
    type_into(combo("meas")->lineEdit(), QStringLiteral("123456789"));
    EXPECT_EQ(combo("meas")->currentText(), QStringLiteral("1234567"));
    // Choosing from the list replaces the typed unit; the limit of seven characters has to hold
    // afterwards too.
    QTest::keyClick(combo("meas"), Qt::Key_Down);
    EXPECT_FALSE(combo("meas")->currentText().isEmpty());
    EXPECT_EQ(combo("meas")->lineEdit()->maxLength(), 7);

    // The tips are compared character for character, line breaks and double spaces included, so
    // rewording one means changing it here as well.
    struct {
        char const* field;
        wchar_t const* tip;
    } const tips[] = {
        {"pos", L"Задает наименование канала.\n\rДо 20 символов"},
        {"type", L"Определяет вид канала."},
        {"calc_coeffs", L"Открывает окно «Расчет коэффициентов»"},
        {"flt_time", L"Задает время, в течение которого будет\n\rпроисходить усреднение значения"},
        {"dsc_form", L"Дает возможность работать с каналом как с дискретным"},
        {"off_text", L"Задает текст, который отображается, \n\rесли канал / пользовательская кнопка \n\rнаходится в "
                     L"отключенном  состоянии"},
    };
    for (auto const& t : tips)
        EXPECT_EQ(w(t.field)->toolTip(), q(t.tip)) << t.field;
    EXPECT_EQ(combo("scale_lim_out")->itemText(1), q(L"Недостоверное значение"));
}

} // namespace
