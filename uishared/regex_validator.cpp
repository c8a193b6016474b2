/*
 * Builds a case-sensitive QRegExp from the stored pattern at each validation.
 */
#include "uishared/regex_validator.hpp"

#include <QRegExp>

#include <utility>

regex_validator::regex_validator(QObject* parent, QString pattern)
    : QValidator(parent)
    , pattern_(std::move(pattern))
{
}

regex_validator::~regex_validator() = default;

QValidator::State regex_validator::validate(QString& input, int&) const
{
    // A malformed pattern matches nothing, so every text is then Invalid.
    QRegExp const re(pattern_, Qt::CaseSensitive, QRegExp::RegExp);
    return re.exactMatch(input) ? Acceptable : Invalid;
}
