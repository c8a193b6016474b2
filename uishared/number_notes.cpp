/*
 * Words the Russian notes about number fields from what the field itself enforces: the limits of a
 * spin box or of a line edit's validator. range_of finds the limits, takes_of adds the kind of
 * number and the digits allowed, and the texts for refused input are built on these two. The field
 * is only read and nothing is kept between calls, so a note tells the limits as they are when it
 * is asked for.
 */
#include "uishared/number_notes.hpp"

#include "uishared/rx_validator.hpp"

#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

#include <cmath>

namespace {

QLocale shown_locale(QWidget const* field)
{
    // The options set here replace the locale's own: 1000 reads "1000", with no separator between
    // the thousands, while the decimal sign stays the field's.
    QLocale locale = field->locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString from_to(QString const& low, QString const& high)
{
    return QStringLiteral("от %1 до %2").arg(low, high);
}

QString quoted(QString const& text)
{
    // A clipboard may hold a page of text: the note quotes its start.
    int const longest = 40;
    // At most 40 characters stand between the quotes: a text of 41 keeps its first 39, and the
    // ellipsis is the fortieth.
    if (text.size() > longest)
        return QStringLiteral("«%1…»").arg(text.left(longest - 1));
    return QStringLiteral("«%1»").arg(text);
}

} // namespace

QString range_of(QWidget const* field)
{
    QLocale const locale = shown_locale(field);
    // The limits carry as many decimals as the box shows: with two, a minimum of 0.5 gives "0,50"
    // in a locale with a decimal comma.
    if (auto const* fraction = qobject_cast<QDoubleSpinBox const*>(field))
        return from_to(locale.toString(fraction->minimum(), 'f', fraction->decimals()),
                       locale.toString(fraction->maximum(), 'f', fraction->decimals()));
    if (auto const* whole = qobject_cast<QSpinBox const*>(field))
        return from_to(locale.toString(whole->minimum()), locale.toString(whole->maximum()));
    auto const* edit = qobject_cast<QLineEdit const*>(field);
    if (!edit)
        return QString();
    if (auto const* number = qobject_cast<rx_validator const*>(edit->validator()))
        return number->range_text();
    if (auto const* whole = qobject_cast<QIntValidator const*>(edit->validator()))
        return from_to(locale.toString(whole->bottom()), locale.toString(whole->top()));
    if (auto const* fraction = qobject_cast<QDoubleValidator const*>(edit->validator())) {
        // Qt's own default range is all the reals: no range to name.
        if (!std::isfinite(fraction->bottom()) || !std::isfinite(fraction->top()))
            return QString();
        // Seven significant digits at most, without trailing zeros: 0.1 stays short, while
        // 1234567.8 is named as 1234568.
        return from_to(locale.toString(fraction->bottom(), 'g', 7), locale.toString(fraction->top(), 'g', 7));
    }
    return QString();
}

QString takes_of(QWidget const* field)
{
    QString const range = range_of(field);
    QString const numbers = range.isEmpty() ? QStringLiteral("числа") : QStringLiteral("числа ") + range;
    QString const whole = QStringLiteral("целые ") + numbers;
    auto const decimals = [&numbers](int count) {
        return QStringLiteral("%1; знаков после запятой — не более %2").arg(numbers).arg(count);
    };
    if (qobject_cast<QSpinBox const*>(field))
        return whole;
    // With no decimals a fractional field takes whole numbers only, and the note says so instead
    // of naming a limit of zero.
    if (auto const* fraction = qobject_cast<QDoubleSpinBox const*>(field))
        return fraction->decimals() == 0 ? whole : decimals(fraction->decimals());
    auto const* edit = qobject_cast<QLineEdit const*>(field);
    if (!edit)
        return QString();
    if (auto const* number = qobject_cast<rx_validator const*>(edit->validator()))
        return QStringLiteral("%1; значащих цифр — не более %2").arg(numbers).arg(number->max_digits());
    if (qobject_cast<QIntValidator const*>(edit->validator()))
        return whole;
    if (auto const* fraction = qobject_cast<QDoubleValidator const*>(edit->validator())) {
        // Qt's own default allows a thousand decimals: no limit a user meets.
        int const limit = 100;
        if (fraction->decimals() == 0)
            return whole;
        return fraction->decimals() < limit ? decimals(fraction->decimals()) : numbers;
    }
    return QString();
}

QString put_back_text(QWidget const* field, QString const& typed)
{
    QString const what = typed.isEmpty() ? QStringLiteral("пустое поле") : quoted(typed);
    QString const range = range_of(field);
    if (range.isEmpty())
        return QStringLiteral("Значение не принято: %1, восстановлено прежнее значение").arg(what);
    // One arg call fills both places in a single pass, so a "%1" or "%2" in the typed text stays
    // as typed.
    return QStringLiteral("Значение должно быть в диапазоне %1: %2 не принято, восстановлено прежнее значение")
        .arg(range, what);
}

QString refused_key_text(QWidget const* field, QString const& would_be)
{
    return QStringLiteral("Поле принимает %1: %2 не принято").arg(takes_of(field), quoted(would_be));
}

QString refused_insert_text(QWidget const* field, QString const& inserted)
{
    return QStringLiteral("Поле принимает %1: вставка %2 не принята").arg(takes_of(field), quoted(inserted));
}
