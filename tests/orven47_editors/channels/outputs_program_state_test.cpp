// The program texts of the output form as the user types them: whether a text reads is said beneath
// it while it is typed, and a box comes only where the output is stored. A program that names a signal
// of a board since replaced shows the name, says it is missing, and the program dialogs keep it.
// Device: data/outputs.kvr5 (see outputs_editor_test.cpp): slot 1 universal (AI01.xx), slot 2
// contacts (DI02.xx).

#include "outputs_page_fixture.hpp"

#include "orven47/model/channels/output_module.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

namespace {

enum : int {
    DO01_01 = 440, // signal, formula "к" (AI01.01LL к DI02.01)
    DO01_02 = 441, // discrete regulation, switch-off program the algorithm Алг 1(AI01.01 [LL H] и DI02.01); ...
    DO01_04 = 443, // inactive signal output
    DO07_01 = 488, // signal, formula "и" (DO01.01)
};

// Runs f on the modal dialog the next action opens, if it opens one; opened tells whether it did.
void on_next_dialog(std::function<void(QDialog*)> f, bool* opened = nullptr)
{
    QTimer::singleShot(0, [f, opened] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (opened)
            *opened = dialog != nullptr;
        if (dialog)
            f(dialog);
    });
}

class outputs_program_state_test : public outputs_page_fixture
{
protected:
    QString text(char const* field) { return w<QTextEdit>(field)->toPlainText(); }
    QString state(char const* label) { return w<QLabel>(label)->text(); }
    // Types the keys one by one at the end of the program's text.
    void type_at_end(char const* field, QString const& keys)
    {
        auto* edit = w<QTextEdit>(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        type_keys(edit, keys);
    }
};

TEST_F(outputs_program_state_test, a_program_typed_key_by_key_keeps_every_key_and_says_whether_it_reads)
{
    show(DO01_04);
    click_group(w<QGroupBox>("enabled"));
    pick(w<QComboBox>("type"), out_type_definition::discrete);
    EXPECT_EQ(state("formula_state"), QStringLiteral("Нет формулы"));

    struct step
    {
        char const* field;
        char const* label;
        QString keys;
        QString text;
        QString state;
    };
    step const steps[] = {
        {"formula", "formula_state", QStringLiteral("("), QStringLiteral("("),
         QStringLiteral("Синтаксическая ошибка в конце формулы")},
        {"formula", "formula_state", QStringLiteral("AI01.01LL и"), QStringLiteral("(AI01.01LL и"),
         QStringLiteral("Синтаксическая ошибка в конце формулы")},
        {"formula", "formula_state", QStringLiteral(" DI02.01)"), QStringLiteral("(AI01.01LL и DI02.01)"),
         QStringLiteral("Формула верна")},
        {"formula_off", "formula_off_state", QStringLiteral("Алг РЕЗ(DI02.01 и"), QStringLiteral("Алг РЕЗ(DI02.01 и"),
         QStringLiteral("Синтаксическая ошибка в алгоритме: \"Алг РЕЗ(DI02.01 и\"")},
        {"formula_off", "formula_off_state", QStringLiteral(" AI01.01 [LL])"),
         QStringLiteral("Алг РЕЗ(DI02.01 и AI01.01 [LL])"), QStringLiteral("Формула верна")},
    };
    // The switch-off program is an algorithm.
    click(w<QCheckBox>("is_algo_off"));
    ASSERT_TRUE(text("formula_off").isEmpty());
    for (step const& s : steps) {
        SCOPED_TRACE(s.text.toStdString());
        type_at_end(s.field, s.keys);
        EXPECT_EQ(text(s.field), s.text);
        EXPECT_EQ(state(s.label), s.state);
        // A change of the controls checks the programs again, quietly.
        click(w<QCheckBox>("is_alarm"));
    }
    EXPECT_TRUE(messages.boxes.empty());

    page.update_item(DO01_04);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(out(DO01_04).fml(0).str(), L"(AI01.01LL и DI02.01)  ");
    ASSERT_TRUE(out(DO01_04).is_algo(1));
    EXPECT_EQ(out(DO01_04).alg(1)[119].in1.code, 105u) << "DI02.01 in the result block of 120";
}

TEST_F(outputs_program_state_test, a_program_that_does_not_read_is_refused_with_one_box_where_it_would_be_stored)
{
    QString const error = QStringLiteral("Синтаксическая ошибка в конце формулы");
    struct store
    {
        char const* what;
        std::function<void()> act;
    };
    store const stores[] = {
        {"the store of the channels page", [this] { EXPECT_FALSE(page.store_output(DO07_01)); }},
        {"the program dialog", [this] {
             bool opened = false;
             on_next_dialog([](QDialog* d) { d->reject(); }, &opened);
             QTest::mouseClick(w<QPushButton>("fedit"), Qt::LeftButton);
             QApplication::processEvents();
             EXPECT_FALSE(opened) << "no dialog over a text that does not read";
         }},
        {"switching the output off", [this] { click_group(w<QGroupBox>("enabled")); }},
    };
    for (store const& s : stores) {
        SCOPED_TRACE(s.what);
        show(DO07_01);
        retype(w<QTextEdit>("formula"), QStringLiteral("(DO01.01 и"));
        EXPECT_EQ(state("formula_state"), error);
        EXPECT_TRUE(messages.boxes.empty()) << "typing opens no box";
        s.act();
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].text, error);
        EXPECT_EQ(messages.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(out(DO07_01).fml(0).str(), L"(DO01.01)  ") << "the device keeps its program";
        EXPECT_TRUE(out(DO07_01).is_enabled());
        messages.boxes.clear();
    }
}

// Slot 2's contact board replaced by a universal one, as reading the modification from a controller
// may do: DI02.01 is no longer there.
class outputs_replaced_board_test : public outputs_program_state_test
{
protected:
    void SetUp() override
    {
        modif m = dev->mod();
        m.set_int_inps(1, input_module_definition::universal);
        dev->set_mod(m);
        outputs_program_state_test::SetUp();
    }

    // The formula dialog of program 0, driven by act; the rows of its table as it opened.
    QStringList edit_formula(std::function<void(QDialog*, QTableWidget*)> act)
    {
        QStringList rows;
        on_next_dialog([&](QDialog* d) {
            auto* table = named<QTableWidget>(d, "formula");
            for (int r = 0; r < table->rowCount(); ++r)
                rows << table->item(r, 1)->text();
            act(d, table);
        });
        QTest::mouseClick(w<QPushButton>("fedit"), Qt::LeftButton);
        return rows;
    }
};

TEST_F(outputs_replaced_board_test, the_formula_shows_the_missing_signal_and_the_dialog_keeps_it)
{
    show(DO01_01);
    EXPECT_EQ(text("formula"), QStringLiteral("(AI01.01LL к DI02.01)  "));
    EXPECT_EQ(state("formula_state"), QStringLiteral("DI02.01 не существует"));

    QColor shown_color;
    QStringList const rows = edit_formula([&](QDialog* d, QTableWidget* table) {
        shown_color = table->item(1, 1)->foreground().color();
        QTest::mouseClick(named<QPushButton>(d, "ok"), Qt::LeftButton);
    });
    EXPECT_EQ(rows, (QStringList{QStringLiteral("AI01.01 - Давление - LL"), QStringLiteral("DI02.01 (не существует)")}));
    EXPECT_EQ(shown_color, QColor(255, 0, 0));
    EXPECT_EQ(text("formula"), QStringLiteral("(AI01.01LL к DI02.01)  ")) << "ОК keeps what it showed";

    // Removed by the user, it is gone.
    edit_formula([](QDialog* d, QTableWidget* table) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 1)).center());
        QTest::mouseClick(named<QPushButton>(d, "del1"), Qt::LeftButton);
        QTest::mouseClick(named<QPushButton>(d, "ok"), Qt::LeftButton);
    });
    EXPECT_EQ(text("formula"), QStringLiteral("(AI01.01LL)  "));
    EXPECT_EQ(state("formula_state"), QStringLiteral("Формула верна"));

    // Several at once.
    retype(w<QTextEdit>("formula"), QStringLiteral("(DI02.01 к AI01.01H к DI02.24)"));
    EXPECT_EQ(state("formula_state"), QStringLiteral("DI02.01, DI02.24 не существуют"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(outputs_replaced_board_test, an_algorithm_shows_the_missing_signal_and_the_dialog_keeps_it)
{
    show(DO01_02);
    EXPECT_TRUE(w<QCheckBox>("is_algo_off")->isChecked());
    EXPECT_EQ(state("formula_off_state"), QStringLiteral("DI02.01 не существует"));
    QString const before = text("formula_off");

    QString shown;
    on_next_dialog([&](QDialog* d) {
        auto* table = named<QTableView>(d, "table");
        // Block 1's second operand.
        auto* operand = qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(0, 5)));
        ASSERT_NE(operand, nullptr);
        shown = operand->currentText().trimmed();
        QTest::mouseClick(named<QPushButton>(d, "ok"), Qt::LeftButton);
    });
    QTest::mouseClick(w<QPushButton>("fedit_off"), Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("DI02.01 (не существует)"));
    EXPECT_EQ(text("formula_off"), before);
    EXPECT_TRUE(messages.boxes.empty());
}

} // namespace
