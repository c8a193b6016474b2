/*
 * Checks a dotted text part by part and rewrites it in place; blank octets pass as Acceptable, so
 * a half-typed address is not refused here.
 */
#include "uishared/octet_validator.hpp"

#include <QStringList>

QValidator::State octet_validator::validate(QString& text, int&) const
{
    QStringList parts = text.split(QLatin1Char('.'));
    bool changed = false;
    for (QString& part : parts) {
        QString digits = part;
        digits.remove(QLatin1Char(' '));
        if (digits.isEmpty())
            continue;
        bool number = false;
        qlonglong const value = digits.toLongLong(&number, 10);
        if (!number || value < 0)
            return Invalid;
        if (value > MAX_OCTET) {
            // Padded to the part's old width, so the octets after it keep their places: "999.  1"
            // becomes "255.  1".
            part = QString::number(MAX_OCTET).leftJustified(part.size(), QLatin1Char(' '), true);
            changed = true;
        }
    }
    if (changed)
        text = parts.join(QLatin1Char('.'));
    return Acceptable;
}
