#pragma once

#include "orven47/editors/widgets/channel_list.hpp"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class out_algo;

// Which signals of a section a picker offers, decided from the list's row and the list's own state
// (whether it hides inactive signals): never from the device, which a board change may have changed
// before the list has heard of it.
using row_filter = std::function<bool(channel_list const& list, channel_list::row const& r)>;

// What one picker offers, in order: entries of the page's own and sections of the channel list, each
// section through its filter. A channel's entry is its fixed name, " - " and its name on one line; with
// name_only a channel that has a name shows its bare fixed name, unindented.
class picker_offer
{
public:
    // A run of entries of the page's own, or a section of the list.
    struct part
    {
        // An entry of the page's own.
        struct own
        {
            QString text;
            int value;
            // In the item convention: the active and logical roles and a font; else the text and value alone.
            bool marked;
            bool active;
            bool logical;
        };

        std::vector<own> owns;
        bool is_section = false;
        channel_list::section section = channel_list::inputs;
        bool with_header = true;
        int base = 0;
        bool name_only = false;
        // Valued by the signal's index in its section, plus the base, rather than by its channel number.
        bool by_index = false;
        // How a signal's entry reads: its fixed name and its name on one line (or, with name_only, the
        // fixed name alone); its fixed name and its name as it stands; its fixed name alone.
        enum class text_kind { channel, name_and_pos, name } text = text_kind::channel;
        // Null: every signal of the section.
        row_filter accepts;
    };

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

    // The parts in the order the picker shows them.
    std::vector<part> const& parts() const { return made; }

private:
    std::vector<part> made;
};
