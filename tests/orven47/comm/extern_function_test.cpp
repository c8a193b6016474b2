// The MODBUS function of an external channel is always one its type reads with, as the page "Внешние
// каналы" offers them: from a new channel on, through a change of type, a channel taken into use and
// the bus turned to MODBUS; a file keeps the function it holds, and validation names a channel whose
// file or record holds one of the other kind.

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/bus_switch.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/orven47.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using fn = modbus_addr_space_definition;
using ctype = extern_chan_type_definition;
using ptype = protocol_type_definition;

// Takes the device as const and returns a copy of its settings that differs in the master's
// protocol type alone. The device changes when the result is handed to set_network_settings, and
// the test can then compare dev.net() with the whole of it.
network_settings with_bus(orven47 const& dev, ptype::value_type protocol)
{
    network_settings net = dev.net();
    protocol::params master = net.master();
    master.set_type(protocol);
    net.set_master(master);
    return net;
}

// A channel of an older file: its function is whatever the file held.
void hold_function(extern_chan& c, fn::value_type function)
{
    // Goes straight to the mapping, past set_type() and set_enabled(), which may replace a
    // function of the other kind. The pointer is not checked, so the channel must have a mapping.
    c.modbus()->set_addr_space(function);
}

} // namespace

TEST(extern_function, follows_the_type_and_a_channel_taken_into_use)
{
    extern_chan c;
    ASSERT_NE(c.modbus(), nullptr);
    EXPECT_FALSE(c.modbus()->is_dsc());
    EXPECT_EQ(c.modbus()->addr_space(), fn::holding_registers);

    struct step
    {
        char const* what;
        std::function<void(extern_chan&)> act;
        bool discrete;
        fn::value_type function;
    };
    // The steps run in this order on one channel, each starting from what the last one left. Step
    // two, for example, finds input registers from step one and must turn them into coils; moving
    // or dropping a step changes what the next ones prove.
    step const steps[] = {
        {"a register function of its own stays with the type",
         [](extern_chan& ch) {
             hold_function(ch, fn::input_registers);
             ch.set_type(ctype::analog);
         },
         false, fn::input_registers},
        {"turned discrete: the first bit function", [](extern_chan& ch) { ch.set_type(ctype::discrete); }, true,
         fn::coils},
        {"a bit function of its own stays with the type",
         [](extern_chan& ch) {
             hold_function(ch, fn::discrete_inputs);
             ch.set_type(ctype::discrete);
         },
         true, fn::discrete_inputs},
        {"turned analog again: the first register function", [](extern_chan& ch) { ch.set_type(ctype::analog); },
         false, fn::holding_registers},
        {"a function of the other kind stays while the channel is out of use",
         [](extern_chan& ch) {
             // The coils stay on an analog channel here so that the next step has something to
             // correct: set_enabled(true) turns them into holding registers because the channel
             // was out of use. The step after that repeats the call on a channel already in use,
             // and there coils stay.
             hold_function(ch, fn::coils);
             ch.set_enabled(false);
         },
         false, fn::coils},
        {"taken into use: the first of its kind", [](extern_chan& ch) { ch.set_enabled(true); }, false,
         fn::holding_registers},
        {"a channel in use keeps its function when marked in use again",
         [](extern_chan& ch) {
             hold_function(ch, fn::coils);
             ch.set_enabled(true);
         },
         false, fn::coils},
        {"a mapping put in reads what the channel's type reads",
         [](extern_chan& ch) {
             // The channel is already analog, and its old mapping still holds coils from the step
             // before. The state is checked after both calls, so the step does not tell which of
             // them brings the new mapping into line.
             ch.set_modbus(new modbus_chan(true));
             ch.set_type(ctype::analog);
         },
         false, fn::holding_registers},
    };
    for (step const& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(c);
        ASSERT_NE(c.modbus(), nullptr);
        EXPECT_EQ(c.is_dsc(), s.discrete);
        EXPECT_EQ(c.modbus()->is_dsc(), s.discrete);
        EXPECT_EQ(c.modbus()->addr_space(), s.function);
    }
}

TEST(extern_function, a_file_keeps_its_function_and_the_type_sets_the_kind)
{
    struct file_case
    {
        char const* what;
        wchar_t const* type;
        std::optional<bool> is_dsc;          // the mapping's flag in the file, none without a mapping
        wchar_t const* function;             // null: the file holds none
        bool discrete;
        fn::value_type loaded;
    };
    // Type, flag and function are set apart from each other so that they can disagree. The third
    // case says discrete by type but false by flag: the type wins, the flag becomes true, and 0x1
    // loads as coils, which suit it.
    file_case const cases[] = {
        {"an analog channel reading input registers", L"analog", false, L"0x4", false, fn::input_registers},
        {"a discrete channel reading discrete inputs", L"discrete", true, L"0x2", true, fn::discrete_inputs},
        {"a flag left behind by a type changed over ORVBUS", L"discrete", false, L"0x1", true, fn::coils},
        {"an older file's analog channel reading coils: kept for validation", L"analog", false, L"0x1", false,
         fn::coils},
        {"a mapping without a function", L"discrete", true, nullptr, true, fn::coils},
        {"no mapping at all", L"discrete", std::nullopt, nullptr, true, fn::coils},
    };
    for (file_case const& c : cases) {
        SCOPED_TRACE(c.what);
        s11n::storage node(nullptr, L"extern_chan");
        node.put(L"type", std::wstring(c.type), true);
        if (c.is_dsc) {
            s11n::storage& mapping = node.put_child(L"modbus");
            mapping.put(L"is_dsc", *c.is_dsc);
            if (c.function)
                mapping.put(L"addr_space", std::wstring(c.function), true);
            mapping.put(L"addr", 17);
        }
        node.put_child(L"limits");

        // A new channel starts with holding registers, so the coils expected of the two cases
        // without a function must come from the load.
        extern_chan loaded;
        loaded.load(node);
        ASSERT_NE(loaded.modbus(), nullptr);
        EXPECT_EQ(loaded.is_dsc(), c.discrete);
        EXPECT_EQ(loaded.modbus()->is_dsc(), c.discrete);
        EXPECT_EQ(loaded.modbus()->addr_space(), c.loaded);

        // Saved again, the function is the one the file held.
        if (c.function) {
            // Coils on the analog channel must come out as 0x1 again: neither loading nor saving
            // corrects them.
            s11n::storage saved(nullptr, L"extern_chan");
            loaded.save(saved);
            EXPECT_EQ(saved.get_child(L"modbus").get_child(L"addr_space").value(), c.function);
        }
    }
}

TEST(extern_function, turning_the_bus_to_modbus_gives_its_channels_a_function_of_their_type)
{
    orven47 dev;
    // Changed in a copy and assigned back below; a channel with devnum 1 then depends on this
    // device's own ORVBUS and not on the bus.
    extern_device lan = dev.ext_devs()[1];
    lan.set_net_type(extern_device::NET_LAN);
    lan.set_type(ptype::orvbus);
    dev.ext_devs()[1] = lan;

    struct setup
    {
        char const* what;
        bool enabled;
        unsigned devnum;
        ctype::value_type type;
        fn::value_type held;
        fn::value_type after;
    };
    setup const channels[] = {
        {"set up over ORVBUS by an older version", true, 0, ctype::analog, fn::coils, fn::holding_registers},
        {"discrete, reading registers", true, 0, ctype::discrete, fn::holding_registers, fn::coils},
        {"out of use, on the bus all the same", false, 0, ctype::analog, fn::coils, fn::holding_registers},
        {"a function of its own", true, 0, ctype::analog, fn::input_registers, fn::input_registers},
        {"on a LAN device: its own protocol", true, 1, ctype::analog, fn::coils, fn::coils},
        {"beyond the devices: always ORVBUS", true, 70, ctype::analog, fn::coils, fn::coils},
    };
    for (std::size_t i = 0; i < std::size(channels); ++i) {
        extern_chan& c = dev.exts()[i];
        c.set_enabled(channels[i].enabled);
        c.set_devnum(static_cast<std::uint8_t>(channels[i].devnum));
        c.set_type(channels[i].type);
        // The function goes in last, because set_enabled() and set_type() could replace one of the
        // other kind.
        hold_function(c, channels[i].held);
    }
    // Channel 2 is out of use and so not listed, yet the turn to MODBUS below changes its function
    // too.
    EXPECT_EQ(bus_channels(dev), (std::vector<channel>{channel::as_extrn(0), channel::as_extrn(1),
                                                       channel::as_extrn(3)}));

    // Settings that keep the bus's protocol change no channel.
    network_settings const orvbus = with_bus(dev, ptype::orvbus);
    set_network_settings(dev, orvbus);
    for (std::size_t i = 0; i < std::size(channels); ++i)
        EXPECT_EQ(dev.exts()[i].modbus()->addr_space(), channels[i].held) << channels[i].what;

    network_settings const modbus = with_bus(dev, ptype::modbus);
    set_network_settings(dev, modbus);
    EXPECT_EQ(dev.net(), modbus);
    for (std::size_t i = 0; i < std::size(channels); ++i) {
        SCOPED_TRACE(channels[i].what);
        extern_chan const& c = dev.exts()[i];
        // An analog channel holding coils gets holding registers, and a discrete one with holding
        // registers gets coils; input registers suit an analog channel and stay.
        EXPECT_EQ(c.modbus()->addr_space(), channels[i].after);
        EXPECT_EQ(c.modbus()->is_dsc(), c.is_dsc());
    }
    // The channels on the bus pass validation's function check; the device is not asked about.
    validator v(dev);
    dev.validate(v);
    // Records with other causes are allowed. The analog channel on the LAN device still holds
    // coils and must not be named either.
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_NE(v[i].cause(), extern_chan::CAUSE_FUNCTION) << v[i].descr();

    // A function chosen over MODBUS stays through a turn to ORVBUS and back.
    hold_function(dev.exts()[0], fn::input_registers);
    set_network_settings(dev, orvbus);
    set_network_settings(dev, modbus);
    EXPECT_EQ(dev.exts()[0].modbus()->addr_space(), fn::input_registers);
}
