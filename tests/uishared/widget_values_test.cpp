/*
 * Checks how values pass between the program and its widgets: which typed texts the validators
 * take, how numbers and texts are shown and read back, and what happens to a combo box, a text
 * box, a list or a view when it is set. Validators are asked directly, without a field, while the
 * later tests drive real widgets and read back their state. The expected number texts count on a
 * locale with a decimal comma, which the first test asserts. Each test builds its own widgets, so
 * none depends on another having run.
 */
#include "uishared/regex_validator.hpp"
#include "uishared/rx_validator.hpp"
#include "uishared/widget_values.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

using real7 = basic_real<float, 7>;

// The text comes by value because validate takes a reference and may rewrite what it is given;
// callers can pass a literal. The cursor is put at the end, as after typing the whole text.
QValidator::State check(QValidator const& v, QString text)
{
    int pos = text.size();
    return v.validate(text, pos);
}

} // namespace

// The expected patterns bound the digits on both sides of the point together. In rx(0, 5), up to
// four digits, an optional point and one optional digit make five, so "12345" passes with no point
// at all. rx(1, 4) joins two splits of four digits, 3+1 and 2+2, to allow a second decimal place
// only where the whole part is short.
TEST(rx_validator, patterns_carry_the_locales_decimal_point)
{
    // An assertion that ends the test, since the literal patterns below hold an escaped comma and
    // would all differ under another decimal point.
    ASSERT_EQ(QLocale().decimalPoint(), QLatin1Char(','));
    EXPECT_EQ(rx_validator::rx(0, 5), QStringLiteral("^[\\+\\-]?((\\d{1,4}\\,?\\d?))?$"));
    EXPECT_EQ(rx_validator::rx(1, 4), QStringLiteral("^[\\+\\-]?((\\d{1,3}\\,?\\d?)|(\\d{1,2}\\,?\\d{0,2}))?$"));
    // A fraction of 9 gives the pattern of fraction 0. An unknown digit count, next, drops the
    // fraction asked for as well: rx(0, 6) is the pattern of three places, not rx(0, 5).
    EXPECT_EQ(rx_validator::rx(9, 7), rx_validator::rx(0, 7));
    EXPECT_EQ(rx_validator::rx(0, 6), rx_validator::rx(3, 5)) << "unknown digit counts fall back to five";
    EXPECT_EQ(rx_validator::MAX_DIGITS, 5u);
}

// Under rx(0, 5) "12345,6" fails because the five digits are used up before the comma, and "1,23"
// because one digit at most may follow the point. A dot is taken like the comma although the
// pattern names only the comma. An empty text and a lone sign match the pattern but hold no
// number, hence Intermediate.
TEST(rx_validator, accepts_and_refuses_by_significant_digits)
{
    using S = QValidator::State;
    struct {
        int fraction;
        unsigned digits;
        char const* input;
        S expected;
    } const cases[] = {
        {0, 5, "1234,5", S::Acceptable},  {0, 5, "12345,6", S::Invalid},   {0, 5, "12345", S::Acceptable},
        {0, 5, "1,23", S::Invalid},       {0, 5, "1.5", S::Acceptable},      {0, 5, "-1234", S::Acceptable},
        {0, 5, "+1", S::Acceptable},      {0, 5, "", S::Intermediate},     {0, 5, "-", S::Intermediate},
        {0, 5, "1 234", S::Invalid},      {0, 5, "1e3", S::Invalid},       {3, 5, "1,2345", S::Acceptable},
        {3, 5, "12,345", S::Acceptable},  {3, 5, "123456", S::Invalid},    {3, 5, "0,00001", S::Invalid},
        {2, 5, "1,234", S::Acceptable},   {2, 5, "1,2345", S::Invalid},    {1, 5, "12,345", S::Invalid},
        {5, 7, "123456,7", S::Acceptable}, {5, 7, "1234567", S::Acceptable}, {5, 7, "12345678", S::Invalid},
        {5, 7, "1,234567", S::Acceptable}, {5, 7, "1,2345678", S::Invalid}, {0, 4, "123,4", S::Acceptable},
        {0, 4, "1234", S::Acceptable},    {0, 4, "12345", S::Invalid},     {0, 4, "12,34", S::Invalid},
        {2, 4, "1,234", S::Acceptable},   {1, 4, "1,234", S::Invalid},
    };
    for (auto const& c : cases) {
        // The range is wider than any number these patterns can hold, so the pattern alone decides
        // each case. The same digit count goes to the pattern and to max_d to keep the two in
        // step.
        rx_validator const v(nullptr, rx_validator::rx(c.fraction, c.digits), rx_validator::max_d{int(c.digits)},
                             -1e7, 1e7);
        EXPECT_EQ(check(v, QString::fromUtf8(c.input)), c.expected)
            << "rx(" << c.fraction << ", " << c.digits << ") on \"" << c.input << "\"";
    }
}

// A number of the range is Acceptable; any other the pattern holds is Intermediate, kept as typed for
// leaving the field to put right with a word: one on the way to the range, one short of it, past it, a
// sign alone. Only what the pattern cannot hold is refused. The range is checked on the seven-digit grid.
TEST(rx_validator, a_text_of_the_pattern_out_of_the_range_is_intermediate)
{
    using S = QValidator::State;
    // One validator's setup: fraction and digits choose the pattern, min and max the range checked
    // after it. Both bounds belong to the range, as "0,1" and "999" show for 0.1..999.
    struct range
    {
        char const* name;
        int fraction;
        unsigned digits;
        double min;
        double max;
    };
    range const above_zero{"0.1..999", 3, 5, 0.1, 999};
    range const from_one{"1..10", 3, 5, 1, 10};
    range const from_zero{"0..100", 0, 5, 0, 100};
    range const negative{"-100..-1", 3, 5, -100, -1};
    range const both_sides{"-50..50", 3, 5, -50, 50};
    // Seven digits are needed here: "0,100001" is the nearest text above 0.1 that the pattern
    // holds, so it shows that rounding to the grid does not pull a number just past the bound back
    // into the range.
    range const fine{"0..0.1, seven digits", 0, 7, 0, 0.1};
    struct {
        range r;
        char const* input;
        S expected;
    } const cases[] = {
        {above_zero, "", S::Intermediate},       {above_zero, "0", S::Intermediate},
        {above_zero, "0,", S::Intermediate},     {above_zero, "0.", S::Intermediate},
        {above_zero, "0,5", S::Acceptable},      {above_zero, "0.5", S::Acceptable},
        {above_zero, "0,1", S::Acceptable},      {above_zero, "0,0", S::Intermediate},
        {above_zero, "0,05", S::Intermediate},   {above_zero, "999", S::Acceptable},
        {above_zero, "999,1", S::Intermediate},  {above_zero, "1000", S::Intermediate},
        {above_zero, "-", S::Intermediate},      {above_zero, "-0,5", S::Intermediate},
        {above_zero, "+", S::Intermediate},      {above_zero, "+0,5", S::Acceptable},
        {from_one, "", S::Intermediate},         {from_one, "0,5", S::Intermediate},
        {from_one, "1", S::Acceptable},          {from_one, "10", S::Acceptable},
        {from_one, "10,001", S::Intermediate},   {from_one, "11", S::Intermediate},
        {from_zero, "", S::Intermediate},        {from_zero, "0", S::Acceptable},
        {from_zero, "-", S::Intermediate},       {from_zero, "-0", S::Acceptable},
        {from_zero, "-1", S::Intermediate},      {from_zero, "100", S::Acceptable},
        {from_zero, "101", S::Intermediate},     {from_zero, "12,5", S::Acceptable},
        {negative, "", S::Intermediate},         {negative, "-", S::Intermediate},
        {negative, "-0", S::Intermediate},       {negative, "-0,5", S::Intermediate},
        {negative, "-1", S::Acceptable},         {negative, "-100", S::Acceptable},
        {negative, "-100,5", S::Intermediate},   {negative, "5", S::Intermediate},
        {both_sides, "-50", S::Acceptable},      {both_sides, "-", S::Intermediate},
        {both_sides, "-51", S::Intermediate},    {both_sides, "+", S::Intermediate},
        {fine, "0,1", S::Acceptable},            {fine, "0,100001", S::Intermediate},
        // The pattern's digits come first: no range takes more, nor letters or a second point.
        {above_zero, "0,00001", S::Invalid},     {above_zero, "1,2,3", S::Invalid},
        {above_zero, "12a", S::Invalid},         {both_sides, "123456", S::Invalid},
    };
    for (auto const& c : cases) {
        rx_validator const v(nullptr, rx_validator::rx(c.r.fraction, c.r.digits), rx_validator::max_d{int(c.r.digits)},
                             c.r.min, c.r.max);
        EXPECT_EQ(check(v, QString::fromUtf8(c.input)), c.expected) << c.r.name << " on \"" << c.input << "\"";
    }
}

// in_range answers yes or no where validate has three states: a text still on its way to a number,
// such as "-", is simply out. "12," counts as 12, its trailing point being no obstacle. range_text
// writes the bounds with the locale's comma and without group separators.
TEST(rx_validator, tells_whether_a_text_is_in_range_and_what_the_range_is)
{
    rx_validator const v(nullptr, rx_validator::rx(3, 5), rx_validator::max_d{5}, 0.1, 999);
    EXPECT_EQ(v.range_text(), QStringLiteral("от 0,1 до 999"));
    for (char const* in : {"0,1", "0.5", "999", "12,", "+3"})
        EXPECT_TRUE(v.in_range(QString::fromUtf8(in))) << in;
    for (char const* out : {"", "0", "0,05", "-", "1000", "abc"})
        EXPECT_FALSE(v.in_range(QString::fromUtf8(out))) << out;
    // Zero lies inside this range, so an empty text read as 0 would pass. Under 0.1..999 it would
    // be out either way and prove nothing.
    rx_validator const wide(nullptr, rx_validator::rx(5, 7), rx_validator::max_d{7}, -9999999, 9999999);
    EXPECT_EQ(wide.range_text(), QStringLiteral("от -9999999 до 9999999"));
    EXPECT_FALSE(wide.in_range(QString())) << "an empty field holds no number, 0 neither";
}

TEST(regex_validator, accepts_only_whole_matches)
{
    // The pattern carries no anchors, yet "AB123" and " AB1" are refused: the validator itself
    // demands that the whole text match. A mere beginning such as "A" is Invalid too, not
    // Intermediate.
    regex_validator const v(nullptr, QStringLiteral("[A-Z]{2}\\d{1,2}"));
    EXPECT_EQ(check(v, "AB1"), QValidator::Acceptable);
    EXPECT_EQ(check(v, "AB12"), QValidator::Acceptable);
    for (char const* refused : {"", "A", "AB", "ab1", "AB123", " AB1"})
        EXPECT_EQ(check(v, refused), QValidator::Invalid) << refused;
}

TEST(widget_values, numbers_show_with_the_edits_digits)
{
    // Parent of the validators, declared before the edits so that it is destroyed after them.
    QObject owner;
    QLineEdit five, seven, plain, other;
    // The validator on an edit decides how many significant digits it shows: 1234.5678 becomes
    // 1234,6 with five and 1234,568 with seven. An edit with no validator shows eight, so
    // 1234567.891 becomes 1234567,9.
    set_double_validator(&five, &owner, -99999, 99999);
    set_double7_validator(&seven, &owner, -1e7, 1e7);
    other.setValidator(new QIntValidator(&owner));

    set_value(&five, 1234.5678f);
    EXPECT_EQ(five.text(), QStringLiteral("1234,6"));
    set_text(&five, 3.14159265);
    EXPECT_EQ(five.text(), QStringLiteral("3,1416"));
    set_value(&seven, 1234.5678f);
    EXPECT_EQ(seven.text(), QStringLiteral("1234,568"));
    set_text(&plain, 1234567.891);
    EXPECT_EQ(plain.text(), QStringLiteral("1234567,9"));
    set_text(&other, 1234567.891);
    EXPECT_EQ(other.text(), QStringLiteral("1234567,9")) << "a validator of another kind means 8 digits";
    set_text(&plain, 12345);
    EXPECT_EQ(plain.text(), QStringLiteral("12345")) << "no group separator";

    EXPECT_EQ(to_qstr(0.1f), QStringLiteral("0,1"));
    EXPECT_EQ(to_qstr(-2.5f), QStringLiteral("-2,5"));
    EXPECT_EQ(to_qstr(4e-8f), QStringLiteral("0")) << "below the grid";

    set_int_text(&plain, 42);
    EXPECT_EQ(plain.text(), QStringLiteral("42"));
    set_int_text(&plain, -7);
    EXPECT_EQ(plain.text(), QStringLiteral("-7"));
}

TEST(widget_values, numbers_read_with_either_point_and_a_text_of_no_number_keeps_the_value)
{
    QLineEdit edit;
    struct read_case
    {
        char const* text;
        // Empty when the text holds no number; the readers below then give back the value passed
        // to them.
        std::optional<double> number;
    };
    // The whole text or nothing: the number a field shows is the number stored, or the value stays.
    for (read_case const& c : {read_case{"1,5", 1.5}, read_case{"1.5", 1.5}, read_case{"-0.25", -0.25},
                               read_case{"12,", 12.0}, read_case{"+3", 3.0}, read_case{",5", 0.5},
                               read_case{"1e3", 1000.0}, read_case{"1,5e-07", 1.5e-7},
                               read_case{"", std::nullopt}, read_case{"abc", std::nullopt},
                               read_case{"-", std::nullopt}, read_case{"+", std::nullopt},
                               read_case{",", std::nullopt}, read_case{"1,5,", std::nullopt},
                               read_case{"1.2.3", std::nullopt}, read_case{"12abc", std::nullopt},
                               read_case{"4e", std::nullopt}, read_case{" 12", std::nullopt},
                               read_case{"12 ", std::nullopt}, read_case{"1 000", std::nullopt},
                               read_case{"1\u00a0000", std::nullopt}, read_case{"inf", std::nullopt},
                               read_case{"nan", std::nullopt}, read_case{"1e400", std::nullopt}}) {
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(number_in(&edit), c.number) << c.text;
        // The fallback 7 is the number of no case above, so a value kept cannot be mistaken for
        // one read. "1e400" overflows even a double and is no number here; 1e39, further down,
        // fits a double but not a float, whose largest value is about 3.4e38, so only the float
        // reader keeps its value.
        EXPECT_EQ(get_number(&edit, 7.0), c.number.value_or(7.0)) << c.text;
        EXPECT_EQ(get_value(&edit, real7(7.0f)), real7(static_cast<float>(c.number.value_or(7.0)))) << c.text;
    }
    // A number no float holds keeps the value too.
    EXPECT_EQ(number_or(QStringLiteral("1e39"), real7(7.0f)), real7(7.0f));
    set_text(&edit, std::wstring(L"Температура"));
    EXPECT_EQ(get_wstring(&edit), L"Температура");
}

TEST(widget_values, combo_by_index_and_by_value)
{
    QComboBox combo;
    for (unsigned value : {10u, 20u, 30u, 0xFFFFFFFFu})
        combo.addItem(QString::number(value), value);
    // The last argument tells what the number means: false looks for an item whose data equals it,
    // true takes it as an index. So 20 finds item 1, while 2 with true picks item 2, whose data is
    // 30.
    set_combo(&combo, 20, false);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(get_combo(&combo), 20);
    set_combo(&combo, 99, false);
    EXPECT_EQ(combo.currentIndex(), 1) << "no item carries 99";
    set_combo(&combo, 2, true);
    EXPECT_EQ(get_combo(&combo), 30);
    // Converted to unsigned, -1 is 0xFFFFFFFF, the data of the last item. With a signed comparison
    // no item would match and the index would stay at 2.
    set_combo(&combo, -1, false);
    EXPECT_EQ(combo.currentIndex(), 3) << "values compare as unsigned";
}

TEST(widget_values, text_edit_is_cut_silently_to_its_limit)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("абвгдеж"));
    QTextCursor c = edit.textCursor();
    c.setPosition(2);
    edit.setTextCursor(c);
    // Made after the text is set, so it counts only what the limiting does. The cut must send no
    // textChanged and must leave the edit's signals unblocked afterwards, or later edits would go
    // unheard.
    QSignalSpy changed(&edit, &QTextEdit::textChanged);

    limit_qtext_edit_len(&edit, 7);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("абвгдеж"));
    limit_qtext_edit_len(&edit, 4);
    EXPECT_EQ(get_text(&edit), L"абвг");
    EXPECT_EQ(edit.textCursor().position(), 2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(edit.signalsBlocked());

    // With the cursor at 4 and the text cut to 3, the cursor has to move to the new end; at
    // position 2, before, it could stay where it was.
    edit.moveCursor(QTextCursor::End);
    limit_qtext_edit_len(&edit, 3);
    EXPECT_EQ(edit.textCursor().position(), 3);
    limit_qtext_edit_len(nullptr, 3);
}

// A comment box (its limit called on each change, as the pages connect it) shows a comment a file holds
// longer than the limit whole: typing takes no letter more, a letter taken away leaves room for none,
// and once the comment fits the limit holds as before.
TEST(widget_values, a_longer_text_set_stays_whole_and_an_edit_never_lengthens_it)
{
    QTextEdit edit;
    // The limiter runs from within textChanged and may change the text itself. Because it cuts
    // silently, it does not call itself again through this connection.
    QObject::connect(&edit, &QTextEdit::textChanged, [&edit] { limit_qtext_edit_len(&edit, 6); });
    edit.show();
    edit.setFocus();

    struct
    {
        char const* what;
        std::function<void()> keys;
        QString after;
    } const cases[] = {
        {"shown", [] {}, QStringLiteral("Включено")},
        {"a letter at its end", [&edit] { QTest::keyClick(&edit, Qt::Key_X); }, QStringLiteral("Включено")},
        {"a letter in its middle: the last goes",
         [&edit] {
             // The limiter cuts from the end, wherever the letter went in: nine letters come back
             // to the eight there were, and the one lost is the last.
             edit.moveCursor(QTextCursor::Start);
             QTest::keyClick(&edit, Qt::Key_X);
         },
         QStringLiteral("xВключен")},
        {"one taken away, one typed",
         [&edit] {
             // The length allowed sinks with the text: after Backspace leaves seven letters, the x
             // would make eight and is cut off again, although eight were shown at first.
             QTest::keyClick(&edit, Qt::Key_Backspace);
             QTest::keyClick(&edit, Qt::Key_X);
         },
         QStringLiteral("Включен")},
        {"down to the limit and past it",
         [&edit] {
             // Three letters taken from eight leave five, below the limit of 6. The x then fits as
             // the sixth and the y is cut.
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(&edit, Qt::Key_Backspace);
             QTest::keyClick(&edit, Qt::Key_X);
             QTest::keyClick(&edit, Qt::Key_Y);
         },
         QStringLiteral("Включx")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the text afresh lifts the allowed length back to eight, so a case that ended
        // shorter does not narrow the next one.
        set_text(&edit, std::wstring(L"Включено"));
        edit.moveCursor(QTextCursor::End);
        c.keys();
        EXPECT_EQ(edit.toPlainText(), c.after);
    }

    // A comment within the limit next: typing stops at the limit.
    set_text(&edit, std::wstring(L"Вкл"));
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("abcd"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Вклabc"));
}

// Items added during the walk are visited too: a adds a+, b adds b+, and at four rows the adding
// stops. Without that bound each visit would add another row and the walk would not end.
TEST(widget_values, foreach_list_rereads_the_row_count)
{
    QListWidget list;
    list.addItems({"a", "b"});
    QStringList seen;
    foreach_list(&list, [&](QListWidgetItem* item) {
        seen << item->text();
        if (list.count() < 4)
            list.addItem(item->text() + "+");
    });
    EXPECT_EQ(seen, (QStringList{"a", "b", "a+", "b+"}));
    EXPECT_THROW(foreach_list(&list, std::function<void(QListWidgetItem*)>()), std::bad_function_call);
}

// Swapping the model must free the old one and its selection model, yet leave everything else
// about the view alone: its delegate, focus, visibility and painting.
TEST(widget_values, set_model_replaces_and_deletes_the_old_model)
{
    QWidget window;
    (void)new QVBoxLayout(&window);
    auto* view = new QListView(&window);
    auto* hidden = new QListView(&window);
    window.layout()->addWidget(view);
    window.layout()->addWidget(hidden);
    hidden->hide();
    window.show();
    window.activateWindow();
    // A widget reports focus only in an active window, so the focus checks below would mean
    // nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    QStyledItemDelegate own_delegate;
    view->setItemDelegate(&own_delegate);

    // It has no parent, so nothing but set_model can delete it. The QPointer turns null once it is
    // gone, which makes the deletion visible without touching freed memory.
    QPointer<QStringListModel> first = new QStringListModel(QStringList{"a"});
    set_model(view, first);
    EXPECT_EQ(view->model(), first.data());
    // The view makes this for its model, and Qt's own setModel leaves the old one undeleted; it
    // has to be fetched before the swap to be watched.
    QPointer<QItemSelectionModel> first_selection = view->selectionModel();

    // The window keeps the models the views are left with; set_model deletes the ones replaced.
    QPointer<QStringListModel> second = new QStringListModel(QStringList{"b", "c"}, &window);
    set_model(view, second);
    EXPECT_EQ(view->model(), second.data());
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(first_selection.isNull());
    EXPECT_NE(view->selectionModel(), nullptr);
    EXPECT_EQ(view->itemDelegate(), &own_delegate);
    // The user sees the same view, in its place and still taking the keys, and it paints what it now shows.
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->hasFocus());
    EXPECT_TRUE(view->updatesEnabled());

    // Old and new are one object here: deleting the old model as usual would leave the view with a
    // destroyed one.
    set_model(view, second);
    EXPECT_FALSE(second.isNull()) << "setting the same model again changes nothing";

    set_model(hidden, new QStringListModel(&window));
    EXPECT_TRUE(hidden->isHidden()) << "a view hidden on purpose stays hidden";

    // A view whose window holds its painting paints again with the window.
    window.setUpdatesEnabled(false);
    // While the window holds painting, the view reports its updates as disabled too. Had set_model
    // taken that for the view's own setting and restored it, the view would stay unpainted after
    // the window resumes.
    set_model(view, new QStringListModel(QStringList{"d"}, &window));
    window.setUpdatesEnabled(true);
    EXPECT_TRUE(view->updatesEnabled());
    EXPECT_EQ(view->model()->rowCount(), 1);
}
