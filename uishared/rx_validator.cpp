#include "uishared/rx_validator.hpp"

#include "uishared/decimal_point.hpp"

#include <QLocale>
#include <QRegExp>

#include <cmath>
#include <utility>

namespace {

// The seven-digit grid that the model's reals compare on.
float round7(float x)
{
    float const step = 1.0f / 10000000.0f;
    return std::floor(x / step + 0.5f);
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
    float const v = QLocale().toFloat(input);
    if (round7(v) < round7(minimum_))
        return Invalid;
    if (round7(maximum_) < round7(v))
        return Invalid;
    QRegExp const re(pattern_, Qt::CaseSensitive, QRegExp::RegExp);
    if (!re.exactMatch(input))
        return Invalid;
    return QDoubleValidator::validate(input, pos);
}
