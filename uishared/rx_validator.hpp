#pragma once

#include "uishared/uishared_export.hpp"

#include <QDoubleValidator>
#include <QString>

// A number edit's validator: a signed decimal with a limited count of significant digits (rx) within a
// range. The digit count is also the precision that set_text and set_value show the number with.
class UISHARED_EXPORT rx_validator : public QDoubleValidator
{
    Q_OBJECT

public:
    // Carries the maximum count of significant digits into the constructor.
    struct max_d {
        int digits;
    };

    static constexpr unsigned MAX_DIGITS = 5;

    // The base keeps Qt's own range and decimals: only this class's pattern and range restrict the input.
    rx_validator(QObject* parent, QString pattern, max_d digits, double min, double max);
    ~rx_validator() override;

    // The pattern of a signed decimal of at most max_digits significant digits (7, 5 or 4; anything
    // else is taken as 5), of which up to about fraction follow the decimal point. The default locale's
    // decimal point is filled in. Every pattern allows an empty number and an omitted decimal point.
    static QString rx(int fraction, unsigned max_digits);

    // Takes '.' and ',' alike as the decimal point: the input gets the default locale's in their place.
    // A number of the pattern's digits within the range is Acceptable; a text of the pattern that is no
    // number of the range (empty, a sign, a "0" or "0," on the way to 0,5 in 0,1..999, a number short of
    // the range or past it) is Intermediate: kept as typed, and put right with a word when the field is
    // left (Focuser). Only a text the pattern cannot hold is Invalid.
    State validate(QString& input, int& pos) const override;

    // Whether the text, with either decimal point, is a number within the range (an empty one is none).
    bool in_range(QString const& text) const;
    // "от 0,1 до 999", in the field's precision.
    QString range_text() const;

    int max_digits() const { return digits_; }
    QString const& pattern() const { return pattern_; }

private:
    bool within(float v) const;

    QString pattern_;
    float minimum_;
    float maximum_;
    int digits_;
};
