// Number fields and the decimal point: a full stop or a comma, typed, from the keypad or pasted, is the
// decimal point and shows as the program's own; a field that cannot take a point says so and drops the
// digits typed after it with it, and fields for other texts are left as they were.

#include "uishared/decimal_pattern_validator.hpp"
#include "uishared/decimal_point.hpp"
#include "uishared/rx_validator.hpp"
#include "uishared/widget_values.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// How the user puts a number into a field.
enum class entry { typed_point, typed_comma, keypad_point, keypad_comma, pasted_point };

// Names the entry in failure messages, where a bare enumerator would print as a number.
char const* name(entry how)
{
    switch (how) {
    case entry::typed_point:
        return "typed with '.'";
    case entry::typed_comma:
        return "typed with ','";
    case entry::keypad_point:
        return "typed on the keypad with '.'";
    case entry::keypad_comma:
        return "typed on the keypad with ','";
    case entry::pasted_point:
        return "pasted with '.'";
    }
    return "";
}

// The tests loop over this list, so a new enumerator is tried only once it is added here and
// handled in both switches.
std::vector<entry> const ENTRIES = {entry::typed_point, entry::typed_comma, entry::keypad_point, entry::keypad_comma,
                                    entry::pasted_point};

// Selects the field's text and replaces it with "12" "5", the point put in as the entry says.
void enter_12_5(QWidget* field, entry how)
{
    field->setFocus();
    // A spin box is never blank to begin with: without the selection, the typed digits would join
    // the number it already shows.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    switch (how) {
    case entry::typed_point:
        QTest::keyClicks(field, QStringLiteral("12.5"));
        break;
    case entry::typed_comma:
        QTest::keyClicks(field, QStringLiteral("12,5"));
        break;
    case entry::keypad_point:
    case entry::keypad_comma:
        // The modifier is what marks a key as coming from the keypad, so the digits carry it as
        // well as the point.
        QTest::keyClick(field, Qt::Key_1, Qt::KeypadModifier);
        QTest::keyClick(field, Qt::Key_2, Qt::KeypadModifier);
        QTest::keyClick(field, how == entry::keypad_point ? Qt::Key_Period : Qt::Key_Comma, Qt::KeypadModifier);
        QTest::keyClick(field, Qt::Key_5, Qt::KeypadModifier);
        break;
    case entry::pasted_point:
        // Pasting brings the whole text at once instead of key by key, so the point has to be
        // found inside it. This overwrites the clipboard's contents.
        QApplication::clipboard()->setText(QStringLiteral("12.5"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    }
}

// The locale the program shows its numbers in, for the test's lifetime.
class scoped_locale
{
public:
    explicit scoped_locale(QLocale const& locale) { QLocale::setDefault(locale); }
    ~scoped_locale() { QLocale::setDefault(old_); }
    scoped_locale(scoped_locale const&) = delete;
    scoped_locale& operator=(scoped_locale const&) = delete;

private:
    // Default-constructed before the constructor's body runs, so it holds the default locale from
    // before the change, and the destructor can put that back.
    QLocale const old_;
};

// Finds the note by its object name among the application's top-level windows, or gives null when
// none is visible. The cast relies on that name being used for a QLabel only.
QLabel* shown_note()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("decimal_point_note") && w->isVisible())
            return static_cast<QLabel*>(w);
    return nullptr;
}

// A field of the kinds the program has, with what it reads as its number.
struct number_field
{
    char const* kind;
    // The field becomes a child of the owner; a caller that is done with it earlier deletes it
    // itself.
    std::function<QWidget*(QWidget* owner)> make;
    std::function<double(QWidget*)> value;
};

double line_value(QWidget* w)
{
    // A text that is no number gives -1e30, which no test expects, so the comparison fails with a
    // message instead of reading an empty value.
    return number_in(static_cast<QLineEdit*>(w)).value_or(-1e30);
}

double spin_value(QWidget* w)
{
    return static_cast<QDoubleSpinBox*>(w)->value();
}

// read_now: both points are read from now on, without waiting for the application's filter.
QDoubleSpinBox* double_spin_box(QWidget* owner, int decimals, double min, double max, bool read_now)
{
    auto* spin = new QDoubleSpinBox(owner);
    // The decimals go first because QDoubleSpinBox rounds its limits to the decimals set at that
    // moment.
    spin->setDecimals(decimals);
    spin->setRange(min, max);
    if (read_now)
        read_both_points(spin);
    return spin;
}

// Works for both families of field; whatever is not a spin box must be a QLineEdit, as the static
// cast does not check it.
QString shown_text(QWidget* w)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    return static_cast<QLineEdit*>(w)->text();
}

// The list is built before main runs, when no widget may exist yet, so it holds functions that
// make the fields and not the fields themselves. Every range here has room for 12.5.
std::vector<number_field> const FRACTIONAL_FIELDS = {
    {"seven-digit line edit",
     [](QWidget* owner) {
         auto* edit = new QLineEdit(owner);
         set_double7_validator(edit, edit, -9999999, 9999999);
         return edit;
     },
     line_value},
    {"five-digit line edit",
     [](QWidget* owner) {
         auto* edit = new QLineEdit(owner);
         set_double_validator(edit, edit, 0, 99999);
         return edit;
     },
     line_value},
    {"double spin box", [](QWidget* owner) { return double_spin_box(owner, 1, 0, 6553.5, true); }, spin_value},
    {"double spin box made under the application's filter",
     [](QWidget* owner) { return double_spin_box(owner, 4, -99999, 99999, false); }, spin_value},
    {"number pattern",
     [](QWidget* owner) {
         auto* edit = new QLineEdit(owner);
         edit->setValidator(new decimal_pattern_validator(QRegExp(rx_validator::rx(3, 5)), edit));
         return edit;
     },
     [](QWidget* w) { return QLocale().toDouble(static_cast<QLineEdit*>(w)->text()); }},
};

} // namespace

// Tries 2 locales, 5 kinds of field and 5 entries, 50 combinations in all. The Russian point is a
// comma and the C one a full stop, so each entry meets a locale that shares its point and one that
// does not.
TEST(decimal_point, every_fractional_field_takes_either_point_in_the_programs_locale_and_in_c)
{
    for (QLocale const& locale : {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()}) {
        // Declared before the window and the key filter, so both are gone when the old locale
        // comes back.
        scoped_locale const in(locale);
        // Widgets take the default locale when they are made.
        QWidget window;
        // Must exist before the fields are made: one kind of spin box leaves the reading of both
        // points to it.
        decimal_point_keys const keys(&window);
        window.show();
        // "12,5" for the Russian locale and "12.5" for C, whichever point was entered.
        QString const expected = QStringLiteral("12") + QLocale().decimalPoint() + QStringLiteral("5");
        for (number_field const& f : FRACTIONAL_FIELDS) {
            for (entry how : ENTRIES) {
                std::string const where = std::string(f.kind) + ", " + name(how) + ", " + locale.name().toStdString();
                QWidget* field = f.make(&window);
                field->show();
                enter_12_5(field, how);
                EXPECT_EQ(shown_text(field), expected) << where;
                // 12.5 is exact in binary, so plain equality needs no tolerance.
                EXPECT_EQ(f.value(field), 12.5) << where;
                EXPECT_EQ(shown_note(), nullptr) << where;
                // Each entry gets a fresh field, so nothing left by one entry can help or spoil
                // the next.
                delete field;
            }
        }
    }
}

// Each case types a text over the selected content, compares what was kept and the note shown,
// then presses one key and types again to see that the field has recovered.
TEST(decimal_point, a_point_a_field_cannot_take_is_refused_with_the_digits_after_it_and_said_so)
{
    struct refusal
    {
        char const* field;
        std::function<QWidget*(QWidget* owner)> make;
        char const* typed;
        char const* kept;
        QString note;
        // Then, after one more key, digits are taken again.
        Qt::Key key;
        char const* then;
        char const* after;
    };
    auto spin = [](QWidget* owner) {
        auto* box = new QSpinBox(owner);
        box->setRange(0, 1000);
        return box;
    };
    // Gives back a maker that sets up a new line edit on each call. The setup function is captured
    // by value because the maker outlives this call.
    auto line = [](std::function<void(QLineEdit*)> set) {
        return [set](QWidget* owner) {
            auto* edit = new QLineEdit(owner);
            set(edit);
            // Gives the selection something to replace, as the spin box has its number; a 3 left
            // in the result would show that the typing did not replace it.
            edit->setText(QStringLiteral("3"));
            return edit;
        };
    };
    auto seven = line([](QLineEdit* e) { set_double7_validator(e, e, -9999999, 9999999); });
    QString const whole = decimal_point_keys::whole_number_text();
    QString const refused = decimal_point_keys::refused_point_text();
    // In a whole-number field "12.5" keeps 12, refuses the point and drops the 5; End, then 0,
    // gives 120. With seven digits in place the point, 8 and 9 are lost; Backspace leaves 123456
    // and 8 makes 1234568. After "12.5" a second point and its 3 are lost, and 0 gives "12,50".
    // The comma there needs a default locale whose point is a comma, as this test sets none.
    std::vector<refusal> const cases = {
        {"spin box", spin, "12.5", "12", whole, Qt::Key_End, "0", "120"},
        {"spin box, comma", spin, "12,5", "12", whole, Qt::Key_End, "0", "120"},
        {"line edit for whole numbers", line([](QLineEdit* e) { e->setValidator(new QIntValidator(0, 1000, e)); }),
         "12.5", "12", whole, Qt::Key_End, "0", "120"},
        {"seven digits already", seven, "1234567.89", "1234567", refused, Qt::Key_Backspace, "8", "1234568"},
        {"a second point", seven, "12.5.3", "12,5", refused, Qt::Key_End, "0", "12,50"},
    };
    QWidget window;
    decimal_point_keys const keys(&window);
    window.show();
    for (refusal const& c : cases) {
        QWidget* field = c.make(&window);
        field->show();
        field->setFocus();
        if (auto* box = qobject_cast<QAbstractSpinBox*>(field))
            box->selectAll();
        else
            static_cast<QLineEdit*>(field)->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(shown_text(field), QString::fromLatin1(c.kept)) << c.field;
        QLabel const* note = shown_note();
        // The pointer is tested first, so a missing note is reported as a failure and the
        // remaining cases still run.
        EXPECT_TRUE(note && note->text() == c.note) << c.field;

        QTest::keyClick(field, c.key);
        QTest::keyClicks(field, QString::fromLatin1(c.then));
        EXPECT_EQ(shown_text(field), QString::fromLatin1(c.after)) << c.field;
        // A click anywhere takes the note away.
        QTest::mouseClick(&window, Qt::LeftButton);
        // The search covers the whole application, so a note left standing would be taken for the
        // next case's.
        EXPECT_EQ(shown_note(), nullptr) << c.field;
        delete field;
    }
}

// The expected text is not written out but measured: the same keys go into the same kind of field
// without the filter and then with it, and both results must agree.
TEST(decimal_point, fields_for_other_texts_get_their_points_as_typed)
{
    // Makes a field with no parent, types into it and returns its text; the field is destroyed on
    // return.
    auto type_into = [](std::function<QLineEdit*()> make, QString const& text) {
        std::unique_ptr<QLineEdit> edit(make());
        edit->show();
        edit->setFocus();
        QTest::keyClicks(edit.get(), text);
        return edit->text();
    };
    struct other
    {
        char const* field;
        std::function<QLineEdit*()> make;
        QString typed;
    };
    // The last field has the same validator class as the number pattern above but a pattern for
    // letters, so the class alone must not make it a number field.
    std::vector<other> const fields = {
        {"plain text", [] { return new QLineEdit; }, QStringLiteral("a.b,1.5")},
        {"IP address mask",
         [] {
             auto* edit = new QLineEdit;
             edit->setInputMask(QStringLiteral("999.999.999.999"));
             return edit;
         },
         QStringLiteral("10.1.2,3")},
        {"text pattern",
         [] {
             auto* edit = new QLineEdit;
             edit->setValidator(new decimal_pattern_validator(QRegExp(QStringLiteral("[a-z.]{0,6}")), edit));
             return edit;
         },
         QStringLiteral("a.b,c.")},
    };
    for (other const& f : fields) {
        // Typed before the filter is made. The filter lives for one pass only, so the next field's
        // first typing is free of it too.
        QString const alone = type_into(f.make, f.typed);
        QWidget owner;
        decimal_point_keys const keys(&owner);
        EXPECT_EQ(type_into(f.make, f.typed), alone) << f.field;
        EXPECT_EQ(shown_note(), nullptr) << f.field;
    }
}
