/*
 * Builds the small pieces of HTML and the value texts that the section writers share. A writer
 * usually starts a row with text(), feeds it values with the % operator and hands it to p() or
 * li(), while table rows go out through numbered_row() or the exporter's own tag calls. Channel
 * names all end in channel::global_name(), either directly by number or after taking one off a
 * stored value. Nothing is remembered between calls, so the order of the output is wholly the
 * order in which a writer makes them.
 */
#include "orven47/model/report/html_sections.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/statistica.hpp"

#include "common/exporter.hpp"

#include "common/basic_real.hpp"

#include <array>
#include <charconv>
#include <locale>

namespace html_sections {

void p(std::ostream& os, boost::wformat const& row)
{
    exporter::tag(os, "p", row);
}

void li(std::ostream& os, boost::wformat const& row)
{
    exporter::tag(os, "li", row);
}

// The table is left open on return: the caller adds its rows and must close "table" itself.
void open_table(std::ostream& os, std::initializer_list<wchar_t const*> headers)
{
    exporter::open_tag(os, "table .bord");
    exporter::open_tag(os, "tr");
    for (wchar_t const* header : headers)
        exporter::tag(os, "th", header);
    exporter::close_tag(os, "tr");
}

void numbered_row(std::ostream& os, unsigned number, std::wstring const& cell)
{
    exporter::open_tag(os, "tr");
    exporter::tag(os, "th", text(L"%d") % number);
    exporter::tag(os, "td", cell);
    exporter::close_tag(os, "tr");
}

boost::wformat text(wchar_t const* format)
{
    return boost::wformat(format, std::locale::classic());
}

std::wstring real7(float v)
{
    return basic_real<float, 7>(v).str();
}

std::wstring plain(double v)
{
    std::array<char, 64> buf;
    // Six digits in general form: 0.5 gives "0.5" and 1234567 gives "1.23457e+06". Such texts stay
    // far below 64 characters, so the result's error code needs no test.
    auto const r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 6);
    return std::wstring(buf.data(), r.ptr);
}

std::wstring chan_name(int number)
{
    return channel(number).global_name();
}

std::wstring stored_chan_name(unsigned stored)
{
    // The cast comes before the subtraction so that 0 becomes -1, no channel, instead of wrapping
    // round.
    return chan_name(static_cast<int>(stored) - 1);
}

std::wstring heading(std::wstring const& name, std::wstring const& pos)
{
    std::wstring const quoted = exporter::quoted(pos);
    return quoted.empty() ? name : name + L" " + quoted;
}

std::wstring accounting(orven47 const& dev, channel ch)
{
    statistica const& list = dev.stat();
    std::wstring kinds;
    for (unsigned i = 0; i < list.count(); ++i) {
        statistica::item const& it = list[i];
        if (it.chan != ch || it.kind == stat_definition::no)
            continue;
        // Both the list and the caption are wrapped in separators before the search, so only a
        // whole caption matches, not one that is part of a longer one.
        std::wstring const caption = it.kind.caption();
        // A kind listed twice (validation reports it) is named once.
        if ((L", " + kinds + L", ").find(L", " + caption + L", ") != std::wstring::npos)
            continue;
        kinds += (kinds.empty() ? L"" : L", ") + caption;
    }
    return kinds.empty() ? statistica::kind_type(stat_definition::no).caption() : kinds;
}

unsigned light_delay_minutes(unsigned code)
{
    // The code is the index: 0 gives 1 minute, 2 gives 10, 4 gives 60, and 7 comes back as 7.
    static unsigned const minutes[] = {1, 5, 10, 30, 60};
    // A code beyond the table means no time (validation reports it); it is shown as it stands.
    return code < std::size(minutes) ? minutes[code] : code;
}

} // namespace html_sections
