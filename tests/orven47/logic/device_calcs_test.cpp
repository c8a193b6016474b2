// The calculated channels in the device: the channel reference resolving them, the lists that take
// them by default, their place in every order of the device, a configuration file and a controller.

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using tdef = calc_type_definition;

// Only the given slot is changed; the rest of the modif stays as constructed. Calculated modules
// 0-4 follow the boards in these slots, while modules from 5 on have their channels without any
// board.
modif output_board_in(unsigned slot, imd::value_type code = imd::output)
{
    modif m;
    m.set_int_inps(slot, code);
    return m;
}

TEST(device_calcs, the_channel_reference_resolves_calculated_channels)
{
    orven47 dev;
    // Module 0 stands for an input board: no channel 280 until an output board is fitted.
    channel const first(280);
    EXPECT_EQ(first.calc(dev), nullptr);
    EXPECT_FALSE(first.is_exists(dev));
    EXPECT_EQ(first.name(dev), L"нет");
    dev.set_mod(output_board_in(0));
    // The pointer must be the device's own object and not a copy, since callers edit and compare
    // channels through it.
    ASSERT_EQ(first.calc(dev), &dev.calcs()[0][0]);
    EXPECT_TRUE(first.is_exists(dev));

    // A copy, so the edits below reach the device only through set_calc.
    calc_input c = dev.calcs()[5][3];
    c.set_posit(L"Давление");
    c.set_meas(L"кПа");
    c.set_alarm(true);
    // Numbers run from 280 with eight channels to a module: module 5, channel 3 is 280 + 5 * 8 + 3
    // = 323. In the same way 439 is the last channel of module 19, and 330 is channel 2 of module
    // 6.
    channel const ch(dev.calcs()[5][3]);
    EXPECT_EQ(ch.number(), 323);
    EXPECT_FALSE(ch.is_enabled(dev));
    ch.set_calc(dev, c);
    EXPECT_EQ(dev.calcs()[5][3].name(), L"AO06.04"); // assignment keeps the place
    EXPECT_EQ(ch.name(dev), L"AO06.04");
    EXPECT_EQ(ch.caption(dev), L"Давление");
    EXPECT_EQ(ch.meas(dev), L"кПа");
    EXPECT_TRUE(ch.is_alarm_off(dev));
    EXPECT_FALSE(ch.is_dsc(dev));
    EXPECT_EQ(ch.scaled(dev), &dev.calcs()[5][3]);
    dev.calcs()[5][3].set_enabled(true);
    EXPECT_TRUE(ch.is_enabled(dev));
    EXPECT_EQ(channel(439).calc(dev), &dev.calcs()[19][7]);

    // A module with fewer active channels has nothing past them.
    dev.calcs()[6].resize(2);
    // Two active channels leave indexes 0 and 1, so index 2 no longer resolves and set_calc on it
    // does nothing. Indexing the module directly still reaches the slot, which is how the next
    // check sees that it was not written.
    EXPECT_EQ(channel(330).calc(dev), nullptr);
    channel(330).set_calc(dev, c);
    EXPECT_EQ(dev.calcs()[6][2].posit(), L"");
}

TEST(device_calcs, checks_of_a_referenced_calculated_channel)
{
    orven47 dev;
    modif const owner;
    calc_input& target = dev.calcs()[5][0];
    {
        validator v(dev);
        // With a mask of 0 no limits are asked for, so the disabled channel is the only finding.
        // The record takes the severity the caller passes in.
        EXPECT_FALSE(channel(320).check(owner, v, 4, L"Вход: ", validator::record::warning, 0));
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].descr(), L"Вход: AO06.01 неактивен");
        EXPECT_EQ(v[0].type(), validator::record::warning);
    }
    target.set_enabled(true);
    target.set_lim(limit_definition::h, limit(true, 50.0f, false));
    {
        validator v(dev);
        // One bit per limit the referring object needs. H is switched on and HH is not, so only HH
        // is reported.
        std::uint16_t const mask = 1u << limit_definition::h | 1u << limit_definition::hh;
        EXPECT_FALSE(channel(320).check(owner, v, 4, L"Вход: ", validator::record::error, mask));
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].descr(), L"Вход: AO06.01 Уставка HH неактивна");
    }
    {
        validator v(dev);
        // The middle call succeeds and adds no record, so two records remain from three calls.
        // Channel 280 is not found because no output board is fitted in slot 0, whereas 320
        // belongs to a free module and is merely disabled.
        EXPECT_FALSE(check_input_ref(v, channel(280), owner, L"Канал", 2));
        EXPECT_TRUE(check_channel_ref(v, channel(320), owner, L"Канал", 2));
        target.set_enabled(false);
        EXPECT_FALSE(check_input_ref(v, channel(320), owner, L"Канал", 2));
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[0].descr(), L"Канал AO01.01 not found");
        EXPECT_EQ(v[1].descr(), L"Канал AO06.01 is disabled");
    }
}

TEST(device_calcs, network_parameters_take_the_calculated_channels_after_the_inputs)
{
    orven47 dev;
    dev.set_mod(output_board_in(4));
    net_params& params = dev.nets();
    // A parameter holds the channel number plus one. Entries 0-31 are the inputs, 32-71 the 40
    // outputs from 440 up, and 72-79 the channels of calculated module 4. Modules 0-3 have no
    // output board and are skipped, so entry 80 is already the first channel of module 5, 280 + 40
    // + 1 = 321.
    params.set_default_chans(dev);
    // Four boards of eight analog inputs, the outputs of output modules 0-4, then the output board's
    // channels and the free modules'.
    EXPECT_EQ(params[31].value(), 32u);
    EXPECT_EQ(params[32].value(), 441u);
    EXPECT_EQ(params[71].value(), 480u);
    EXPECT_EQ(params[72].value(), 280u + 4 * 8 + 1);
    EXPECT_EQ(params[80].value(), 280u + 5 * 8 + 1);
    EXPECT_EQ(params[127].value(), 280u + 5 * 8 + 47 + 1);
}

TEST(device_calcs, the_device_saves_loads_copies_and_validates_its_calculated_channels)
{
    orven47 dev;
    dev.set_mod(output_board_in(1, imd::ex_output));
    dev.calcs()[1][4].set_posit(L"Задвижка");
    dev.calcs()[12][0].set_type(tdef::hand);

    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::vector<std::wstring> const names = child_names(root);
    // A key that is not found yields names.size(), so a missing calcs would fail the second
    // comparison.
    auto const at = [&names](wchar_t const* key) { return std::find(names.begin(), names.end(), key) - names.begin(); };
    EXPECT_LT(at(L"inputs"), at(L"calcs"));
    EXPECT_LT(at(L"calcs"), at(L"extern_chans"));

    orven47 loaded;
    loaded.load(through_xml(root));
    EXPECT_EQ(loaded.calcs(), dev.calcs());
    EXPECT_EQ(loaded.calcs()[1][4].posit(), L"Задвижка");
    orven47 const copy(dev);
    EXPECT_EQ(copy.calcs(), dev.calcs());
    EXPECT_EQ(copy.calcs()[1][4].name(), L"AO02.05");

    // Modules that disagree with the file's boards, or that it lacks, follow the boards.
    s11n::storage& calcs = root.get_child(L"calcs");
    // Slot 0 has no output board, so this type contradicts the boards saved in the same file.
    calcs.begin()->get_child(L"type").set_value(L"V");
    s11n::storage lacking(nullptr, L"kavro");
    // Everything but calcs is carried over, the board layout included, and the new calcs node gets
    // only the first two modules.
    for (s11n::storage const& child : root)
        if (child.name() != L"calcs")
            lacking.put_child(child.name()) = child;
    s11n::storage& two = lacking.put_child(L"calcs");
    two.put_child(L"calc_module") = *calcs.begin();
    two.put_child(L"calc_module") = *std::next(calcs.begin());
    orven47 follows;
    follows.load(lacking);
    EXPECT_EQ(follows.calcs()[0].type(), imd::universal);
    EXPECT_EQ(follows.calcs()[0].size(), 0u);
    EXPECT_EQ(follows.calcs()[1].size(), 8u);
    EXPECT_EQ(follows.calcs()[1][4].posit(), L"Задвижка");
    for (unsigned m = 2; m < 5; ++m)
        EXPECT_EQ(follows.calcs()[m].size(), 0u) << m;
    // A free module depends on no board, so it keeps its eight channels even though the file has
    // no entry for it.
    EXPECT_EQ(follows.calcs()[5].size(), 8u);

    // Enabled without a formula, which this channel's type needs. Records are picked by source
    // address because validating the whole device may report other objects too.
    calc_input& bad = dev.calcs()[1][4];
    bad.set_enabled(true);
    validator v(dev);
    dev.validate(v);
    std::vector<std::wstring> texts;
    for (auto const& r : v)
        if (r.source() == &bad)
            texts.push_back(r.descr());
    EXPECT_EQ(texts, std::vector<std::wstring>{L"Нет формулы"});
}

TEST(device_calcs, the_calculated_modules_take_their_place_in_each_exchange)
{
    orven47 dev;
    dev.set_mod(output_board_in(2));
    memory_protocol p(dev.raw_mod());
    // Gives the position in the exchange log of the first block starting in [low, high), or -1 if
    // there is none. The log is read anew on each call, so it has to be cleared between write,
    // verify and read.
    auto const first_index = [&p](std::uint32_t low, std::uint32_t high) {
        auto const blocks = p.blocks();
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].address >= low && blocks[i].address < high)
                return static_cast<long>(i);
        return -1L;
    };
    // The range covers 20 modules of 4768 bytes, each eight records of 596: 0x49C60 + 95360 =
    // 0x610E0, where the external channels begin.
    auto const calcs = [&] { return first_index(0x49C60, 0x610E0); };
    auto const inputs = [&] { return first_index(0x3260, 0x5060); };
    auto const externals = [&] { return first_index(0x610E0, 0x644E0); };

    dev.write(p);
    EXPECT_LT(inputs(), calcs());
    EXPECT_LT(calcs(), externals());
    p.clear_log();
    dev.verify(p);
    EXPECT_LT(inputs(), calcs());
    EXPECT_LT(calcs(), externals());
    p.clear_log();
    dev.read(p);
    // The external channels are read once before the calculated modules and once after them.
    EXPECT_LT(externals(), calcs());
    auto const blocks = p.blocks();
    // Counting starts at the first calculated block, so the earlier read of the external channels
    // is left out.
    EXPECT_EQ(std::count_if(blocks.begin() + calcs(), blocks.end(),
                            [](memory_protocol::entry const& e) { return e.address == 0x610E0; }),
              1);
}

using device_calcs_sim = sim_fixture;

TEST_F(device_calcs_sim, written_read_and_verified_against_the_controller)
{
    orven47 dev;
    // The boards are fitted before the channels are set up: slot 0 serves the current output and
    // slot 4 the voltage output, while the program sits in free module 19.
    modif m = output_board_in(0, imd::ex_output);
    m.set_int_inps(4, imd::output);
    dev.set_mod(m);
    calc_input& current = dev.calcs()[0][7];
    current.set_enabled(true);
    current.set_posit(L"Клапан подачи");
    current.set_formula(calc_formula(L"AI2.1*0,5"));
    current.set_curr_calibr(curr_calibr_definition::m0_20);
    current.set_m(5);
    calc_input& voltage = dev.calcs()[4][0];
    voltage.set_enabled(true);
    voltage.set_type(tdef::hand);
    voltage.set_out_type(calc_out_type_definition::volt);
    voltage.set_volt_calibr(calc_volt_calibr_definition::v2_10);
    calc_const k;
    k.set_list_only(true);
    // The list and the task below are resized before their entries are assigned, since the size
    // sets how many entries count.
    k.resize(3);
    k[0] = {L"Мин", 0.0f};
    k[1] = {L"Сред", 50.0f};
    k[2] = {L"Макс", 100.0f};
    voltage.set_const(k);
    voltage.set_energo(true);
    calc_input& program = dev.calcs()[19][7];
    program.set_enabled(true);
    program.set_type(tdef::task);
    calc_task t;
    // Started by DO01.01: slot 1 holds no contact inputs.
    t.set_start(441);
    t.set_loop(true);
    t.resize(2);
    t[1] = {{2, 30, 0}, 75.0f};
    program.set_task(t);
    program.set_init_value(10.0f);
    // The input AI2.1 that the first formula reads.
    dev.inps()[1][0].set_enabled(true);

    // The setup has to validate without a single record before it is written; each one found fails
    // the test.
    validator v(dev);
    dev.validate(v);
    for (auto const& r : v)
        ADD_FAILURE() << std::string(r.descr().begin(), r.descr().end());

    orven47 back = write_and_read_back(dev);
    EXPECT_EQ(back.calcs(), dev.calcs());
    // Byte 96 of a record holds the length of the packed formula; this one is channel 7 of module
    // 0, seven records of 596 bytes in.
    EXPECT_EQ(sim.memory(0x49C60 + 7 * 596 + 96, 2)[0], current.formula().pack(modif::version()).size());

    // A controller whose channel differs ends the verification there.
    bytes record = sim.memory(0x49C60 + 4 * 4768, 596);
    record[93] = 9; // m
    sim.set_memory(0x49C60 + 4 * 4768, record);
    auto p = connected(dev);
    verify_failure const failure(dev, *p);
    EXPECT_EQ(failure.text, L"AO05.01 не совпадает");
}

} // namespace
