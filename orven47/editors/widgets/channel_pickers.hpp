#pragma once

#include "orven47/editors/widgets/channel_list.hpp"

#include <QAbstractListModel>
#include <QFont>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QWidget;
class calc_input;
class input;
class orven47;
class out_algo;

// Combo boxes that offer the controller's signals. A picker shows the device's channel list
// (channel_list.hpp) through a view of its own, picker_view, which takes from it the sections and signals
// the picker offers, each section under a disabled header, in the item convention of the pages' lists:
//
//     role 256 (Qt::UserRole)  the value: the global channel number plus the page's base
//     role 257                 the signal's unit is active (active items are bold)
//     role 258                 the signal is logical (on/off)
//
// The base is 0 where a page stores plain channel numbers and 1 where it stores the number plus one
// with 0 for none (the offer then starts with the page's own entry for none). A filter left empty
// accepts every signal. The view follows the list: a signal renamed, switched on or off, or one the
// boards bring or take away shows in every picker at once, and a page refreshed fills nothing.

// The value of a section header; no channel ever has it.
constexpr int PICKER_HEADER = 5000;

// An entry's value (role 256) as a number; none for an entry that holds no number, which no page may
// take for channel 0.
std::optional<int> picker_value(QVariant const& value);

// "   " + text, with the value and flags of the item convention, appended to a combo of its own entries.
void add_combo_item(QComboBox* combo, std::wstring const& text, int value, bool active, bool logical);

// Which signals of a section a picker offers, decided from the list's row alone (its activity and the
// traits it holds): never from the device, which a board change may have changed before the list has
// heard of it.
using row_filter = std::function<bool(channel_list::row const&)>;

// What one picker offers, in order: entries of the page's own and sections of the channel list, each
// section through its filter. A channel's entry is its fixed name, " - " and its name on one line; with
// name_only a channel that has a name shows its bare fixed name, unindented.
class picker_offer
{
public:
    picker_offer();
    ~picker_offer();
    picker_offer(picker_offer const&);
    picker_offer(picker_offer&&) noexcept;
    picker_offer& operator=(picker_offer const&);
    picker_offer& operator=(picker_offer&&) noexcept;

    // A plain entry of the page's own ("Нет" for none): its text and value, nothing more.
    picker_offer& entry(QString const& text, int value);
    // An entry of the page's own in the item convention: "   " + text, bold when active.
    picker_offer& item(std::wstring const& text, int value, bool active, bool logical);
    // "Входы": the inputs of the ten input modules, slot by slot.
    picker_offer& inputs(int base, bool name_only = false, row_filter filter = {});
    // "Дискретные выходы": the outputs of the 20 output modules. Without a filter only the enabled ones.
    picker_offer& douts(int base, bool name_only = false, row_filter filter = {});
    // "Аналоговые выходы": the calculated channels of the 20 calculation modules.
    picker_offer& aouts(int base, bool name_only = false, row_filter filter = {});
    // The 128 external channels, under "Внешние каналы" only when with_header.
    picker_offer& externs(int base, bool name_only = false, bool with_header = true, row_filter filter = {});
    // "Регуляторы": the eight regulators; the outer loop of a cascade pair is never offered (the pair is
    // one regulator, the first of the two).
    picker_offer& regulators(int base, bool only_active, row_filter filter = {});
    // "Сетевые": the 128 network parameters, valued 767 + i whatever the page's base.
    picker_offer& nets();
    // "Алгоблоки": the blocks of the algorithm, valued 895 + i.
    picker_offer& algoblocks(out_algo const& algo);
    // "Циклограмма" and "Команды": the enabled cyclogram stages (1134 + i) and commands (1174 + i), each
    // by its fixed name and the name the user gave it.
    picker_offer& stages();
    picker_offer& commands();
    // The commands (only the enabled ones when enabled_only) without a header, valued by their index plus
    // one, each by its fixed name and " - " with the name the user gave it as it stands.
    picker_offer& command_numbers(bool enabled_only);
    // "Стадии", then every cyclogram stage by its fixed name, valued by its index.
    picker_offer& stage_numbers();

    struct part;

private:
    friend class picker_view;
    std::vector<part> parts;
};

// A picker's view of the channel list: what its offer takes, in the offer's order, and the entries the
// page shows for stored values the offer leaves out (set_chan_combo). It follows the list's changes as
// rows inserted, removed and changed, never as a reset.
class picker_view : public QAbstractListModel
{
    Q_OBJECT

public:
    picker_view(std::shared_ptr<channel_list> list, picker_offer offer, QObject* parent = nullptr);
    ~picker_view() override;

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;

    channel_list& list() const { return *source; }

    // The combo box whose current entry the view keeps: a signal it shows that the offer stops taking
    // stays, as the entry of a stored value the offer leaves out, until the page shows another value.
    void keep_current_of(QComboBox* combo);
    // The row of the value (no header, no stored value's entry); -1 when there is none.
    int find(int value) const;
    // Appends the entry of a stored value (one the user cannot pick unless selectable); removes every
    // such entry.
    void add_kept(QString const& text, int value, bool selectable = true);
    void drop_kept();
    bool is_kept(int row) const;
    // The values of the stored values' entries, in order.
    std::vector<int> kept_values() const;
    // The widest text of an entry the view measures for a box's width (those in the item convention),
    // in the font.
    double widest(QFont const& font);
    // The entries inserted or removed since the view was made, the stored values' entries aside.
    std::uint64_t structure_changes() const { return structural; }

private:
    struct ref;
    std::vector<ref> wanted() const;
    void apply(std::vector<ref> target);
    void remove_run(int first, int last);
    void on_removing(int first, int last);
    void on_removed(int first, int last);
    void on_inserted(int first, int last);
    void on_changed(int first, int last);
    bool takes(int part, int row) const;
    QFont const& weighted(bool bold) const;
    void fit_keeper(int first, int last);
    double width_of(int row, QFont const& font) const;

    std::shared_ptr<channel_list> source;
    picker_offer offer;
    // The entries in order: a part of the offer and the row in it (the list's row for a section, the
    // entry's index for the page's own), or an entry of a stored value.
    std::vector<ref> refs;
    struct kept_entry
    {
        QString text;
        int value;
        bool selectable;
    };
    std::vector<kept_entry> kept;
    QPointer<QComboBox> keeper;
    QFont normal;
    QFont bold;
    std::uint64_t structural = 0;
};

// The combo shows the device's channels as the offer takes them: it gets a view of its own (the one it
// had goes), its first entry current, and when it sizes itself by its entries the width of the widest.
// The list is the one of the page the combo stands on, which the device editor handed the page. Returns
// the view.
picker_view* offer_channels(QComboBox* combo, std::shared_ptr<channel_list> list, picker_offer offer);

// The least width at which the box shows the designation of its current entry whole, in its font: what
// comes before " - " (a channel's number and fixed name), or an entry without one whole, then "…" where
// the rest of the entry is cut.
int designation_width(QComboBox const* combo);

// The rules of the device's signals the list's rows hold as traits.
// A discrete input, or a current input that works as a discrete one.
bool is_discrete_valued(input const& in);
// A calculated channel whose value the operator sets by hand; kind1: chosen from its list.
bool is_hand_calc_input(calc_input const& calc);
bool is_calc_input_kind1(calc_input const& calc);

// The pickers' filters, each deciding from a row of the list.
namespace offers {
// Inputs that give on/off, and those that give a number.
bool discrete_valued(channel_list::row const& r);
bool analog_valued(channel_list::row const& r);
// Enabled external channels of a numeric type, and of a discrete one.
bool active_analog_extern(channel_list::row const& r);
bool active_discrete_extern(channel_list::row const& r);
// Enabled outputs of the PWM type, and of any other type.
bool active_pwm_output(channel_list::row const& r);
bool active_non_pwm_output(channel_list::row const& r);
// Calculated channels set by hand; ... chosen from their list.
bool hand_calc(channel_list::row const& r);
bool hand_calc_from_list(channel_list::row const& r);
// While the main window hides inactive channels (is_filter_disabled()), only active signals pass;
// otherwise every signal.
bool shown(channel_list::row const& r);
// Every signal of the section.
bool any(channel_list::row const& r);
} // namespace offers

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
