#pragma once

#include <functional>
#include <string>

class QComboBox;
class QWidget;
class calc_input;
class extern_chan;
class input;
class orven47;
class out_algo;
class output;
class regulator;

// Combo boxes that offer the controller's signals: each picker appends a disabled section header and
// one indented item per signal, in the item convention of the pages' lists:
//
//     role 256 (Qt::UserRole)  the value: the global channel number plus the page's base
//     role 257                 the signal's unit is active (active items are bold)
//     role 258                 the signal is logical (on/off)
//
// The base is 0 where a page stores plain channel numbers and 1 where it stores the number plus one
// with 0 for none (the page adds its own item for none before calling the pickers). The pickers
// append; the caller clears the combo first when needed. A filter left empty accepts every signal.

// The value of a section header; no channel ever has it.
constexpr int PICKER_HEADER = 5000;

// "   " + text, with the value and flags of the item convention.
void add_combo_item(QComboBox* combo, std::wstring const& text, int value, bool active, bool logical);
// The item of one channel: its fixed name (caption), " - " and its position text on one line. With
// name_only a channel that has a position text shows its bare name, unindented.
void add_chan_combo_item(QComboBox* combo, std::wstring const& caption, std::wstring const& pos, bool name_only,
                         int value, bool active, bool logical);

using input_filter = std::function<bool(input const&)>;
using output_filter = std::function<bool(output const&)>;
using calc_filter = std::function<bool(calc_input const&)>;
using extern_chan_filter = std::function<bool(extern_chan const&)>;
using regulator_filter = std::function<bool(regulator const&)>;

// "Входы": the inputs of the ten input modules, slot by slot.
void fill_inputs_combo(QComboBox* combo, orven47 const& dev, int base, bool name_only,
                       input_filter const& filter = {});
// "Дискретные выходы": the outputs of the 20 output modules. Without a filter only the enabled ones.
void fill_dout_combo(orven47 const& dev, QComboBox* combo, int base, bool name_only, output_filter const& filter = {});
// "Аналоговые выходы": the active calculated channels of the 20 calculation modules.
void fill_aout_combo(orven47 const& dev, QComboBox* combo, int base, bool name_only, calc_filter const& filter = {});
// The 128 external channels, under "Внешние каналы" only when with_header.
void fill_extern_chans_combo(orven47 const& dev, QComboBox* combo, int base, bool name_only, bool with_header,
                             extern_chan_filter const& filter = {});
// "Регуляторы": the eight regulators; the outer loop of a cascade pair is never offered (the pair is
// one regulator, the first of the two).
void fill_regulators_combo(int base, bool only_active, regulator_filter const& filter, QComboBox* combo,
                           orven47 const& dev);
// "Сетевые": the 128 network parameters, valued 767 + i whatever the page's base.
void fill_net_params_combo(QComboBox* combo);
// "Алгоблоки": the blocks of the algorithm, valued 895 + i.
void fill_algoblocks_combo(QComboBox* combo, out_algo const& algo);
// "Циклограмма" and "Команды": the enabled cyclogram stages (1134 + i) and commands (1174 + i), each
// by its fixed name and the name the user gave it.
void fill_stages_combo(QComboBox* combo, orven47 const& dev);
void fill_commands_combo(QComboBox* combo, orven47 const& dev);

// The least width at which the box shows the designation of its current entry whole, in its font: what
// comes before " - " (a channel's number and fixed name), or an entry without one whole, then "…" where
// the rest of the entry is cut.
int designation_width(QComboBox const* combo);

// Filters.
// A discrete input, or a current input that works as a discrete one.
bool is_discrete_valued(input const& in);
bool is_analog_valued(input const& in);
bool is_active_analog_extern_chan(extern_chan const& ext);
bool is_active_discrete_extern_chan(extern_chan const& ext);
// Enabled outputs of the PWM type, and of any other type.
bool is_active_pwm_output(output const& out);
bool is_active_non_pwm_output(output const& out);
// A calculated channel whose value the operator sets by hand; kind1: chosen from its list.
bool is_hand_calc_input(calc_input const& calc);
bool is_calc_input_kind1(calc_input const& calc);
// While the main window hides inactive channels (is_filter_disabled()), only active units pass;
// otherwise every unit. filter_active_input serves inputs and calculated channels alike.
bool filter_active_input(input const& in);
bool filter_active_extern_chan(extern_chan const& ext);
bool filter_active_output(output const& out);
bool filter_active_regulator(regulator const& reg);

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
