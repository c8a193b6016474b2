/*
 * Keeps the channels of a device as one flat list of rows, in sections that each open with a
 * header, for pickers to share. The rows are a copy: sync makes the sections anew with make_rows,
 * and replace_section merges them in, so that listeners hear only of rows that went, came or
 * changed. starts holds the first row of each section and an end mark, and widths and bare_widths
 * run parallel to rows, so a change in the number of rows must reach all of them. Texts and widths
 * are worked out when first asked for and then kept.
 */
#include "orven47/editors/widgets/channel_list.hpp"

#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_roles.hpp"
#include "orven47/editors/widgets/text_width.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/logic/regulator.hpp"
#include "orven47/model/logic/stage.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/shared_flags.hpp"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

wchar_t const* const INDENT = L"   ";

// Indexed by the section's value, so the captions must stand in the order of the enum.
wchar_t const* const HEADERS[channel_list::section_count] = {
    L"Входы", L"Дискретные выходы", L"Аналоговые выходы", L"Внешние каналы",
    L"Регуляторы", L"Сетевые", L"Циклограмма", L"Команды",
};

channel_list::row header_row(channel_list::section s)
{
    // The -1s fill the places of module, index and number; data() answers PICKER_HEADER for a
    // header and does not give out its number.
    return {s, true, -1, -1, -1, HEADERS[s], {}, false, false, 0};
}

// A channel's text: the fixed name, and " - " with the user's name on one line where it has one.
QString channel_text(std::wstring const& name, std::wstring const& pos)
{
    std::wstring text = INDENT + name;
    if (!pos.empty())
        text += L" - " + name_lines_to_text(pos);
    return editor_to_qstr(text);
}

// A stage's or a command's text: the fixed name, and " - " with the user's name where it shows one.
QString numbered_text(std::wstring const& name, std::wstring const& pos)
{
    std::wstring text = INDENT + name;
    // The converted text is tested, not the stored one, so a name that converts to nothing leaves
    // no " - " behind the fixed name.
    std::wstring const caption = name_lines_to_text(pos);
    if (!caption.empty())
        text += L" - " + caption;
    return editor_to_qstr(text);
}

// Takes any unit with name() and is_enabled(). The user's name is passed apart, since the units
// give it by posit() or pos(), and regulators are listed without one.
template <class Unit>
channel_list::row signal_row(channel_list::section s, int module, int index, int number, Unit const& u,
                             std::wstring pos, bool logical, std::uint8_t traits)
{
    return {s, false, module, index, number, u.name(), std::move(pos), u.is_enabled(), logical, traits};
}

// The identity and order of a row within its section. The header comes first, since !header is
// false for it, then module, index and number decide: module 0, index 3 stands before module 1,
// index 0. A renamed or disabled signal keeps its key and counts as changed; one with another
// number counts as removed and inserted.
auto key(channel_list::row const& r)
{
    return std::make_tuple(!r.header, r.module, r.index, r.number);
}

// Meant for two rows of one section with equal keys, so kind, module, index and number are not
// compared. A new field that pickers show or filter by has to be added here, or its changes go
// untold.
bool same_look(channel_list::row const& a, channel_list::row const& b)
{
    return a.name == b.name && a.pos == b.pos && a.active == b.active && a.logical == b.logical && a.traits == b.traits;
}

// NaN is unequal even to itself, so test for it with std::isnan, not with ==.
double const UNMEASURED = std::numeric_limits<double>::quiet_NaN();

} // namespace

channel_list::row::row(section kind_, bool header_, int module_, int index_, int number_, std::wstring name_,
                       std::wstring pos_, bool active_, bool logical_, std::uint8_t traits_)
    : kind(kind_)
    , header(header_)
    , module(module_)
    , index(index_)
    , number(number_)
    , name(std::move(name_))
    , pos(std::move(pos_))
    , active(active_)
    , logical(logical_)
    , traits(traits_)
{
}

channel_list::channel_list(orven47 const& device)
    : dev(device)
    , hiding(is_filter_disabled())
{
    // Each start is noted before the section's rows are added: with 17 rows in the first section
    // the second starts at 17. The entry past the last section marks the end of all rows, and an
    // empty section still has its header.
    for (int s = 0; s < section_count; ++s) {
        starts[s] = static_cast<int>(rows.size());
        std::vector<row> made = make_rows(static_cast<section>(s));
        rows.insert(rows.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }
    starts[section_count] = static_cast<int>(rows.size());
    widths.assign(rows.size(), UNMEASURED);
    bare_widths.assign(rows.size(), UNMEASURED);
}

channel_list::~channel_list() = default;

int channel_list::rowCount(QModelIndex const& parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant channel_list::data(QModelIndex const& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(rows.size()))
        return {};
    row const& r = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row());
    case Qt::UserRole:
        return r.header ? PICKER_HEADER : r.number;
    default:
        return {};
    }
}

// The reference points into rows, so it holds only until rows are next inserted, removed or
// replaced. A null text means that it has not been made yet.
QString const& channel_list::text(int r) const
{
    row const& asked = at(r);
    if (asked.cached_text.isNull()) {
        if (asked.header)
            asked.cached_text = editor_to_qstr(HEADERS[asked.kind]);
        else if (asked.kind == stages || asked.kind == commands)
            asked.cached_text = numbered_text(asked.name, asked.pos);
        else
            asked.cached_text = channel_text(asked.name, asked.pos);
    }
    return asked.cached_text;
}

Qt::ItemFlags channel_list::flags(QModelIndex const& index) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(rows.size()))
        return Qt::NoItemFlags;
    // Without ItemIsEnabled a view shows the header but does not let the user pick it.
    return at(index.row()).header ? Qt::ItemIsSelectable : Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Reads the section from the device and leaves the list itself alone. The rows must come out in
// the order of key(), header first, as the loops over rising modules and indexes make them:
// replace_section searches and merges by that order.
std::vector<channel_list::row> channel_list::make_rows(section s) const
{
    std::vector<row> made;
    made.push_back(header_row(s));
    switch (s) {
    case inputs: {
        input_modules const& modules = dev.inps();
        for (unsigned m = 0; m < modules.size(); ++m)
            for (unsigned i = 0; i < modules[m].size(); ++i) {
                input const& in = modules[m][i];
                bool const discrete = is_discrete_valued(in);
                made.push_back(signal_row(s, static_cast<int>(m), static_cast<int>(i), channel(in).number(), in,
                                          in.posit(), discrete, discrete ? discrete_valued : 0));
            }
        break;
    }
    case outputs: {
        output_modules const& modules = dev.outs();
        for (unsigned m = 0; m < modules.size(); ++m)
            for (unsigned i = 0; i < modules[m].size(); ++i) {
                output const& out = modules[m][i];
                int const number = channel::as_out(static_cast<int>(m), static_cast<int>(i)).number();
                made.push_back(signal_row(s, static_cast<int>(m), static_cast<int>(i), number, out, out.posit(), true,
                                          out.type() == out_type_definition::pwm ? pwm : 0));
            }
        break;
    }
    case calcs: {
        calc_modules const& modules = dev.calcs();
        for (unsigned m = 0; m < modules.size(); ++m)
            for (unsigned i = 0; i < modules[m].size(); ++i) {
                calc_input const& calc = modules[m][i];
                int const number = channel::as_calc(static_cast<int>(m), static_cast<int>(i)).number();
                // The traits are bits, so one row may carry both.
                std::uint8_t const kind = (is_hand_calc_input(calc) ? hand : 0) | (is_calc_input_kind1(calc) ? hand_from_list : 0);
                made.push_back(signal_row(s, static_cast<int>(m), static_cast<int>(i), number, calc, calc.posit(), false, kind));
            }
        break;
    }
    case externs: {
        extern_chans const& chans = dev.exts();
        for (std::size_t i = 0; i < chans.size(); ++i) {
            extern_chan const& ext = chans[i];
            int const number = channel::as_extrn(static_cast<int>(i)).number();
            std::uint8_t const kind = (ext.is_dsc() ? discrete_ext : 0) | (ext.is_out() ? output_ext : 0);
            // Sections without modules give 0 as the module, so that the index alone orders their
            // rows.
            made.push_back(signal_row(s, 0, static_cast<int>(i), number, ext, ext.pos(), ext.is_dsc(), kind));
        }
        break;
    }
    case regulators: {
        regulator_list const& regs = dev.regs();
        for (unsigned i = 0; i < regs.size(); ++i) {
            regulator const& reg = regs[i];
            // The outer loop of a cascade pair is configured through the pair's first regulator.
            bool const outer = regs.is_cascade_partner(i);
            made.push_back(signal_row(s, 0, static_cast<int>(i), channel::as_reg(static_cast<int>(i)).number(), reg, {},
                                      true, outer ? outer_loop : 0));
        }
        break;
    }
    case nets:
        // Nets are listed by their fixed count, not read from the device, and each counts as
        // active and logical.
        for (int i = 0; i < channel::MAX_NETS; ++i)
            made.push_back({s, false, 0, i, channel::as_net(i).number(), channel::net_name(i), {}, true, true, 0});
        break;
    case stages: {
        cyclogram const& list = dev.cycle();
        for (unsigned i = 0; i < list.size(); ++i)
            made.push_back(signal_row(s, 0, static_cast<int>(i), channel::as_stage(static_cast<int>(i)).number(), list[i],
                                      list[i].pos(), true, 0));
        break;
    }
    case commands: {
        ::commands const& list = dev.cmds();
        for (unsigned i = 0; i < list.size(); ++i)
            made.push_back(signal_row(s, 0, static_cast<int>(i), channel::as_command(static_cast<int>(i)).number(),
                                      list[i], list[i].pos(), true, 0));
        break;
    }
    default:
        break;
    }
    return made;
}

void channel_list::sync()
{
    // One bit for each section: with 8 sections the mask is 255. The rows are brought up to date
    // before filters_changed goes out, so a listener that filters anew meets the current ones.
    sync_sections((1u << section_count) - 1);
    if (hiding != is_filter_disabled()) {
        // Noted before the signal, so a listener that calls sync() in turn does not set it off
        // again.
        hiding = is_filter_disabled();
        emit filters_changed();
    }
}

// Makes the whole section of the changed unit anew; the merge then finds which rows differ. A null
// pointer or a unit of another class matches no branch and changes nothing. The filter flag is
// looked at only by sync() without arguments.
void channel_list::sync(unit const* changed)
{
    if (dynamic_cast<input const*>(changed))
        sync_sections(1u << inputs);
    else if (dynamic_cast<output const*>(changed))
        sync_sections(1u << outputs);
    else if (dynamic_cast<calc_input const*>(changed))
        sync_sections(1u << calcs);
    else if (dynamic_cast<extern_chan const*>(changed))
        sync_sections(1u << externs);
    else if (dynamic_cast<regulator const*>(changed))
        sync_sections(1u << regulators);
    else if (dynamic_cast<stage const*>(changed))
        sync_sections(1u << stages);
    else if (dynamic_cast<command const*>(changed))
        sync_sections(1u << commands);
}

void channel_list::sync_sections(unsigned mask)
{
    for (int s = 0; s < section_count; ++s)
        if (mask & (1u << s))
            replace_section(static_cast<section>(s), make_rows(static_cast<section>(s)));
}

// Merges in two passes, removals first. With the header, A, B and C in rows 10 to 13 and a fresh
// header, A, a renamed C and a new D, row 12 (B) is removed, C is then told as changed in row 12,
// and D is inserted as row 13.
void channel_list::replace_section(section s, std::vector<row> fresh)
{
    // The section's own start stays; the later ones move, the end mark included. This has to
    // happen before endRemoveRows or endInsertRows, when listeners may read the list again.
    auto const shift_after = [&](int by) {
        for (int k = s + 1; k <= section_count; ++k)
            starts[k] += by;
    };
    // The rows of signals gone leave first, each run of them at once: a picker that hears of the new rows
    // meets none of them. Both the rows and the fresh ones are in the order of their keys.
    auto const by_key = [](row const& a, row const& b) { return key(a) < key(b); };
    auto const stays = [&](int r) {
        return std::binary_search(fresh.begin(), fresh.end(), rows[static_cast<std::size_t>(r)], by_key);
    };
    // From the end upwards, so a removal does not move the rows still to be looked at. The header
    // is among the fresh rows too and so stays.
    for (int last = end_row(s) - 1; last >= first_row(s); --last) {
        if (stays(last))
            continue;
        int first = last;
        while (first > first_row(s) && !stays(first - 1))
            --first;
        beginRemoveRows(QModelIndex(), first, last);
        // erase takes an end that is one past the run, hence last + 1, while beginRemoveRows takes
        // the last row itself.
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        widths.erase(widths.begin() + first, widths.begin() + last + 1);
        bare_widths.erase(bare_widths.begin() + first, bare_widths.begin() + last + 1);
        shift_after(-(last - first + 1));
        endRemoveRows();
        // Counts the runs removed or inserted; rows that only changed do not raise it.
        ++structural;
        last = first;
    }
    // Then every fresh row in turn: one the list has is compared with it, the new ones are inserted in
    // place, each run of them at once.
    int at = first_row(s);
    // After the first pass each row left in the section has its match among the fresh ones, so the
    // row at "at" either matches fresh[next] or comes after it.
    std::size_t next = 0;
    int changed_first = -1;
    int changed_last = -1;
    auto const tell_changed = [&] {
        if (changed_first >= 0)
            emit dataChanged(index(changed_first), index(changed_last));
        changed_first = changed_last = -1;
    };
    auto const is_new = [&](std::size_t f) { return at >= end_row(s) || by_key(fresh[f], rows[static_cast<std::size_t>(at)]); };
    while (next < fresh.size()) {
        if (is_new(next)) {
            // The pending changes are told before the insertion, while the listeners' row numbers
            // are still those of the list.
            tell_changed();
            // "at" stands still while the run grows: all its rows go in before the same old row,
            // or at the section's end.
            std::size_t end = next + 1;
            while (end < fresh.size() && is_new(end))
                ++end;
            int const count = static_cast<int>(end - next);
            beginInsertRows(QModelIndex(), at, at + count - 1);
            rows.insert(rows.begin() + at, std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(next)),
                        std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(end)));
            widths.insert(widths.begin() + at, static_cast<std::size_t>(count), UNMEASURED);
            bare_widths.insert(bare_widths.begin() + at, static_cast<std::size_t>(count), UNMEASURED);
            shift_after(count);
            endInsertRows();
            ++structural;
            at += count;
            next = end;
            continue;
        }
        row& now = rows[static_cast<std::size_t>(at)];
        // A header's caption is fixed, so it is passed over.
        if (!now.header && !same_look(now, fresh[next])) {
            // The fresh row comes without a text: the old one is of the row as it was.
            now = std::move(fresh[next]);
            widths[static_cast<std::size_t>(at)] = UNMEASURED;
            bare_widths[static_cast<std::size_t>(at)] = UNMEASURED;
            // Neighbouring changes go out as one signal: changes in rows 4, 5 and 8 give one for 4
            // to 5 and one for 8.
            if (changed_first < 0)
                changed_first = at;
            else if (changed_last + 1 != at) {
                tell_changed();
                changed_first = at;
            }
            changed_last = at;
        }
        ++at;
        ++next;
    }
    // The last run has no later row to set it off.
    tell_changed();
}

// Measures a row once for each kind of text: bare is the fixed name alone, else the whole text
// with indent and user's name. The widths are kept for one font only, so asking in turns with two
// fonts measures anew each time.
double channel_list::text_width_of(int r, bool bare, QFont const& font)
{
    if (!width_font || !(*width_font == font)) {
        width_font = font;
        std::fill(widths.begin(), widths.end(), UNMEASURED);
        std::fill(bare_widths.begin(), bare_widths.end(), UNMEASURED);
    }
    // A reference into the chosen vector, so the width measured below is kept there; text() may
    // fill the row's text but does not touch the widths.
    double& kept = (bare ? bare_widths : widths)[static_cast<std::size_t>(r)];
    if (std::isnan(kept)) {
        row const& measured = at(r);
        kept = text_width(font, bare ? editor_to_qstr(measured.name) : text(r));
    }
    return kept;
}
