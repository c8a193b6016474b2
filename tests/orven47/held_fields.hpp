#pragma once

// What of a configuration the controller's records hold, for the tests that write a configuration and
// read it back or verify a controller against it: the fields no record holds for any unit of a kind,
// the fields particular units do not hold for what each of them is, and what a read makes anew.
// Rules name fields by their paths in a saved configuration (support/tree_diff.hpp).

#include "support/tree_diff.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/orven47.hpp"

#include <initializer_list>
#include <map>
#include <set>
#include <string>

// The fields no controller record holds, by key (the path of the field in a saved configuration, the
// places in lists left out): for every unit of the kind.
inline std::set<std::wstring> const NOT_HELD = {
    // How the program reaches the controller: the program's, not the controller's.
    L"exchange",
    // Comments, descriptions and names of files: configuration files only.
    L"inputs.module.input.comment",
    L"outputs.module.output.comment",
    L"calcs.calc_module.aoutput.comment",
    L"extern_chans.extern_chan.comment",
    L"commands.command.comment",
    L"cycle.stage.comment",
    L"regulators.regulator.comment",
    L"ext_devs.extern_device.comment",
    L"tables.table.caption",
    L"tables.table.descr",
    L"msch_list.msch.bg_image_name",
    // The library pictures' names, which the items' pictures are named by: a record holds a picture's
    // place in the library.
    L"msch_list.images.image.name",
    L"msch_list.msch.element.banner_items.banner_items.items.ipath",
    L"msch_list.msch.element.button_states.button_states.items.ipath",
    L"msch_list.msch.element.image_states.image_states.items.ipath",
    L"msch_list.msch.element.image_states.image_states.items.ipath2",
    L"msch_faces.msch_face.element.banner_items.banner_items.items.ipath",
    L"msch_faces.msch_face.element.button_states.button_states.items.ipath",
    L"msch_faces.msch_face.element.image_states.image_states.items.ipath",
    L"msch_faces.msch_face.element.image_states.image_states.items.ipath2",
    // How the scheme editor shows a scheme or window: its grid, its magnet, its frames, its lock.
    L"msch_list.msch.show_borders",
    L"msch_list.msch.off_x",
    L"msch_list.msch.off_y",
    L"msch_list.msch.is_grid",
    L"msch_list.msch.is_magnete",
    L"msch_list.msch.step_x",
    L"msch_list.msch.step_y",
    L"msch_list.msch.grid_color",
    L"msch_list.msch.grid_style",
    L"msch_list.msch.locked",
    L"msch_faces.msch_face.show_borders",
    L"msch_faces.msch_face.off_x",
    L"msch_faces.msch_face.off_y",
    L"msch_faces.msch_face.is_grid",
    L"msch_faces.msch_face.is_magnete",
    L"msch_faces.msch_face.step_x",
    L"msch_faces.msch_face.step_y",
    L"msch_faces.msch_face.grid_color",
    L"msch_faces.msch_face.grid_style",
    L"msch_faces.msch_face.locked",
    // A channel's accounting kind: the accounting list ("stat") is what the controller keeps.
    L"inputs.module.input.stat",
    L"calcs.calc_module.aoutput.stat",
    L"extern_chans.extern_chan.stat",
    // General settings no page shows and no record has a place for.
    L"general.key_sound_off",
    L"general.blocks",
    L"general.blocks_confirm",
    L"general.real_measure",
    L"general.double_msch",
    // Of the bus interfaces the record keeps the protocol, speed, parity and stop bits (the device
    // address is the net number of the protocol), of the master also the byte order and, with
    // Ethernet, the controller's own address; the rest is how a computer would reach them.
    L"general.bus_params.avail_types",
    L"general.bus_params.portname",
    L"general.bus_params.timeout",
    L"general.bus_params.ethernet_timeout",
    L"general.bus_params.serial",
    L"general.bus_params.path",
    L"general.bus_params.use_tcp",
    L"general.net_params.avail_types",
    L"general.net_params.portname",
    L"general.net_params.timeout",
    L"general.net_params.ethernet_timeout",
    L"general.net_params.serial",
    L"general.net_params.path",
    L"general.net_params.use_tcp",
    L"general.net_params.byteorder",
    L"general.net_params.tcp_host",
    L"general.net_params.is_tcp_avail",
    L"general.bus_params.is_tcp_avail",
    // Twelve pens or eight is the panel editor's choice: the controller gets all twelve.
    L"ifaces.trends.group.is12",
    // A discrete side works with its input's position, unit, flags and comment, which the record
    // holds as the input's.
    L"inputs.module.input.dsc.pos",
    L"inputs.module.input.dsc.meas",
    L"inputs.module.input.dsc.enabled",
    L"inputs.module.input.dsc.arch",
    L"inputs.module.input.dsc.alarm",
    L"inputs.module.input.dsc.comment",
    // The record of a regulator has no room for the level limit of СА-4.
    L"regulators.regulator.curr_params.alg14_coeff.lev_lim",
    // How many of its five actions a command uses: the record holds all five.
    L"commands.command.action_cnt",
};

// The path of item i of a list of count items named name under prefix.
inline std::wstring item_path(std::wstring const& prefix, wchar_t const* name, std::size_t i, std::size_t count)
{
    std::wstring path = prefix + L"." + name;
    if (count > 1)
        path += L"[" + std::to_wstring(i) + L"]";
    return path;
}

// Fields of particular units that take no part in a comparison, by their units' paths, and fields of
// every unit of a kind by their keys.
class field_rules
{
public:
    explicit field_rules(std::set<std::wstring> keys = {})
        : m_keys(std::move(keys))
    {
    }

    bool operator()(std::wstring const& path) const
    {
        if (m_keys.count(key_of(path)))
            return true;
        // A unit's fields are named relative to its path.
        for (std::size_t dot = path.find(L'.'); dot != std::wstring::npos; dot = path.find(L'.', dot + 1)) {
            auto const fields = m_fields.find(path.substr(0, dot));
            if (fields != m_fields.end() && fields->second.count(key_of(path.substr(dot + 1))))
                return true;
        }
        auto const whole = m_fields.find(path);
        return whole != m_fields.end() && whole->second.count(L"");
    }

protected:
    // The unit at path does not take part with these fields (relative keys; "" for the unit as a whole).
    void add(std::wstring const& path, std::initializer_list<wchar_t const*> fields)
    {
        for (wchar_t const* f : fields)
            m_fields[path].insert(f);
    }

    // How many tables are in use is no part of the controller's: a read takes all thirty.
    void tables(orven47 const& dev)
    {
        for (unsigned t = dev.tables().count(); t < table_list::MAX_TABLES; ++t)
            add(item_path(L"tables", L"table", t, table_list::MAX_TABLES), {L""});
    }

    // A read makes the elements of a scheme anew, with what their records hold: an element's fields
    // its record does not hold are those of a new element of the kind, or what the record holds there.
    void element(std::wstring const& path, msch_element const& el, orven47 const& dev)
    {
        using k = msch_element_definition;
        // Only an icon's record keeps a picture, in two bits, where the sensor picture reads back as a
        // pump. Another kind keeps whatever picture it was left with (the property grid gives the
        // sensor to an element whose channel it picks, unless that is a discrete output or a
        // regulator).
        if (el.type != k::icon || el.icon == msch_icon_definition::value_type::sensor)
            add(path, {L"icon"});
        msch_value_items const& items = el.value_items();
        bool const numbers = items.type == msch_list_type_definition::number;
        bool const names = items.type == msch_list_type_definition::names;
        switch (el.type.value()) {
        case k::value: {
            // A value keeps its digits, and a read gives it the width of 30 it has always given (a new
            // element has 70); a list of names or a hand channel's list of points sizes it instead.
            add(path, {L"width"});
            calc_input const* calc = channel(el.channel).calc(dev);
            if (names || (calc && calc->c_const().list_only()))
                add(path, {L"digits"});
            if (!numbers)
                add(path, {L"value_items.value_items.numbers"});
            if (!names)
                add(path, {L"value_items.value_items.names"});
            else
                for (std::size_t i = items.names_in_use(); i < msch_value_items::MAX_NAMES; ++i)
                    for (wchar_t const* part : {L"name", L"value"})
                        add(item_path(path + L".value_items.value_items.names", part, i, msch_value_items::MAX_NAMES), {L""});
            break;
        }
        case k::control:
            add(path, {L"width"});
            break;
        case k::cvalue:
            if (!numbers)
                add(path, {L"value_items.value_items.numbers"});
            add(path, {L"value_items.value_items.names"});
            break;
        case k::cbar:
            add(path, {L"value_items.value_items.names"});
            break;
        case k::radio:
            add(path, {L"value_items.value_items.numbers"});
            break;
        // The record holds the first item's bits, the pens, the states' colours where these kinds'
        // own fields lie, and a read gives them these.
        case k::banner:
            add(path, {L"color", L"bgcolor", L"transparent", L"font_size", L"status", L"limits"});
            break;
        case k::trend:
            add(path, {L"channel"});
            break;
        case k::button:
        case k::command:
            add(path, {L"color", L"bgcolor"});
            break;
        case k::icon:
            if (el.icon == msch_icon_definition::value_type::fan)
                add(path, {L"color", L"bgcolor"});
            break;
        default:
            break;
        }
    }

    template <class Scheme>
    void schemes(std::size_t count, wchar_t const* list, wchar_t const* name, Scheme const& scheme, orven47 const& dev)
    {
        for (std::size_t s = 0; s < count; ++s) {
            msch const& sc = scheme(s);
            std::wstring const path = item_path(list, name, s, count);
            for (std::size_t e = 0; e < sc.element_count(); ++e)
                element(item_path(path, L"element", e, sc.element_count()), sc.element(e), dev);
        }
    }

    void schemes(orven47 const& dev)
    {
        schemes(
            dev.mschs().size(), L"msch_list", L"msch", [&dev](std::size_t s) -> msch const& { return dev.mschs()[s]; },
            dev);
        schemes(
            dev.msch_faces().size(), L"msch_faces", L"msch_face",
            [&dev](std::size_t s) -> msch const& { return dev.msch_faces()[s]; }, dev);
    }

private:
    std::set<std::wstring> m_keys;
    std::map<std::wstring, std::set<std::wstring>> m_fields;
};

// What a read into the configuration written does not keep, though the controller does not hold it:
// how many tables are in use, which only a test sets below thirty.
class made_anew : public field_rules
{
public:
    explicit made_anew(orven47 const& dev) { tables(dev); }
};

// What a configuration's units do not hold for what each of them is: fields of another type, kind,
// mode or scheme, which share their place in the record with the fields of this one or have none.
class not_held : public field_rules
{
public:
    explicit not_held(orven47 const& dev)
        : field_rules(NOT_HELD)
    {
        inputs(dev);
        outputs(dev);
        calcs(dev);
        externals(dev);
        trends(dev);
        commands(dev);
        stages(dev);
        regulators(dev);
        tables(dev);
        schemes(dev);
    }

private:

    void inputs(orven47 const& dev)
    {
        // A current input that works as a discrete one has its side's texts where its scale and first
        // set points lie, and its side's delays, self-disconnection and contact flag where its own
        // and its out-of-scale reaction lie.
        for (unsigned m = 0; m < dev.inps().size(); ++m)
            for (unsigned i = 0; i < dev.inps()[m].size(); ++i) {
                auto const* in = dynamic_cast<analog_input const*>(&dev.inps()[m][i]);
                if (in && in->works_as_discrete())
                    add(item_path(item_path(L"inputs", L"module", m, dev.inps().size()), L"input", i, dev.inps()[m].size()),
                        {L"scale", L"limits.LL.value", L"limits.L.value", L"limits.LT.value", L"del_on", L"del_off",
                         L"self", L"sc_lim_out"});
            }
    }

    void outputs(orven47 const& dev)
    {
        // Only a discrete-regulation output has a switch-off program.
        for (unsigned m = 0; m < dev.outs().size(); ++m)
            for (unsigned i = 0; i < dev.outs()[m].size(); ++i)
                if (dev.outs()[m][i].type() != out_type_definition::discrete)
                    add(item_path(item_path(L"outputs", L"module", m, dev.outs().size()), L"output", i, dev.outs()[m].size()),
                        {L"formula2"});
    }

    void calcs(orven47 const& dev)
    {
        using t = calc_type_definition;
        for (unsigned m = 0; m < dev.calcs().size(); ++m)
            for (unsigned i = 0; i < dev.calcs()[m].size(); ++i) {
                calc_input const& in = dev.calcs()[m][i];
                std::wstring const path =
                    item_path(item_path(L"calcs", L"calc_module", m, dev.calcs().size()), L"aoutput", i, dev.calcs()[m].size());
                // Each kind of calculated channel keeps its own settings where the others keep theirs.
                if (in.type() != t::fml)
                    add(path, {L"formula", L"sc_out"});
                if (in.type() == t::task)
                    add(path, {L"precision"});
                if (in.type() != t::hand)
                    add(path, {L"c_const"});
                if (in.type() != t::task)
                    add(path, {L"task"});
                // One range, of the output kind.
                add(path, {in.out_type() == calc_out_type_definition::volt ? L"curr_calibr" : L"volt_calibr"});
            }
    }

    void externals(orven47 const& dev)
    {
        for (unsigned e = 0; e < dev.exts().size(); ++e) {
            extern_chan const& ch = dev.exts()[e];
            std::wstring const path = item_path(L"extern_chans", L"extern_chan", e, dev.exts().size());
            // A discrete channel's texts lie where an analog one's scale and first set points do.
            if (ch.is_dsc())
                add(path, {L"scale", L"limits.LL.value", L"limits.L.value", L"limits.LT.value"});
            else
                add(path, {L"limit", L"limit_val", L"on_text", L"off_text", L"dsc_butt"});
        }
    }

    void trends(orven47 const& dev)
    {
        // A trend not in use has no channel; the trends beyond the count the controller runs, nothing.
        unsigned const active = static_cast<unsigned>(dev.trends().count().value());
        for (unsigned t = 0; t < trend_list::MAX_TRENDS; ++t) {
            std::wstring const path = item_path(L"trends", L"trend", t, trend_list::MAX_TRENDS);
            if (t >= active)
                add(path, {L""});
            else if (!dev.trends()[t].is_enabled())
                add(path, {L"chan"});
        }
    }

    void commands(orven47 const& dev)
    {
        using ev = cmd_event_type_definition;
        using cont = cmd_detail_cont_definition;
        for (unsigned c = 0; c < dev.cmds().size(); ++c) {
            command const& cmd = dev.cmds()[c];
            std::wstring const path = item_path(L"commands", L"command", c, dev.cmds().size());
            // A discrete cause channel's own event takes the place of the first set point.
            add(path, {cmd.is_dsc() ? L"limits.LL.enabled" : L"chan_on"});
            // The record holds all five actions, the file those in use; a read uses all five.
            for (unsigned k = 0; k < command::MAX_ACTIONS; ++k) {
                std::wstring const action = item_path(path, L"action", k, command::MAX_ACTIONS);
                if (k >= cmd.acts().size()) {
                    add(action, {L""});
                    continue;
                }
                // What an action's event type does not carry.
                command::action const& a = cmd.acts()[k];
                ev::value_type const type = a.event_type.value();
                if (type != ev::input)
                    add(action, {L"inp_type", L"inp_lim"});
                if (type != ev::output)
                    add(action, {L"out_type"});
                if (type != ev::screen)
                    add(action, {L"scr_type"});
                if (type != ev::cycle)
                    add(action, {L"cycl_type"});
                if (type != ev::reg)
                    add(action, {L"reg_type", L"reg_mode", L"reg_loop", L"reg_coeff"});
                if (type == ev::none)
                    add(action, {L"ev_num"});
                if (type != ev::input && type != ev::reg)
                    add(action, {L"ev_value", L"value_source"});
                bool const reg_value = type == ev::reg
                    && (a.reg_type == cont::set_clap || a.reg_type == cont::set_task || a.reg_type == cont::set_coeff);
                if (type != ev::input && !reg_value)
                    add(action, {L"value_chan"});
                if (type != ev::reg || a.reg_type != cont::set_ptask)
                    add(action, {L"reg_prog_chan"});
                if (type != ev::reg || a.reg_type != cont::set_group)
                    add(action, {L"gr_coeff"});
            }
        }
    }

    void stages(orven47 const& dev)
    {
        using point = event_point_type_definition;
        for (unsigned s = 0; s < dev.cycle().size(); ++s) {
            stage const& st = dev.cycle()[s];
            std::wstring const path = item_path(L"cycle", L"stage", s, dev.cycle().size());
            // An unlimited stage runs for no length and no number of times.
            if (st.is_infinite())
                add(path, {L"step_count", L"duration"});
            // A time point keeps its time, an event point its output.
            for (unsigned p = 0; p < st.size(); ++p) {
                std::wstring const at = item_path(path, L"point", p, st.size());
                if (st[p].type != point::time)
                    add(at, {L"time"});
                if (st[p].type != point::event)
                    add(at, {L"out_num"});
            }
        }
    }

    void regulators(orven47 const& dev)
    {
        using sch = schema_type_definition;
        using out = regulator_out_type_definition;
        for (unsigned r = 0; r < regulator_list::MAX_REGULATORS; ++r) {
            regulator const& reg = dev.regs()[r];
            std::wstring const path = item_path(L"regulators", L"regulator", r, regulator_list::MAX_REGULATORS);
            // One place holds the setpoint source of the loop's scheme.
            if (reg.schema() != sch::ratio)
                add(path, {L"ratio_chan"});
            if (reg.schema() != sch::indirect)
                add(path, {L"ratio_ref_chan", L"ratio_dir_chan"});
            if (reg.schema() == sch::ratio || reg.schema() == sch::indirect)
                add(path, {L"task_chan"});
            // One byte drives a valve loop's opening output or the other loops' output.
            if (reg.out_type() == out::rim)
                add(path, {L"curr_params.out", L"pwm_params.out"});
            else
                add(path, {L"pwm_params.out1"});
            // СА-4 keeps its coefficients where the other special algorithms keep theirs.
            if (reg.alg() == regulator_alg_definition::sa4)
                add(path, {L"curr_params.alg_coeff"});
            else
                add(path, {L"curr_params.alg14_coeff"});
        }
    }
};

