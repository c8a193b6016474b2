// Verification against a controller that holds every field a record holds: what a write leaves there
// matches, and one held field changed on the controller's side (written there from a changed copy of
// the configuration) makes the verification name the unit that differs.
#include "support/memory_protocol.hpp"
#include "support/varied_config.hpp"
#include "support/verify_failure.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"

#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The first enabled input of a kind.
template <class Kind>
Kind& first_enabled(orven47& dev)
{
    for (unsigned m = 0; m < dev.inps().size(); ++m)
        for (unsigned i = 0; i < dev.inps()[m].size(); ++i)
            if (auto* in = dynamic_cast<Kind*>(&dev.inps()[m][i]); in && in->is_enabled())
                return *in;
    throw std::logic_error("no such input");
}

// The first enabled output that f accepts.
output& first_output(orven47& dev, std::function<bool(output const&)> const& f)
{
    for (unsigned m = 0; m < dev.outs().size(); ++m)
        for (unsigned i = 0; i < dev.outs()[m].size(); ++i)
            if (dev.outs()[m][i].is_enabled() && f(dev.outs()[m][i]))
                return dev.outs()[m][i];
    throw std::logic_error("no such output");
}

// The first enabled calculated channel of a source.
calc_input& first_calc(orven47& dev, calc_type_definition::value_type type)
{
    for (unsigned m = 0; m < dev.calcs().size(); ++m)
        for (unsigned i = 0; i < dev.calcs()[m].size(); ++i)
            if (dev.calcs()[m][i].is_enabled() && dev.calcs()[m][i].type() == type)
                return dev.calcs()[m][i];
    throw std::logic_error("no such calculated channel");
}

// A field of one kind of unit changed on the controller's side: change makes it on a copy of the
// configuration, which is then written into the controller. named is what the verification names
// ("Регулятор 1" of "Регулятор 1 не совпадает"; for an element, its scheme's name and ": " before the
// element's); for a unit that fails with no text, failing is the caption of the unit that failed.
struct held_field
{
    char const* what;
    std::function<void(orven47&)> change;
    std::function<std::wstring(orven47&)> named;
    std::wstring failing = {};
};

std::vector<held_field> const HELD = {
    {"general settings: the backlight delay",
     [](orven47& d) {
         general g = d.gen();
         g.set_light_delay(g.light_delay() + 1);
         d.set_gen(g);
     },
     nullptr, L"Общие настройки"},
    {"network settings: the synchronisation period",
     [](orven47& d) {
         network_settings n = d.net();
         n.set_time_sync(n.time_sync() + 5); // the record keeps it in steps of 5
         d.set_net(n);
     },
     nullptr, L"Настройки связи"},
    {"analog input: the filter",
     [](orven47& d) {
         analog_input& in = first_enabled<analog_input>(d);
         in.set_filter(in.filter() + 1);
     },
     [](orven47& d) { return first_enabled<analog_input>(d).name(); }},
    {"discrete input: normally closed",
     [](orven47& d) {
         discrete_input& in = first_enabled<discrete_input>(d);
         in.set_nz(!in.is_nz());
     },
     [](orven47& d) { return first_enabled<discrete_input>(d).name(); }},
    {"output: the memory-block flag",
     [](orven47& d) {
         output& o = first_output(d, [](output const&) { return true; });
         o.set_memblock(!o.is_memblock());
     },
     [](orven47& d) { return first_output(d, [](output const&) { return true; }).name(); }},
    {"output: its formula",
     [](orven47& d) {
         auto const with_formula = [](output const& o) { return !o.is_algo(0) && !o.fml(0).empty(); };
         output& o = first_output(d, with_formula);
         out_formula f = o.fml(0);
         f.set_type(f.type() == formula_type_definition::a ? formula_type_definition::b : formula_type_definition::a);
         o.set_fml(0, f);
     },
     [](orven47& d) {
         return first_output(d, [](output const& o) { return !o.is_algo(0) && !o.fml(0).empty(); }).name();
     }},
    {"calculated channel set by hand: the precision",
     [](orven47& d) {
         calc_input& c = first_calc(d, calc_type_definition::hand);
         c.set_precision(c.precision() == precision_definition::p1 ? precision_definition::p0_1 : precision_definition::p1);
     },
     [](orven47& d) { return first_calc(d, calc_type_definition::hand).name(); }},
    {"calculated channel set by hand: the title of an item in use",
     [](orven47& d) {
         calc_input& c = first_calc(d, calc_type_definition::hand);
         calc_const k = c.c_const();
         k[0].title = L"другой";
         c.set_const(k);
     },
     [](orven47& d) { return first_calc(d, calc_type_definition::hand).name(); }},
    {"calculated channel on a time program: a point in use",
     [](orven47& d) {
         calc_input& c = first_calc(d, calc_type_definition::task);
         calc_task t = c.task();
         t[0].value = t[0].value.rounded() + 1.0f;
         c.set_task(t);
     },
     [](orven47& d) { return first_calc(d, calc_type_definition::task).name(); }},
    {"analog external channel: the scale",
     [](orven47& d) {
         extern_chan& e = d.exts()[0];
         scale sc = e.sc();
         sc.high = sc.high.rounded() + 1.0f;
         e.set_sc(sc);
     },
     [](orven47& d) { return d.exts()[0].name(); }},
    {"discrete external channel: inverted",
     [](orven47& d) {
         d.exts()[1].set_inv(!d.exts()[1].is_inv());
     },
     [](orven47& d) { return d.exts()[1].name(); }},
    {"external device: the poll period",
     [](orven47& d) {
         d.ext_devs()[0].set_period(d.ext_devs()[0].period() + 100);
     },
     [](orven47& d) { return d.ext_devs()[0].name(); }},
    {"trend: the period",
     [](orven47& d) {
         trend& t = d.trends()[0];
         t.set_period(t.period() == trend_period_definition::s2 ? trend_period_definition::s30 : trend_period_definition::s2);
     },
     [](orven47& d) { return d.trends()[0].name(); }},
    {"trend group: the offset",
     [](orven47& d) {
         trend_group& g = d.ifaces().trends()[0];
         g.set_offset(g.offset() + 5); // the record keeps it in steps of 5
     },
     [](orven47& d) { return d.ifaces().trends()[0].name(); }},
    {"bar group: the orientation",
     [](orven47& d) {
         bar_group& g = d.ifaces().bars()[0];
         g.set_orientation(g.orientation() == bar_orientation_definition::vert8 ? bar_orientation_definition::vert6
                                                                                : bar_orientation_definition::vert8);
     },
     [](orven47& d) { return d.ifaces().bars()[0].name(); }},
    {"alarm group: large",
     [](orven47& d) {
         analog_group& g = d.ifaces().analogs()[0];
         g.set_large(!g.is_large());
     },
     [](orven47& d) { return d.ifaces().analogs()[0].name(); }},
    {"state screen: a title",
     [](orven47& d) {
         d.ifaces().states()[0].set_tpos(0, L"Другой");
     },
     [](orven47& d) { return d.ifaces().states()[0].name(); }},
    {"trend groups: the count",
     [](orven47& d) {
         trend_ifaces& groups = d.ifaces().trends();
         groups.resize(groups.size() - 1);
     },
     [](orven47& d) { return d.ifaces().trends()[d.ifaces().trends().size() - 1].name(); }},
    {"table: a value",
     [](orven47& d) {
         d.tables()[0].set_value(0, d.tables()[0].value(0) + 1.0f);
     },
     [](orven47& d) { return d.tables()[0].default_caption(); }},
    {"command: the delay",
     [](orven47& d) {
         d.cmds()[0].set_delay(d.cmds()[0].delay() + 0.5f);
     },
     [](orven47& d) { return d.cmds()[0].name(); }},
    {"stage: the confirmation",
     [](orven47& d) {
         d.cycle()[0].set_confirm_enab(!d.cycle()[0].is_confirm_enab());
     },
     [](orven47& d) { return d.cycle()[0].name(); }},
    {"stage: a point in use",
     [](orven47& d) {
         stage& s = d.cycle()[5]; // its first point a timed one
         s[0].time.second = (s[0].time.second + 1) % 60;
     },
     [](orven47& d) { return d.cycle()[5].name(); }},
    {"regulator: saving the set point",
     [](orven47& d) {
         d.regs()[6].set_save_task(!d.regs()[6].is_save_task());
     },
     [](orven47&) { return regulator::name(6); }},
    {"regulator: the save flag of a cascade's external loop",
     [](orven47& d) {
         d.regs()[1].set_save_task(!d.regs()[1].is_save_task());
     },
     [](orven47&) { return regulator::name(0) + L" внешний контур"; }},
    {"accounting: an item",
     [](orven47& d) {
         d.stat()[0].chan = channel(d.stat()[0].chan.number() + 1);
     },
     [](orven47&) { return std::wstring(L"Параметр"); }},
    {"network parameters: a channel",
     [](orven47& d) {
         d.nets()[0].set_value(d.nets()[0].value() + 1);
     },
     [](orven47& d) { return d.nets()[0].name(); }},
    {"upper-level channels: a channel",
     [](orven47& d) {
         d.ups()[0].set_chan(d.ups()[0].value() + 1);
     },
     [](orven47& d) { return d.ups()[0].name(); }},
    {"rights: users log on",
     [](orven47& d) {
         d.rigs().enabled = !d.rigs().enabled;
     },
     [](orven47& d) { return d.rigs().name(); }},
    {"rights: a password",
     [](orven47& d) {
         d.rigs().rig[0].pass[0] = static_cast<unsigned char>(d.rigs().rig[0].pass[0] ^ 1);
     },
     [](orven47& d) { return d.rigs().rig[0].name(); }},
    {"scheme: an element's place",
     [](orven47& d) {
         d.mschs()[0].element(0).left += 1;
     },
     [](orven47& d) { return d.mschs()[0].name() + L": "; }},
};

bool starts_with(std::wstring const& text, std::wstring const& start)
{
    return text.compare(0, start.size(), start) == 0;
}

TEST(verification, names_the_unit_whose_held_field_the_controller_holds_otherwise)
{
    orven47 dev = varied_config(0);
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    EXPECT_NO_THROW(dev.verify(p));
    // The rows write changed copies; a copy unchanged leaves the same bytes each time (a copy of the
    // tables writes all thirty), so a row whose bytes differ changed a field the records hold.
    orven47(dev).write(p);
    std::vector<unsigned char> const written = p.memory;
    orven47(dev).write(p);
    ASSERT_TRUE(p.memory == written);
    EXPECT_NO_THROW(dev.verify(p));

    for (held_field const& row : HELD) {
        SCOPED_TRACE(row.what);
        orven47 other = dev;
        row.change(other);
        other.write(p);
        if (p.memory == written) {
            ADD_FAILURE() << "the change is not one the records hold";
            continue;
        }
        verify_failure const failure(dev, p);
        if (!row.named) {
            EXPECT_EQ(failure.text, L"");
            EXPECT_EQ(failure.unit_name, row.failing);
        } else if (std::wstring const named = row.named(dev); named.back() != L' ') {
            EXPECT_EQ(failure.text, named + L" не совпадает");
        } else {
            // A scheme's element is named after its scheme.
            std::wstring const ending = L" не совпадает";
            EXPECT_TRUE(starts_with(failure.text, named) && failure.text.size() > named.size() + ending.size()
                        && failure.text.compare(failure.text.size() - ending.size(), ending.size(), ending) == 0)
                << unicode_utf16_to_utf8(failure.text);
        }
        p.memory = written;
    }
    EXPECT_NO_THROW(dev.verify(p));
}

} // namespace

namespace {

// What a record keeps past the points in use (a stage's, a hand value's list, a time program's) the
// controller never runs, no page shows and no file keeps: a controller holding something else there
// still verifies.
TEST(verification, the_slots_past_the_points_in_use_take_no_part)
{
    orven47 dev = varied_config(0);
    memory_protocol p(dev.raw_mod());
    orven47(dev).write(p);
    std::vector<unsigned char> const written = p.memory;

    orven47 other = dev;
    stage& s = other.cycle()[5];
    ASSERT_LT(s.size(), stage::MAX_POINTS);
    s[stage::MAX_POINTS - 1].command_num = (s[stage::MAX_POINTS - 1].command_num + 1) % 200;
    s[stage::MAX_POINTS - 1].time.second = (s[stage::MAX_POINTS - 1].time.second + 1) % 60;
    for (auto type : {calc_type_definition::hand, calc_type_definition::task}) {
        calc_input& c = first_calc(other, type);
        calc_const k = c.c_const();
        ASSERT_LT(k.size(), calc_const::MAX_POINTS);
        k[calc_const::MAX_POINTS - 1].title = L"другой";
        c.set_const(k);
        calc_task t = c.task();
        ASSERT_LT(t.size(), calc_task::MAX_POINTS);
        t[calc_task::MAX_POINTS - 1].value = t[calc_task::MAX_POINTS - 1].value.rounded() + 1.0f;
        c.set_task(t);
    }
    other.write(p);
    ASSERT_TRUE(p.memory != written);
    EXPECT_NO_THROW(dev.verify(p));
}

} // namespace
