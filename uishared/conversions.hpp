#pragma once

#include "common/timestamp.hpp"
#include "uishared/uishared_export.hpp"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <QDateTime>
#include <QString>
#include <QTime>

#include <string>

// Every crossing between the model's wide texts and times and Qt's goes through these functions, so the
// program and the device modules convert alike.

// The text up to its first NUL character (an embedded NUL ends it).
UISHARED_EXPORT QString editor_to_qstr(std::wstring const& s);
UISHARED_EXPORT std::wstring editor_from_qstr(QString const& s);

// Local date and time to whole seconds.
UISHARED_EXPORT QDateTime editor_to_qtime(boost::posix_time::ptime const& t);
// Milliseconds are dropped; a date outside boost's Gregorian range (before 1400) throws boost's date error.
UISHARED_EXPORT boost::posix_time::ptime editor_from_qtime(QDateTime const& t);
// Whole hours, minutes and seconds of the interval.
UISHARED_EXPORT QTime editor_to_qtime(boost::posix_time::time_duration const& d);
UISHARED_EXPORT boost::posix_time::time_duration editor_from_qtime(QTime const& t);

// Local date and time from the timestamp's calendar parts, with its milliseconds.
UISHARED_EXPORT QDateTime timestamp_to_qtime(timestamp const& t);
// A timestamp of the date and time to whole seconds; a date before 1601 throws the core library's exception.
UISHARED_EXPORT timestamp qtime_to_timestamp(QDateTime const& t);

// Normalises a dotted IPv4 text part by part: a number above 255 becomes 255, leading zeros go, an
// empty part becomes 0 ("192.168.001.010" gives "192.168.1.10", "1..2" gives "1.0.2").
UISHARED_EXPORT QString cut_ip_nulls(QString const& ip);
