// The output channel form over a device opened from data/outputs.kvr5, driven through its widgets: the
// tree branches, what it shows and stores of every output, the rules of its fields, the two forms of a
// program, the program dialogs it opens, paste and the read-only mode.

#include "outputs_page_fixture.hpp"

#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/channels_tree_editor.hpp"
#include "orven47/editors/channels/out_algo_editor.hpp"
#include "orven47/editors/channels/out_formula_editor.hpp"
#include "orven47/editors/channels/outputs_editor.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/output_module.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

namespace {

// Outputs of data/outputs.kvr5 by id. Inputs: AI01.01 "Давление" (LL, H), AI01.02 inactive, AI01.03 a
// current input working as discrete, DI02.01 "Насос Пуск", DI02.02 inactive. AO06.01 "Клапан" (HH),
// AO06.02 inactive. В001 analog "Расход" (H), В002 discrete "Авария", В003 inactive.
enum : int {
    // signal, "Насос 1", formula "к" (AI01.01LL к DI02.01), light with one-press acknowledgement
    DO01_01 = 440,
    // discrete regulation: formula "или" (DI02.01 или не В002), switch-off program an algorithm
    DO01_02 = 441,
    // blocking, memory, switch-on program an algorithm
    DO01_03 = 442,
    DO01_04 = 443, // inactive
    DO01_05 = 444, // PWM
    DO01_06 = 445, // discrete regulation, virtual button, no programs
    // Eight outputs to a module, counted from 440: DO07 is the module with index 6, so 440 + 6 * 8
    // = 488.
    DO07_01 = 488, // signal, formula "и" (DO01.01), sound
};

QString q(wchar_t const* text)
{
    return QString::fromWCharArray(text);
}

QString q(std::wstring const& text)
{
    return QString::fromStdWString(text);
}

// Replaces the field's text by typing: keys with their text, as a keyboard of any layout gives them.
void type_text(QWidget* edit, QString const& text)
{
    // The key presses reach the field one character at a time, so its checks see each half-typed
    // text on the way.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar const c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the field's text by one paste from the clipboard.
void paste_text(QWidget* edit, QString const& text)
{
    // The whole text arrives as one change, so a program is not read in unfinished states. The
    // clipboard's former content is lost.
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// An algorithm's text as the algorithm writes it.
std::wstring algorithm(wchar_t const* text, unsigned size = out_algo::MAX_BLOCKS)
{
    // Expected texts go through the model, since it may write a program differently from how it
    // was typed. The size matters: РЕЗ is the last block, so it moves with the number of blocks.
    out_algo a;
    a.resize(size);
    a.set_str(text);
    return a.str();
}

bool entry_enabled(QComboBox* c, int value)
{
    // False means either that the list has no such value, as findData then gives -1, or that its
    // entry is disabled. The flags come from the model because QComboBox does not report them for
    // single entries.
    int const row = c->findData(value);
    return row >= 0 && (c->model()->flags(c->model()->index(row, 0)) & Qt::ItemIsEnabled);
}

bool bold(QTreeWidgetItem const* it)
{
    return it->font(0).weight() == QFont::Bold;
}

// Runs f on the modal dialog that the next action opens.
void on_next_dialog(std::function<void(QDialog*)> f)
{
    // Call this before the action that opens the dialog, since that action does not return until
    // the dialog ends. The timer fires inside the dialog's own loop, after this function has
    // returned, so f is held by copy. It must also close the dialog, or the action never comes
    // back.
    QTimer::singleShot(0, [f] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        f(dialog);
    });
}

// Looks up a child by object name like the fixture's w(), but under a given parent, for the
// dialogs that are not part of the page.
template <class T = QWidget>
T* in(QWidget* parent, char const* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class outputs_editor_test : public outputs_page_fixture
{
protected:
    QComboBox* combo(char const* name) { return w<QComboBox>(name); }
    QCheckBox* box(char const* name) { return w<QCheckBox>(name); }
    QTextEdit* text(char const* name) { return w<QTextEdit>(name); }
    bool enabled(char const* name) { return w(name)->isEnabled(); }
    // Searches the tree by output id and gives null when the output is not in it, as for DO07.01
    // in the tree of the connectors.
    QTreeWidgetItem* item(int id) { return find_tree_item(&tree, id); }
};

TEST_F(outputs_editor_test, the_tree_lists_the_connectors_or_the_groups_with_their_outputs)
{
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* header = tree.topLevelItem(0);
    EXPECT_EQ(header->text(0), q(L"Разъемы ВЫХ1—ВЫХ6"));
    EXPECT_EQ(tree_item_id(header, 0), 5000);
    EXPECT_FALSE(bold(header));
    ASSERT_EQ(header->childCount(), 6);
    EXPECT_EQ(header->child(0)->text(0), q(L"Выходной модуль DO01  "));
    EXPECT_EQ(header->child(5)->text(0), q(L"Выходной модуль DO06  "));
    // The id is kept in the column that matches the depth: 0 for the header, 1 for a module, 2 for
    // an output. That is why the trees made by hand below need three columns.
    EXPECT_EQ(tree_item_id(header->child(0), 1), 5000);
    // A module is bold while it has an active output; DO02 has none.
    EXPECT_TRUE(bold(header->child(0)));
    EXPECT_FALSE(bold(header->child(1)));
    ASSERT_EQ(header->child(0)->childCount(), 8);
    EXPECT_EQ(item(DO01_01)->parent(), header->child(0));
    EXPECT_EQ(item(DO01_01)->text(0), q(L"DO01.01 - Насос 1"));
    EXPECT_EQ(tree_item_id(item(DO01_01), 2), DO01_01);
    EXPECT_TRUE(bold(item(DO01_01)));
    EXPECT_EQ(item(DO01_04)->text(0), q(L"DO01.04"));
    EXPECT_FALSE(bold(item(DO01_04)));
    EXPECT_EQ(item(DO07_01), nullptr);

    QTreeWidget groups;
    groups.setColumnCount(3);
    // With false the page fills the other branch, the modules that are not on the connectors.
    page.fill_tree(&groups, false);
    QTreeWidgetItem* group_header = groups.topLevelItem(0);
    EXPECT_EQ(group_header->text(0), q(L"Группа дискретных выходов"));
    // DO07 to DO20 are 14 modules, and with the six on the connectors they make 20. Eight outputs
    // each give 160 ids, from 440 to 599.
    ASSERT_EQ(group_header->childCount(), 14);
    EXPECT_EQ(group_header->child(0)->text(0), q(L"Выходной модуль DO07  "));
    EXPECT_TRUE(bold(group_header->child(0)));
    EXPECT_EQ(group_header->child(13)->text(0), q(L"Выходной модуль DO20  "));
    EXPECT_EQ(find_tree_item(&groups, DO07_01)->text(0), q(L"DO07.01 - Сирена"));
    EXPECT_EQ(find_tree_item(&groups, DO01_01), nullptr);

    // A module without outputs gets no item, and its ids are no outputs.
    dev->outs()[7].resize(0);
    // Index 7 is DO08, now without outputs. The branch is one item shorter and DO09 follows DO07
    // directly.
    QTreeWidget fewer;
    fewer.setColumnCount(3);
    page.fill_tree(&fewer, false);
    ASSERT_EQ(fewer.topLevelItem(0)->childCount(), 13);
    EXPECT_EQ(fewer.topLevelItem(0)->child(1)->text(0), q(L"Выходной модуль DO09  "));
    // The first id of the emptied DO08 is 440 + 7 * 8 = 496. It lies within the range of outputs,
    // yet no output stands behind it, so the range alone does not decide. 599 is the last id, and
    // 439 and 600 are just outside.
    EXPECT_FALSE(page.is_output_id(channel::as_out(7, 0).number()));
    EXPECT_TRUE(page.is_output_id(599));
    EXPECT_FALSE(page.is_output_id(600));
    EXPECT_FALSE(page.is_output_id(439));
}

TEST_F(outputs_editor_test, every_output_shown_and_stored_untouched_stays_as_the_device_holds_it)
{
    for (unsigned m = 0; m < dev->outs().size(); ++m) {
        for (unsigned i = 0; i < dev->outs()[m].size(); ++i) {
            int const id = channel::as_out(static_cast<int>(m), static_cast<int>(i)).number();
            // This has to be a copy, taken before the form is filled: the store below writes to
            // the same output in the device.
            output const before = out(id);
            show(id);
            // save() builds an output from the widgets without touching the device; store_output()
            // is what writes it there.
            output const shown = page.save();
            EXPECT_TRUE(shown == before) << id;
            EXPECT_EQ(shown.posit(), before.posit()) << id;
            EXPECT_EQ(shown.comment(), before.comment()) << id;
            EXPECT_EQ(shown.is_memblock(), before.is_memblock()) << id;
            EXPECT_EQ(shown.is_virt_butt(), before.is_virt_butt()) << id;
            EXPECT_EQ(shown.init_value(), before.init_value()) << id;
            ASSERT_TRUE(page.store_output(id));
            EXPECT_TRUE(out(id) == before) << id;
            // The slot is checked apart because the comparison leaves it out: a pasted output
            // equals its source in another module.
            EXPECT_EQ(out(id).mod_num(), m);
            EXPECT_EQ(out(id).num(), i);
        }
    }
    show(DO01_01);
    EXPECT_EQ(w<QLabel>("name")->text(), q(L"DO01.01"));
    EXPECT_EQ(text("formula")->toPlainText(), q(L"(AI01.01LL к DI02.01)  "));
    EXPECT_EQ(combo("br_type")->currentData().toInt(), formula_type_definition::c);
    show(DO01_02);
    EXPECT_TRUE(box("is_algo_off")->isChecked());
    EXPECT_EQ(text("formula_off")->toPlainText(), q(out(DO01_02).alg(1).str()));
    // This switch-off program has 120 blocks, while the algorithm of a signal output ends at index
    // 239. The size is therefore passed in, or РЕЗ would land on another block.
    EXPECT_EQ(out(DO01_02).alg(1).str(), algorithm(L"Алг 1(AI01.01 [LL H] и DI02.01); Алг РЕЗ(Алг 1 или 0)", 120));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_editor_test, edits_through_the_widgets_reach_the_device_when_stored_and_survive_the_file)
{
    show(DO01_02);
    auto* pos = w<MultiLineEdit>("pos");
    retype_line(pos->line(1), QStringLiteral("цех 2"));
    type_text(text("comment"), QStringLiteral("Резервная"));
    // The delay is typed with a decimal comma and must arrive as 2.5.
    type_text(w("del_on"), QStringLiteral("2,5"));
    type_text(w("del_off"), QStringLiteral("3"));
    type_text(w("on_text"), QStringLiteral("ПУСК"));
    type_text(w("off_text"), QStringLiteral("СТОП"));
    click(box("is_invers"));
    click(box("is_arch"));
    // The formula's operator word follows its type.
    pick(combo("br_type"), formula_type_definition::a);
    EXPECT_EQ(text("formula")->toPlainText(), q(L"(DI02.01 и не Внешний канал В002)  "));
    paste_text(text("formula"), q(L"(DI02.01 и не AI01.01H)"));
    paste_text(text("formula_off"), q(L"Алг 1(DI02.01 или не Сетевой 5); Алг РЕЗ(Алг 1 и AI01.01 [HH])"));
    EXPECT_EQ(item(DO01_02)->text(0), q(L"DO01.02 - Мешалка цех 2")) << "the caption follows the name as typed";
    EXPECT_EQ(out(DO01_02).posit(), L"Мешалка") << "not stored yet";
    // Stores the form into the device and renews the item in the tree. It has to come before the
    // next show(), which fills the same widgets with another output.
    page.update_item(DO01_02);

    show(DO01_01);
    pick(combo("signal"), signal_type_definition::sound);
    pick(combo("stop"), stop_type_definition::permanent);
    type_text(w("butt_num"), QStringLiteral("7"));
    page.update_item(DO01_01);

    // The other way round: an algorithm to switch on, a formula to switch off.
    show(DO01_04);
    // The output is inactive and its fields are disabled, so it is switched on before anything
    // else is set.
    click_group(w<QGroupBox>("enabled"));
    // The order counts: the type comes first because the switch-off program is open to discrete
    // regulation, and the box comes before the text because it decides whether the text is read as
    // a formula or as an algorithm.
    pick(combo("type"), out_type_definition::discrete);
    click(box("is_algo"));
    paste_text(text("formula"), q(L"Алг РЕЗ(не DO01.01 и DI02.01)"));
    paste_text(text("formula_off"), q(L"(DO01.01 и AI01.01HH)"));
    page.update_item(DO01_04);

    // The same checks run on the device in memory and on a copy written out and read again, so a
    // value lost in the file shows up as well.
    auto check = [](orven47 const& d) {
        output const& turned = *channel(DO01_04).out(d);
        EXPECT_TRUE(turned.is_enabled());
        EXPECT_EQ(turned.type(), out_type_definition::discrete);
        ASSERT_TRUE(turned.is_algo(0));
        // An operand's code is the channel number plus one: DO01.01 is channel 440 and gives 441.
        // It has no set-point bits, and the last value is its negation. Index 119 is РЕЗ, the last
        // of 120 blocks.
        EXPECT_EQ(turned.alg(0)[119].in1, (out_algo::operand{441, 0, true}));
        EXPECT_FALSE(turned.is_algo(1));
        // Bit 8 is the state of a discrete channel, and bit 5 in the next check is the set point
        // HH.
        EXPECT_EQ(turned.fml(1).get_chan(0, 440), (out_formula::chan{1u << 8, 0}));
        EXPECT_EQ(turned.fml(1).get_chan(0, 0), (out_formula::chan{1u << 5, 0}));

        output const& o = *channel(DO01_02).out(d);
        // The name's first line is padded to ten characters before the second is joined: seven
        // letters, three spaces, then the new text. The tree caption shows a single space there.
        EXPECT_EQ(o.posit(), L"Мешалка   цех 2");
        EXPECT_EQ(o.comment(), L"Резервная");
        EXPECT_EQ(o.del_on(), 2.5f);
        EXPECT_EQ(o.del_off(), 3.0f);
        EXPECT_EQ(o.on_text(), L"ПУСК");
        EXPECT_EQ(o.off_text(), L"СТОП");
        EXPECT_TRUE(o.is_invers());
        EXPECT_TRUE(o.is_arch());
        // Not touched by the test: it must come through the store with the value it had.
        EXPECT_TRUE(o.is_energo());
        EXPECT_FALSE(o.is_algo(0));
        EXPECT_EQ(o.fml(0).type(), formula_type_definition::a);
        // A formula is written in the order of channel numbers, not as typed: AI01.01 is channel 0
        // and so comes before DI02.01, channel 104.
        EXPECT_EQ(o.fml(0).str(), L"(не AI01.01H и DI02.01)  ");
        ASSERT_TRUE(o.is_algo(1));
        EXPECT_EQ(o.alg(1).size(), 120u);
        // Code 1 is channel 0, AI01.01, and bit 5 of the limits is its HH.
        EXPECT_EQ(o.alg(1)[119].in2.code, 1u) << "РЕЗ is the last of the 120 blocks";
        EXPECT_EQ(o.alg(1)[119].in2.limits, 1u << 5);
        // Network parameters start at channel 766, so the fifth is 770 and its code 771.
        EXPECT_EQ(o.alg(1)[0].in2.code, 771u);
        EXPECT_TRUE(o.alg(1)[0].in2.negated);
        output const& signal = *channel(DO01_01).out(d);
        EXPECT_EQ(signal.signal(), signal_type_definition::sound);
        EXPECT_EQ(signal.stop(), stop_type_definition::permanent);
        EXPECT_EQ(signal.butt(), 7u);
    };
    check(*dev);
    // Reads the device back from its file form, so the checks do not rest on the objects just
    // edited.
    check(*reopen(*dev));
    EXPECT_EQ(item(DO01_02)->text(0), q(L"DO01.02 - Мешалка цех 2"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_editor_test, the_fields_follow_the_type_and_the_signal)
{
    // PWM is for the physical connectors only.
    show(DO01_01);
    EXPECT_TRUE(entry_enabled(combo("type"), out_type_definition::pwm));
    show(DO07_01);
    EXPECT_FALSE(entry_enabled(combo("type"), out_type_definition::pwm));

    show(DO01_01);
    // The output lights a lamp and is acknowledged, so the alarm group and the acknowledgement are
    // open. Memory, restoring and the switch-off program belong to other types and are closed.
    EXPECT_TRUE(enabled("alarm_gr"));
    EXPECT_TRUE(enabled("is_confirm"));
    EXPECT_FALSE(enabled("is_memblock"));
    EXPECT_FALSE(enabled("is_energo"));
    EXPECT_FALSE(enabled("formula_off_grp"));
    pick(combo("signal"), signal_type_definition::sound);
    EXPECT_FALSE(enabled("is_confirm"));

    // Leaving the signal type turns "к" into "или" and writes the formula in its words.
    pick(combo("type"), out_type_definition::block);
    EXPECT_EQ(combo("br_type")->currentData().toInt(), formula_type_definition::b);
    EXPECT_EQ(text("formula")->toPlainText(), q(L"(AI01.01LL или DI02.01)  "));
    EXPECT_FALSE(entry_enabled(combo("br_type"), formula_type_definition::c));
    EXPECT_FALSE(entry_enabled(combo("br_type_off"), formula_type_definition::c));
    EXPECT_FALSE(enabled("alarm_gr"));
    EXPECT_FALSE(enabled("del_off"));
    EXPECT_TRUE(enabled("is_memblock"));
    // Set while the blocking type allows it: the next change of type has to clear the box, not
    // just disable it.
    click(box("is_memblock"));

    pick(combo("type"), out_type_definition::discrete);
    EXPECT_FALSE(box("is_memblock")->isChecked());
    EXPECT_TRUE(enabled("is_energo"));
    EXPECT_TRUE(enabled("formula_off_grp"));
    EXPECT_FALSE(enabled("is_virt_button")) << "a program is set";
    // Set for the same reason: PWM has to clear it as well as close the fields listed below.
    click(box("is_energo"));
    pick(combo("type"), out_type_definition::pwm);
    EXPECT_FALSE(box("is_energo")->isChecked());
    for (char const* off : {"is_alarm", "is_invers", "is_arch", "on_sett", "formula_on_grp", "formula_off_grp"})
        EXPECT_FALSE(enabled(off)) << off;
    pick(combo("type"), out_type_definition::signal);
    // Going back to the signal type only offers "к" again; whether it is chosen is not checked
    // here.
    EXPECT_TRUE(entry_enabled(combo("br_type"), formula_type_definition::c));

    // A virtual button takes the programs' place.
    show(DO01_06);
    EXPECT_TRUE(w<QGroupBox>("is_virt_button")->isChecked());
    EXPECT_EQ(combo("init_value")->currentText(), q(L"Включен"));
    EXPECT_FALSE(enabled("formula_on_grp"));
    EXPECT_FALSE(enabled("formula_off_grp"));
    click_group(w<QGroupBox>("is_virt_button"));
    EXPECT_TRUE(enabled("formula_on_grp"));
    EXPECT_TRUE(enabled("formula_off_grp"));

    // An inactive output leaves every field out.
    show(DO01_04);
    EXPECT_FALSE(enabled("type"));
    EXPECT_FALSE(enabled("formula"));

    // Fields keep to what the controller holds.
    EXPECT_EQ(w<QDoubleSpinBox>("del_on")->maximum(), 6553.5);
    EXPECT_EQ(w<QDoubleSpinBox>("del_off")->maximum(), 6535.5);
    EXPECT_EQ(w<QDoubleSpinBox>("del_on")->decimals(), 1);
    EXPECT_EQ(w<QLineEdit>("on_text")->maxLength(), 6);
    EXPECT_EQ(w<QLineEdit>("off_text")->maxLength(), 6);
    show(DO01_01);
    // Typing goes past the limit on purpose: of 160 characters the first 150 stay and the rest are
    // dropped without a message.
    type_text(text("comment"), QString(160, QLatin1Char('x')));
    EXPECT_EQ(text("comment")->toPlainText().size(), 150);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_editor_test, algoblocks_moves_a_program_between_its_forms_in_the_device)
{
    show(DO01_01);
    // Kept as a copy to show that switching to the other form leaves the formula in the device as
    // it was.
    out_formula const formula = out(DO01_01).fml(0);
    // A click on this box does two things: it stores the program on the form, then shows the
    // output's program of the other kind. The output keeps both kinds side by side.
    click(box("is_algo"));
    EXPECT_EQ(out(DO01_01).fml(0), formula);
    EXPECT_TRUE(text("formula")->toPlainText().isEmpty()) << "the output's algorithm, empty";
    // The operator type belongs to a formula. In an algorithm each block has its own, so the
    // choice is closed.
    EXPECT_FALSE(enabled("br_type"));

    paste_text(text("formula"), q(L"Алг РЕЗ(DI02.01 и не 0)"));
    click(box("is_algo"));
    // The result block is the last of 240 here, as a signal output has one program. Its first
    // operand is DI02.01: channel 104 plus one is 105.
    EXPECT_EQ(out(DO01_01).alg(0)[239].in1.code, 105u) << "stored in the device at once";
    EXPECT_EQ(text("formula")->toPlainText(), q(L"(AI01.01LL к DI02.01)  "));
    EXPECT_TRUE(enabled("br_type"));
    click(box("is_algo"));
    // The algorithm is shown in the model's own wording: the typed "не 0" comes back as "0".
    EXPECT_EQ(text("formula")->toPlainText(), q(algorithm(L"Алг РЕЗ(DI02.01 и 0)")));
    EXPECT_TRUE(messages.boxes.empty());

    // A text that does not read keeps the box as it was, and the device's programs.
    show(DO07_01);
    paste_text(text("formula"), q(L"(DO01.01 и"));
    // Drops what may have been recorded so far, so that the first box below is the one the click
    // opens.
    messages.boxes.clear();
    click(box("is_algo"));
    // The switch is refused: the text cannot be stored, so the box returns to its old state and
    // the device keeps the old formula.
    EXPECT_FALSE(box("is_algo")->isChecked());
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.front().text, q(L"Синтаксическая ошибка в конце формулы"));
    EXPECT_EQ(messages.boxes.front().icon, QMessageBox::Critical);
    EXPECT_EQ(out(DO07_01).fml(0).str(), L"(DO01.01)  ");
}

TEST_F(outputs_editor_test, a_program_that_does_not_read_says_so_beneath_it_until_it_is_stored)
{
    show(DO07_01);
    EXPECT_EQ(w<QLabel>("formula_state")->text(), q(L"Формула верна"));
    paste_text(text("formula"), q(L"(DO01.01 и"));
    EXPECT_EQ(w<QLabel>("formula_state")->text(), q(L"Синтаксическая ошибка в конце формулы"));
    // End puts the cursor behind the text first, so the typed space lands at the end and the
    // program stays unreadable.
    QTest::keyClick(text("formula"), Qt::Key_End);
    QTest::sendKeyEvent(QTest::Click, text("formula"), Qt::Key_unknown, QStringLiteral(" "), Qt::NoModifier);
    click(box("is_alarm"));
    EXPECT_TRUE(messages.boxes.empty()) << "neither an edit nor a control change opens a box";
    // A new type does not rewrite a text it cannot read.
    pick(combo("br_type"), formula_type_definition::b);
    EXPECT_EQ(text("formula")->toPlainText(), q(L"(DO01.01 и "));
    // save() passes the error on to its caller. store_output() turns the same error into one
    // message box and returns false.
    EXPECT_THROW(page.save(), out_formula::error);
    messages.boxes.clear();
    // The message counts characters from 1: "(DO01.01 " takes nine, so the "и" is the tenth.
    EXPECT_FALSE(page.store_output(DO07_01));
    ASSERT_EQ(messages.boxes.size(), 1u);
    // The type's operator is "или": the text stops at its "и".
    EXPECT_EQ(messages.boxes[0].text, q(L"Синтаксическая ошибка в формуле на символе 10 «и »"));
    EXPECT_EQ(messages.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(out(DO07_01).fml(0).str(), L"(DO01.01)  ");

    // An algorithm's block numbers are checked as well.
    messages.boxes.clear();
    show(DO01_03);
    // An algorithm has at most 240 blocks, so 241 is the first number out of range. The label
    // reports it at once, without a box.
    paste_text(text("formula"), q(L"Алг 241(DI02.01 и 0)"));
    EXPECT_EQ(w<QLabel>("formula_state")->text(), q(L"Недопустимый номер алгоритма 241"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_editor_test, the_program_dialogs_replace_a_program_on_the_form_only_when_confirmed)
{
    show(DO07_01);
    // Queued before the button is pressed, because the press returns only when the dialog has
    // ended.
    on_next_dialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), q(L"Редактирование формулы выхода \"DO07.01\""));
        // Category 3 holds the discrete outputs; the entry looked up next exists only while that
        // category is chosen.
        pick(in<QComboBox>(dialog, "chans_sel"), 3);
        auto* list = in<QListWidget>(dialog, "chans");
        QList<QListWidgetItem*> const found = list->findItems(q(L"DO01.02 - Мешалка"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        QTest::mouseClick(in<QPushButton>(dialog, "add1"), Qt::LeftButton);
        QTest::mouseClick(in<QPushButton>(dialog, "ok"), Qt::LeftButton);
    });
    QTest::mouseClick(w<QPushButton>("fedit"), Qt::LeftButton);
    // OK puts the dialog's formula on the form, with the new channel joined by the operator of the
    // formula's type.
    EXPECT_EQ(text("formula")->toPlainText(), q(L"(DO01.01 и DO01.02)  "));
    EXPECT_EQ(out(DO07_01).fml(0).str(), L"(DO01.01)  ") << "the device waits for the store";

    on_next_dialog([](QDialog* dialog) {
        QTest::mouseClick(in<QPushButton>(dialog, "cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(w<QPushButton>("fedit"), Qt::LeftButton);
    // The text is the one from before this second dialog: cancelling takes nothing over.
    EXPECT_EQ(text("formula")->toPlainText(), q(L"(DO01.01 и DO01.02)  "));

    // The algorithm of a blocking output, edited in its table.
    show(DO01_03);
    on_next_dialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), q(L"Редактирование алгоритма выхода \"DO01.03\""));
        auto* table = in<QTableView>(dialog, "table");
        // The kind of a block is a combo box set into column 1 of its row; row 0 is the first
        // block.
        auto* kind = qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(0, 1)));
        ASSERT_NE(kind, nullptr);
        pick(kind, algo_type_definition::xor_);
        QTest::mouseClick(in<QPushButton>(dialog, "ok"), Qt::LeftButton);
    });
    QTest::mouseClick(w<QPushButton>("fedit"), Qt::LeftButton);
    // Only the operator of block 1 has changed. Its operands and the result block must come
    // through the dialog as they were.
    EXPECT_EQ(text("formula")->toPlainText(),
              q(algorithm(L"Алг 1(DI02.01 искл. или не Сетевой 1); Алг РЕЗ(Алг 1 триггер AO06.01 [HH])")));
    page.update_item(DO01_03);
    EXPECT_EQ(out(DO01_03).alg(0)[0].kind, algo_type_definition::xor_);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_editor_test, a_pasted_output_keeps_its_slot_and_is_stored_at_once)
{
    output const source = out(DO01_02);
    // An input serves as the wrong kind of channel: only an output may be pasted, and null is
    // refused too.
    input const* const not_output = channel(0).inp(*dev);
    QTreeWidget groups;
    groups.setColumnCount(3);
    // DO07.01 is not in the fixture's tree of connectors, so this tree is filled to see its item
    // renewed by the paste.
    page.fill_tree(&groups, false);
    show(DO07_01);
    EXPECT_TRUE(page.can_paste(&source));
    EXPECT_FALSE(page.can_paste(not_output));
    EXPECT_FALSE(page.can_paste(nullptr));
    // Unlike an edit of the fields, a paste goes straight to the device; no store follows before
    // the checks.
    page.paste(&source);
    output const& pasted = out(DO07_01);
    EXPECT_TRUE(pasted == source);
    // The content is that of DO01.02, but the slot stays that of DO07.01: module index 6, output
    // 0. Taking the source's numbers over would leave the output with a wrong place.
    EXPECT_EQ(pasted.mod_num(), 6u);
    EXPECT_EQ(pasted.num(), 0u);
    EXPECT_EQ(w<QLabel>("name")->text(), q(L"DO07.01"));
    EXPECT_EQ(combo("type")->currentData().toInt(), out_type_definition::discrete);
    // The caption has the slot's own designation and the pasted name.
    EXPECT_EQ(find_tree_item(&groups, DO07_01)->text(0), q(L"DO07.01 - Мешалка"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_editor_test, switching_an_output_off_stores_it_and_thins_its_items)
{
    show(DO01_05);
    retype_line(w<MultiLineEdit>("pos")->line(0), QStringLiteral("Печь"));
    // Switching off stores the whole form at once, so the name typed just before goes with it,
    // without a separate store.
    click_group(w<QGroupBox>("enabled"));
    EXPECT_FALSE(out(DO01_05).is_enabled());
    EXPECT_EQ(out(DO01_05).posit(), L"Печь") << "the whole form is stored";
    EXPECT_EQ(item(DO01_05)->text(0), q(L"DO01.05 - Печь"));
    EXPECT_FALSE(bold(item(DO01_05)));
    // The module stays bold because it still has other active outputs.
    EXPECT_TRUE(bold(item(DO01_05)->parent()));
    click_group(w<QGroupBox>("enabled"));
    EXPECT_TRUE(out(DO01_05).is_enabled());
    EXPECT_TRUE(bold(item(DO01_05)));
}

TEST_F(outputs_editor_test, in_the_read_only_mode_nothing_reaches_the_device)
{
    show(DO01_01);
    output const before = out(DO01_01);
    output const source = out(DO01_03);
    // Typed before the mode is switched on and not stored: this pending edit is what must not
    // reach the device below.
    retype_line(w<MultiLineEdit>("pos")->line(0), QStringLiteral("Новое"));
    page.set_readonly(true);
    EXPECT_TRUE(page.is_readonly());
    for (char const* field : {"enabled", "type", "pos", "is_algo", "formula", "fedit"})
        EXPECT_FALSE(w(field)->isEnabled()) << field;
    // Clicks on disabled widgets must change nothing, and paste() has to refuse by itself even
    // when can_paste() was not asked first.
    click_group(w<QGroupBox>("enabled"));
    click(box("is_algo"));
    EXPECT_FALSE(page.can_paste(&source));
    page.paste(&source);
    // The store reports success although it writes nothing: in this mode there is nothing that
    // could fail.
    EXPECT_TRUE(page.store_output(DO01_01));
    page.update_item(DO01_01);
    EXPECT_TRUE(out(DO01_01) == before);
    // The old name: "Насос" padded to ten characters, then the second line "1".
    EXPECT_EQ(out(DO01_01).posit(), L"Насос     1");

    page.set_readonly(false);
    EXPECT_TRUE(enabled("type"));
    // Leaving the mode does not open everything: the fields follow the output's type again, so a
    // signal output gets the acknowledgement but not the memory.
    EXPECT_TRUE(enabled("is_confirm"));
    EXPECT_FALSE(enabled("is_memblock"));
    EXPECT_TRUE(page.can_paste(&source));
    page.update_item(DO01_01);
    // The typed text stayed on the form all along, and the first store after the mode ends writes
    // it. Only the first line was changed, so the "1" of the second line remains.
    EXPECT_EQ(out(DO01_01).posit(), L"Новое     1");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_editor_test, fields_carry_their_tips)
{
    // A sample of the fields, not all of them. The texts are compared exactly, including the order
    // of \n\r inside the line breaks.
    struct {
        char const* field;
        wchar_t const* tip;
    } const tips[] = {
        {"pos", L"Задает наименование канала. До 20 символов"},
        {"is_energo", L"Определяет, будет ли канал восстанавливать\n\r свое состояние после включения контроллера."},
        {"formula", L"Отображает (и задает) формулу\n\rсрабатывания канала"},
        {"br_type_off", L"Задает вид формулы отключения канала"},
        {"is_algo_off", L"Дает возможность программировать формулу отключения\n\r с использованием алгоблоков. Если "
                        L"флаг установлен, то\n\rнедоступно поле «Вид формулы»"},
        {"fedit", L"Открывает окно «Редактирование формулы выхода»\n\r(если снят флаг «Алгоблоки») или окно\n\r"
                  L"«Редактирование алгоритма выхода» (если установлен\n\r флаг «Алгоблоки») - позволяет задать "
                  L"соответственно\n\rформулу или алгоритм срабатывания выходного\n\rканала"},
    };
    for (auto const& t : tips)
        EXPECT_EQ(w(t.field)->toolTip(), q(t.tip)) << t.field;
    // The spaces around the caption belong to the text and are compared too.
    EXPECT_EQ(w<QPushButton>("fedit_off")->text(), QStringLiteral("  Редактировать  "));
}

} // namespace
