#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFont;
class orven47;
class unit;

// The signals of one configuration as one list: a section header, then a row per signal, for the inputs,
// the discrete outputs, the calculated channels, the external channels, the regulators, the network
// parameters, the cyclogram stages and the commands. Every channel picker of the device's pages shows it
// through Qt's proxies (picker_model, a picker_section per section it offers) that take the sections and
// the signals the picker offers: a page made sets its pickers to their models and fills nothing, a change
// of the device reaches every picker at once, and the list is held once however many pickers show it.
// Whether inactive signals are hidden is the list's own state (hides_inactive), which the filters read.
//
// The list follows the device as it is told of changes (sync): a signal renamed, switched on or off or
// changed in what the pickers' filters look at is a changed row; a change of boards removes the rows of
// the signals gone, all of them first, and then inserts those of the new ones, so that no picker ever meets
// a row of a signal the device no longer has beside one it has now. Nothing else changes it.
class channel_list : public QAbstractListModel
{
    Q_OBJECT

public:
    enum section : std::uint8_t { inputs, outputs, calcs, externs, regulators, nets, stages, commands, section_count };

    // What the pickers' filters look at besides a signal's activity: a change of any is a changed row.
    enum trait : std::uint8_t {
        discrete_valued = 1,  // an input that gives on/off (a discrete input or a current input used so)
        pwm = 2,              // an output of the PWM type
        hand = 4,             // a calculated channel set by hand
        hand_from_list = 8,   // ... chosen from its list
        discrete_ext = 16,    // an external channel of a discrete type
        output_ext = 32,      // ... that is an output
        outer_loop = 64,      // the outer loop of a cascade pair, offered through the pair's first regulator
    };

    struct row
    {
        section kind;
        bool header;
        // The place of the signal in its section (module and index; the module is 0 where there are
        // none), and its global channel number.
        int module;
        int index;
        int number;
        // The fixed name ("AI01.01", "Команда с001") and the name the user gave it, as the device holds them.
        std::wstring name;
        std::wstring pos;
        bool active;
        bool logical;
        std::uint8_t traits;

        row(section kind, bool header, int module, int index, int number, std::wstring name, std::wstring pos,
            bool active, bool logical, std::uint8_t traits);

    private:
        friend class channel_list;
        // The text (channel_list::text), made when first asked: a list of a thousand signals is made for
        // a page whose pickers show a few sections of it. Null until then, and again when the row changes.
        mutable QString cached_text;
    };

    explicit channel_list(orven47 const& dev);
    ~channel_list() override;

    orven47 const& device() const { return dev; }
    // Inactive signals are hidden, as the main window had it at the last sync.
    bool hides_inactive() const { return hiding; }

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;

    row const& at(int r) const { return rows[static_cast<std::size_t>(r)]; }
    // A row's text: "   " + the fixed name and " - " with the user's name on one line where there is one;
    // a header's caption. Made at the first asking and kept until the row changes; the reference holds
    // until the list next changes.
    QString const& text(int r) const;
    // The rows of a section, its header first: [first_row, end_row).
    int first_row(section s) const { return starts[s]; }
    int end_row(section s) const { return starts[s + 1]; }

    // The rows brought in line with the device: all of them and whether inactive signals are hidden, or
    // the rows of the unit's section when the unit is a signal of the list (any other unit changes
    // nothing here). Rows that changed are told as
    // changed, signals gone as removed and new ones as inserted; the pickers' proxies then show them.
    void sync();
    void sync(unit const* changed);

    // The width of a row's text (bare: the fixed name alone) in the font, kept for the next asking.
    double text_width_of(int r, bool bare, QFont const& font);

    // How often rows were inserted, removed or the whole list reset since it was made: a page visit or a
    // refresh that changes nothing in the device adds nothing.
    std::uint64_t structure_changes() const { return structural; }

signals:
    // Whether inactive signals are hidden changed: every picker's filters look at the rows again.
    void filters_changed();

private:
    void sync_sections(unsigned mask);
    std::vector<row> make_rows(section s) const;
    void replace_section(section s, std::vector<row> fresh);

    orven47 const& dev;
    std::vector<row> rows;
    int starts[section_count + 1] = {};
    bool hiding = false;
    std::uint64_t structural = 0;
    // Widths of the rows' texts, and of their fixed names, in one font (NaN: not measured yet). The font
    // is compared as it is, not by its key: a picker asks for every row, and a key is a text made anew.
    std::optional<QFont> width_font;
    std::vector<double> widths;
    std::vector<double> bare_widths;
};
