#pragma once

#include "common/common_export.hpp"

#include <boost/format.hpp>

#include <iosfwd>
#include <string>

class unit;

// The base of the HTML report writers. A device hands out its writer through device::exp(); the
// writer turns the device (root) into a whole page, or one part of it into one section alone.
//
// The static helpers write HTML to a narrow stream in UTF-8. Element names are literals of the
// writer and may carry attributes: a word starting with '.' names a class ("table .bord" opens
// <table class="bord">), anything else is copied as written ("p style='margin-left: 1em;'").
// Texts are escaped, so names and captions the user typed can never become markup.
class COMMON_EXPORT exporter
{
public:
    exporter() = default;
    exporter(exporter const&) = default;
    exporter& operator=(exporter const&) = default;
    virtual ~exporter();

    // Writes root (a device) as a whole page when part is root, else only the section of part (nothing
    // when part heads no section).
    virtual void export_html(std::ostream& os, unit const& root, unit const& part) const = 0;

    // <name attributes> and a line feed.
    static void open_tag(std::ostream& os, char const* name);
    // </name> and a line feed; attributes after the name are ignored.
    static void close_tag(std::ostream& os, char const* name);
    // <name attributes>text</name> and a line feed; text is escaped.
    static void tag(std::ostream& os, char const* name, std::wstring const& text);
    static void tag(std::ostream& os, char const* name, wchar_t const* text);
    static void tag(std::ostream& os, char const* name, boost::wformat const& text);
    // The same with markup that the writer built itself (a colour swatch): written as it is. Parts of
    // it that come from the user must go through escape() first.
    static void tag_html(std::ostream& os, char const* name, std::wstring const& markup);

    // The text with & < > " ' replaced by their character references.
    static std::wstring escape(std::wstring const& text);
    // "да" or "нет".
    static std::wstring boolstr(bool flag);
    // A name the user gave, as the report quotes it after what it names: in double quotes, without the
    // blanks that pad it at either end (the controller keeps names in fixed-width fields, "Давл сети ");
    // empty for a name of blanks only.
    static std::wstring quoted(std::wstring const& name);
    // The heading of one channel: its designation, then its position tag quoted() and its measurement
    // unit after a comma when they are not empty, then " (отключен)" when the channel is off:
    // «AI1 "TE-101", °C».
    static std::wstring channel_caption(std::wstring const& designation, std::wstring const& tag,
                                        std::wstring const& unit, bool enabled);
};
