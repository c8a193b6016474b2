/*
 * Builds a picker's contents as an ordered vector of parts, through chained calls that each return
 * the same object. Calls append and never reorder, and picker_model makes one source model per
 * part, so call order is display order. Filters are only stored here, not run. What section_part
 * does not take as an argument is set on made.back() straight after the push.
 */
#include "orven47/editors/widgets/picker_offer.hpp"

#include "orven47/editors/widgets/picker_roles.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/channels/out_algo.hpp"

#include "uishared/conversions.hpp"

#include <utility>

namespace {

wchar_t const* const INDENT = L"   ";

// Leaves the header on, values by channel number and the text as channel; a null filter stays null
// and takes every signal.
picker_offer::part section_part(channel_list::section s, int base, bool name_only, row_filter accepts)
{
    picker_offer::part p;
    p.is_section = true;
    p.section = s;
    p.base = base;
    p.name_only = name_only;
    p.accepts = std::move(accepts);
    return p;
}

// Unmarked, so it gets no active role or font; picker_model leaves a PICKER_HEADER row disabled
// and never finds it by value.
picker_offer::part::own own_header(wchar_t const* caption)
{
    return {editor_to_qstr(caption), PICKER_HEADER, false, false, false};
}

bool active(channel_list const&, channel_list::row const& r)
{
    return r.active;
}

} // namespace

picker_offer& picker_offer::entry(QString const& text, int value)
{
    // Neighbouring entries share one part: entry, entry, inputs, entry gives three parts. The
    // empty test must come first, as back() needs an element.
    if (made.empty() || made.back().is_section)
        made.emplace_back();
    made.back().owns.push_back({text, value, false, false, false});
    return *this;
}

picker_offer& picker_offer::item(std::wstring const& text, int value, bool is_active, bool logical)
{
    if (made.empty() || made.back().is_section)
        made.emplace_back();
    made.back().owns.push_back({editor_to_qstr(INDENT + text), value, true, is_active, logical});
    return *this;
}

picker_offer& picker_offer::inputs(int base, bool name_only, row_filter filter)
{
    made.push_back(section_part(channel_list::inputs, base, name_only, std::move(filter)));
    return *this;
}

// A filter given replaces the enabled test rather than adding to it: disabled outputs then pass
// unless the filter checks r.active itself.
picker_offer& picker_offer::douts(int base, bool name_only, row_filter filter)
{
    // Unlike the other sections, no filter means the enabled outputs only.
    made.push_back(section_part(channel_list::outputs, base, name_only, filter ? std::move(filter) : active));
    return *this;
}

picker_offer& picker_offer::aouts(int base, bool name_only, row_filter filter)
{
    made.push_back(section_part(channel_list::calcs, base, name_only, std::move(filter)));
    return *this;
}

picker_offer& picker_offer::externs(int base, bool name_only, bool with_header, row_filter filter)
{
    made.push_back(section_part(channel_list::externs, base, name_only, std::move(filter)));
    made.back().with_header = with_header;
    return *this;
}

picker_offer& picker_offer::regulators(int base, bool only_active, row_filter filter)
{
    made.push_back(section_part(channel_list::regulators, base, false,
                                [only_active, filter = std::move(filter)](channel_list const& list,
                                                                          channel_list::row const& r) {
                                    // The outer loop of a cascade pair is configured through the pair's first
                                    // regulator, whether that one is active or not.
                                    if ((only_active && !r.active) || (r.traits & channel_list::outer_loop))
                                        return false;
                                    // Runs only for rows the tests above let through; an empty
                                    // filter must not be called, as std::function would throw.
                                    return !filter || filter(list, r);
                                }));
    return *this;
}

picker_offer& picker_offer::nets()
{
    // Valued as the number plus one whatever the page's base.
    made.push_back(section_part(channel_list::nets, 1, false, {}));
    return *this;
}

picker_offer& picker_offer::algoblocks(out_algo const& algo)
{
    // Not a section, so an entry or item added right after joins this run. The caption is there
    // even when the algorithm has no blocks.
    part blocks;
    blocks.owns.push_back(own_header(L"Алгоблоки"));
    for (unsigned i = 0; i < algo.size(); ++i)
        blocks.owns.push_back({editor_to_qstr(INDENT + out_algo::block_name(i, algo.size())),
                               channel::as_alg(static_cast<int>(i)).number() + 1, true, true, true});
    made.push_back(std::move(blocks));
    return *this;
}

picker_offer& picker_offer::stages()
{
    made.push_back(section_part(channel_list::stages, 0, false, active));
    return *this;
}

picker_offer& picker_offer::commands()
{
    made.push_back(section_part(channel_list::commands, 0, false, active));
    return *this;
}

picker_offer& picker_offer::command_numbers(bool enabled_only)
{
    made.push_back(section_part(channel_list::commands, 1, false,
                                [enabled_only](channel_list const&, channel_list::row const& r) {
                                    return r.active || !enabled_only;
                                }));
    made.back().with_header = false;
    // The value is now index plus base 1: the command at index 0 has value 1. It is no channel
    // number, so picker_model takes a kept entry's name from the list's row instead.
    made.back().by_index = true;
    made.back().text = part::text_kind::name_and_pos;
    return *this;
}

picker_offer& picker_offer::stage_numbers()
{
    // The caption is a part of its own, so the section's header is turned off below, or there
    // would be two.
    part head;
    head.owns.push_back(own_header(L"Стадии"));
    made.push_back(std::move(head));
    // With base 0 and by_index, the third stage has value 2; the empty filter lets disabled stages
    // in, unlike stages().
    made.push_back(section_part(channel_list::stages, 0, false, {}));
    made.back().with_header = false;
    made.back().by_index = true;
    made.back().text = part::text_kind::name;
    return *this;
}
