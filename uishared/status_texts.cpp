/*
 * Turns memory figures into a short field text and a fuller tool tip, both built from the same
 * formatted numbers so that the two agree.
 */
#include "uishared/status_texts.hpp"

#include <QLocale>

QString percent_text(double percent)
{
    return QLocale().toString(percent, 'f', 1) + QLatin1Char('%');
}

QString kilobytes_text(std::uint64_t bytes)
{
    // Tenths below 10, counted in whole bytes so that exact sizes stay exact (1,536 bytes: 15 tenths).
    std::uint64_t const tenths = (bytes * 10 + 1023) / 1024;
    // 10,137 bytes make 99 tenths and read "9,9"; 10,138 make 100 and go to the whole-number
    // branch, which gives "10".
    if (tenths < 100) {
        if (tenths % 10 == 0)
            return QString::number(tenths / 10);
        return QString::number(tenths / 10) + QLocale().decimalPoint() + QString::number(tenths % 10);
    }
    return QString::number((bytes + 1023) / 1024);
}

status_text picture_memory_status(std::uint64_t used, std::uint64_t available)
{
    QString const used_kb = kilobytes_text(used);
    // Rounded down, unlike the used size, so the total is not overstated: 2,047 bytes read "1".
    QString const available_kb = QString::number(available / 1024);
    return {QStringLiteral("Подложки: %1 из %2 Кбайт").arg(used_kb, available_kb),
            QStringLiteral("Память подложек мнемосхем: занято %1 Кбайт из %2").arg(used_kb, available_kb)};
}

status_text free_trend_memory_status(double used_percent)
{
    QString const free = percent_text(100.0 - used_percent);
    return {QStringLiteral("Тренды: свободно %1").arg(free), QStringLiteral("Свободно памяти трендов %1").arg(free)};
}
