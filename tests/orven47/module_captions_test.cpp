// The board captions of the modification numbered by their slot: the number reads as the slot's
// channels are named, AI01.01 in slot 1 and AI10.01 in slot 10.

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/input_modules.hpp"
#include "orven47/model/modif.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// "AI10" of "ЕМ50.25 - 8 универсальных (AI10)": the text in the last brackets; empty when there are none.
std::wstring bracketed(std::wstring const& caption)
{
    std::size_t const open = caption.rfind(L'(');
    std::size_t const close = caption.rfind(L')');
    return open == std::wstring::npos || close < open ? std::wstring() : caption.substr(open + 1, close - open - 1);
}

// "AI10" of "AI10.01".
std::wstring module_part(std::wstring const& channel)
{
    return channel.substr(0, channel.find(L'.'));
}

// Puts each board of the table in turn into the slot (1-10) of a fresh device and checks that its
// caption names the module its channels carry.
template <class Definition, class Fit>
void expect_each_board_named_as_its_channels(unsigned slot, Fit fit)
{
    for (auto const* e = Definition::all().first; e != Definition::all().second; ++e) {
        if (e->value == Definition::none)
            continue;
        orven47 dev;
        modif m = dev.mod();
        fit(m, e->value);
        dev.set_mod(m);
        std::wstring const caption = modif::slot_caption(e->tag.caption, slot);
        input_module const& module = dev.inps()[slot - 1];
        // An output board makes no inputs: its channels are the calculated outputs of the slot.
        std::wstring const channel = module.size() > 0 ? module[0].name() : calc_input::name(slot - 1, 0);
        EXPECT_EQ(bracketed(caption), module_part(channel)) << caption;
    }
}

} // namespace

TEST(module_captions, the_slot_number_fills_its_place_in_two_digits_after_a_zero)
{
    struct
    {
        wchar_t const* caption;
        unsigned slot;
        wchar_t const* shown;
    } const cases[] = {
        {L"5 - 8 универсальных входов (AI0%1)", 1, L"5 - 8 универсальных входов (AI01)"},
        {L"ЕМ50.22 - 16 контактных (DI0%1)", 9, L"ЕМ50.22 - 16 контактных (DI09)"},
        {L"ЕМ50.25 - 8 универсальных (AI0%1)", 10, L"ЕМ50.25 - 8 универсальных (AI10)"},
        {L"V - 8 универсальных выходов (AO0%1)", 5, L"V - 8 универсальных выходов (AO05)"},
        // A place without the zero takes the number as it is, every place of the caption alike.
        {L"Слот %1", 7, L"Слот 7"},
        {L"%1: AI0%1, AI0%1", 10, L"10: AI10, AI10"},
        {L"0 - нет модуля", 10, L"0 - нет модуля"},
        {L"", 3, L""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(modif::slot_caption(c.caption, c.slot), c.shown) << c.slot;
}

TEST(module_captions, every_board_reads_as_its_channels_are_named_in_every_slot)
{
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        expect_each_board_named_as_its_channels<input_module_definition>(
            i + 1, [i](modif& m, input_module_definition::value_type code) { m.set_int_inps(i, code); });
    for (unsigned i = 0; i < modif::EXT_INP_MODULE_CNT; ++i)
        expect_each_board_named_as_its_channels<ext_input_module_definition>(
            modif::INT_INP_MODULE_CNT + i + 1,
            [i](modif& m, ext_input_module_definition::value_type code) { m.set_ext_inps(i, code); });
}
