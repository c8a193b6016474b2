/*
 * Works out what exchanging a device's boards would cost: the channels that vanish, those that
 * fall back to fresh settings, and the units that refer to vanished ones. channel_uses() walks the
 * units and gathers their references through use_list, which brings the two ways of storing a
 * channel to one form. boards_loss() builds the new boards for the slots that differ, sorts the
 * channels of those slots by what stays, then looks for the users of what does not. added_loss()
 * takes one such result from another. The device is read and left as it is.
 */
#include "orven47/model/board_change.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace {

using kind = msch_element_definition;
using imd = input_module_definition;

// Collects the references in the order of validation; each kind of field gives its channel in the
// form the field keeps it.
class use_list
{
public:
    explicit use_list(std::vector<channel_use>& uses)
        : m_uses(uses)
    {
    }

    // Numbers that make no valid channel are dropped here, so callers hand over fields unchecked.
    // A channel named twice is entered twice. The entry points at its owner, so the device must
    // outlive the collected uses.
    void plain(unit const& owner, long long number)
    {
        channel const ch(static_cast<int>(number));
        if (ch.is_valid())
            m_uses.push_back({ch, &owner});
    }
    // A field keeping the number + 1, 0 for none.
    void plus_one(unit const& owner, unsigned field)
    {
        // Field 8 names channel 7. Zero is sorted out first, as it would otherwise turn into -1.
        if (field != 0)
            plain(owner, static_cast<long long>(field) - 1);
    }

private:
    // Borrowed: the vector must outlive this collector.
    std::vector<channel_use>& m_uses;
};

void inputs_and_calcs(orven47 const& dev, use_list& uses)
{
    for (unsigned m = 0; m < dev.inps().size(); ++m) {
        input_module const& module = dev.inps()[m];
        for (unsigned i = 0; i < module.size(); ++i) {
            auto const* in = dynamic_cast<analog_input const*>(&module[i]);
            // The cast gives null for a discrete input. An analog one counts while it is enabled,
            // works as analog and has its analog output switched on; a channel left in the field
            // otherwise is no reference.
            if (in && !in->works_as_discrete() && in->is_enabled() && in->is_aout())
                uses.plus_one(*in, in->analog_out_chan());
        }
    }
    for (unsigned m = 0; m < dev.calcs().size(); ++m) {
        calc_module const& module = dev.calcs()[m];
        for (unsigned i = 0; i < module.size(); ++i) {
            calc_input const& calc = module[i];
            if (!calc.is_enabled())
                continue;
            // The type decides which fields are live: a formula names its channels by plain
            // number, a task its start and stop by number plus one.
            if (calc.type() == calc_type_definition::fml)
                for (channel const& ch : calc.formula().channels())
                    uses.plain(calc, ch.number());
            if (calc.type() == calc_type_definition::task) {
                uses.plus_one(calc, calc.task().start());
                uses.plus_one(calc, calc.task().stop());
            }
        }
    }
}

void outputs(orven47 const& dev, use_list& uses)
{
    for (unsigned m = 0; m < dev.outs().size(); ++m) {
        output_module const& module = dev.outs()[m];
        for (unsigned i = 0; i < module.size(); ++i) {
            // The buzzer's field holds the number plus one, so output channel 12 is the buzzer's
            // duplicate when sound_chan() is 13.
            output const& out = module[i];
            // The output that duplicates the buzzer, and a virtual button, run no program of theirs.
            if (!out.is_enabled() || out.is_virt_butt()
                || dev.gen().sound_chan() == static_cast<unsigned>(channel(out).number() + 1))
                continue;
            for (unsigned p = 0; p < out.programs(); ++p) {
                // A program is held in one of two forms. An algorithm names channels in both
                // operands of its blocks; a formula has a column for each channel, so the column's
                // index is itself the channel number and a nonzero `selected` in row 0 marks it as
                // used.
                if (out.is_algo(p)) {
                    out_algo const& a = out.alg(p);
                    for (unsigned b = 0; b < a.size(); ++b)
                        for (out_algo::operand const* op : {&a[b].in1, &a[b].in2})
                            uses.plus_one(out, op->code);
                } else {
                    out_formula const& f = out.fml(p);
                    for (unsigned c = 0; c < f.size(); ++c)
                        if (f.get_chan(0, c).selected != 0)
                            uses.plain(out, c);
                }
            }
        }
    }
}

void interface_groups(orven47 const& dev, use_list& uses)
{
    for (unsigned i = 0; i < dev.trends().size(); ++i) {
        trend const& t = dev.trends()[i];
        if (t.is_enabled())
            uses.plain(t, t.chan());
    }
    // Bars and states need no test of their own, since an empty cell holds 0 and plus_one() passes
    // over it. An analog cell may hold a channel while hidden, and then it does not count.
    iface_groups const& groups = dev.ifaces();
    for (unsigned g = 0; g < groups.bars().size(); ++g) {
        bar_group const& bars = groups.bars()[g];
        for (unsigned k = 0; k < bars.size(); ++k)
            uses.plus_one(bars, bars[k]);
    }
    for (unsigned g = 0; g < groups.analogs().size(); ++g) {
        analog_group const& cells = groups.analogs()[g];
        for (unsigned i = 0; i < cells.size(); ++i)
            if (cells.is_shown(i))
                uses.plus_one(cells, cells[i]);
    }
    for (unsigned g = 0; g < groups.states().size(); ++g) {
        state_group const& states = groups.states()[g];
        for (unsigned i = 0; i < states.size(); ++i)
            uses.plus_one(states, states[i]);
    }
}

void scheme_elements(msch const& scheme, use_list& uses)
{
    for (std::size_t i = 0; i < scheme.element_count(); ++i) {
        msch_element const& e = scheme.element(i);
        // For trends, move buttons and mnemonic buttons the element's channel is a reference just
        // when it is a control channel; for the other elements it counts whenever it is valid.
        bool const own_channel = e.type != kind::trend && !e.is_move_button() && !e.is_mnemo_button();
        if (own_channel || channel(e.channel).is_control())
            uses.plain(scheme, e.channel);
        // `edit_chan` is read for these types alone; what the field holds in another type is
        // ignored.
        switch (e.type.value()) {
        case kind::value:
        case kind::cvalue:
        case kind::button:
        case kind::cbar:
        case kind::radio:
            uses.plain(scheme, e.edit_chan.number());
            break;
        default:
            break;
        }
        if (e.type == kind::button && e.is_mnemo_button() && e.is_ref_num)
            uses.plain(scheme, e.ref_chan.number());
        if (e.type == kind::value || e.type == kind::time)
            uses.plain(scheme, e.hide_elems.number());
        if (e.type == kind::trend)
            for (msch_trend_chan const& pen : e.trend().chans)
                uses.plain(scheme, static_cast<int>(pen.chan));
    }
}

void commands_of(orven47 const& dev, use_list& uses)
{
    using event = cmd_event_type_definition;
    using inp = cmd_detail_inp_definition;
    for (unsigned n = 0; n < dev.cmds().size(); ++n) {
        command const& c = dev.cmds()[n];
        if (!c.is_enabled())
            continue;
        if (c.cause_type() == cmd_cause_type_definition::chanon || c.cause_type() == cmd_cause_type_definition::chanoff)
            uses.plain(c, c.cs_chan());
        // All five actions: the controller runs them all.
        for (unsigned i = 0; i < command::MAX_ACTIONS; ++i) {
            command::action const& a = c.acts()[i];
            // The target counts for every input action. The channel a value comes from counts on
            // top of it, but just for the limit and set value actions whose source is a channel.
            if (a.event_type == event::input) {
                uses.plain(c, a.ev_num);
                if ((a.inp_type == inp::limval || a.inp_type == inp::setval)
                    && a.value_source == cmd_value_source_definition::chan)
                    uses.plain(c, a.value_chan);
            } else if (a.event_type == event::reg && a.reg_type == cmd_detail_cont_definition::set_ptask) {
                uses.plain(c, a.reg_prog_chan);
            }
        }
    }
}

void regulators(orven47 const& dev, use_list& uses)
{
    using sch = schema_type_definition;
    using out = regulator_out_type_definition;
    regulator_list const& regs = dev.regs();
    for (unsigned n = 0; n < regs.size(); ++n) {
        regulator const& r = regs[n];
        bool const ext_loop = regs.is_ext_loop(n);
        // An external loop is looked at even when it is not enabled itself. It stands right behind
        // its cascade, so is_ext_loop() must be false for the first regulator or n - 1 would wrap.
        if (!r.is_enabled() && !ext_loop)
            continue;
        // The external loop of a cascade is reported as its cascade's.
        unit const& owner = ext_loop ? regs[n - 1] : r;
        bool const ext_var = channel(static_cast<int>(r.chan()) - 1).is_ext();
        uses.plus_one(owner, r.chan());
        uses.plus_one(owner, r.hand_chan());
        if (r.schema() == sch::prog)
            uses.plain(r, r.task_chan());
        if (r.schema() == sch::ratio)
            uses.plain(r, r.ratio_chan());
        if (r.schema() == sch::ratio || r.schema() == sch::indirect)
            uses.plus_one(r, r.ratio_hand_chan());
        if (r.schema() == sch::indirect) {
            uses.plain(r, r.ratio_dir_chan());
            uses.plain(r, r.ratio_ref_chan());
        }
        // What follows concerns the regulator's own outputs and limits, which are not collected
        // for an external loop or for a regulator whose variable is an external channel.
        if (ext_loop || ext_var)
            continue;
        // Other output types have a single output channel; `rim` has two, with a position and a
        // stop channel beside them.
        if (r.out_type() != out::rim) {
            uses.plus_one(r, r.out());
            continue;
        }
        for (unsigned field : {r.out1(), r.out2(), r.pos_chan(), r.stop_chan()})
            uses.plus_one(r, field);
        // The limits count as a pair: with lim1 at 5 and lim2 at 0 neither is a reference.
        if (r.lim1() != 0 && r.lim2() != 0) {
            uses.plus_one(r, r.lim1());
            uses.plus_one(r, r.lim2());
        }
    }
}

// Serves the network and UPS parameters alike: a list fits when its items are units whose value()
// holds a channel number plus one.
template <class Params>
void parameters(Params const& list, use_list& uses)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        uses.plus_one(list[i], list[i].value());
}

// A slot's board as the modification has it, on a fresh slot: the inputs a new board brings.
input_module fresh_slot(unsigned slot, modif const& m)
{
    input_module module;
    module.set_num(slot);
    // External slots are numbered on from the internal ones: if there were 4 internal slots, slot
    // 6 would be external board 2.
    if (slot < modif::INT_INP_MODULE_CNT)
        module.set_int_type(m.int_inps(slot));
    else
        module.set_ext_type(m.ext_inps(slot - modif::INT_INP_MODULE_CNT));
    return module;
}

// Goes by the board codes alone; how the inputs are set plays no part.
bool board_differs(unsigned slot, modif const& a, modif const& b)
{
    if (slot < modif::INT_INP_MODULE_CNT)
        return a.int_inps(slot) != b.int_inps(slot);
    unsigned const ext = slot - modif::INT_INP_MODULE_CNT;
    return a.ext_inps(ext) != b.ext_inps(ext);
}

// Both codes carry analog outputs, so exchanging one for the other costs none of them.
bool is_output_board(modif::int_code code)
{
    return code == imd::output || code == imd::ex_output;
}

// The device beside the boards that would replace its own: what stays of its channels.
class replacement
{
public:
    // Builds a fresh module just for the slots whose board differs; an empty entry is how
    // changes() and keeps() recognise a slot that stays. `to` is held by reference and must
    // outlive this object.
    replacement(orven47 const& dev, modif const& to)
        : m_to(to)
    {
        for (unsigned slot = 0; slot < input_modules::MODULE_COUNT; ++slot)
            if (board_differs(slot, dev.mod(), to))
                m_fresh[slot] = fresh_slot(slot, to);
    }

    bool changes(unsigned slot) const { return m_fresh[slot].has_value(); }
    bool changes_any() const
    {
        return std::any_of(m_fresh.begin(), m_fresh.end(), [](auto const& fresh) { return fresh.has_value(); });
    }

    // Whether a channel that exists as named on the device does so on the new boards too.
    bool keeps(channel ch) const
    {
        if (ch.is_input()) {
            channel::position const pos = ch.inp_pos();
            auto const& fresh = m_fresh[static_cast<unsigned>(pos.module)];
            if (!fresh)
                return true;
            // Input 5 is lost on a board with four inputs.
            if (static_cast<unsigned>(pos.index) >= fresh->size())
                return false;
            // The same place is not enough: an analog input stays only if the new board has an
            // analog input there, and a discrete one likewise.
            input const& in = (*fresh)[static_cast<unsigned>(pos.index)];
            return ch.is_ai() ? dynamic_cast<analog_input const*>(&in) != nullptr
                              : dynamic_cast<discrete_input const*>(&in) != nullptr;
        }
        if (ch.is_ao()) {
            // Calculation modules below FIRST_FREE_MODULE belong to the internal slot of the same
            // number, so that number indexes the boards too. The modules from there on depend on
            // no board. The range test must come first, as it guards both lookups behind it.
            auto const slot = static_cast<unsigned>(ch.calc_pos().module);
            return slot >= calc_module::FIRST_FREE_MODULE || !changes(slot) || is_output_board(m_to.int_inps(slot));
        }
        // The remaining kinds of channel do not hang on the boards.
        return true;
    }

    // Puts a channel of a changed slot where it belongs: gone when the new boards lack it and it is
    // set or used, reset when they have it and it is set.
    void sort(channel ch, bool set, std::set<int> const& used, board_loss& loss) const
    {
        // Two cases leave no trace: a channel that stays with untouched settings, and one that
        // vanishes without being set or used.
        if (keeps(ch)) {
            if (set)
                loss.reset.push_back(ch);
        } else if (set || used.count(ch.number()) != 0) {
            loss.gone.push_back(ch);
        }
    }

private:
    modif const& m_to;
    std::array<std::optional<input_module>, input_modules::MODULE_COUNT> m_fresh;
};

} // namespace

std::vector<channel_use> channel_uses(orven47 const& dev)
{
    // The order of the calls below is the order of the result, and boards_loss() lists the users
    // in that same order.
    std::vector<channel_use> found;
    use_list uses(found);
    uses.plus_one(dev.gen(), dev.gen().ack_chan());
    inputs_and_calcs(dev, uses);
    outputs(dev, uses);
    interface_groups(dev, uses);
    for (msch const& scheme : dev.mschs())
        scheme_elements(scheme, uses);
    for (msch const& face : dev.msch_faces())
        scheme_elements(face, uses);
    commands_of(dev, uses);
    regulators(dev, uses);
    parameters(dev.nets(), uses);
    parameters(dev.ups(), uses);
    for (unsigned b = 0; b < dev.stat().count(); ++b)
        uses.plain(dev.stat(), dev.stat()[b].chan.number());
    return found;
}

board_loss boards_loss(orven47 const& dev, modif const& to)
{
    replacement const change(dev, to);
    // The same boards lose nothing: no reference need be looked at.
    if (!change.changes_any())
        return {};
    std::vector<channel_use> const uses = channel_uses(dev);
    // Numbers alone, for the quick lookup sort() makes for each vanishing channel; who uses it is
    // settled further down.
    std::set<int> used;
    for (channel_use const& use : uses)
        used.insert(use.ch.number());

    board_loss loss;
    for (unsigned slot = 0; slot < input_modules::MODULE_COUNT; ++slot) {
        if (!change.changes(slot))
            continue;
        input_module const& now = dev.inps()[slot];
        // The measure of "set" is a fresh slot with the present board, not the new one: an input
        // that differs from it has been changed from its initial state, whatever board comes next.
        input_module const new_as_now = fresh_slot(slot, dev.mod());
        for (unsigned i = 0; i < now.size(); ++i)
            change.sort(channel(now[i]), !(now[i] == new_as_now[i]), used, loss);
    }
    for (unsigned slot = 0; slot < calc_module::FIRST_FREE_MODULE; ++slot) {
        // Matters just where an output board gives way to something else. Going from `output` to
        // `ex_output` changes the slot but is passed over here.
        if (!change.changes(slot) || !is_output_board(dev.mod().int_inps(slot)) || is_output_board(to.int_inps(slot)))
            continue;
        calc_module const& now = dev.calcs()[slot];
        calc_module fresh;
        fresh.set_num(slot);
        // Refitted to the present board, so that the comparison below shows the settings made on
        // it and not the difference between boards.
        fresh.refit(dev.mod().int_inps(slot));
        for (unsigned i = 0; i < now.size(); ++i)
            change.sort(channel(now[i]), !(now[i] == fresh[i]), used, loss);
    }

    // A reference to a channel the device lacks already is not blamed on the change. A unit with
    // several lost references is listed once, at the place of its first.
    for (channel_use const& use : uses)
        if (use.ch.exists_as_named(dev) && !change.keeps(use.ch)
            && std::find(loss.users.begin(), loss.users.end(), use.owner) == loss.users.end())
            loss.users.push_back(use.owner);
    return loss;
}

// Both losses are reckoned from the device as it stands, so `after` is the complete set of boards
// and not a step on from `before`.
board_loss added_loss(orven47 const& dev, modif const& before, modif const& after)
{
    board_loss const already = boards_loss(dev, before);
    board_loss added = boards_loss(dev, after);
    // Takes out the items found in `known` and keeps the order of the rest. Users are compared by
    // pointer, which works because both results point into the same device.
    auto const drop_known = [](auto& list, auto const& known) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](auto const& item) {
                                      return std::find(known.begin(), known.end(), item) != known.end();
                                  }),
                   list.end());
    };
    // A channel that `before` merely resets and `after` removes stays in the list, since losing it
    // is news.
    drop_known(added.gone, already.gone);
    // What is reset already, or gone already, is reset no more by the second change.
    drop_known(added.reset, already.reset);
    drop_known(added.reset, already.gone);
    drop_known(added.users, already.users);
    // For example, with 3 reset and 8 gone already, a second change that resets 3, 8 and 9 adds
    // just 9.
    return added;
}
