/*
 * Runs the pattern check on the text as typed and, only if that refuses it, once more on a copy
 * with its points replaced.
 */
#include "uishared/decimal_pattern_validator.hpp"

#include "uishared/decimal_point.hpp"

decimal_pattern_validator::decimal_pattern_validator(QRegExp const& pattern, QObject* parent)
    : QRegExpValidator(pattern, parent)
{
}

decimal_pattern_validator::~decimal_pattern_validator() = default;

QValidator::State decimal_pattern_validator::validate(QString& input, int& pos) const
{
    State const as_typed = QRegExpValidator::validate(input, pos);
    // Intermediate counts as taken too, so a half-typed text keeps its own points.
    if (as_typed != Invalid)
        return as_typed;
    QString pointed = with_decimal_point(input);
    if (pointed == input)
        return Invalid;
    State const as_pointed = QRegExpValidator::validate(pointed, pos);
    // A text refused both ways is handed back unchanged.
    if (as_pointed != Invalid)
        input = pointed;
    return as_pointed;
}
