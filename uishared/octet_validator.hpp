#pragma once

#include <QString>
#include <QValidator>

// Brings each octet within 0..255 as it is typed or pasted: one above 255 becomes 255 in place. The
// text comes with the mask's blanks in the octets not yet filled.
class octet_validator : public QValidator
{
public:
    static constexpr int MAX_OCTET = 255;

    using QValidator::QValidator;

    State validate(QString& text, int&) const override;
};
