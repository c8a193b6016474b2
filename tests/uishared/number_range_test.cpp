// A number field whose range starts above zero takes a value typed from the left ("0", "0,", "0,5"), and
// a field left with no value of its range (by Tab, a click, Enter, or a store while it has the focus)
// gets its previous value back with a note saying why: an emptied one too, whatever its range.

#include "uishared/Focuser.hpp"
#include "uishared/decimal_point.hpp"
#include "uishared/widget_values.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

namespace {

QString shown_note()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("number_range_note") && w->isVisible())
            return static_cast<QLabel*>(w)->text();
    return QString();
}

void hide_note()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("number_range_note"))
            w->hide();
}

enum class leaving { tab, click, enter, store };

char const* name(leaving how)
{
    switch (how) {
    case leaving::tab:
        return "Tab";
    case leaving::click:
        return "a click elsewhere";
    case leaving::enter:
        return "Enter";
    case leaving::store:
        return "a store";
    }
    return "";
}

// A window of a number field and another field to leave it for.
class number_range_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The field's text, set by the program, selected, and keys typed over it.
    void type_over(QString const& previous, QString const& keys)
    {
        hide_note();
        field->setText(previous);
        field->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, keys);
    }

    void leave(leaving how)
    {
        switch (how) {
        case leaving::tab:
            QTest::keyClick(field, Qt::Key_Tab);
            break;
        case leaving::click:
            QTest::mouseClick(other, Qt::LeftButton);
            break;
        case leaving::enter:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case leaving::store:
            Focuser::settle_focused(&window);
            break;
        }
    }

    QWidget window;
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
};

std::vector<leaving> const EVERY_LEAVING = {leaving::tab, leaving::click, leaving::enter, leaving::store};

} // namespace

TEST_F(number_range_test, a_value_typed_from_the_left_into_a_range_above_zero_is_kept_one_out_of_it_is_put_back)
{
    set_double_validator(field, &window, 0.1, 999);
    struct typing
    {
        char const* keys;
        char const* kept;
        char const* refused; // what the note names, when the previous value is put back
    };
    std::vector<typing> const typings = {
        {"0.5", "0,5", nullptr},  {"0,5", "0,5", nullptr}, {"999", "999", nullptr},
        {"0.05", "2,5", "«0,05»"}, {"0", "2,5", "«0»"},     {"0.", "2,5", "«0,»"},
        {"", "2,5", "пустое поле"},  {"1000", "2,5", "«1000»"}, {"-5", "2,5", "«-5»"},
    };
    for (leaving how : EVERY_LEAVING) {
        for (typing const& t : typings) {
            std::string const where = std::string(t.keys) + ", left by " + name(how);
            ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("2,5"), QString::fromUtf8(t.keys))) << where;
            ASSERT_EQ(shown_note(), QString()) << where << ": nothing is refused while typing";
            QSignalSpy finished(field, &QLineEdit::editingFinished);
            leave(how);
            EXPECT_EQ(field->text(), QString::fromUtf8(t.kept)) << where;
            QString const note = t.refused ? QStringLiteral("Значение должно быть в диапазоне от 0,1 до 999: %1 не "
                                                            "принято, восстановлено прежнее значение")
                                                 .arg(QString::fromUtf8(t.refused))
                                           : QString();
            EXPECT_EQ(shown_note(), note) << where;
            // A store, and Enter, leave the keyboard in the field; what the field then tells as entered
            // is the value it keeps.
            if (how == leaving::store || how == leaving::enter) {
                EXPECT_EQ(QApplication::focusWidget(), field) << where;
            }
            if (how != leaving::store) {
                EXPECT_EQ(finished.count(), 1) << where;
            }
        }
    }
}

// A range holding 0 makes an emptied field no 0: empty or a sign alone, the field is left
// with its previous value back and the note, however it is left.
TEST_F(number_range_test, an_emptied_field_of_a_range_holding_zero_gets_its_previous_value_back)
{
    set_double_validator(field, &window, -100, 100);
    struct typing
    {
        char const* keys;
        char const* refused;
    };
    for (leaving how : EVERY_LEAVING) {
        for (typing const t : {typing{"", "пустое поле"}, typing{"-", "«-»"}, typing{"+", "«+»"}}) {
            std::string const where = std::string("\"") + t.keys + "\", left by " + name(how);
            ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("2,5"), QString::fromUtf8(t.keys))) << where;
            leave(how);
            EXPECT_EQ(field->text(), QStringLiteral("2,5")) << where;
            EXPECT_EQ(shown_note(), QStringLiteral("Значение должно быть в диапазоне от -100 до 100: %1 не принято, "
                                                   "восстановлено прежнее значение")
                                        .arg(QString::fromUtf8(t.refused)))
                << where;
            EXPECT_EQ(number_in(field), 2.5) << where << ": what a page stores";
        }
    }
}

// A letter (or a space, or a digit past what the field holds) is refused where it is typed, and no
// longer in silence: the note says what was refused, in a number line field and in a spin box alike.
TEST_F(number_range_test, a_letter_typed_into_a_number_field_is_refused_with_the_note)
{
    decimal_point_keys const keys(&window);
    set_double7_validator(field, &window, -9999999, 9999999);
    ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("2,5"), QStringLiteral("12")));
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_EQ(shown_note(), QStringLiteral("Поле принимает числа от -9999999 до 9999999; значащих цифр — не более 7: "
                                           "«12x» не принято"));
    hide_note();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_NE(shown_note(), QString());
    // The keys a field takes say nothing; Backspace types no character.
    hide_note();
    QTest::keyClicks(field, QStringLiteral("3,5"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("123,"));
    EXPECT_EQ(shown_note(), QString());

    auto* spin = new QSpinBox(&window);
    window.layout()->addWidget(spin);
    spin->setRange(1, 21);
    spin->setValue(3);
    spin->show();
    hide_note();
    spin->setFocus(Qt::TabFocusReason);
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_A);
    EXPECT_EQ(spin->text(), QStringLiteral("3"));
    EXPECT_EQ(shown_note(), QStringLiteral("Поле принимает целые числа от 1 до 21: «a» не принято"));
}

// A whole-number spin box emptied gets its previous value back, as a fractional one does, and says so;
// a store while it has the focus settles it as leaving it would.
TEST_F(number_range_test, an_emptied_spin_box_says_it_took_its_previous_value_back)
{
    decimal_point_keys const keys(&window);
    auto* spin = new QSpinBox(&window);
    window.layout()->addWidget(spin);
    spin->setRange(0, 21);
    spin->setValue(3);
    spin->setKeyboardTracking(false);
    spin->show();
    for (leaving how : {leaving::tab, leaving::enter, leaving::store}) {
        hide_note();
        spin->setFocus(Qt::TabFocusReason);
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        ASSERT_EQ(spin->text(), QString());
        if (how == leaving::store)
            Focuser::settle_focused(&window);
        else
            QTest::keyClick(spin, how == leaving::tab ? Qt::Key_Tab : Qt::Key_Return);
        EXPECT_EQ(spin->text(), QStringLiteral("3")) << name(how);
        EXPECT_EQ(spin->value(), 3) << name(how);
        EXPECT_EQ(shown_note(), QStringLiteral("Значение должно быть в диапазоне от 0 до 21: пустое поле не принято, "
                                               "восстановлено прежнее значение"))
            << name(how);
    }
    // A value typed is taken by a store while the spin box has the focus, as by leaving it.
    spin->setFocus(Qt::TabFocusReason);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("12"));
    ASSERT_EQ(spin->value(), 3) << "the value waits for the editing's end";
    Focuser::settle_focused(&window);
    EXPECT_EQ(spin->value(), 12);
}

// The previous value is the one the field was last left with or given by the program, never an older
// one; a text the program gave, even out of the range, is not the user's to be put right.
TEST_F(number_range_test, the_previous_value_is_the_last_one_left_or_given)
{
    set_double_validator(field, &window, 0.1, 999);
    ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("2,5"), QStringLiteral("7")));
    leave(leaving::tab);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0.05"));
    leave(leaving::tab);
    EXPECT_EQ(field->text(), QStringLiteral("7")) << "the value left last";

    // The program shows another item while the field has the focus.
    field->setFocus(Qt::TabFocusReason);
    field->setText(QStringLiteral("3,5"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0"));
    leave(leaving::store);
    EXPECT_EQ(field->text(), QStringLiteral("3,5")) << "the value the program gave";

    // A value the model held out of the range is shown as it is and left so.
    hide_note();
    field->setText(QStringLiteral("0"));
    field->setFocus(Qt::TabFocusReason);
    leave(leaving::tab);
    EXPECT_EQ(field->text(), QStringLiteral("0"));
    EXPECT_EQ(shown_note(), QString());

    // Stored while it has the focus, the value typed is the previous one from then on.
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    leave(leaving::store);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0,01"));
    leave(leaving::click);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
}

// The point typed after a number short of the range's start is taken, not refused: 0.5 never turns into
// 5 in a field of 1..100; the field left so gets its previous value back and says the range.
TEST_F(number_range_test, a_point_after_a_number_short_of_the_range_is_taken_and_the_field_put_back_when_left)
{
    set_double_validator(field, &window, 1, 100);
    decimal_point_keys const keys(&window);
    ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("3"), QStringLiteral("0.5")));
    EXPECT_EQ(field->text(), QStringLiteral("0,5"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("decimal_point_note") && w->isVisible());
    leave(leaving::tab);
    EXPECT_EQ(field->text(), QStringLiteral("3"));
    EXPECT_EQ(shown_note(), QStringLiteral("Значение должно быть в диапазоне от 1 до 100: «0,5» не принято, "
                                           "восстановлено прежнее значение"));
}

// A double spin box takes a value typed from the left into a range above zero as well; left or entered
// with none of its range, it takes its previous value back, as Qt has it, and says so.
TEST_F(number_range_test, a_double_spin_box_put_back_to_its_previous_value_says_so)
{
    decimal_point_keys const keys(&window);
    auto* spin = new QDoubleSpinBox(&window);
    window.layout()->addWidget(spin);
    spin->setDecimals(1);
    spin->setRange(0.1, 999.9);
    spin->setValue(2.5);
    spin->show();
    auto type = [&](QString const& text) {
        hide_note();
        spin->setFocus(Qt::TabFocusReason);
        spin->selectAll();
        QTest::keyClicks(spin, text);
    };
    type(QStringLiteral("0"));
    EXPECT_EQ(spin->text(), QStringLiteral("0"));
    QTest::keyClick(spin, Qt::Key_Period);
    EXPECT_EQ(spin->text(), QStringLiteral("0,"));
    QTest::keyClick(spin, Qt::Key_5);
    EXPECT_EQ(spin->text(), QStringLiteral("0,5"));
    QTest::keyClick(spin, Qt::Key_Tab);
    EXPECT_EQ(spin->value(), 0.5);
    EXPECT_EQ(shown_note(), QString());

    QString const note = QStringLiteral("Значение должно быть в диапазоне от 0,1 до 999,9: «0» не принято, "
                                        "восстановлено прежнее значение");
    for (Qt::Key const key : {Qt::Key_Tab, Qt::Key_Return}) {
        type(QStringLiteral("0"));
        QTest::keyClick(spin, key);
        EXPECT_EQ(spin->value(), 0.5) << key;
        EXPECT_EQ(spin->text(), QStringLiteral("0,5")) << key;
        EXPECT_EQ(shown_note(), note) << key;
    }
    // A value of the range entered says nothing.
    type(QStringLiteral("7"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(spin->value(), 7.0);
    EXPECT_EQ(shown_note(), QString());
}

// A field that goes while it has the focus and a text out of its range is no field left by the user: its
// destructor takes the focus away when only its widget part is left, and nothing of it is read or put
// back then, nor is a note shown for it. Alone, and with the page that holds it and its watcher; the
// field left in the window is watched as before.
TEST_F(number_range_test, a_field_destroyed_while_typed_in_is_left_alone)
{
    set_double_validator(field, &window, 0, 100);
    for (bool const with_page : {false, true}) {
        SCOPED_TRACE(with_page ? "with its page" : "alone");
        auto* page = new QWidget(&window);
        window.layout()->addWidget(page);
        auto* going = new QLineEdit(page);
        (new QVBoxLayout(page))->addWidget(going);
        // The watcher is the page's child after the field: the field goes first.
        set_double_validator(going, page, 0, 100);
        page->show();
        hide_note();
        going->setText(QStringLiteral("2,5"));
        going->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), going);
        going->selectAll();
        QTest::keyClicks(going, QStringLiteral("1000"));
        if (!with_page) {
            delete going;
            EXPECT_EQ(shown_note(), QString());
            // Nor is it settled by a store.
            Focuser::settle_focused(nullptr);
        }
        delete page;
        EXPECT_EQ(shown_note(), QString());

        ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("2,5"), QStringLiteral("1000")));
        leave(leaving::store);
        EXPECT_EQ(field->text(), QStringLiteral("2,5"));
        EXPECT_EQ(shown_note(), QStringLiteral("Значение должно быть в диапазоне от 0 до 100: «1000» не принято, "
                                               "восстановлено прежнее значение"));
    }
}

// A note said about a field goes with the field: a page given up (New or Open answered No with a value out
// of its range typed) takes its note along rather than leave it over the next configuration.
TEST_F(number_range_test, the_note_about_a_field_goes_with_the_field)
{
    auto* going = new QLineEdit(&window);
    window.layout()->addWidget(going);
    going->show();
    set_double_validator(going, &window, 0, 100);
    set_double_validator(field, &window, 0, 100);
    hide_note();
    going->setText(QStringLiteral("2,5"));
    going->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), going);
    going->selectAll();
    QTest::keyClicks(going, QStringLiteral("1000"));
    Focuser::settle_focused(nullptr);
    ASSERT_EQ(going->text(), QStringLiteral("2,5"));
    ASSERT_NE(shown_note(), QString());
    delete going;
    EXPECT_EQ(shown_note(), QString());

    // A note about a field that stays is not taken away by another field's going.
    ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("2,5"), QStringLiteral("1000")));
    leave(leaving::store);
    ASSERT_NE(shown_note(), QString());
    delete new QLineEdit(&window);
    EXPECT_NE(shown_note(), QString());
}

namespace {

// Cells of numbers of -100..100, edited in a number field.
class number_cells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const&) const override
    {
        auto* edit = new QLineEdit(parent);
        set_double7_validator(edit, edit, -100, 100);
        return edit;
    }
};

} // namespace

// A table cell's number field emptied and ended by Enter or Tab (which the view takes for the end of the
// cell's editing) keeps the cell's value, and the note says so after the editor has gone.
TEST_F(number_range_test, an_emptied_cell_keeps_its_value_and_says_so)
{
    decimal_point_keys const keys(&window);
    auto* table = new QTableWidget(2, 1, &window);
    window.layout()->addWidget(table);
    table->setItemDelegate(new number_cells(table));
    table->show();
    for (Qt::Key const key : {Qt::Key_Return, Qt::Key_Tab}) {
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("2,5")));
        hide_note();
        QModelIndex const cell = table->model()->index(0, 0);
        table->setCurrentIndex(cell);
        table->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(cell));
        ASSERT_NE(editor, nullptr) << key;
        editor->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), editor) << key;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        ASSERT_EQ(editor->text(), QString()) << key;
        QTest::keyClick(editor, key);
        // The view closes its editor later, in the event loop.
        QTest::qWait(0);
        EXPECT_EQ(table->indexWidget(cell), nullptr) << key << ": the editing ended";
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("2,5")) << key;
        EXPECT_EQ(shown_note(), QStringLiteral("Значение должно быть в диапазоне от -100 до 100: пустое поле не "
                                               "принято, восстановлено прежнее значение"))
            << key;
    }
}

namespace {

// How the user puts text into a field: typed, pasted by Ctrl+V, or pasted from the field's context menu.
enum class putting { keys, paste_keys, paste_menu };

// The text pasted from the line edit's own context menu.
void paste_from_menu(QLineEdit* edit, QString const& text)
{
    QApplication::clipboard()->setText(text);
    QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &open);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    ASSERT_NE(menu, nullptr);
    // The paste entry names its keys after a tab, whatever the language.
    QString const keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().endsWith(keys))
            paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    if (QApplication::focusWidget() != edit)
        edit->setFocus(Qt::PopupFocusReason);
}

} // namespace

// A key or a paste the field refuses leaves the field as it was, and the note says what was refused and
// what the field takes, never that a value was put back: the field keeps showing what it showed, and
// that is what leaving it keeps, without a word.
TEST_F(number_range_test, a_refused_key_or_paste_says_what_was_refused_and_what_the_field_takes)
{
    decimal_point_keys const keys(&window);
    set_double7_validator(field, &window, -9999999, 9999999);
    auto* spin = new QSpinBox(&window);
    spin->setRange(0, 100);
    auto* fraction = new QDoubleSpinBox(&window);
    fraction->setDecimals(1);
    fraction->setRange(0.1, 999.9);
    for (QWidget* w : {static_cast<QWidget*>(spin), static_cast<QWidget*>(fraction)}) {
        window.layout()->addWidget(w);
        w->show();
    }
    QString const line_takes = QStringLiteral("Поле принимает числа от -9999999 до 9999999; значащих цифр — не более 7: ");
    QString const spin_takes = QStringLiteral("Поле принимает целые числа от 0 до 100: ");
    struct put_case
    {
        char const* field; // "line" -9999999..9999999, "spin" 0..100, "fraction" 0,1..999,9 of one decimal
        putting how;
        char const* text;
        char const* shown; // and kept when left
        QString note;
    };
    for (put_case const& c : std::vector<put_case>{
             {"spin", putting::keys, "7x", "7", spin_takes + QStringLiteral("«7x» не принято")},
             {"spin", putting::keys, "105", "10", spin_takes + QStringLiteral("«105» не принято")},
             {"line", putting::keys, "7x", "7", line_takes + QStringLiteral("«7x» не принято")},
             {"fraction", putting::keys, "1,25", "1,2",
              QStringLiteral("Поле принимает числа от 0,1 до 999,9; знаков после запятой — не более 1: «1,25» не принято")},
             {"line", putting::paste_keys, "1 000", "42", line_takes + QStringLiteral("вставка «1 000» не принята")},
             {"line", putting::paste_keys, " 7 ", "42", line_takes + QStringLiteral("вставка « 7 » не принята")},
             {"line", putting::paste_menu, "1 000", "42", line_takes + QStringLiteral("вставка «1 000» не принята")},
             {"spin", putting::paste_keys, "1 000", "42", spin_takes + QStringLiteral("вставка «1 000» не принята")},
             {"line", putting::paste_keys, "7", "7", QString()},
         }) {
        std::string const where = std::string(c.field) + " " + c.text;
        hide_note();
        field->setText(QStringLiteral("42"));
        spin->setValue(42);
        fraction->setValue(42);
        QWidget* const target = c.field == std::string("line") ? static_cast<QWidget*>(field)
                                : c.field == std::string("spin") ? static_cast<QWidget*>(spin)
                                                                 : static_cast<QWidget*>(fraction);
        auto text_of = [&] {
            return target == field ? field->text() : static_cast<QAbstractSpinBox*>(target)->text();
        };
        target->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), target) << where;
        if (target == field)
            field->selectAll();
        else
            static_cast<QAbstractSpinBox*>(target)->selectAll();
        QString const text = QString::fromUtf8(c.text);
        switch (c.how) {
        case putting::keys:
            QTest::keyClicks(target, text);
            break;
        case putting::paste_keys:
            QApplication::clipboard()->setText(text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            break;
        case putting::paste_menu:
            ASSERT_NO_FATAL_FAILURE(paste_from_menu(field, text)) << where;
            break;
        }
        EXPECT_EQ(text_of(), QString::fromUtf8(c.shown)) << where;
        EXPECT_EQ(shown_note(), c.note) << where;
        hide_note();
        QTest::keyClick(target, Qt::Key_Tab);
        EXPECT_EQ(text_of(), QString::fromUtf8(c.shown)) << where << ", left";
        EXPECT_EQ(shown_note(), QString()) << where << ", left";
    }
}

// A note speaks of a field on screen: the field's page left (its tab clicked away from, with the field
// emptied) or the field hidden, no note stays to point at the page shown in its place.
TEST_F(number_range_test, a_note_goes_when_its_field_s_page_is_left_or_its_field_hidden)
{
    decimal_point_keys const keys(&window);
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    auto* on_page = new QLineEdit(page);
    (new QVBoxLayout(page))->addWidget(on_page);
    tabs->addTab(page, QStringLiteral("Тренды"));
    tabs->addTab(new QLineEdit, QStringLiteral("Таблицы"));
    window.layout()->addWidget(tabs);
    tabs->show();
    set_double7_validator(on_page, &window, -100, 100);
    on_page->setText(QStringLiteral("20"));
    auto const empty = [&] {
        hide_note();
        tabs->setCurrentIndex(0);
        on_page->setFocus(Qt::TabFocusReason);
        on_page->selectAll();
        QTest::keyClick(on_page, Qt::Key_Delete);
    };

    empty();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(shown_note(), QString());
    EXPECT_EQ(on_page->text(), QStringLiteral("20"));

    // A note shown while the page was: settled by a store, then the page left.
    empty();
    Focuser::settle_focused(nullptr);
    ASSERT_NE(shown_note(), QString());
    tabs->setCurrentIndex(1);
    EXPECT_EQ(shown_note(), QString());

    // A refused key's note, then the field hidden by its form.
    empty();
    QTest::keyClick(on_page, Qt::Key_X);
    ASSERT_NE(shown_note(), QString());
    on_page->hide();
    EXPECT_EQ(shown_note(), QString());
}

// A page shows an item's values with its fields quiet (their signals blocked): the value shown so is the
// one the field gets back when it is emptied, or given letters, and left; a value shown quietly while
// the user is typing stays as shown, unsaid, and is the previous value from then on.
TEST_F(number_range_test, a_value_shown_with_the_field_s_signals_blocked_is_its_previous_value)
{
    decimal_point_keys const keys(&window);
    set_double7_validator(field, &window, -9999999, 9999999);
    for (leaving how : EVERY_LEAVING) {
        hide_note();
        {
            QSignalBlocker const quiet(field);
            field->setText(QStringLiteral("250"));
        }
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QStringLiteral("abc"));
        ASSERT_EQ(field->text(), QString()) << name(how);
        leave(how);
        EXPECT_EQ(field->text(), QStringLiteral("250")) << name(how);
        EXPECT_EQ(shown_note(), QStringLiteral("Значение должно быть в диапазоне от -9999999 до 9999999: пустое поле не "
                                               "принято, восстановлено прежнее значение"))
            << name(how);
    }

    ASSERT_NO_FATAL_FAILURE(type_over(QStringLiteral("250"), QStringLiteral("12")));
    {
        QSignalBlocker const quiet(field);
        field->setText(QStringLiteral("-3"));
    }
    hide_note();
    leave(leaving::store);
    EXPECT_EQ(field->text(), QStringLiteral("-3"));
    EXPECT_EQ(shown_note(), QString());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    leave(leaving::tab);
    EXPECT_EQ(field->text(), QStringLiteral("-3"));
}
