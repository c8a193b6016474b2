#pragma once

#include <boost/format.hpp>

#include <initializer_list>
#include <iosfwd>
#include <string>

class channel;
class msch;
class orven47;

// The inside of device_exporter: the writers of the report's section bodies and the value formats
// they share. Every writer puts its rows through the exporter's tag functions, so texts are escaped
// and written in UTF-8.
namespace html_sections {

// Writes the body of one section of dev.
using writer = void (*)(std::ostream& os, orven47 const& dev);

// Settings (html_settings.cpp).
void modif_section(std::ostream& os, orven47 const& dev);
void network_section(std::ostream& os, orven47 const& dev);
void general_section(std::ostream& os, orven47 const& dev);

// Channels (html_channels.cpp).
void inputs_section(std::ostream& os, orven47 const& dev);
void outputs_section(std::ostream& os, orven47 const& dev);
void calcs_section(std::ostream& os, orven47 const& dev);
void externals_section(std::ostream& os, orven47 const& dev);

// The front panel (html_panel.cpp).
void trends_section(std::ostream& os, orven47 const& dev);
// The accounting list as the page "Хозучет" shows it: every entry in use, its channel and its kind.
void stat_section(std::ostream& os, orven47 const& dev);
void ifaces_section(std::ostream& os, orven47 const& dev);

// The mnemonic schemes (html_schemes.cpp): one scheme under its heading, with every element that has
// a kind.
void scheme_block(std::ostream& os, msch const& scheme, orven47 const& dev);
// Every scheme in use, or one paragraph saying there is none.
void schemes_section(std::ostream& os, orven47 const& dev);

// One paragraph or list item holding a formatted row.
void p(std::ostream& os, boost::wformat const& row);
void li(std::ostream& os, boost::wformat const& row);

// Opens a table of class bord with its header row of th cells.
void open_table(std::ostream& os, std::initializer_list<wchar_t const*> headers);
// A table row of a th cell holding number and a td cell holding cell.
void numbered_row(std::ostream& os, unsigned number, std::wstring const& cell);

// A row format. Numbers go through the classic locale, whatever the program's locale is.
boost::wformat text(wchar_t const* format);

// A model real on the 10^-7 grid with seven significant digits ("12.5", "1e-05").
std::wstring real7(float v);
// Times in seconds and other plain floats: six significant digits.
std::wstring plain(double v);
// The name of a global channel number ("нет" for none).
std::wstring chan_name(int number);
// The name of a channel stored as its number plus one, 0 meaning none.
std::wstring stored_chan_name(unsigned stored);
// The heading of a group or scheme: its name, and its position text exporter::quoted after a blank
// when there is one.
std::wstring heading(std::wstring const& name, std::wstring const& pos);
// The kinds of accounting the list of the page "Хозучет" keeps for the channel, their captions in list
// order ("Нет" for none): the controller keeps what that list says, not the channel's own field.
std::wstring accounting(orven47 const& dev, channel ch);
// The backlight delay code as the minutes it stands for.
unsigned light_delay_minutes(unsigned code);

} // namespace html_sections
