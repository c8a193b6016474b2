/*
 * Rewrites the decimal points in a spin box's text, then hands the text to the wrapped validator
 * for the verdict.
 */
#include "uishared/both_points.hpp"

#include "uishared/decimal_point.hpp"

both_points::both_points(QDoubleSpinBox* spin, QValidator const* own, QObject* parent)
    : QValidator(parent)
    , spin_(spin)
    , own_(own)
{
}

QValidator::State both_points::validate(QString& input, int& pos) const
{
    if (!spin_ || !own_)
        return Invalid;
    // The special value text is no number, so its points stay as they are.
    if (spin_->specialValueText().isEmpty() || input != spin_->specialValueText()) {
        QString const prefix = spin_->prefix();
        QString const suffix = spin_->suffix();
        int const from = input.startsWith(prefix) ? prefix.size() : 0;
        // The suffix may not overlap the prefix. With suffix " m" and a comma locale, "1.5 m"
        // gives from 0 and to 3, hence "1,5 m".
        int const to = !suffix.isEmpty() && input.endsWith(suffix) && input.size() - suffix.size() >= from
                           ? input.size() - suffix.size()
                           : input.size();
        input = input.left(from) + with_decimal_point(input.mid(from, to - from), spin_->locale()) + input.mid(to);
    }
    return own_->validate(input, pos);
}

void both_points::fixup(QString& input) const
{
    if (own_)
        own_->fixup(input);
}
