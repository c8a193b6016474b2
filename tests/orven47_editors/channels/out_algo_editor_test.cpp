// The output-algorithm dialog over the device of data/outputs.kvr5 (see outputs_editor_test.cpp): the
// table of blocks, the shared channel entries, the operand states, and what the caller gets back.

#include "config_file.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/channels/out_algo_editor.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/output.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString q(wchar_t const* text)
{
    return QString::fromWCharArray(text);
}

// Codes of operands: the channel number + 1.
enum : int {
    // Zero is free to mean "no operand" because of the + 1. Block n is coded ALG1 + n - 1, so the
    // last of 240 blocks is 895 + 239 = 1134.
    NONE = 0,
    AI01_01 = 1,
    AI01_02 = 2, // inactive
    AI01_03 = 3, // a current input working as discrete
    DI02_01 = 105,
    AO06_01 = 321,
    DO01_01 = 441,
    DO01_04 = 444, // inactive
    B001 = 601,    // analog
    B002 = 602,    // discrete
    NET1 = 767,
    ALG1 = 895,
};

// Builds a program from its text form, at a chosen size. The text may name a block beyond that
// size, as the test of "Ок" does with size 120 and Алг 200.
out_algo parsed(wchar_t const* text, unsigned size = out_algo::MAX_BLOCKS)
{
    out_algo a;
    a.resize(size);
    a.set_str(text);
    return a;
}

// Each test gets a fresh fixture, so the device is loaded anew and no edit leaks between tests.
// Dialogs are locals of the test bodies and therefore die before the device and the channel lists
// they were given.
class out_algo_editor_test : public ::testing::Test
{
protected:
    // Shown without blocking, so the test goes on to drive the widgets itself; run() is exercised
    // separately. The title argument is fixed, even for the program of another output.
    std::unique_ptr<out_algo_editor> open(out_algo const& algo)
    {
        auto dialog = std::make_unique<out_algo_editor>(nullptr, dev.get(), channels, algo, L"DO01.03");
        dialog->show();
        return dialog;
    }
    static QTableView* table(QDialog& d) { return d.findChild<QTableView*>(QStringLiteral("table")); }
    // Columns 2 to 4 hold the input, set points and inversion of the first operand, columns 5 to 7
    // the same for the second. The helpers below map operand 0 or 1 onto them.
    static QWidget* cell(QDialog& d, int row, int column)
    {
        return table(d)->indexWidget(table(d)->model()->index(row, column));
    }
    static QComboBox* input(QDialog& d, int row, int operand)
    {
        return qobject_cast<QComboBox*>(cell(d, row, operand == 0 ? 2 : 5));
    }
    static QWidget* limits(QDialog& d, int row, int operand) { return cell(d, row, operand == 0 ? 3 : 6); }
    // The position of the box is also its bit in the operand's set-point mask: ticking boxes 0 and
    // 7 yields 0x81.
    static QCheckBox* limit(QDialog& d, int row, int operand, int kind)
    {
        return limits(d, row, operand)->findChildren<QCheckBox*>().at(kind);
    }
    static QCheckBox* inverted(QDialog& d, int row, int operand)
    {
        return qobject_cast<QCheckBox*>(cell(d, row, operand == 0 ? 4 : 7));
    }
    static void press(QDialog& d, char const* button)
    {
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // Selects by operand code, since positions shift with the channels on offer. setCurrentIndex
    // emits currentIndexChanged but not activated, so the dialog has to react to the former. A
    // failed assertion leaves only this helper, not the calling test.
    static void choose(QComboBox* combo, int code)
    {
        int const index = combo->findData(code);
        ASSERT_GE(index, 0) << code;
        combo->setCurrentIndex(index);
    }

    // Declared first because the members below are initialised from the device, and members are
    // built in order of declaration and destroyed in reverse.
    std::unique_ptr<orven47> dev = load_config("outputs.kvr5");
    channel_list_holder channels{*dev, nullptr};
    // Channel 442 has code 443, two past DO01_01 (441), which makes it DO01.03; channel 441 below
    // is DO01.02.
    out_algo const blocking = channel(442).out(*dev)->alg(0);
    out_algo const switch_off = channel(441).out(*dev)->alg(1);
    box_recorder messages;
};

TEST_F(out_algo_editor_test, the_table_has_a_row_per_block_in_use_and_the_result_block_last)
{
    auto d = open(blocking);
    EXPECT_EQ(d->windowTitle(), q(L"Редактирование алгоритма выхода \"DO01.03\""));
    QAbstractItemModel* model = table(*d)->model();
    ASSERT_EQ(model->rowCount(), 240);
    ASSERT_EQ(model->columnCount(), 8);
    QStringList headers;
    for (int c = 0; c < 8; ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({q(L"№"), q(L"Тип"), q(L"Вход 1"), q(L"Уставки"), q(L"Инв."), q(L"Вход 2"),
                                    q(L"Уставки"), q(L"Инв.")}));
    EXPECT_EQ(model->index(0, 0).data().toString(), q(L"Алг 1"));
    EXPECT_EQ(model->index(239, 0).data().toString(), q(L"Алг РЕЗ"));
    EXPECT_EQ(model->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // "Алг 1(DI02.01 и не Сетевой 1); Алг РЕЗ(Алг 1 триггер AO06.01 [HH])"
    EXPECT_EQ(qobject_cast<QComboBox*>(cell(*d, 0, 1))->currentText(), q(L"и"));
    EXPECT_EQ(input(*d, 0, 0)->currentData().toInt(), DI02_01);
    EXPECT_EQ(input(*d, 0, 0)->currentText(), q(L"   DI02.01 - Насос Пуск"));
    EXPECT_FALSE(inverted(*d, 0, 0)->isChecked());
    EXPECT_EQ(input(*d, 0, 1)->currentData().toInt(), NET1);
    EXPECT_TRUE(inverted(*d, 0, 1)->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox*>(cell(*d, 239, 1))->currentText(), q(L"триггер"));
    EXPECT_EQ(input(*d, 239, 0)->currentData().toInt(), ALG1);
    EXPECT_EQ(input(*d, 239, 1)->currentData().toInt(), AO06_01);
    QStringList ticked;
    for (QCheckBox const* box : limits(*d, 239, 1)->findChildren<QCheckBox*>()) {
        EXPECT_FALSE(box->text().isEmpty());
        if (box->isChecked())
            ticked << box->text();
    }
    EXPECT_EQ(ticked, QStringList({QStringLiteral("HH")}));
    EXPECT_EQ(input(*d, 1, 0)->currentText(), q(L"Нет"));
    EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("clear"))->toolTip(),
              q(L"Удаляет все элементы группы\n\rСкобка 1 и Скобка 2"));

    // Every input combo shows one set of entries: the signals, then one entry per block in use.
    EXPECT_EQ(input(*d, 0, 0)->model(), input(*d, 200, 1)->model());
    QStringList sections;
    QAbstractItemModel const* entries = input(*d, 0, 0)->model();
    // Section headings carry 5000 where real entries carry an operand code, the highest being
    // 1134, so the two can't be confused. Headings must be disabled, or a user could choose one as
    // an operand.
    for (int i = 0; i < entries->rowCount(); ++i)
        if (entries->index(i, 0).data(Qt::UserRole).toInt() == 5000) {
            sections << entries->index(i, 0).data().toString();
            EXPECT_FALSE(entries->flags(entries->index(i, 0)) & Qt::ItemIsEnabled);
        }
    EXPECT_EQ(sections, QStringList({q(L"Входы"), q(L"Аналоговые выходы"), q(L"Дискретные выходы"),
                                     q(L"Внешние каналы"), q(L"Сетевые"), q(L"Алгоблоки")}));
    EXPECT_EQ(input(*d, 0, 0)->itemText(input(*d, 0, 0)->count() - 1), q(L"   Алг РЕЗ"));

    // A discrete-regulation output's program has 120 blocks.
    auto half = open(switch_off);
    EXPECT_EQ(table(*half)->model()->rowCount(), 120);
    EXPECT_EQ(table(*half)->model()->index(119, 0).data().toString(), q(L"Алг РЕЗ"));
    EXPECT_TRUE(limit(*half, 0, 0, 0)->isChecked());
    EXPECT_TRUE(limit(*half, 0, 0, 4)->isChecked());
    EXPECT_FALSE(limit(*half, 0, 0, 5)->isChecked());
    // The block entries follow the size of the program: with 120 blocks the last code is 895 + 119
    // = 1014, and 1015 is not offered.
    EXPECT_EQ(input(*half, 0, 0)->findData(ALG1 + 119), input(*half, 0, 0)->count() - 1);
    EXPECT_EQ(input(*half, 0, 0)->findData(ALG1 + 120), -1);
}

TEST_F(out_algo_editor_test, an_operand_enables_its_inversion_and_set_points_as_its_signal_allows)
{
    auto d = open(blocking);
    // Inversion needs just a non-empty operand, set points need an analog one. AI01_03 and the
    // B001/B002 pair show that the configured signal decides this, not the range the code falls
    // in.
    struct {
        int code;
        bool inversion, set_points;
    } const cases[] = {
        {NONE, false, false},   {AI01_01, true, true}, {AI01_03, true, false}, {DI02_01, true, false},
        {AO06_01, true, true},  {DO01_01, true, false}, {B001, true, true},    {B002, true, false},
        {NET1, true, false},    {ALG1 + 239, true, false},
    };
    for (auto const& c : cases) {
        // The same cell is reused, so going from AI01_01 to AI01_03 also checks that set points
        // are switched off again.
        choose(input(*d, 5, 1), c.code);
        EXPECT_EQ(inverted(*d, 5, 1)->isEnabled(), c.inversion) << c.code;
        EXPECT_EQ(limits(*d, 5, 1)->isEnabled(), c.set_points) << c.code;
        EXPECT_FALSE(inverted(*d, 5, 0)->isEnabled()) << "the other operand stays empty";
        EXPECT_EQ(d->has_set_points(c.code), c.set_points) << c.code;
    }
}

TEST_F(out_algo_editor_test, ok_takes_the_table_and_keeps_operands_the_lists_leave_out)
{
    set_filter_disabled(true);
    // The flag is shared by the whole process, so a destructor resets it even when the test ends
    // early.
    struct restore_filter
    {
        ~restore_filter() { set_filter_disabled(false); }
    } const restore;
    // An inactive input and output while inactive channels are hidden, and a block past the size.
    out_algo const opened = parsed(L"Алг 1(AI01.02 [L] или не DO01.04); Алг 2(Алг 200 и DI02.01)", 120);
    auto d = open(opened);
    EXPECT_EQ(input(*d, 0, 0)->findText(q(L"   AI01.02 - Резерв")), -1) << "not offered";
    // The code survives although its entry is missing from the list; otherwise pressing "Ок" would
    // silently drop the operand. The label falls back to the channel without its name.
    EXPECT_EQ(input(*d, 0, 0)->currentData().toInt(), AI01_02);
    EXPECT_EQ(input(*d, 0, 0)->currentText(), q(L"   AI01.02"));
    EXPECT_EQ(input(*d, 0, 1)->currentData().toInt(), DO01_04);
    // Алг 200 is code 1094, above 1014, the last one offered for 120 blocks.
    EXPECT_EQ(input(*d, 1, 0)->currentData().toInt(), ALG1 + 199);

    QComboBox* kind = qobject_cast<QComboBox*>(cell(*d, 2, 1));
    pick(kind, algo_type_definition::xor_);
    choose(input(*d, 2, 0), DI02_01);
    // The operand comes before the clicks on its boxes, as set points and inversion stay disabled
    // while the operand is empty.
    choose(input(*d, 2, 1), AI01_01);
    click(limit(*d, 2, 1, 0));
    click(limit(*d, 2, 1, 7));
    click(inverted(*d, 2, 1));
    press(*d, "ok");
    EXPECT_FALSE(d->isVisible());

    out_algo const& taken = d->algorithm();
    EXPECT_EQ(taken.size(), 120u);
    EXPECT_EQ(taken[0], opened[0]);
    EXPECT_EQ(taken[1], opened[1]);
    out_algo::block const& edited = taken[2];
    EXPECT_EQ(edited.kind, algo_type_definition::xor_);
    EXPECT_EQ(edited.in1, (out_algo::operand{DI02_01, 0, false}));
    // Boxes 0 and 7 give 1 + 128 = 0x81.
    EXPECT_EQ(edited.in2, (out_algo::operand{AI01_01, 0x81, true}));
    // Runs to MAX_BLOCKS, not to the size of 120, so blocks behind the visible rows must come back
    // unchanged too.
    for (unsigned i = 3; i < out_algo::MAX_BLOCKS; ++i)
        EXPECT_EQ(taken[i], opened[i]) << i;
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(out_algo_editor_test, clearing_empties_the_table_at_once_and_cancel_gives_back_the_opened_algorithm)
{
    auto d = open(blocking);
    press(*d, "clear");
    EXPECT_TRUE(messages.boxes.empty()) << "nothing is asked";
    EXPECT_EQ(input(*d, 0, 0)->currentData().toInt(), NONE);
    EXPECT_EQ(input(*d, 239, 1)->currentData().toInt(), NONE);
    EXPECT_FALSE(limit(*d, 239, 1, 5)->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox*>(cell(*d, 0, 1))->currentData().toInt(), algo_type_definition::or_);
    // The working program is already empty before any answer is given, so cancelling has to
    // restore the one the dialog was opened with.
    EXPECT_EQ(d->algorithm().str(), L"");
    press(*d, "cancel");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->algorithm(), blocking);

    // Escape and the close button do the same; "Ок" takes the cleared table.
    for (auto leave : {+[](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
                       +[](QDialog& dialog) { dialog.close(); }}) {
        // Each way out gets its own dialog, cleared first so that there is a change to undo. The
        // unary plus turns both lambdas into plain function pointers, giving the braced list a
        // single element type.
        auto again = open(blocking);
        press(*again, "clear");
        leave(*again);
        EXPECT_FALSE(again->isVisible());
        EXPECT_EQ(again->algorithm(), blocking);
    }
    auto cleared = open(blocking);
    press(*cleared, "clear");
    press(*cleared, "ok");
    EXPECT_EQ(cleared->algorithm().str(), L"");
}

TEST_F(out_algo_editor_test, run_returns_when_the_dialog_ends_whatever_the_answer)
{
    out_algo_editor d(nullptr, dev.get(), channels, blocking, L"DO01.03");
    // The zero timer is set before run() because run() blocks; it fires once the dialog's own
    // event loop is turning, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&d] {
        ASSERT_EQ(QApplication::activeModalWidget(), &d);
        choose(input(d, 0, 0), AI01_01);
        press(d, "cancel");
    });
    // The result is true even after cancelling, so it doesn't tell the caller whether anything
    // changed; algorithm() does.
    EXPECT_TRUE(d.run());
    EXPECT_EQ(d.algorithm(), blocking);
}

} // namespace
