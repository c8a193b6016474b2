/*
 * Converts texts and times between the standard library, boost and the program's timestamp on one
 * side and Qt's types on the other, and normalises dotted addresses. The functions share no state
 * and can be called in any order. Times are carried over field by field as local time, with no
 * shift between zones.
 */
#include "uishared/conversions.hpp"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <QStringList>

#include <algorithm>
#include <cstdint>

QString editor_to_qstr(std::wstring const& s)
{
    // The letters of the basic plane before the surrogates, which are all a configuration's texts hold,
    // are copied as they are, up to a NUL, which ends the text; anything else takes Qt's conversion. The
    // pages convert thousands of names (a channel list, a report).
    if (!s.empty() && s.front() != L'\0') {
        // Sized for the whole text and left unfilled, so it must be cut to what was written: "ab",
        // a NUL and "c" allocate 4 characters and keep 2.
        QString out(static_cast<int>(s.size()), Qt::Uninitialized);
        QChar* to = out.data();
        bool plain = true;
        for (wchar_t const c : s) {
            if (c == L'\0')
                break;
            // The unsigned cast also sends negative values, possible where wchar_t is signed, to
            // Qt's conversion. What was copied so far is dropped and the text is converted again
            // from its start.
            if (static_cast<std::uint32_t>(c) >= 0xD800u) {
                plain = false;
                break;
            }
            *to++ = QChar(static_cast<char16_t>(c));
        }
        if (plain) {
            out.truncate(static_cast<int>(to - out.constData()));
            return out;
        }
    }
    // An empty text, or one that starts with a NUL, arrives here with length 0 and gives an empty
    // string.
    auto const end = std::find(s.begin(), s.end(), L'\0');
    return QString::fromWCharArray(s.data(), static_cast<int>(end - s.begin()));
}

std::wstring editor_from_qstr(QString const& s)
{
    return s.toStdWString();
}

QDateTime editor_to_qtime(boost::posix_time::ptime const& t)
{
    auto const date = t.date();
    auto const time = t.time_of_day();
    return QDateTime(QDate(date.year(), date.month(), date.day()),
                     QTime(static_cast<int>(time.hours()), static_cast<int>(time.minutes()),
                           static_cast<int>(time.seconds()), 0),
                     Qt::LocalTime);
}

boost::posix_time::ptime editor_from_qtime(QDateTime const& t)
{
    QDate const date = t.date();
    QTime const time = t.time();
    return boost::posix_time::ptime(
        boost::gregorian::date(static_cast<unsigned short>(date.year()), static_cast<unsigned short>(date.month()),
                               static_cast<unsigned short>(date.day())),
        boost::posix_time::time_duration(time.hour(), time.minute(), time.second()));
}

// QTime holds 0:00:00 to 23:59:59, so the interval has to be non-negative and shorter than 24
// hours to give a valid time.
QTime editor_to_qtime(boost::posix_time::time_duration const& d)
{
    return QTime(static_cast<int>(d.hours()), static_cast<int>(d.minutes()), static_cast<int>(d.seconds()), 0);
}

boost::posix_time::time_duration editor_from_qtime(QTime const& t)
{
    return boost::posix_time::time_duration(t.hour(), t.minute(), t.second());
}

QDateTime timestamp_to_qtime(timestamp const& t)
{
    timestamp::date const d = t.get_date();
    timestamp::time const tm = t.get_time();
    return QDateTime(QDate(d.year, d.month, d.day), QTime(tm.hour, tm.minute, tm.second, t.milli()), Qt::LocalTime);
}

timestamp qtime_to_timestamp(QDateTime const& t)
{
    QDate const date = t.date();
    QTime const time = t.time();
    return timestamp(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0, 0, 0);
}

QString cut_ip_nulls(QString const& ip)
{
    QStringList parts = ip.split(QLatin1Char('.'));
    for (QString& part : parts) {
        bool number = false;
        qlonglong const value = part.toLongLong(&number, 10);
        // A run of digits too long for any integer is still far above 255.
        bool const digits = !part.isEmpty()
            && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        // "300" parses and exceeds 255; twenty nines overflow the parse but are all digits, so
        // both become "255". A part with other characters, such as "1a", only loses its leading
        // zeros below.
        if ((number && value > 255) || (!number && digits)) {
            part = QStringLiteral("255");
            continue;
        }
        int zeros = 0;
        while (zeros < part.size() && part.at(zeros) == QLatin1Char('0'))
            ++zeros;
        // "010" has one leading zero and becomes "10"; "000" loses everything, and the check below
        // turns it into "0", as it does an empty part.
        part.remove(0, zeros);
        if (part.isEmpty())
            part = QStringLiteral("0");
    }
    return parts.join(QLatin1Char('.'));
}
