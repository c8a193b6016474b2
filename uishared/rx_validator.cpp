#include "uishared/rx_validator.hpp"

#include "uishared/decimal_point.hpp"
#include "uishared/widget_values.hpp"

#include <QLocale>
#include <QRegExp>

#include <cmath>
#include <optional>
#include <utility>

namespace {

// The seven-digit grid that the model's reals compare on.
float round7(float x)
{
    float const step = 1.0f / 10000000.0f;
    return std::floor(x / step + 0.5f);
}

// The number a text holds, read as the field's value is read when it is stored.
std::optional<float> number_of(QString const& text)
{
    std::optional<double> const v = number_in(text);
    return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}

} // namespace

rx_validator::rx_validator(QObject* parent, QString pattern, max_d digits, double min, double max)
    : QDoubleValidator(parent)
    , pattern_(std::move(pattern))
    , minimum_(static_cast<float>(min))
    , maximum_(static_cast<float>(max))
    , digits_(digits.digits)
{
}

rx_validator::~rx_validator() = default;

QString rx_validator::rx(int fraction, unsigned max_digits)
{
    QString pattern;
    switch (max_digits) {
    case 7:
        pattern = QStringLiteral("^[\\+\\-]?((\\d{1,6}\\%1?\\d?)|(\\d{1,5}\\%1?\\d{0,2})|(\\d{1,4}\\%1?\\d{0,3})"
                                 "|(\\d{1,3}\\%1?\\d{0,4})|(\\d{1,2}\\%1?\\d{0,5})|(\\d\\%1?\\d{0,6}))?$");
        break;
    case 4:
        switch (fraction) {
        case 0:
            pattern = QStringLiteral("^[\\+\\-]?((\\d{1,3}\\%1?\\d?))?$");
            break;
        case 1:
            pattern = QStringLiteral("^[\\+\\-]?((\\d{1,3}\\%1?\\d?)|(\\d{1,2}\\%1?\\d{0,2}))?$");
            break;
        default:
            pattern = QStringLiteral("^[\\+\\-]?((\\d{1,3}\\%1?\\d?)|(\\d{1,2}\\%1?\\d{0,2})|(\\d{1,1}\\%1?\\d{0,3}))?$");
            break;
        }
        break;
    default: // 5, and whatever else is asked for
        switch (max_digits == 5 ? fraction : -1) {
        case 0:
            pattern = QStringLiteral("^[\\+\\-]?((\\d{1,4}\\%1?\\d?))?$");
            break;
        case 1:
            pattern = QStringLiteral("^[\\+\\-]?((\\d{1,4}\\%1?\\d?)|(\\d{1,3}\\%1?\\d{0,2}))?$");
            break;
        case 2:
            pattern = QStringLiteral("^[\\+\\-]?((\\d{1,4}\\%1?\\d?)|(\\d{1,3}\\%1?\\d{0,2})|(\\d{1,2}\\%1?\\d{0,3}))?$");
            break;
        default:
            pattern = QStringLiteral("^[\\+\\-]?((\\d{1,4}\\%1?\\d?)|(\\d{1,3}\\%1?\\d{0,2})|(\\d{1,2}\\%1?\\d{0,3})"
                                     "|(\\d\\%1?\\d{0,4}))?$");
            break;
        }
        break;
    }
    return pattern.arg(QLocale().decimalPoint());
}

QValidator::State rx_validator::validate(QString& input, int& pos) const
{
    // A full stop or a comma, typed or pasted, is the decimal point: the text shows the program's.
    input = with_decimal_point(input);
    QRegExp const re(pattern_, Qt::CaseSensitive, QRegExp::RegExp);
    if (!re.exactMatch(input))
        return Invalid;
    std::optional<float> const v = number_of(input);
    if (v && within(*v))
        return QDoubleValidator::validate(input, pos);
    // Nothing typed yet, a sign, a number on its way into the range or past it: the text stays as typed,
    // and leaving the field puts a value out of the range right with a word. A key refused here would
    // make the text another number than the one typed (1000 a 100, -5 a 5).
    return Intermediate;
}

bool rx_validator::in_range(QString const& text) const
{
    std::optional<float> const v = number_of(text);
    return v && within(*v);
}

QString rx_validator::range_text() const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("от %1 до %2")
        .arg(locale.toString(double(minimum_), 'g', digits_), locale.toString(double(maximum_), 'g', digits_));
}

bool rx_validator::within(float v) const
{
    return round7(minimum_) <= round7(v) && round7(v) <= round7(maximum_);
}
