#pragma once

#include "uishared/uishared_export.hpp"

#include <QRegExp>
#include <QRegExpValidator>
#include <QString>

// A pattern's validator for fields that may hold a number written with the program's decimal point: a
// text the pattern refuses is tried again with its '.' and ',' made that point, and taken so when it
// passes then. A text the pattern takes as it is stays as it is.
class UISHARED_EXPORT decimal_pattern_validator : public QRegExpValidator
{
    Q_OBJECT

public:
    decimal_pattern_validator(QRegExp const& pattern, QObject* parent);
    ~decimal_pattern_validator() override;

    State validate(QString& input, int& pos) const override;
};
