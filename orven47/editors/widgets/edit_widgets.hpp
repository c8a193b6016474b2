#pragma once

#include "orven47/model/comm/ip_address.hpp"

#include "uishared/ip_edit.hpp"
#include "uishared/widget_values.hpp"

#include <initializer_list>
#include <string>
#include <utility>

class QLabel;
class QLineEdit;
class QSplitter;
class QString;
class QStringList;
class QWidget;
class orven47;
class unit;

// The small widget functions every page uses: enumeration combos, IPv4 address fields and the units
// combo. Combo items carry their value in role 256 (Qt::UserRole).

namespace edit_widgets_detail {
void clear_combo(QWidget* combo);
void add_enum_item(QWidget* combo, wchar_t const* caption, int value);
} // namespace edit_widgets_detail

// Clears the combo and offers the entries of an enumeration table (a definition's all() or one of its
// subsets), in table order: the caption as text, the value in role 256. Any entry layout will do.
template <class Entry>
void fill_combo(QWidget* combo, std::pair<Entry const*, Entry const*> const& entries)
{
    edit_widgets_detail::clear_combo(combo);
    for (Entry const* e = entries.first; e != entries.second; ++e)
        edit_widgets_detail::add_enum_item(combo, e->tag.caption, static_cast<int>(e->value));
}

// The current item's value read as unsigned; the same as get_combo (the writer is set_combo).
inline int get_combo_uint(QWidget const* combo)
{
    return get_combo(combo);
}
// The first item with the value becomes current; without one, an editable combo shows the text.
void set_combo_text(QWidget* combo, int value, std::wstring const& text);
// The item with exactly this value becomes selectable or not; nothing when there is none.
void enable_combo_item(QWidget* combo, int value, bool enable);

// IPv4 address fields (QLineEdit), prepared once with init_ip_edit (uishared/ip_edit.hpp) as every
// address field of the program is. get_ip reads the address the field shows, octet by octet; while the
// user has left it incomplete, the address it held before (0.0.0.0 for an unprepared field that holds
// no address). set_ip shows an address.
ip_address get_ip(QWidget const* edit);
void set_ip(QWidget* edit, ip_address const& address);

// The editable units combo of a channel: the 16 usual units first, then every unit of measure the
// inputs, calculated channels and external channels of the device use, in channel order, each text
// once; each item has its position as value. The typed text is limited to 7 characters, as the
// controller keeps it.
void fill_units_combo(QWidget* combo, orven47 const& dev);
// The item with exactly this text becomes current; none is when no item has it.
void set_units_combo(std::wstring const& units, QWidget* combo);
// The text shown, typed or picked.
std::wstring get_units_combo(QWidget const* combo);

// The read-only view of a page: the device's HTML report of part alone (of the whole device when part
// is the device), shown as rich text. Empty while the device has no report writer. part is not null.
void show_html_view(QLabel* label, orven47 const& dev, unit const* part);

// Puts the form, a pane of the splitter, into a frameless scroll area in its place. The form takes the
// area's width, its word-wrapped labels as many lines as that width needs, and scrolls where the window
// is smaller than the form: nothing of it is cut off.
void scroll_form(QSplitter* splitter, QWidget* form);

// Gives the labels of a form's column one width: least, or what the longest text needs to stand on
// one line in the labels' font where that is more.
void fit_label_column(std::initializer_list<QLabel*> labels, int least);

// Gives a label whose text changes room for the widest of the texts it shows in turn, in its font: each
// reads whole, and the form keeps its place as the text changes.
void fit_label_texts(QLabel* label, QStringList const& texts);

// Widens the field, where its own width is less, to show a text of its whole length (its text_width) in
// the widest letters of its font.
void fit_field_letters(QLineEdit* edit);
