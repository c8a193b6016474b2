// The page "Регуляторы" over a device opened from a configuration file: the list and its cascade
// pairs, the form of each scheme and output kind and what it stores, the form rules, the validators,
// copy and paste, navigation, channels the lists do not offer and the read-only view.

#include "config_file.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/logic/regulators_editor.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/comm/extern_device.hpp"
#include "orven47/model/channels/input_modules.hpp"
#include "orven47/model/channels/output_modules.hpp"
#include "orven47/model/logic/regulator.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"
#include "common/xml.hpp"
#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <sstream>
#include <tuple>

namespace {

QString const PAGE = QStringLiteral("Регуляторы");

// regulators.kvr5 (channels: AI01.01-02 active (0, 1), AI01.03 inactive (2), AI01.04 a current input
// working as a discrete one (3), AI01.08 an analog-output slot repeating AO03.02 (7); DI02.01-02
// (104, 105); AO03.01 formula (296), AO03.02 hand input from a list (297), AO03.03 inactive (298);
// DO01.01-02 active PWM (440, 441), DO01.03 signal (442), DO01.04 inactive PWM (443); В001 analog
// (600), В002 discrete (601), В003 inactive analog (602)):
//   1 active cascade, current output, its loop filled in; 2 its external loop, with derivative times
//   3 active programmed loop, СА-4, setpoint channel AO03.03     4 inactive valve loop (РИМ)
//   5 active ratio loop                                          6 inactive indirect loop
//   7 active PWM loop                                            8 active cascade, the last one
class regulators_page : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set_filter_disabled(false);
        pages = std::make_unique<device_pages>("regulators.kvr5");
        pages->enter(PAGE);
        page = pages->page<regulators_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        list = w<QListWidget>("_list_editor_");
        ASSERT_NE(list, nullptr);
    }

    void TearDown() override { set_filter_disabled(false); }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }
    QComboBox* combo(char const* name) { return w<QComboBox>(name); }
    QLineEdit* edit(char const* name) { return w<QLineEdit>(name); }
    QSpinBox* spin(char const* name) { return w<QSpinBox>(name); }
    QCheckBox* box(char const* name) { return w<QCheckBox>(name); }
    QWidget* widget(char const* name) { return w<QWidget>(name); }

    regulator& model(unsigned i) { return pages->dev().regs()[i]; }

    void select(int row)
    {
        click_row(list, row);
    }

    // The page shows the model again, as on entering its tab after another page changed the device.
    void refresh()
    {
        pages->changed();
        pages->leave();
        pages->enter(PAGE);
    }

    // The user ticks or clears "Активен" from the keyboard.
    void toggle_enabled() { QTest::keyClick(w<QGroupBox>("enabled"), Qt::Key_Space); }

    static bool entry_enabled(QComboBox* c, int value)
    {
        return c->model()->flags(c->model()->index(c->findData(value), 0)) & Qt::ItemIsEnabled;
    }

    std::unique_ptr<device_pages> pages;
    regulators_editor* page = nullptr;
    QListWidget* list = nullptr;
};

// Every field of a regulator, as the configuration file keeps it.
std::string saved(regulator const& reg)
{
    s11n::storage node;
    reg.save(node);
    std::ostringstream text;
    s11n::xml::write(text, node);
    return text.str();
}

validator::record record_of(regulator const& reg, int cause)
{
    return validator::record(validator::record::error, L"", &reg, cause);
}

// The page of the file made ahead and entered with the regulator first shown first.
regulators_editor* shown_first(device_pages& pages, int first)
{
    auto* page = pages.page<regulators_editor>(PAGE);
    if (!page)
        return nullptr;
    page->make_parts_left();
    page->select_id(first, true);
    pages.enter(PAGE);
    return page;
}

// Which of the groups only a scheme shows the page has made.
std::string groups_made(QWidget const* page)
{
    std::string made;
    if (page->findChild<QWidget*>(QStringLiteral("chan_2")))
        made += "ext";
    if (page->findChild<QWidget*>(QStringLiteral("ratio_chan")))
        made += made.empty() ? "ratio" : " ratio";
    return made;
}

// Fields of the ratio's setpoint none of which holds its default, so that a regulator stored without the
// group made shows whether they were kept.
void give_ratio_fields(regulator& reg)
{
    reg.set_ratio_chan(600);
    reg.set_ratio_hand_chan(298);
    reg.set_ratio_dir_chan(296);
    reg.set_ratio_ref_chan(0);
    reg.set_ratio_reversed(ratio_rever_definition::numer);
    reg.set_ratio_hand_prec(regulator_value_definition::p100);
    reg.set_ratio_restrict_task(true);
    reg.set_ratio_min_task(-1.5f);
    reg.set_ratio_max_task(7.25f);
}

// The fields of the ratio's setpoint of a regulator.
std::string ratio_fields(regulator const& reg)
{
    std::ostringstream text;
    text << reg.ratio_chan() << ' ' << reg.ratio_hand_chan() << ' ' << reg.ratio_dir_chan() << ' '
         << reg.ratio_ref_chan() << ' ' << reg.ratio_reversed().value() << ' ' << reg.ratio_hand_prec().value() << ' '
         << reg.is_ratio_restrict_task() << ' ' << reg.ratio_min_task().value() << ' ' << reg.ratio_max_task().value();
    return text.str();
}

// The Tab stops of the page in the order Tab reaches them.
std::vector<std::string> page_tab_stops(QWidget* page)
{
    std::vector<std::string> stops;
    QWidget* const start = page->window();
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops.push_back(w->objectName().toStdString());
    return stops;
}

} // namespace

TEST(regulators_page_of_a_new_device, builds_its_form_when_first_shown_and_lists_eight_inactive_regulators)
{
    device_pages pages("network.kvr5");
    auto* page = pages.page<regulators_editor>(PAGE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QGroupBox*>(QStringLiteral("int_loop")), nullptr);
    pages.enter(PAGE);
    auto* list = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list->item(i)->text(), QStringLiteral("Регулятор %1").arg(i + 1));
        EXPECT_FALSE(list->item(i)->font().bold()) << i;
    }
}

TEST_F(regulators_page, lists_the_regulators_and_locks_the_external_loop_of_a_cascade)
{
    ASSERT_EQ(list->count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list->item(i)->text(), QStringLiteral("Регулятор %1").arg(i + 1));
        EXPECT_EQ(list->item(i)->font().bold(), i == 0 || i == 2 || i == 4 || i == 6 || i == 7) << i;
        // Only the loop after the cascade on regulator 1; regulator 8's cascade has no loop after it.
        EXPECT_EQ(bool(list->item(i)->flags() & Qt::ItemIsEnabled), i != 1) << i;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(widget("ext_loop")->isVisible());
    EXPECT_EQ(w<QGroupBox>("ext_loop")->title(), QStringLiteral("Внешний контур"));
}

TEST_F(regulators_page, shows_the_fields_of_each_scheme_and_output_kind)
{
    // A cascade with its current output and both loops.
    EXPECT_TRUE(w<QGroupBox>("enabled")->isChecked());
    EXPECT_EQ(w<QTextEdit>("comment")->toPlainText(), QStringLiteral("Котёл"));
    EXPECT_EQ(combo("schema")->currentText(), QStringLiteral("Каскадный"));
    EXPECT_EQ(combo("out_type")->currentText(), QStringLiteral("Токовый"));
    EXPECT_EQ(combo("out")->currentData().toInt(), 297);
    EXPECT_EQ(combo("trend_period")->currentText(), QStringLiteral("5 с"));
    EXPECT_TRUE(box("restore_auto")->isChecked());
    EXPECT_TRUE(box("is_save_task")->isChecked());
    EXPECT_EQ(combo("chan")->currentData().toInt(), 2);
    EXPECT_EQ(spin("Umin")->value(), 5);
    EXPECT_EQ(spin("Umax")->value(), 95);
    EXPECT_EQ(spin("Tf")->value(), 3);
    EXPECT_EQ(edit("dead_space")->text(), QStringLiteral("0,25"));
    EXPECT_TRUE(box("max_delta_butt")->isChecked());
    EXPECT_EQ(edit("max_delta")->text(), QStringLiteral("0,3"));
    EXPECT_EQ(combo("hand_chan")->currentData().toInt(), 298);
    EXPECT_EQ(combo("hand_prec")->currentText(), QStringLiteral("0,1"));
    EXPECT_EQ(combo("cgroup_num")->currentText(), QStringLiteral("   2"));
    EXPECT_TRUE(box("is_restr_task")->isChecked());
    EXPECT_EQ(edit("min_task")->text(), QStringLiteral("-10"));
    EXPECT_EQ(edit("max_task")->text(), QStringLiteral("250,5"));
    std::vector<std::pair<char const*, char const*>> const coefficients = {
        {"iKo", "1,5"}, {"iKp", "2"}, {"iTi", "20"}, {"iTd", "4"}, {"iKo_2", "-3"}, {"iKp_2", "0,5"},
        {"iTi_2", "0,1"}, {"iTd_2", "0"}, {"eKo", "2"}, {"eKp", "3"}, {"eTi", "30"}, {"eKo_2", "1"}};
    for (auto const& [name, text] : coefficients)
        EXPECT_EQ(edit(name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_EQ(combo("chan_2")->currentData().toInt(), 1);
    EXPECT_EQ(spin("Umin_2")->value(), 10);
    EXPECT_EQ(spin("Umax_2")->value(), 90);
    EXPECT_EQ(spin("Tf_2")->value(), 5);
    EXPECT_EQ(edit("dead_space_2")->text(), QStringLiteral("0,5"));
    EXPECT_EQ(combo("hand_prec_2")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(edit("max_task_2")->text(), QStringLiteral("100"));

    // A programmed loop with СА-4: D1 and D2 are the algorithm's own.
    select(2);
    EXPECT_EQ(combo("task_chan")->currentData().toInt(), 298);
    EXPECT_EQ(combo("alg")->currentText(), QStringLiteral("СА-4"));
    EXPECT_EQ(edit("alg_D1")->text(), QStringLiteral("1,5"));
    EXPECT_EQ(edit("alg_D2")->text(), QStringLiteral("2,5"));
    EXPECT_EQ(combo("ray_plus")->currentData().toInt(), 601);
    EXPECT_EQ(combo("ray_minus")->currentData().toInt(), 2);
    EXPECT_EQ(edit("Ko")->text(), QStringLiteral("4"));
    EXPECT_EQ(edit("Ti")->text(), QStringLiteral("6"));

    // A valve: the stop output is an inactive PWM output, which the list does not offer.
    select(3);
    EXPECT_EQ(combo("out_type")->currentText(), QStringLiteral("РИМ"));
    for (auto const& [name, value] : std::vector<std::pair<char const*, int>>{
             {"out1", 441}, {"out2", 442}, {"lim1", 105}, {"lim2", 106}, {"pos_chan", 1}, {"stop_chan", 444}})
        EXPECT_EQ(combo(name)->currentData().toInt(), value) << name;
    EXPECT_EQ(combo("stop_chan")->currentText(), QStringLiteral("   DO01.04"));
    EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("stopt")->value(), 2.5);
    EXPECT_EQ(spin("tx_val")->value(), 60);
    EXPECT_EQ(edit("Fon")->text(), QStringLiteral("15"));
    EXPECT_EQ(spin("PVmin")->value(), 10);
    EXPECT_EQ(spin("PVmax")->value(), 80);
    EXPECT_EQ(combo("valve_control")->currentText(), QStringLiteral("Автоматическое"));

    // Ratio and indirect loops, whose channels are plain numbers.
    select(4);
    EXPECT_EQ(combo("ratio_chan")->currentData().toInt(), 600);
    EXPECT_EQ(combo("ratio_rev")->currentText(), QStringLiteral("Переменная 2 / Переменная 1"));
    EXPECT_EQ(combo("ratio_hand_chan")->currentData().toInt(), 298);
    EXPECT_EQ(combo("ratio_hand_prec")->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(box("ratio_is_restr_task")->isChecked());
    EXPECT_EQ(edit("ratio_min_task")->text(), QStringLiteral("0,5"));
    EXPECT_EQ(edit("ratio_max_task")->text(), QStringLiteral("2,5"));
    select(5);
    EXPECT_EQ(combo("ratio_dir_chan")->currentData().toInt(), 0);
    EXPECT_EQ(combo("ratio_ref_chan")->currentData().toInt(), 296);

    // A PWM loop picks its output among the PWM outputs.
    select(6);
    EXPECT_EQ(values(*combo("out")), std::vector<int>({0, PICKER_HEADER, 441, 442}));
    EXPECT_EQ(combo("out")->currentData().toInt(), 441);
    EXPECT_EQ(edit("Fon")->text(), QStringLiteral("12,5"));
}

// Looking is no edit: what the form makes of a regulator it shows (an external loop without derivative
// times, the special algorithms' shared D1 and D2) reaches the model only with the user's edit below.
TEST_F(regulators_page, every_regulator_looked_at_comes_back_as_the_file_holds_it)
{
    std::unique_ptr<orven47> const file = load_config("regulators.kvr5");
    for (int row : {0, 2, 3, 4, 5, 6, 7}) {
        select(row);
        EXPECT_FALSE(page->is_modified()) << "regulator " << row;
    }
    select(0);
    pages->leave();
    for (unsigned i = 0; i < regulator_list::MAX_REGULATORS; ++i)
        EXPECT_EQ(saved(model(i)), saved(file->regs()[i])) << "regulator " << i;
}

TEST_F(regulators_page, edits_reach_the_model_on_leaving_the_item_and_on_apply)
{
    type_over(edit("iKp"), QStringLiteral("7"));
    type_over(edit("eKo"), QStringLiteral("9"));
    pick(combo("chan_2"), 2);
    EXPECT_TRUE(page->is_modified());
    select(2);
    EXPECT_FLOAT_EQ(model(0).cgroup(0).Kp, 7);
    EXPECT_FLOAT_EQ(model(1).cgroup(0).Ko, 9);
    EXPECT_EQ(model(1).chan(), 2u);
    EXPECT_FLOAT_EQ(model(1).cgroup(0).Td, 0);
    EXPECT_FLOAT_EQ(model(1).cgroup(1).Td, 0);

    // The special algorithm's D1 and D2 go to both coefficient sets.
    type_over(edit("alg_D1"), QStringLiteral("3,5"));
    EXPECT_TRUE(page->is_modified());
    pages->editor().apply();
    EXPECT_FLOAT_EQ(model(2).alg14_coeff().D1, 3.5f);
    EXPECT_FLOAT_EQ(model(2).alg_coeff().D1, 3.5f);
    EXPECT_FLOAT_EQ(model(2).alg14_coeff().lev_lim, 7);
    EXPECT_FALSE(page->is_modified());

    // A text that is no number is refused where it is typed: the second groups keep their number.
    select(0);
    float const ko = model(0).cgroup(1).Ko;
    type_over(edit("iKo_2"), QStringLiteral("abc"));
    pages->editor().apply();
    EXPECT_FLOAT_EQ(model(0).cgroup(1).Ko, ko);
}

TEST_F(regulators_page, showing_copying_or_switching_a_cascade_leaves_its_external_loop_as_it_is)
{
    type_over(edit("eKp"), QStringLiteral("8"));
    EXPECT_TRUE(page->is_modified());
    EXPECT_FLOAT_EQ(model(1).cgroup(0).Kp, 3);
    std::unique_ptr<unit> copied = page->copy();
    EXPECT_FLOAT_EQ(model(1).cgroup(0).Kp, 3);
    toggle_enabled();
    ASSERT_FALSE(w<QGroupBox>("enabled")->isChecked());
    toggle_enabled();
    ASSERT_TRUE(w<QGroupBox>("enabled")->isChecked());
    EXPECT_FLOAT_EQ(model(1).cgroup(0).Kp, 3);
    EXPECT_FLOAT_EQ(model(1).cgroup(0).Td, 7);

    pages->editor().apply();
    EXPECT_FLOAT_EQ(model(1).cgroup(0).Kp, 8);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(regulators_page, choosing_the_scheme_stores_the_regulator_and_shows_its_pair)
{
    // The loop shown for regulator 2 must not land on regulator 4 when regulator 3 becomes a cascade.
    select(2);
    regulator const before = model(3);
    int told = 0;
    QObject::connect(page, &regulators_editor::config_changed, [&told] { ++told; });
    pick(combo("schema"), QStringLiteral("Каскадный"));
    EXPECT_EQ(model(2).schema(), schema_type_definition::cascad);
    EXPECT_GE(told, 1); // stored at once: the host hears of it
    EXPECT_EQ(saved(model(3)), saved(before));
    EXPECT_FALSE(list->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(widget("ext_loop")->isVisible());
    EXPECT_EQ(spin("Umin_2")->value(), 0);
    EXPECT_EQ(edit("eKo")->text(), QStringLiteral("1"));

    // Edits of the external loop made before the scheme changes again are kept.
    type_over(edit("eKo"), QStringLiteral("5"));
    pick(combo("schema"), QStringLiteral("Простой"));
    EXPECT_EQ(model(2).schema(), schema_type_definition::simple);
    EXPECT_FLOAT_EQ(model(3).cgroup(0).Ko, 5);
    EXPECT_TRUE(list->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(widget("ext_loop")->isVisible());
}

TEST_F(regulators_page, a_cascade_without_a_regulator_of_its_pair_after_it_has_no_external_loop)
{
    // From a file or a controller only: regulator 8 is a cascade, and regulator 4 becomes one.
    model(3).set_enabled(true);
    model(3).set_schema(schema_type_definition::cascad);
    regulator const next = model(4);
    refresh();
    for (int row : {7, 3}) {
        select(row);
        EXPECT_EQ(combo("schema")->currentText(), QStringLiteral("Каскадный"));
        EXPECT_FALSE(widget("ext_loop")->isVisible()) << row;
        EXPECT_FALSE(entry_enabled(combo("schema"), schema_type_definition::cascad)) << row;
        type_over(edit("eKo"), QStringLiteral("6"));
        EXPECT_FALSE(page->is_modified()) << row;
    }
    select(0);
    EXPECT_EQ(saved(model(4)), saved(next));
    EXPECT_EQ(model(7).schema(), schema_type_definition::cascad);
}

TEST_F(regulators_page, the_fields_take_what_their_validators_and_ranges_allow)
{
    // The ratio's fields, made when a ratio loop is first shown, beside the cascade's.
    select(4);
    select(0);
    struct typed
    {
        char const* field;
        char const* text;
        bool acceptable;
    };
    for (typed const t : {typed{"iTi", "0,1", true}, typed{"iTi", "0,09", false}, typed{"eTi", "0,1", true},
                          typed{"eTi", "0,09", false}, typed{"iTi", "999", true}, typed{"iKo", "-99999", true},
                          typed{"eKo", "-99999", true}, typed{"iKp", "-1", false}, typed{"iTd", "99999", true},
                          typed{"iTd", "-1", false}, typed{"Fon", "0,5", false}, typed{"Fon", "99999", true},
                          typed{"dead_space", "-1", false}, typed{"dead_space_2", "9999999", true},
                          typed{"min_task", "-9999999", true}, typed{"max_delta_2", "12345678", false},
                          typed{"iKo_2", "abc", false}, typed{"alg_D1", "x", false}, typed{"ratio_min_task", "?", false},
                          typed{"iKo_2", "-123456", true}, typed{"eTi_2", "0", true}, typed{"Ti", "2,5", true}}) {
        QLineEdit* e = edit(t.field);
        e->setText(QString::fromUtf8(t.text));
        EXPECT_EQ(e->hasAcceptableInput(), t.acceptable) << t.field << " " << t.text;
    }
    for (auto const& [name, low, high] : std::vector<std::tuple<char const*, int, int>>{
             {"Tf", 0, 25}, {"Tf_2", 0, 25}, {"PVmin", 0, 100}, {"PVmax", 0, 100}, {"Umin", 0, 100},
             {"Umax_2", 0, 100}, {"tx_val", 1, 255}}) {
        EXPECT_EQ(spin(name)->minimum(), low) << name;
        EXPECT_EQ(spin(name)->maximum(), high) << name;
    }
    auto* stopt = w<QDoubleSpinBox>("stopt");
    EXPECT_DOUBLE_EQ(stopt->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(stopt->maximum(), 25.5);
    EXPECT_DOUBLE_EQ(stopt->singleStep(), 0.1);
    EXPECT_EQ(stopt->decimals(), 1);

    auto* comment = w<QTextEdit>("comment");
    comment->setFocus();
    QTest::keyClicks(comment, QString(160, QLatin1Char('x')));
    EXPECT_EQ(comment->toPlainText().size(), 150);
}

TEST_F(regulators_page, the_output_kinds_offered_follow_the_pwm_outputs)
{
    QComboBox* out_type = combo("out_type");
    EXPECT_TRUE(entry_enabled(out_type, 0));
    EXPECT_TRUE(entry_enabled(out_type, 1));
    EXPECT_TRUE(entry_enabled(out_type, 2));
    // One enabled PWM output: PWM but no valve, which needs two.
    pages->dev().outs()[0][1].set_enabled(false);
    refresh();
    EXPECT_TRUE(entry_enabled(out_type, 0));
    EXPECT_TRUE(entry_enabled(out_type, 1));
    EXPECT_FALSE(entry_enabled(out_type, 2));
    pages->dev().outs()[0][0].set_enabled(false);
    refresh();
    EXPECT_TRUE(entry_enabled(out_type, 0));
    EXPECT_FALSE(entry_enabled(out_type, 1));
    EXPECT_FALSE(entry_enabled(out_type, 2));
}

TEST_F(regulators_page, the_output_kind_rules_the_output_fields)
{
    select(6);
    QComboBox* out_type = combo("out_type");
    pick(out_type, QStringLiteral("РИМ"));
    EXPECT_FALSE(combo("out")->isEnabled());
    for (char const* name : {"valve", "valve_lb", "valve_ind", "valve_ind_lb"})
        EXPECT_FALSE(widget(name)->isEnabled()) << name;
    for (char const* name : {"out1", "out2", "valve_control", "valve_control_lb"})
        EXPECT_TRUE(widget(name)->isEnabled()) << name;
    EXPECT_TRUE(widget("dsc_out")->isVisible());
    EXPECT_TRUE(widget("dreg")->isVisible());

    // "Время стопа, с" with a stop output only.
    EXPECT_FALSE(widget("stopt")->isEnabled());
    pick(combo("stop_chan"), 442);
    EXPECT_TRUE(widget("stopt")->isEnabled());
    pick(combo("stop_chan"), 0);
    EXPECT_FALSE(widget("stopt")->isEnabled());

    pick(out_type, QStringLiteral("ШИМ"));
    EXPECT_TRUE(combo("out")->isEnabled());
    EXPECT_TRUE(widget("dsc_out")->isVisible());
    EXPECT_FALSE(widget("dreg")->isVisible());
    EXPECT_EQ(values(*combo("out")), std::vector<int>({0, PICKER_HEADER, 441, 442}));
    // Choosing the kind again, even the one shown, clears the output.
    pick(combo("out"), 442);
    out_type->showPopup();
    QTest::keyClick(out_type->view(), Qt::Key_Return);
    EXPECT_EQ(out_type->currentText(), QStringLiteral("ШИМ"));
    EXPECT_EQ(combo("out")->currentData().toInt(), 0);

    pick(out_type, QStringLiteral("Токовый"));
    EXPECT_FALSE(widget("dsc_out")->isVisible());
    EXPECT_EQ(values(*combo("out"))[1], PICKER_HEADER);
    EXPECT_GE(combo("out")->findData(297), 2);
}

TEST_F(regulators_page, the_scheme_and_the_algorithm_rule_the_form)
{
    // Cascades on even regulators only.
    for (int row : {0, 2, 3, 4, 6, 7}) {
        select(row);
        EXPECT_EQ(entry_enabled(combo("schema"), schema_type_definition::cascad), row % 2 == 0) << row;
    }
    select(0);
    EXPECT_FALSE(widget("SA")->isVisible());
    EXPECT_FALSE(widget("ratio_task_gr")->isVisible());
    EXPECT_FALSE(combo("task_chan")->isEnabled());
    EXPECT_FALSE(combo("alg")->isEnabled());
    select(4);
    EXPECT_TRUE(widget("ratio_task_gr")->isVisible());
    EXPECT_TRUE(combo("ratio_chan")->isEnabled());
    EXPECT_FALSE(combo("ratio_dir_chan")->isEnabled());
    click(box("ratio_is_restr_task"));
    EXPECT_FALSE(edit("ratio_max_task")->isEnabled());
    select(5);
    QWidget* const ratio = widget("ratio_task_gr");
    EXPECT_FALSE(combo("ratio_chan")->isEnabledTo(ratio));
    EXPECT_TRUE(combo("ratio_dir_chan")->isEnabledTo(ratio));

    select(2);
    EXPECT_TRUE(widget("SA")->isVisible());
    EXPECT_TRUE(combo("task_chan")->isEnabled());
    struct rule
    {
        char const* alg;
        char const* d1;
        bool d_enabled;
        bool k_shown;
        bool ko_enabled;
        bool kp_enabled;
    };
    for (rule const r : {rule{"СА-4", "D1(q)", true, false, true, true}, rule{"Нет", "D1", false, true, false, false},
                         rule{"СА-1", "D1", true, true, false, true}, rule{"СА-2", "D1", true, true, false, true},
                         rule{"СА-3", "D1", false, true, true, false}}) {
        pick(combo("alg"), QString::fromUtf8(r.alg));
        EXPECT_EQ(w<QLabel>("D1_lb")->text(), QString::fromUtf8(r.d1)) << r.alg;
        EXPECT_EQ(edit("alg_D1")->isEnabled(), r.d_enabled) << r.alg;
        EXPECT_EQ(edit("alg_D2")->isEnabled(), r.d_enabled) << r.alg;
        EXPECT_EQ(edit("Ko")->isVisible(), r.k_shown) << r.alg;
        EXPECT_EQ(combo("ray_plus")->isVisible(), !r.k_shown) << r.alg;
        if (r.k_shown) {
            EXPECT_EQ(edit("Ko")->isEnabled(), r.ko_enabled) << r.alg;
            EXPECT_EQ(edit("Kp")->isEnabled(), r.kp_enabled) << r.alg;
        }
        EXPECT_EQ(page->findChild<QFormLayout*>(QStringLiteral("ray_layout"))->verticalSpacing(),
                  r.k_shown ? 0 : 6);
    }
    pick(combo("alg"), QStringLiteral("СА-4"));
    EXPECT_EQ(w<QLabel>("D2_lb")->text(), QStringLiteral("D2(D)"));

    // Restricting the setpoint and the rate, and forbidding the automatic mode.
    for (auto const& [check, field] : std::vector<std::pair<char const*, char const*>>{
             {"is_restr_task", "min_task"}, {"max_delta_butt", "max_delta"}}) {
        EXPECT_FALSE(edit(field)->isEnabled()) << field;
        click(box(check));
        EXPECT_TRUE(edit(field)->isEnabled()) << field;
    }
    click(box("is_restr_auto"));
    EXPECT_FALSE(box("restore_auto")->isEnabled());
    EXPECT_FALSE(box("is_save_task")->isEnabled());
    click(box("is_restr_auto"));
    EXPECT_TRUE(box("restore_auto")->isEnabled());
}

TEST_F(regulators_page, hand_input_lists_need_a_hand_input_channel)
{
    // A ratio loop shown after the cascade: the lists of both setpoint groups made.
    select(4);
    for (char const* name : {"hand_chan", "hand_chan_2", "ratio_hand_chan"})
        EXPECT_TRUE(combo(name)->isEnabled()) << name;
    EXPECT_EQ(values(*combo("hand_chan")), std::vector<int>({0, PICKER_HEADER, 298}));
    pages->dev().calcs()[2][1].set_type(calc_type_definition::fml);
    refresh();
    for (char const* name : {"hand_chan", "hand_chan_2", "ratio_hand_chan"})
        EXPECT_FALSE(combo(name)->isEnabled()) << name;
}

// Made ahead, the page makes its form in three parts, the last with its channel pickers whole, views of
// the device's channel list: AI01.02 made inactive and told loses its bold in them at once, and the visit
// that follows inserts no entry.
TEST(regulators_page_made_ahead, its_pickers_are_whole_with_the_form_and_follow_the_device)
{
    device_pages pages("regulators.kvr5");
    auto* made = pages.page<regulators_editor>(PAGE);
    ASSERT_NE(made, nullptr);
    int parts = 0;
    while (made->make_next_part())
        ++parts;
    EXPECT_EQ(parts, 3);
    auto* const chan = named<QComboBox>(made, "chan");
    auto* const task = named<QComboBox>(made, "task_chan");
    int const rows = chan->count();
    EXPECT_GT(rows, 1);
    EXPECT_GT(task->count(), 1);
    int const entry = chan->findData(2);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(chan->itemData(entry, Qt::FontRole).value<QFont>().bold());
    pages.dev().inps()[0][1].set_enabled(false);
    pages.changed();
    EXPECT_FALSE(chan->itemData(chan->findData(2), Qt::FontRole).value<QFont>().bold());
    int refilled = 0;
    for (QComboBox* list : {chan, task}) {
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [&refilled] { ++refilled; });
        QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&refilled] { ++refilled; });
    }
    pages.enter(PAGE);
    EXPECT_EQ(refilled, 0);
    EXPECT_EQ(chan->count(), rows);
    EXPECT_FALSE(made->is_modified());
}

// The form is made in three parts, none of which makes two thirds of its widgets, none shows the device
// and none makes the groups only a cascade or a ratio shows; Tab goes through the fields of the form in
// their order, from the fields of the page to those of the groups made apart and back, and from the last
// to the list, as in a form made in one piece, once a cascade and a ratio loop have made those groups.
TEST(regulators_page_made_ahead, makes_its_form_in_three_parts_and_tab_goes_through_it_in_order)
{
    device_pages pages("regulators.kvr5");
    auto* made = pages.page<regulators_editor>(PAGE);
    ASSERT_NE(made, nullptr);
    auto const widgets = [made] { return made->findChildren<QWidget*>().size(); };
    std::vector<int> counts = {widgets()};
    for (int part = 0; part < 3; ++part) {
        ASSERT_TRUE(made->make_next_part());
        counts.push_back(widgets());
    }
    // The fields of the first regulator are not shown yet: the form holds its own values.
    EXPECT_EQ(named<QTextEdit>(made, "comment")->toPlainText(), QString());
    int const whole = counts.back() - counts.front();
    EXPECT_GT(whole, 120);
    for (std::size_t part = 1; part < counts.size(); ++part)
        EXPECT_LT(3 * (counts[part] - counts[part - 1]), 2 * whole) << part << " of " << whole;
    for (char const* field : {"chan_2", "eKo", "ratio_chan", "ratio_min_task"})
        EXPECT_EQ(made->findChild<QWidget*>(QString::fromLatin1(field)), nullptr) << field;

    // Regulator 1, a cascade, makes the external loop's fields; regulator 5, a ratio loop, the ratio's.
    pages.enter(PAGE);
    EXPECT_NE(made->findChild<QWidget*>(QStringLiteral("chan_2")), nullptr);
    EXPECT_EQ(made->findChild<QWidget*>(QStringLiteral("ratio_chan")), nullptr);
    named<QListWidget>(made, "_list_editor_")->setCurrentRow(4);
    // The next field Tab reaches from a field.
    auto const after = [made](char const* name) -> QString {
        QWidget* field = named<QWidget>(made, name);
        for (QWidget* next = field->nextInFocusChain(); next != field; next = next->nextInFocusChain())
            if (next->focusPolicy() & Qt::TabFocus && !next->focusProxy() && made->isAncestorOf(next))
                return next->objectName() == QLatin1String("qt_spinbox_lineedit") ? next->parent()->objectName()
                                                                                  : next->objectName();
        return {};
    };
    for (auto const& [field, next] : std::vector<std::pair<char const*, char const*>>{{"_list_editor_", "enabled"},
                                                                                       {"trend_period", "out_type"},
                                                                                       {"stopt", "valve"},
                                                                                       {"valve_control", "chan"},
                                                                                       {"iTd_2", "chan_2"},
                                                                                       {"eTi_2", "alg"},
                                                                                       {"alg", "alg_D1"},
                                                                                       {"Ti", "ratio_dir_chan"},
                                                                                       {"ratio_hand_prec", "_list_editor_"}})
        EXPECT_EQ(after(field), QString::fromLatin1(next)) << field;
}

// What a page shows, field by field: whether each named widget shows and takes input, where it stands
// when shown, and what it holds; then the order Tab goes through the fields in.
std::vector<std::string> shown_fields(QWidget* page)
{
    std::vector<std::string> shown;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        QString const name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        // A widget out of sight keeps whatever place it had last.
        QRect const place = w->isVisibleTo(page) ? QRect(w->mapTo(page, QPoint()), w->size()) : QRect();
        QString value;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            value = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            value = QStringLiteral("%1 of %2").arg(combo->currentText()).arg(combo->count());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            value = button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            value = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            value = spin->text();
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            value = text->toPlainText();
        shown.push_back(QStringLiteral("%1 %2 %3 %4 %5,%6 %7x%8 %9")
                            .arg(QString::fromLatin1(w->metaObject()->className()), name)
                            .arg(w->isVisibleTo(page))
                            .arg(w->isEnabled())
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())
                            .arg(value)
                            .toStdString());
    }
    QWidget* first = page->findChild<QWidget*>(QStringLiteral("_list_editor_"));
    for (QWidget* w = first; w;) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            shown.push_back("tab " + w->objectName().toStdString());
        w = w->nextInFocusChain();
        if (w == first)
            break;
    }
    return shown;
}

// A click on the page while it is still in its parts shows each regulator as the page made whole at the
// click does: the same fields in the same places, holding the same, and the same Tab order.
TEST(regulators_page_made_ahead, clicked_in_its_parts_it_shows_the_same_as_made_whole)
{
    set_filter_disabled(false);
    // After the first part (the fields of the internal loop and what ties the form left), the second, and
    // the form whole. The page made whole at the click goes through the same regulators, so that the
    // groups a cascade and a ratio show are made on both at the same click.
    for (int const ahead : {1, 2, 3}) {
        device_pages whole("regulators.kvr5");
        whole.enter(PAGE);
        auto* made_whole = whole.page<regulators_editor>(PAGE);
        ASSERT_NE(made_whole, nullptr);
        device_pages staged("regulators.kvr5");
        auto* made = staged.page<regulators_editor>(PAGE);
        ASSERT_NE(made, nullptr);
        for (int part = 0; part < ahead; ++part)
            ASSERT_TRUE(made->make_next_part());
        staged.enter(PAGE);
        for (int row : {0, 2, 4, 3}) {
            named<QListWidget>(made_whole, "_list_editor_")->setCurrentRow(row);
            named<QListWidget>(made, "_list_editor_")->setCurrentRow(row);
            // As shown once the event loop has laid the pages out.
            for (int turn = 0; turn < 10; ++turn)
                QCoreApplication::processEvents();
            std::vector<std::string> const shown = shown_fields(made);
            std::vector<std::string> const wanted = shown_fields(made_whole);
            ASSERT_EQ(shown.size(), wanted.size()) << ahead << " parts ahead, regulator " << row;
            for (std::size_t i = 0; i < shown.size(); ++i)
                EXPECT_EQ(shown[i], wanted[i]) << ahead << " parts ahead, regulator " << row;
        }
    }
}

TEST_F(regulators_page, every_list_of_a_channel_follows_its_change_on_the_next_visit)
{
    // The ratio's pickers come with the first ratio loop shown.
    select(4);
    // AI01.02: channel 2 in the lists that start with "Нет", 1 in those that start with a header.
    struct shown
    {
        char const* combo;
        int value;
    };
    std::vector<shown> const lists = {{"chan", 2},     {"chan_2", 2},    {"ray_plus", 2},       {"ray_minus", 2},
                                      {"pos_chan", 2}, {"task_chan", 1}, {"ratio_ref_chan", 1}, {"ratio_chan", 1}};
    for (shown const& l : lists)
        ASSERT_TRUE(combo(l.combo)->itemData(combo(l.combo)->findData(l.value), Qt::FontRole).value<QFont>().bold())
            << l.combo;

    input& in = pages->dev().inps()[0][1];
    in.set_posit(L"Котел");
    in.set_enabled(false);
    refresh();
    for (shown const& l : lists) {
        QComboBox* c = combo(l.combo);
        int const row = c->findData(l.value);
        ASSERT_GE(row, 0) << l.combo;
        EXPECT_EQ(c->itemText(row), QStringLiteral("   AI01.02 - Котел")) << l.combo;
        QFont const font = c->itemData(row, Qt::FontRole).value<QFont>();
        EXPECT_FALSE(font.bold()) << l.combo;
        EXPECT_EQ(font.family(), c->font().family()) << l.combo;
    }
    // The same lists on a visit that changed nothing.
    std::vector<int> const before = values(*combo("chan"));
    refresh();
    EXPECT_EQ(values(*combo("chan")), before);
    EXPECT_EQ(values(*combo("ray_minus")), before);
}

TEST_F(regulators_page, unchecking_enabled_makes_the_item_normal_at_once_and_shows_the_rights)
{
    toggle_enabled();
    EXPECT_FALSE(list->item(0)->font().bold());
    EXPECT_FALSE(combo("schema")->isEnabled());
    EXPECT_FALSE(w<QLabel>("rigs")->isEnabled());
    EXPECT_TRUE(model(0).is_enabled());

    rig_list& rigs = pages->dev().rigs();
    rigs.enabled = true;
    rigs.rig[1].enabled = true;
    rigs.rig[1].set_name(L"Оператор");
    rigs.rig[1].regs = attribute_type_definition::value_type::full;
    refresh();
    select(2);
    QString const text = w<QLabel>("rigs")->text();
    EXPECT_EQ(text, editor_to_qstr(rig_list::rights_tooltip(pages->dev(), 5, 2)));
    EXPECT_TRUE(text.contains(QStringLiteral("Пользователь 2"))) << text.toStdString();
    EXPECT_TRUE(w<QLabel>("rigs")->isEnabled());
}

TEST_F(regulators_page, copies_and_pastes_a_regulator_but_no_cascade_onto_an_odd_one)
{
    std::unique_ptr<unit> cascade = page->copy();
    select(2);
    std::unique_ptr<unit> programmed = page->copy();
    extern_device other;
    EXPECT_FALSE(page->can_paste(&other));
    EXPECT_FALSE(page->can_paste(nullptr));

    for (int row : {3, 7}) {
        select(row);
        EXPECT_FALSE(page->can_paste(cascade.get())) << row;
        EXPECT_TRUE(page->can_paste(programmed.get())) << row;
    }
    select(6);
    ASSERT_TRUE(page->can_paste(programmed.get()));
    page->paste(programmed.get());
    EXPECT_EQ(combo("schema")->currentText(), QStringLiteral("Программный"));
    EXPECT_TRUE(model(6).do_eq(model(2), nullptr));
    EXPECT_EQ(model(6).num(), 6u);
    EXPECT_EQ(list->item(6)->text(), QStringLiteral("Регулятор 7"));

    // A cascade brings its external loop along.
    select(4);
    page->paste(cascade.get());
    EXPECT_EQ(model(4).schema(), schema_type_definition::cascad);
    EXPECT_FLOAT_EQ(model(5).cgroup(0).Ko, 2);
    EXPECT_EQ(model(5).Umin(), 10u);
    EXPECT_EQ(model(5).schema(), schema_type_definition::indirect);
}

TEST_F(regulators_page, a_record_about_an_external_loop_opens_its_cascade)
{
    pages->tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages->tabs));
    select(2);
    pages->leave();

    ASSERT_TRUE(pages->editor().navigate(record_of(model(1), regulator::CAUSE_CHAN | regulator::CAUSE_EXT_LOOP)));
    EXPECT_EQ(pages->tabs.currentIndex(), pages->tab_of(PAGE));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(combo("chan_2")->hasFocus());

    ASSERT_TRUE(page->navigate(record_of(model(0), regulator::CAUSE_KP + 1)));
    EXPECT_TRUE(edit("iKp_2")->hasFocus());

    int const ext = regulator::CAUSE_EXT_LOOP;
    std::vector<std::pair<int, char const*>> const causes = {
        {1, "out"}, {2, "chan"}, {2 | ext, "chan_2"}, {3 | ext, "Umin_2"}, {4, "Umax"}, {5 | ext, "dead_space_2"},
        {6, "Tf"}, {7, "task_chan"}, {8, "iKo"}, {9 | ext, "eKo_2"}, {10, "iKp"}, {11, "iKp_2"}, {12 | ext, "eTi"},
        {13, "iTi_2"}, {14, "iTd"}, {15 | ext, "iTd_2"}, {21, "Fon"}, {22 | ext, "max_delta_2"}, {23, "PVmin"},
        {24, "PVmax"}, {25, "out1"}, {26, "out2"}, {27, "lim1"}, {28, "lim2"}, {29, "pos_chan"}, {30, "stop_chan"},
        {31, "stopt"}, {32, "tx_val"}, {33, "valve"}, {34, "ratio_chan"}, {35, "ratio_ref_chan"},
        {36, "ratio_dir_chan"}, {38, "min_task"}, {39 | ext, "min_task_2"}, {40, "max_task"}, {41, "max_task"},
        {42, "ratio_min_task"}, {44, "ratio_max_task"}};
    for (auto const& [cause, name] : causes) {
        // The ratio's fields are made for the first record that leads to one.
        QWidget* const field = page->widget_for(record_of(model(0), cause));
        EXPECT_EQ(field, widget(name)) << cause;
    }
    for (int cause : {0, 16, 20, 37, 43, 45})
        EXPECT_EQ(page->widget_for(record_of(model(0), cause)), nullptr) << cause;

    // Without an active cascade before it, a regulator is its own item.
    ASSERT_TRUE(page->navigate(record_of(model(7), regulator::CAUSE_CHAN)));
    EXPECT_EQ(list->currentRow(), 7);
    model(0).set_enabled(false);
    EXPECT_EQ(page->find(record_of(model(1), 0)), 1);
    EXPECT_EQ(page->find(validator::record(validator::record::error, L"", &pages->dev().regs(), 0)), -1);
}

// The groups of the external loop and of the ratio's setpoint are made by the first regulator that shows
// them, whichever regulator the page showed first: each then shows what is stored, its edits are stored,
// and the regulators not edited, the fields of groups never made included, stay as they were.
TEST(regulators_page_groups, shown_after_a_regulator_of_any_scheme_they_show_and_store_what_is_stored)
{
    set_filter_disabled(false);
    struct first_shown
    {
        int row;
        char const* made;
    };
    for (first_shown const f : {first_shown{0, "ext"}, first_shown{2, ""}, first_shown{3, ""},
                                first_shown{4, "ratio"}, first_shown{5, "ratio"}, first_shown{6, ""}}) {
        SCOPED_TRACE("regulator " + std::to_string(f.row) + " shown first");
        device_pages pages("regulators.kvr5");
        regulator_list& regs = pages.dev().regs();
        for (unsigned i : {0u, 2u, 3u, 6u, 7u})
            give_ratio_fields(regs[i]);
        regulator_list expected = regs;
        regulators_editor* page = shown_first(pages, f.row);
        ASSERT_NE(page, nullptr);
        auto* list = named<QListWidget>(page, "_list_editor_");
        ASSERT_EQ(list->currentRow(), f.row);
        EXPECT_EQ(groups_made(page), f.made);

        // An edit of the regulator shown first (where it is active and its fields take one), stored with
        // the fields of the groups it did not make.
        bool const active = regs[static_cast<unsigned>(f.row)].is_enabled();
        if (active)
            type_over(named<QLineEdit>(page, "iKp"), QStringLiteral("7"));
        click_row(list, 0);
        EXPECT_TRUE(named<QWidget>(page, "ext_loop")->isVisible());
        EXPECT_EQ(named<QComboBox>(page, "chan_2")->currentData().toInt(), 1);
        EXPECT_EQ(named<QSpinBox>(page, "Umin_2")->value(), 10);
        EXPECT_EQ(named<QLineEdit>(page, "eKo")->text(), QStringLiteral("2"));
        EXPECT_EQ(named<QLineEdit>(page, "max_task_2")->text(), QStringLiteral("100"));
        type_over(named<QLineEdit>(page, "eKp"), QStringLiteral("8"));
        click_row(list, 4);
        EXPECT_TRUE(named<QWidget>(page, "ratio_task_gr")->isVisible());
        EXPECT_FALSE(named<QWidget>(page, "ext_loop")->isVisible());
        EXPECT_EQ(named<QComboBox>(page, "ratio_chan")->currentData().toInt(), 600);
        EXPECT_EQ(named<QComboBox>(page, "ratio_hand_chan")->currentData().toInt(), 298);
        EXPECT_EQ(named<QLineEdit>(page, "ratio_min_task")->text(), QStringLiteral("0,5"));
        EXPECT_TRUE(named<QLineEdit>(page, "ratio_max_task")->isEnabled());
        type_over(named<QLineEdit>(page, "ratio_max_task"), QStringLiteral("3,5"));
        pages.leave();

        auto const first = static_cast<unsigned>(f.row);
        if (active) {
            EXPECT_FLOAT_EQ(regs[first].cgroup(0).Kp, 7);
        }
        EXPECT_FLOAT_EQ(regs[1].cgroup(0).Kp, 8);
        expected[4].set_ratio_max_task(3.5f);
        // The regulator shown first takes what the form makes of the fields it shows (the special
        // algorithms' shared D1 and D2); its ratio's fields are as they were.
        EXPECT_EQ(ratio_fields(regs[first]), ratio_fields(expected[first]));
        for (unsigned i = 0; i < regulator_list::MAX_REGULATORS; ++i) {
            if (i != 1 && (i != first || !active)) {
                EXPECT_EQ(saved(regs[i]), saved(expected[i])) << "regulator " << i;
            }
        }
    }
}

// A cascade copied on one page and pasted on another that has made neither group: the external loop's
// fields are made for it and show the loop of its pair, and the pasted regulator keeps the ratio's
// fields it was copied with, their group never made on either page.
TEST(regulators_page_groups, a_cascade_pasted_where_no_group_was_made_brings_all_its_fields)
{
    set_filter_disabled(false);
    device_pages from("regulators.kvr5");
    give_ratio_fields(from.dev().regs()[0]);
    regulators_editor* source = shown_first(from, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(groups_made(source), "ext");
    std::unique_ptr<unit> const cascade = source->copy();

    device_pages onto("regulators.kvr5");
    regulator_list& regs = onto.dev().regs();
    regs[1].set_Umin(20);
    regulator const next = regs[7];
    regulators_editor* page = shown_first(onto, 2);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(groups_made(page), "");
    click_row(named<QListWidget>(page, "_list_editor_"), 6);
    ASSERT_TRUE(page->can_paste(cascade.get()));
    page->paste(cascade.get());
    EXPECT_TRUE(named<QWidget>(page, "ext_loop")->isVisible());
    EXPECT_EQ(named<QSpinBox>(page, "Umin_2")->value(), 20);
    EXPECT_EQ(groups_made(page), "ext");
    onto.leave();

    EXPECT_EQ(regs[6].schema(), schema_type_definition::cascad);
    regulator with_ratio;
    give_ratio_fields(with_ratio);
    EXPECT_EQ(regs[6].ratio_chan(), with_ratio.ratio_chan());
    EXPECT_EQ(regs[6].ratio_hand_chan(), with_ratio.ratio_hand_chan());
    EXPECT_EQ(regs[6].ratio_dir_chan(), with_ratio.ratio_dir_chan());
    EXPECT_EQ(regs[6].ratio_ref_chan(), with_ratio.ratio_ref_chan());
    EXPECT_EQ(regs[6].ratio_reversed(), with_ratio.ratio_reversed());
    EXPECT_EQ(regs[6].ratio_hand_prec(), with_ratio.ratio_hand_prec());
    EXPECT_TRUE(regs[6].is_ratio_restrict_task());
    EXPECT_FLOAT_EQ(regs[6].ratio_min_task().value(), -1.5f);
    EXPECT_FLOAT_EQ(regs[6].ratio_max_task().value(), 7.25f);
    // The loop of the copied cascade's pair went to the pair of the regulator pasted onto.
    EXPECT_EQ(regs[7].Umin(), 20u);
    EXPECT_FLOAT_EQ(regs[7].cgroup(0).Ko, 2);
    EXPECT_EQ(regs[7].schema(), next.schema());
}

// Validation leads to a field of a group no regulator shown has made yet: the group is made, the field
// shows the stored value and takes the focus, and the regulator left is stored unchanged.
TEST(regulators_page_groups, a_record_leads_to_a_field_of_a_group_not_made_yet)
{
    set_filter_disabled(false);
    device_pages pages("regulators.kvr5");
    give_ratio_fields(pages.dev().regs()[2]);
    regulator const programmed = pages.dev().regs()[2];
    regulators_editor* page = shown_first(pages, 2);
    ASSERT_NE(page, nullptr);
    pages.tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages.tabs));
    ASSERT_EQ(groups_made(page), "");
    auto* list = named<QListWidget>(page, "_list_editor_");

    regulator_list const& regs = pages.dev().regs();
    ASSERT_TRUE(page->navigate(record_of(regs[4], regulator::CAUSE_RATIO_MAX_TASK)));
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_EQ(groups_made(page), "ratio");
    EXPECT_TRUE(named<QLineEdit>(page, "ratio_max_task")->hasFocus());
    EXPECT_EQ(named<QLineEdit>(page, "ratio_max_task")->text(), QStringLiteral("2,5"));
    EXPECT_EQ(saved(regs[2]), saved(programmed));

    ASSERT_TRUE(page->navigate(record_of(regs[1], regulator::CAUSE_MIN_TASK | regulator::CAUSE_EXT_LOOP)));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(groups_made(page), "ext ratio");
    EXPECT_TRUE(named<QLineEdit>(page, "min_task_2")->hasFocus());
    EXPECT_EQ(named<QSpinBox>(page, "Umin_2")->value(), 10);
    EXPECT_FALSE(page->is_modified());
}

// A go-to a field of a group the regulator shown has not shown yet shows the field, below the form's view.
TEST(regulators_page_groups, a_go_to_a_field_of_a_group_made_for_it_shows_the_field)
{
    set_filter_disabled(false);
    device_pages pages("regulators.kvr5");
    regulators_editor* page = shown_first(pages, 2);
    ASSERT_NE(page, nullptr);
    pages.tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages.tabs));
    auto* area = named<QScrollArea>(page, "scrollArea");
    ASSERT_EQ(area->verticalScrollBar()->value(), 0);

    ASSERT_TRUE(page->navigate(record_of(pages.dev().regs()[4], regulator::CAUSE_RATIO_MAX_TASK)));
    QApplication::processEvents();
    auto* field = named<QLineEdit>(page, "ratio_max_task");
    EXPECT_TRUE(field->hasFocus());
    QRect const shown(field->mapTo(area->viewport(), QPoint()), field->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << shown.y() << " in " << area->viewport()->height();
}

// Tab goes through the groups made after the page where the form has them: the order, whichever of
// them came first, is that of the form made in one piece (every field in the order of the form's tree).
TEST(regulators_page_groups, tab_goes_through_the_groups_as_through_the_form_made_whole)
{
    set_filter_disabled(false);
    for (std::vector<int> const& shown : {std::vector<int>{0, 4}, std::vector<int>{4, 0}, std::vector<int>{2, 5, 0}}) {
        device_pages pages("regulators.kvr5");
        regulators_editor* page = shown_first(pages, shown.front());
        ASSERT_NE(page, nullptr);
        for (int row : shown)
            click_row(named<QListWidget>(page, "_list_editor_"), row);
        ASSERT_EQ(groups_made(page), "ext ratio");
        std::vector<std::string> const stops = page_tab_stops(page);
        order_tabs_as_made(page);
        EXPECT_EQ(stops, page_tab_stops(page)) << "first shown: regulator " << shown.front();
        EXPECT_GT(stops.size(), 60u);
    }
}

TEST_F(regulators_page, keeps_a_stored_channel_that_its_list_does_not_offer)
{
    set_filter_disabled(true);
    refresh();
    // Inactive regulators are hidden, the shown ones keep what the lists leave out.
    select(2);
    EXPECT_EQ(combo("task_chan")->findData(298), combo("task_chan")->currentIndex());
    EXPECT_EQ(combo("task_chan")->currentText(), QStringLiteral("   AO03.03"));
    select(0);
    EXPECT_EQ(model(2).task_chan(), 298u);

    // A list without "Нет" starts with its header, which is never stored in place of the channel.
    // (The ratio's fields are made by the first ratio loop shown.)
    model(2).set_ratio_ref_chan(602);
    refresh();
    select(4);
    select(2);
    EXPECT_EQ(combo("ratio_ref_chan")->itemData(0).toInt(), PICKER_HEADER);
    EXPECT_EQ(combo("ratio_ref_chan")->findData(602), combo("ratio_ref_chan")->currentIndex());
    select(0);
    EXPECT_EQ(model(2).ratio_ref_chan(), 602u);
    EXPECT_EQ(model(3).stop_chan(), 444u);
}

TEST_F(regulators_page, a_current_loop_frees_the_analog_output_slot_it_drives)
{
    auto const& slot = dynamic_cast<analog_input const&>(pages->dev().inps()[0][7]);
    ASSERT_EQ(slot.type(), analog_input_definition::aout);
    ASSERT_EQ(slot.analog_out_chan(), 297u);
    model(6).set_out_type(regulator_out_type_definition::curr);
    model(6).set_out(8);
    model(6).set_enabled(false);
    refresh();
    select(6);
    select(0);
    EXPECT_EQ(slot.analog_out_chan(), 297u);
    select(6);
    toggle_enabled();
    select(0);
    EXPECT_EQ(slot.analog_out_chan(), 0u);
}

TEST_F(regulators_page, the_view_mode_shows_the_report_and_stores_nothing)
{
    select(2);
    type_over(edit("iKo"), QStringLiteral("3"));
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_TRUE(w<QLabel>("view")->isVisible());
    select(4);
    pages->leave();
    EXPECT_FLOAT_EQ(model(2).cgroup(0).Ko, 1);

    pages->editor().set_readonly(false);
    pages->editor().update();
    pages->enter(PAGE);
    EXPECT_FALSE(w<QLabel>("view")->isVisible());
    EXPECT_EQ(list->count(), 8);
}
