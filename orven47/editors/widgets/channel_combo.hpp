#pragma once

#include "orven47/editors/widgets/picker_roles.hpp"

#include <QVariant>

#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QWidget;
class channel_list;
class picker_model;
class picker_offer;

// Combo boxes that offer the controller's signals, and the combos of the pages' lists in the same item
// convention (picker_roles.hpp).

// An entry's value (role 256) as a number; none for an entry that holds no number, which no page may
// take for channel 0.
std::optional<int> picker_value(QVariant const& value);

// "   " + text, with the value and flags of the item convention, appended to a combo of its own entries.
void add_combo_item(QComboBox* combo, std::wstring const& text, int value, bool active, bool logical);

// The combo shows the channel list as the offer takes it: it gets a picker_model of its own (the model it
// had goes), its first entry current, and when it sizes itself by its entries the width of the widest.
// The list is the one the device editor handed the page the combo stands on. Returns the model.
picker_model* offer_channels(QComboBox* combo, std::shared_ptr<channel_list> list, picker_offer offer);

// A stored channel value shown in a picker. A picker offers neither an inactive channel while those
// are hidden nor one its filter refuses, and right after a fill its header is current; a page that
// took the current entry then would store another channel, or the header. So a page shows a stored
// value through set_chan_combo: the entry with the value becomes current; when the picker has none, a
// placeholder entry with the value and the channel's designation (channel::global_name of value -
// base) is appended for it, and the placeholder of an earlier value goes. get_chan_combo then reads
// the stored value until the user picks another entry, and never the header.
void set_chan_combo(QWidget* combo, int value, int base);
// The same for any combo whose items carry values in role 256: the entry with the value becomes
// current; without one, a placeholder entry with the value and text is appended for it (the
// placeholder of an earlier value goes), so get_combo reads the stored value back.
void set_kept_combo(QWidget* combo, int value, std::wstring const& text);
// The current entry's value; the value set_chan_combo last showed while a header or nothing is current
// (channel::INVALID when it never ran).
int get_chan_combo(QWidget const* combo);
