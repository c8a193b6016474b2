// Places of units in the device: every unit a validation record may name has one, and a place leads to
// whatever unit stands there now, after the unit found there first was replaced.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/unit_path.hpp"
#include "support/full_config.hpp"
#include "support/test_device.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <set>

namespace {

using imd = input_module_definition;

TEST(unit_path, each_unit_of_the_device_has_a_place_of_its_own_that_leads_back_to_it)
{
    orven47 const dev = full_config();
    unit const* const units[] = {
        &dev, &dev.mod(), &dev.gen(), &dev.net(), &dev.inps(), &dev.inps()[9], &dev.inps()[0][0], &dev.inps()[1][3],
        &dev.outs(), &dev.outs()[19], &dev.outs()[2][7], &dev.calcs()[4][7], &dev.exts()[127], &dev.trends(),
        &dev.trends()[71], &dev.ifaces(), &dev.ifaces().trends()[0], &dev.ifaces().bars()[1],
        &dev.ifaces().analogs()[2], &dev.ifaces().states()[3], &dev.mschs(), &dev.mschs()[7], &dev.msch_faces()[79],
        &dev.cmds()[199], &dev.cycle()[39], &dev.regs()[7], &dev.nets()[127], &dev.ups()[254], &dev.rigs(),
        &dev.rigs().rig[5], &dev.stat(), &dev.tables()[29], &dev.ext_devs(), &dev.ext_devs()[63],
    };
    std::set<unit_path> places;
    for (unit const* u : units) {
        SCOPED_TRACE(u->name());
        std::optional<unit_path> const place = path_of(dev, u);
        ASSERT_TRUE(place);
        EXPECT_EQ(unit_at(dev, *place), u);
        EXPECT_TRUE(places.insert(*place).second) << "two units share a place";
    }
    EXPECT_TRUE(path_of(dev, &dev)->empty());

    // Every record of a validation names a unit with a place.
    validator v(dev);
    dev.validate(v);
    ASSERT_FALSE(v.empty());
    for (validator::record const& r : v) {
        std::optional<unit_path> const place = path_of(dev, r.source());
        ASSERT_TRUE(place) << r.source()->name();
        EXPECT_EQ(unit_at(dev, *place), r.source());
    }
}

TEST(unit_path, units_the_device_does_not_hold_have_no_place)
{
    orven47 const dev;
    orven47 const other;
    analog_input const loose;
    EXPECT_FALSE(path_of(dev, nullptr));
    EXPECT_FALSE(path_of(dev, &loose));
    EXPECT_FALSE(path_of(dev, &other.regs()[0]));
    EXPECT_FALSE(path_of(dev, &other));
    EXPECT_EQ(unit_at(dev, {3, 20}), nullptr) << "past the output modules";
    EXPECT_EQ(unit_at(dev, {19}), nullptr) << "past the members";
    EXPECT_EQ(unit_at(dev, {0, 0}), nullptr) << "below a unit without units";
}

TEST(unit_path, a_place_leads_to_the_unit_that_replaced_the_one_found_there)
{
    orven47 dev;
    modif m = dev.mod();
    m.set_int_inps(0, imd::universal);
    m.set_int_inps(1, imd::discrete);
    dev.set_mod(m);
    channel const ai(0);
    input const* const before = ai.inp(dev);
    ASSERT_NE(dynamic_cast<analog_input const*>(before), nullptr);
    std::optional<unit_path> const place = path_of(dev, before);
    ASSERT_TRUE(place);

    // The form of an input stores a new input, here of another kind.
    ai.set_inp(dev, std::make_unique<discrete_input>());
    input const* const after = ai.inp(dev);
    ASSERT_NE(after, before);
    EXPECT_EQ(unit_at(dev, *place), after);

    // A new board in the slot rebuilds its inputs; a slot emptied holds none.
    std::optional<unit_path> const discrete = path_of(dev, channel::as_inp(true, 1, 0).inp(dev));
    ASSERT_TRUE(discrete);
    m.set_int_inps(0, imd::discrete);
    m.set_int_inps(1, imd::none);
    dev.set_mod(m);
    EXPECT_EQ(unit_at(dev, *place), &dev.inps()[0][0]);
    EXPECT_NE(dynamic_cast<discrete_input const*>(unit_at(dev, *place)), nullptr);
    EXPECT_EQ(unit_at(dev, *discrete), nullptr);
}

// What a unit is compared with in a copy made earlier: the unit in its place there, an element in the
// same slot of the same scheme or window; nothing for the device itself, a unit it does not hold, a place
// the copy has nothing in, or a copy of another model.
TEST(unit_path, a_unit_s_counterpart_in_an_earlier_copy_stands_in_its_place)
{
    using kind = msch_element_definition;
    orven47 dev;
    dev.mschs().resize(2);
    dev.msch_faces().resize(3);
    dev.mschs()[1].add_element(kind::value);
    dev.mschs()[1].add_element(kind::icon);
    dev.msch_faces()[2].add_element(kind::bar);
    std::unique_ptr<device> const copy = dev.clone();
    auto const& earlier = static_cast<orven47 const&>(*copy);
    msch_element const& added = dev.mschs()[1].add_element(kind::bar);

    struct
    {
        unit const* u;
        unit const* counterpart;
    } const cases[] = {
        {&dev.cmds()[199], &earlier.cmds()[199]},
        {&dev.mschs()[1], &earlier.mschs()[1]},
        {&dev.mschs()[1].element(1), &earlier.mschs()[1].element(1)},
        {&dev.msch_faces()[2].element(0), &earlier.msch_faces()[2].element(0)},
        {&dev.rigs(), &earlier.rigs()},
        {&dev, nullptr},
        {&added, nullptr},
        {&earlier.cmds()[0], nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.u->name());
        EXPECT_EQ(dev.counterpart(*c.u, earlier), c.counterpart);
    }
    orven47 other;
    msch_element loose;
    EXPECT_EQ(dev.counterpart(loose, earlier), nullptr);
    EXPECT_EQ(dev.counterpart(dev.cmds()[0], test_device()), nullptr) << "another model";
    EXPECT_EQ(other.counterpart(dev.cmds()[0], earlier), nullptr) << "a unit of another device";
}

// A scheme or window is compared by its elements in use: its parts in order, its own form without them but
// with their count; an element in use names its scheme and slot, anything else none.
TEST(unit_path, a_scheme_splits_into_its_elements_and_an_element_names_its_scheme_and_slot)
{
    using kind = msch_element_definition;
    orven47 dev;
    dev.mschs().resize(2);
    dev.msch_faces().resize(1);
    msch& s = dev.mschs()[1];
    s.add_element(kind::value);
    s.add_element(kind::icon);
    dev.msch_faces()[0].add_element(kind::bar);

    s11n::storage own(nullptr, L"unit", L"");
    std::vector<unit const*> parts;
    ASSERT_TRUE(dev.split(s, own, parts));
    EXPECT_EQ(parts, (std::vector<unit const*>{&s.element(0), &s.element(1)}));
    EXPECT_EQ(own.find(L"element"), own.end());
    ASSERT_NE(own.find(L"element_count"), own.end());
    EXPECT_EQ(own.find(L"element_count")->value(), L"2");
    EXPECT_FALSE(dev.split(dev.cmds()[0], own, parts));
    msch loose_scheme;
    EXPECT_FALSE(dev.split(loose_scheme, own, parts)) << "a scheme the device does not hold";

    std::size_t place = 99;
    EXPECT_EQ(dev.whole_of(s.element(1), place), &s);
    EXPECT_EQ(place, 1u);
    EXPECT_EQ(dev.whole_of(dev.msch_faces()[0].element(0), place), &dev.msch_faces()[0]);
    EXPECT_EQ(place, 0u);
    EXPECT_EQ(dev.whole_of(s.element(2), place), nullptr) << "a slot past those in use";
    EXPECT_EQ(dev.whole_of(s, place), nullptr);
    msch_element loose;
    EXPECT_EQ(dev.whole_of(loose, place), nullptr);
}

} // namespace
