// A device with outputs of every kind of program: through a configuration file and back, where its
// output blocks lie in the exchange order, and written, read and verified against the controller
// simulator.

#include "orven47/model/as_written.hpp"
#include "orven47/model/orven47.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using otype = out_type_definition;

constexpr std::uint32_t OUTPUTS = 0x5060;
constexpr std::uint32_t MODULE_BLOCK = 14080;
constexpr std::uint32_t RECORD = 1760;

std::uint32_t record_address(unsigned module, unsigned index)
{
    return OUTPUTS + module * MODULE_BLOCK + index * RECORD;
}

out_formula formula(std::wstring const& text)
{
    out_formula f;
    f.set_str(text);
    return f;
}

out_algo algorithm(unsigned size, std::wstring const& text)
{
    out_algo a;
    a.resize(size);
    a.set_str(text);
    return a;
}

// Programs over network parameters, which are always there and active, so the device validates
// cleanly: a signal output with a formula, a discrete-regulation output with an algorithm and a
// formula, a PWM output whose algorithm runs over both program areas, a virtual button.
void fill(orven47& dev)
{
    output& alarm = dev.outs()[0][0];
    alarm.set_enabled(true);
    alarm.set_posit(L"Авария котла");
    alarm.set_butt(2);
    alarm.set_signal(signal_type_definition::sound);
    alarm.set_fml(0, formula(L"(не Сетевой 1)"));

    output& pump = dev.outs()[2][4];
    pump.set_enabled(true);
    pump.set_type(otype::discrete);
    pump.set_posit(L"Насос 1");
    pump.set_comment(L"подпитка");
    pump.set_del_on(0.15f); // kept as 0.1 s
    pump.set_del_off(6553.5f);
    pump.set_energo(true);
    pump.set_on_text(L"РАБОТА");
    pump.set_algo(0, true);
    pump.set_alg(0, algorithm(120, L"Алг 1(Сетевой 3 и DO01.01); Алг РЕЗ(Алг 1 или не Сетевой 4)"));
    pump.set_fml(1, formula(L"(Сетевой 5)"));

    output& valve = dev.outs()[19][7];
    valve.set_enabled(true);
    valve.set_type(otype::pwm);
    valve.set_algo(0, true);
    valve.set_alg(0, algorithm(240, L"Алг РЕЗ(Сетевой 1 триггер Сетевой 2)"));

    output& button = dev.outs()[5][0];
    button.set_enabled(true);
    button.set_type(otype::block);
    button.set_virt_butt(true);
    button.set_memblock(true);
}

TEST(device_outputs, a_filled_device_goes_through_a_file_and_back)
{
    orven47 dev;
    fill(dev);
    validator v(dev);
    dev.validate(v);
    EXPECT_TRUE(v.empty());

    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::vector<std::wstring> const keys = child_names(root);
    auto const at = [&keys](wchar_t const* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_EQ(at(L"outputs"), at(L"inputs") + 1);
    EXPECT_LT(at(L"outputs"), at(L"extern_chans"));

    orven47 loaded;
    loaded.load(through_xml(root));
    EXPECT_EQ(loaded.outs(), dev.outs());
    EXPECT_EQ(loaded.outs()[2][4].comment(), L"подпитка");
    EXPECT_EQ(loaded.outs()[2][4].del_on(), 0.15f);
    EXPECT_TRUE(loaded.outs()[5][0].is_memblock());
    s11n::storage again(nullptr, L"kavro");
    loaded.save(again);
    EXPECT_EQ(xml_of(again), xml_of(root));

    // A copy of the device holds its own outputs.
    std::unique_ptr<device> copy = dev.clone();
    dynamic_cast<orven47&>(*copy).outs()[2][4].set_posit(L"другой");
    EXPECT_EQ(dev.outs()[2][4].posit(), L"Насос 1");
    EXPECT_EQ(dynamic_cast<orven47&>(*copy).outs()[2][4].name(), L"DO03.05");
}

std::vector<memory_protocol::entry> output_blocks(memory_protocol const& p)
{
    std::vector<memory_protocol::entry> found;
    for (auto const& e : p.blocks())
        if (e.address >= OUTPUTS && e.address < OUTPUTS + 20 * MODULE_BLOCK)
            found.push_back(e);
    return found;
}

TEST(device_outputs, each_module_moves_one_block_with_its_records_in_order)
{
    using op = memory_protocol::op;
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    std::vector<memory_protocol::entry> writes;
    for (std::uint32_t m = 0; m < 20; ++m)
        writes.push_back({op::write, OUTPUTS + m * MODULE_BLOCK, MODULE_BLOCK});
    EXPECT_EQ(output_blocks(p), writes);

    // Each record where its module and index put it, as the output packs it on this device.
    for (auto const& place : {std::pair<unsigned, unsigned>{0, 0}, {2, 4}, {19, 7}}) {
        bytes record(RECORD, 0);
        dev.outs()[place.first][place.second].pack(record.data(), RECORD, dev);
        std::uint32_t const at = record_address(place.first, place.second);
        EXPECT_TRUE(std::equal(record.begin(), record.end(), p.memory.begin() + at)) << place.first;
    }
    EXPECT_EQ(p.memory[record_address(2, 4) + 21], 0x24); // enabled, program 0 an algorithm
    // The PWM algorithm's result block, 1717-1723: a trigger of network parameters 1 and 2 (767 and
    // 768, kept 38 lower).
    std::uint32_t const result = record_address(19, 7) + 1717;
    EXPECT_EQ(bytes(p.memory.begin() + result, p.memory.begin() + result + 7),
              (bytes{0x03, 0xD9, 0x02, 0x00, 0xDA, 0x02, 0x00}));

    // Read after the first reading of the external channels, verified after the input modules.
    auto const order = [&p](std::uint32_t landmark) {
        std::vector<std::uint32_t> addresses;
        for (auto const& e : p.blocks())
            if (e.address == landmark || e.address == OUTPUTS)
                addresses.push_back(e.address);
        return addresses;
    };
    p.clear_log();
    orven47 back;
    back.read(p);
    EXPECT_EQ(order(0x610E0), (std::vector<std::uint32_t>{0x610E0, OUTPUTS, 0x610E0}));
    EXPECT_EQ(back.outs()[2][4], as_written(dev.outs()[2][4], dev));
    p.clear_log();
    dev.verify(p);
    EXPECT_EQ(order(0x3E60), (std::vector<std::uint32_t>{0x3E60, OUTPUTS}));
}

TEST(device_outputs, a_channel_of_another_device_is_refused)
{
    output_modules outs;
    memory_protocol p;
    EXPECT_THROW(outs.read(p), std::bad_cast);
    EXPECT_THROW(outs.write(p), std::bad_cast);
    EXPECT_THROW(outs.verify(p), std::bad_cast);
    EXPECT_TRUE(p.blocks().empty());
}

using device_outputs_sim = sim_fixture;

TEST_F(device_outputs_sim, write_read_and_verify_a_filled_device)
{
    orven47 dev;
    fill(dev);
    orven47 back = write_and_read_back(dev);
    for (unsigned m = 0; m < 20; ++m)
        for (unsigned i = 0; i < 8; ++i)
            EXPECT_EQ(back.outs()[m][i], as_written(dev.outs()[m][i], dev)) << m << " " << i;
    EXPECT_EQ(back.outs()[2][4].del_on(), 0.1f);
    EXPECT_EQ(back.outs()[2][4].alg(0), dev.outs()[2][4].alg(0));
    EXPECT_TRUE(back.outs()[5][0].is_memblock());

    auto p = protocol::make(dev, nullptr);
    // Neither the comment, which no record holds, nor an output disabled on both sides fails a
    // verification.
    dev.outs()[2][4].set_comment(L"другой");
    sim.set_memory(record_address(9, 0), bytes{'X'});
    EXPECT_NO_THROW(dev.verify(*p));
    // The memory-block flag is one the record holds.
    dev.outs()[5][0].set_memblock(false);
    EXPECT_EQ(verify_failure(dev, *p).text, L"DO06.01 не совпадает");
    dev.outs()[5][0].set_memblock(true);

    // An output enabled only in the controller, or one whose record differs, ends it.
    sim.set_memory(record_address(9, 0) + 21, bytes{0x20});
    verify_failure const enabled(dev, *p);
    EXPECT_EQ(enabled.text, L"DO10.01 не совпадает");
    EXPECT_EQ(enabled.unit_name, L"Выходной модуль DO10");
    sim.set_memory(record_address(9, 0) + 21, bytes{0x00});
    sim.set_memory(record_address(2, 4) + 44 + 7 + 1, bytes{0x05}); // an operand of the empty block Алг 2
    EXPECT_EQ(verify_failure(dev, *p).text, L"DO03.05 не совпадает");
}

} // namespace
