// The ten input-module slots: the inputs each board code makes, following the modification, one
// block per slot with inputs at its address, verification, configuration keys, and what the channel
// reference, the network parameters and the general settings find among the inputs.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/input_modules.hpp"
#include "orven47/model/orven47.hpp"

#include "support/memory_protocol.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using emd = ext_input_module_definition;
using adef = analog_input_definition;
using op = memory_protocol::op;

// Internal 1Ex, 1, 5, V, none; extension 1, 2, 44, none, 9.
modif mixed_modif()
{
    // Internal boards fill slots 0-4 and extension boards slots 5-9, so index i of set_ext_inps
    // lands in slot 5 + i: the thermocouple board at index 1 becomes slot 6. Slots 3, 4 and 8 end
    // up without inputs, and the block and storage tests below count on that. Swapping a board
    // here changes the addresses, block sizes and keys they expect.
    modif m;
    m.set_int_inps(0, imd::ex_discrete);
    m.set_int_inps(1, imd::discrete);
    m.set_int_inps(2, imd::universal);
    m.set_int_inps(3, imd::output);
    m.set_int_inps(4, imd::none);
    m.set_ext_inps(0, emd::discrete);
    m.set_ext_inps(1, emd::thermocouple);
    m.set_ext_inps(2, emd::pneumatic4);
    m.set_ext_inps(3, emd::none);
    m.set_ext_inps(4, emd::current);
    return m;
}

input_modules modules_for(modif const& m)
{
    // The list starts with universal boards in slots 0-4, and init then brings the slots in line
    // with m, so a test gets the boards of m with their inputs at default settings.
    input_modules mods;
    mods.init(m);
    return mods;
}

analog_input const& analog(input_modules const& mods, unsigned slot, unsigned i)
{
    // The cast is to a reference, so a discrete input in that place throws std::bad_cast and fails
    // the test at once. The result points into mods; a test that edits an input copies it first
    // and hands the copy back through set_input.
    return dynamic_cast<analog_input const&>(mods[slot][i]);
}

TEST(input_modules, a_new_list_holds_forty_universal_inputs)
{
    input_modules const mods;
    // size counts slots whether or not they hold inputs, while occupied counts the slots that do,
    // hence 10 against 5.
    EXPECT_EQ(mods.size(), 10u);
    EXPECT_EQ(mods.name(), L"Входные модули");
    EXPECT_EQ(mods.occupied(), 5u);
    for (unsigned m = 0; m < 10; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(mods[m].num(), m);
        EXPECT_EQ(mods[m].size(), m < 5 ? 8u : 0u);
        EXPECT_EQ(mods[m].is_int(), m < 5);
        EXPECT_EQ(mods[m].is_ext(), m >= 5);
        for (unsigned i = 0; i < mods[m].size(); ++i) {
            analog_input const& in = analog(mods, m, i);
            EXPECT_TRUE(in.is_uni());
            EXPECT_EQ(in.mod_num(), m);
            EXPECT_EQ(in.num(), i);
        }
    }
    // Texts number slots from one with two digits, so slot 0 reads 01 and slot 9 reads 10. The
    // empty extension slot has no board letters between the words and the number.
    EXPECT_EQ(mods[0].name(), L"Входной модуль 01");
    EXPECT_EQ(mods[0].descr(modif()), L"Входной модуль (УА) AI01");
    EXPECT_EQ(mods[9].descr(modif()), L"Входной модуль 10");
    // The limit matches the fullest boards of the table in the next test: five internal slots of
    // 24 discrete inputs and five extension slots of 16 make 120 + 80 = 200.
    EXPECT_EQ(input_modules::MAX_INPUTS, 200u);
}

TEST(input_modules, each_board_code_makes_its_inputs)
{
    // One row per board code. The type and uni values are compared for analog boards only; rows
    // for discrete boards and boards without inputs carry tp and false there merely to fill the
    // columns.
    struct code_case
    {
        unsigned slot;
        int code;
        unsigned count;
        bool discrete;
        adef::value_type type;
        bool uni;
        // The part of the description between the fixed words and the slot number, kept as UTF-8
        // and widened when compared. It is empty for a slot without a board.
        char const* prefix;
    };
    code_case const cases[] = {
        {0, imd::discrete, 24, true, adef::tp, false, "(Д) DI"},
        {1, imd::ex_discrete, 24, true, adef::tp, false, "(Д) DI"},
        {2, imd::universal, 8, false, adef::tp, true, "(УА) AI"},
        {3, imd::ex_universal, 8, false, adef::tp, true, "(У) AI"},
        {4, imd::output, 0, false, adef::tp, false, "(УВ) AO"},
        {0, imd::ex_output, 0, false, adef::tp, false, "(ТВ) AO"},
        {1, imd::none, 0, false, adef::tp, false, ""},
        {5, emd::discrete, 16, true, adef::tp, false, "(Д) DI"},
        {6, emd::thermocouple, 8, false, adef::tp, false, "(П) AI"},
        {7, emd::universal, 8, false, adef::tp, true, "(У1) AI"},
        {8, emd::current, 8, false, adef::cur, false, "(Т) AI"},
        {9, emd::pneumatic4, 4, false, adef::pn, false, "(ЕП4) AI"},
        {5, emd::pneumatic8, 8, false, adef::pn, false, "(ЕП8) AI"},
        {6, emd::none, 0, false, adef::tp, false, ""},
    };
    for (code_case const& c : cases) {
        SCOPED_TRACE(c.code);
        // A new list for each row, because slots recur among the rows: slot 0 is first a discrete
        // board and later an output one, and inputs left from the earlier row would blur the
        // result.
        input_modules mods;
        input_module& module = mods[c.slot];
        // Internal and extension boards have separate code tables with separate setters, and the
        // slot number decides which one applies.
        if (c.slot < 5) {
            module.set_int_type(input_module::int_code(static_cast<std::int32_t>(c.code)));
            EXPECT_EQ(module.int_type().value(), c.code);
        } else {
            module.set_ext_type(input_module::ext_code(static_cast<std::int32_t>(c.code)));
            EXPECT_EQ(module.ext_type().value(), c.code);
        }
        // A wrong count ends the whole test here, since checking the inputs one by one would then
        // say nothing useful; the remaining rows are not run either.
        ASSERT_EQ(module.size(), c.count);
        EXPECT_EQ(module.empty(), c.count == 0);
        EXPECT_EQ(module.is_dscr_mod(), c.discrete);
        // The number is padded by hand to two digits: slot 8 gives 09, slot 9 gives 10.
        std::wstring const slot = (c.slot < 9 ? L"0" : L"") + std::to_wstring(c.slot + 1);
        EXPECT_EQ(module.descr(modif()), L"Входной модуль " + QString::fromUtf8(c.prefix).toStdWString() + slot);
        for (unsigned i = 0; i < module.size(); ++i) {
            EXPECT_EQ(module[i].mod_num(), c.slot);
            EXPECT_EQ(module[i].num(), i);
            if (c.discrete) {
                auto const& d = dynamic_cast<discrete_input const&>(module[i]);
                // Discrete inputs start out enabled, unlike the analog ones, which a test has to
                // switch on before they count as in use.
                EXPECT_EQ(d.dtype(), 0);
                EXPECT_TRUE(d.is_enabled());
            } else {
                auto const& a = dynamic_cast<analog_input const&>(module[i]);
                EXPECT_EQ(a.type(), c.type);
                EXPECT_EQ(a.is_uni(), c.uni);
            }
        }
    }
}

TEST(input_modules, the_modification_rebuilds_only_changed_slots)
{
    input_modules mods;
    // Two edits in different slots act as markers: a rebuilt slot gets default inputs, so a marker
    // that survives init shows that its slot was left alone.
    analog_input edited = analog(mods, 2, 4);
    edited.set_enabled(true);
    edited.set_posit(L"T1");
    mods[2].set_input(4, std::make_unique<analog_input>(edited));
    analog_input kept = analog(mods, 0, 0);
    kept.set_filter(3);
    mods[0].set_input(0, std::make_unique<analog_input>(kept));

    // A default modification names the same boards the list was created with, so nothing may be
    // rebuilt and the edited input keeps its text and its place.
    mods.init(modif());
    EXPECT_EQ(mods[2][4].posit(), L"T1");
    EXPECT_EQ(mods[2][4].mod_num(), 2u);
    EXPECT_EQ(mods[2][4].num(), 4u);

    // Only slot 3 differs from the default boards here. It gets 24 new discrete inputs, while the
    // markers in slots 0 and 2 have to stay.
    modif m;
    m.set_int_inps(3, imd::discrete);
    mods.init(m);
    ASSERT_EQ(mods[3].size(), 24u);
    // Input names join the one-based slot and the one-based input: slot 3, input 0 reads DI04.01
    // and input 23 reads DI04.24.
    EXPECT_EQ(mods[3][0].name(), L"DI04.01");
    EXPECT_EQ(mods[3][23].name(), L"DI04.24");
    EXPECT_EQ(mods[2][4].posit(), L"T1");
    EXPECT_EQ(analog(mods, 0, 0).filter(), 3u);
    // Changing the kind of board leaves the count at 5, because slot 3 had inputs before and has
    // them after.
    EXPECT_EQ(mods.occupied(), 5u);

    // Back to the universal board: a fresh set.
    m.set_int_inps(2, imd::output);
    // Going through a board without inputs discards the old ones, so returning to the universal
    // board cannot bring the T1 text back.
    mods.init(m);
    EXPECT_TRUE(mods[2].empty());
    m.set_int_inps(2, imd::universal);
    mods.init(m);
    EXPECT_EQ(mods[2][4].posit(), L"");

    // Extension index 4 is slot 9, which was empty until now, so the occupied count rises from 5
    // to 6.
    m.set_ext_inps(4, emd::pneumatic8);
    mods.init(m);
    EXPECT_EQ(mods[9].size(), 8u);
    EXPECT_EQ(mods[9][7].name(), L"AI10.08");
    EXPECT_EQ(mods.occupied(), 6u);
}

TEST(input_modules, one_block_per_slot_with_inputs_at_its_address)
{
    input_modules const mods = modules_for(mixed_modif());
    // A discrete record takes 60 bytes and an analog one 96, so the blocks are 24 * 60 = 1440, 16
    // * 60 = 960 and 8 * 96 = 768. The four-input pneumatic board still transfers the full 768.
    // Slots 3, 4 and 8 have no inputs and cause no transfer. The comparison covers the order as
    // well.
    std::vector<memory_protocol::entry> const blocks = {
        {op::write, 0x0380, 1440}, // 1Ex in slot 1
        {op::write, 0x0920, 1440}, // 1 in slot 2
        {op::write, 0x3860, 768},  // 5 in slot 3
        {op::write, 0x1FA0, 960},  // extension discrete in slot 6
        {op::write, 0x4460, 768},  // thermocouples in slot 7
        {op::write, 0x4760, 768},  // four pneumatic inputs in slot 8
        {op::write, 0x4D60, 768},  // current inputs in slot 10
    };
    memory_protocol p;
    mods.write(p);
    EXPECT_EQ(p.log(), blocks);

    // The address depends on both slot and kind of board. Analog blocks lie 0x300 apart from
    // 0x3260, so slot 2 gives 0x3860 and slot 9 gives 0x4D60. Internal discrete blocks lie 0x5A0
    // apart from 0x0380, so slot 1 gives 0x0920.
    for (auto const& [slot, address] : std::vector<std::pair<unsigned, std::uint32_t>>{
             {0, 0x0380}, {1, 0x0920}, {2, 0x3860}, {5, 0x1FA0}, {6, 0x4460}, {7, 0x4760}, {9, 0x4D60}})
        EXPECT_EQ(mods[slot].address(), address) << slot;
    // The other discrete blocks of the map.
    input_modules far;
    modif m;
    m.set_int_inps(4, imd::discrete);
    m.set_ext_inps(4, emd::discrete);
    far.init(m);
    // Four internal discrete blocks past 0x0380 is 0x0380 + 4 * 0x5A0 = 0x1A00. Extension discrete
    // blocks start at 0x1FA0 and are 0x3C0 apart, so slot 9, the fifth of them, gives 0x2EA0.
    EXPECT_EQ(far[4].address(), 0x1A00u);
    EXPECT_EQ(far[9].address(), 0x2EA0u);
    EXPECT_EQ(far[9].block_size(), 960u);

    // Clearing the log leaves only the transfers of the next call to compare. The memory has to
    // keep what was written, as verify below reads it again.
    p.clear_log();
    input_modules read_back = modules_for(mixed_modif());
    read_back.read(p);
    // Reading has to touch the same blocks in the same order as writing, so the expected log is
    // the write log with the kind of operation replaced.
    std::vector<memory_protocol::entry> reads = blocks;
    for (auto& e : reads)
        e.kind = op::read;
    EXPECT_EQ(p.log(), reads);

    p.clear_log();
    // Verification reads the same blocks again and writes nothing; the configuration just written
    // must compare equal.
    EXPECT_NO_THROW(mods.verify(p));
    EXPECT_EQ(p.log(), reads);
}

TEST(input_modules, records_lie_back_to_back_and_unused_ones_stay_zero)
{
    input_modules mods = modules_for(mixed_modif());
    // The four-input board in slot 7 is the one with spare records: its block has room for eight.
    // Giving each real input a text and switching it on makes its record easy to find in memory.
    for (unsigned i = 0; i < 4; ++i) {
        analog_input pn = analog(mods, 7, i);
        pn.set_enabled(true);
        pn.set_posit(L"P" + std::to_wstring(i));
        mods[7].set_input(i, std::make_unique<analog_input>(pn));
    }
    discrete_input last = dynamic_cast<discrete_input const&>(mods[1][23]);
    last.set_posit(L"last");
    mods[1].set_input(23, std::make_unique<discrete_input>(last));

    memory_protocol p;
    // The memory is filled with a non-zero pattern first, so a zero found later must have been
    // written and a surviving 0xEE shows a place the write never touched.
    p.memory.assign(p.memory.size(), 0xEE);
    mods.write(p);
    std::uint32_t const pn_block = 0x4760;
    for (unsigned i = 0; i < 4; ++i) {
        // A record starts with the position text and has the enabled flag in bit 0 of byte 27.
        // Input 2, for example, starts at 0x4760 + 2 * 96 = 0x4820.
        EXPECT_EQ(p.memory[pn_block + i * 96], 'P');
        EXPECT_EQ(p.memory[pn_block + i * 96 + 27] & 1, 1);
    }
    // Records 4 to 7, bytes 384 to 767 of the block, belong to no input and must be written as
    // zeros, without the old memory contents showing through.
    for (std::uint32_t b = pn_block + 4 * 96; b < pn_block + 768; ++b)
        ASSERT_EQ(p.memory[b], 0) << std::hex << b;
    // The last of 24 discrete records starts 23 * 60 = 1380 bytes in, which leaves exactly its own
    // 60 bytes to the end of the 1440-byte block.
    EXPECT_EQ(p.memory[0x0920 + 23 * 60], 'l');
    EXPECT_EQ(p.memory[0x0920 + 1440], 0xEE); // the next slot's block is its own

    // Reading decodes what the slot holds and nothing more.
    input_modules back = modules_for(mixed_modif());
    // The block read holds eight records but the board has four inputs, so the spare records must
    // not create inputs or upset the comparison.
    back.read(p);
    EXPECT_EQ(back, mods);
    EXPECT_EQ(back[7][3].posit(), L"P3");
}

TEST(input_modules, a_failed_read_leaves_the_inputs_as_they_were)
{
    input_modules mods = modules_for(mixed_modif());
    // The edited text is the marker: a read that cleared or replaced the inputs before the
    // transfer succeeded would lose it when the exception leaves.
    analog_input edited = analog(mods, 2, 0);
    edited.set_posit(L"kept");
    mods[2].set_input(0, std::make_unique<analog_input>(edited));
    memory_protocol p;
    p.fail(op::read, L"нет ответа");
    EXPECT_THROW(mods[2].read(p), unit::read_error);
    EXPECT_EQ(mods[2][0].posit(), L"kept");
}

TEST(input_modules, verification_names_the_first_input_that_differs)
{
    input_modules mods;
    memory_protocol p;
    mods.write(p);

    // Out of use on both sides: not compared.
    std::uint32_t const ai0305 = 0x3260 + 2 * 768 + 4 * 96;
    p.memory[ai0305 + 0] = 'X';
    EXPECT_NO_THROW(mods.verify(p));

    // In use on one side.
    p.memory[ai0305 + 27] = 1;
    p.memory[0x3260 + 3 * 768 + 27] = 1; // AI04.01 differs too, later
    try {
        mods.verify(p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        // Slot 3 also has a difference, but the search goes in slot order and stops at the first
        // one, so the message names AI03.05.
        EXPECT_EQ(e.wide_what(), L"AI03.05 не совпадает");
    }

    // What the configuration holds against a controller that lost it.
    p.memory.assign(p.memory.size(), 0);
    analog_input on = analog(mods, 0, 1);
    on.set_enabled(true);
    mods[0].set_input(1, std::make_unique<analog_input>(on));
    try {
        mods.verify(p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"AI01.02 не совпадает");
    }
}

TEST(input_modules, verification_takes_what_records_do_not_carry_from_the_configuration)
{
    // The settings made here include some that a record has no room for. Verification must not
    // report those as differences, or a configuration would fail right after being written.
    input_modules mods;
    analog_input out = analog(mods, 0, 0);
    out.set_enabled(true);
    out.set_type(adef::aout);
    out.set_analog_out_chan(300);
    mods[0].set_input(0, std::make_unique<analog_input>(out));
    analog_input kept = analog(mods, 0, 1);
    kept.set_enabled(true);
    kept.set_stat(stat_definition::sums);
    mods[0].set_input(1, std::make_unique<analog_input>(kept));
    modif m;
    m.set_int_inps(1, imd::discrete);
    // init rebuilds only slot 1, whose board changed, so the two inputs already edited in slot 0
    // stay in the comparison.
    mods.init(m);
    auto button = std::make_unique<discrete_input>(1);
    button->set_tumbler(true);
    mods[1].set_input(3, std::move(button));

    memory_protocol p;
    mods.write(p);
    EXPECT_NO_THROW(mods.verify(p));

    // A latch the controller does not hold still differs.
    p.memory[0x0920 + 3 * 60 + 42] = 0;
    EXPECT_THROW(mods.verify(p), unit::verify_error);
}

TEST(input_modules, keys_and_loading)
{
    input_modules mods = modules_for(mixed_modif());
    analog_input tc = analog(mods, 6, 1);
    tc.set_enabled(true);
    tc.set_tp_calibr(tp_calibr_definition::S);
    mods[6].set_input(1, std::make_unique<analog_input>(tc));

    s11n::storage node(nullptr, L"inputs");
    mods.save(node);
    // This has to stop the test on failure, since the iterator below is moved as far as the tenth
    // child.
    ASSERT_EQ(node.size(), 10u);
    for (auto const& child : node)
        EXPECT_EQ(child.name(), L"module");
    // The children share one name and carry no slot number, so position alone ties a child to its
    // slot. That is why slots without inputs are saved too.
    auto slot = node.begin();
    EXPECT_EQ(slot->get_child(L"type").value(), L"1Ex");
    // One type key and 24 inputs make 25 children. The empty slot 8 has the type key alone.
    EXPECT_EQ(slot->size(), 25u);
    std::advance(slot, 8);
    EXPECT_EQ(slot->get_child(L"type").value(), L"0");
    EXPECT_EQ(slot->size(), 1u);
    std::advance(slot, 1);
    EXPECT_EQ(slot->get_child(L"type").value(), L"9а");

    // The target begins with the default boards, so equality is possible only if loading takes the
    // boards from the keys and not from what the slots held.
    input_modules back;
    back.load(node);
    EXPECT_EQ(back, mods);
    EXPECT_EQ(back[6][1].mod_num(), 6u);
    EXPECT_EQ(dynamic_cast<analog_input const&>(back[6][1]).tp_calibr(), tp_calibr_definition::S);
}

TEST(input_modules, loading_a_slot_makes_the_board_set_and_fills_it_in_order)
{
    // "5" with three inputs: eight, the first three loaded.
    s11n::storage node(nullptr, L"module");
    node.put(L"type", L"5", true);
    for (int i = 0; i < 3; ++i) {
        analog_input in;
        in.set_enabled(true);
        in.set_posit(L"in" + std::to_wstring(i));
        node.put(L"input", in);
    }
    input_modules mods;
    // Slot 1 begins as a discrete board with 24 inputs, so loading key 5 has to change the kind of
    // board as well as fill it.
    modif m;
    m.set_int_inps(1, imd::discrete);
    mods.init(m);
    mods[1].load(node);
    ASSERT_EQ(mods[1].size(), 8u);
    EXPECT_EQ(mods[1].int_type(), imd::universal);
    EXPECT_EQ(mods[1][2].posit(), L"in2");
    EXPECT_TRUE(mods[1][2].is_enabled());
    // The fourth input had nothing to load and keeps its defaults: off, but already numbered with
    // its slot.
    EXPECT_FALSE(mods[1][3].is_enabled());
    EXPECT_EQ(mods[1][3].mod_num(), 1u);

    // Keys without regard to case; an unknown one fails and leaves the slot as it was.
    s11n::storage ex(nullptr, L"module");
    ex.put(L"type", L"1ex", true);
    // The node has a type and no inputs, and the board still gets its full 24.
    mods[1].load(ex);
    EXPECT_EQ(mods[1].int_type(), imd::ex_discrete);
    EXPECT_EQ(mods[1].size(), 24u);
    s11n::storage bad(nullptr, L"module");
    bad.put(L"type", L"7", true);
    // The key is looked up before the slot changes, so the type loaded a moment ago is still there
    // after the exception.
    EXPECT_THROW(mods[1].load(bad), std::out_of_range);
    EXPECT_EQ(mods[1].int_type(), imd::ex_discrete);

    // An extension slot reads the extension table; extra inputs are ignored.
    s11n::storage ext(nullptr, L"module");
    ext.put(L"type", L"44", true);
    // Six inputs are offered to a board that has four; the board decides the count, not the file.
    for (int i = 0; i < 6; ++i)
        ext.put(L"input", analog_input(adef::pn, false));
    mods[8].load(ext);
    EXPECT_EQ(mods[8].ext_type(), emd::pneumatic4);
    EXPECT_EQ(mods[8].size(), 4u);

    // A broken input leaves every slot as it was.
    s11n::storage list(nullptr, L"inputs");
    // The first module on its own would empty slot 0. The second one then fails, so equality with
    // the earlier copy proves that slots already read are not applied one at a time.
    list.put_child(L"module").put(L"type", L"0", true);
    s11n::storage& broken = list.put_child(L"module");
    broken.put(L"type", L"5", true);
    broken.put_child(L"input").put(L"uni", L"1", true); // no "type"
    input_modules before = mods;
    EXPECT_THROW(mods.load(list), s11n::storage::no_child);
    EXPECT_EQ(mods, before);
}

TEST(input_modules, copies_are_deep_and_keep_slot_numbers)
{
    input_modules mods = modules_for(mixed_modif());
    input_modules copy(mods);
    EXPECT_EQ(copy, mods);
    EXPECT_EQ(copy[9][7].mod_num(), 9u);
    analog_input changed = analog(copy, 9, 7);
    // A change on one side followed by a look at the other shows that the inputs themselves were
    // copied and are not shared.
    changed.set_m(5);
    copy[9].set_input(7, std::make_unique<analog_input>(changed));
    EXPECT_NE(copy, mods);
    EXPECT_EQ(analog(mods, 9, 7).m(), 0);

    // A discrete side is numbered with its input wherever the input goes.
    analog_input side(adef::cur, false);
    // The discrete side is built without knowing its place. Putting the analog input into slot 9,
    // place 2 and copying the list must leave both parts with the same numbers.
    side.set_dsc(std::make_unique<discrete_input>(0));
    copy[9].set_input(2, std::make_unique<analog_input>(side));
    input_modules again(copy);
    auto const& placed = dynamic_cast<analog_input const&>(again[9][2]);
    ASSERT_NE(placed.dsc(), nullptr);
    EXPECT_EQ(placed.dsc()->mod_num(), 9u);
    EXPECT_EQ(placed.dsc()->num(), 2u);

    input_module slot;
    // Assignment takes the board and the inputs of the other slot but keeps its own number, and
    // the inputs are renumbered to match: copied from slot 9, they report slot 3.
    slot.set_num(3);
    slot = mods[9];
    EXPECT_EQ(slot.num(), 3u);
    EXPECT_EQ(slot[0].mod_num(), 3u);
    EXPECT_EQ(slot.ext_type(), emd::current);
}

TEST(channel_inputs, references_resolve_against_the_input_slots)
{
    orven47 dev;
    // A slot's own inputs answer whatever their kind: 85 is the sixth input of slot 0.
    input const* sixth = channel(85).inp(dev);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(sixth, &dev.inps()[0][5]);
    // Number 85 belongs to the discrete range while the input found is analog, so the reference
    // resolves but the kinds do not agree.
    EXPECT_FALSE(channel(85).is_eq_type(dev));
    EXPECT_TRUE(channel(5).is_eq_type(dev));
    // 88 asks for input 8 of slot 0, which has inputs 0-7, and 40 asks for the first input of the
    // empty slot 5; both give null.
    EXPECT_EQ(channel(88).inp(dev), nullptr);
    EXPECT_TRUE(channel(40).inp(dev) == nullptr);

    modif m;
    m.set_int_inps(4, imd::discrete);
    m.set_ext_inps(0, emd::discrete);
    dev.set_mod(m);
    EXPECT_EQ(channel(199).inp(dev), &dev.inps()[4][23]);
    EXPECT_EQ(channel(200).inp(dev), &dev.inps()[5][0]);
    EXPECT_TRUE(channel(200).is_eq_type(dev));
    EXPECT_TRUE(channel(200).is_exists(dev));
    // Going from input to number follows the kind of the input: 200 + 15 = 215, 80 + 4 * 24 = 176,
    // and for the analog one 3 * 8 + 7 = 31.
    EXPECT_EQ(channel(dev.inps()[5][15]).number(), 215);
    EXPECT_EQ(channel(dev.inps()[4][0]).number(), 176);
    EXPECT_EQ(channel(dev.inps()[3][7]).number(), 31);

    // Discrete inputs of a new configuration are on.
    EXPECT_TRUE(channel(200).is_enabled(dev));
    EXPECT_TRUE(channel(200).is_dsc(dev));
    // A discrete input has no scale, so null is the regular answer and a caller has to expect it.
    // The analog input answers with itself even while it is off.
    EXPECT_EQ(channel(200).scaled(dev), nullptr);
    EXPECT_FALSE(channel(0).is_enabled(dev));
    EXPECT_FALSE(channel(0).is_dsc(dev));
    EXPECT_EQ(channel(0).scaled(dev), &dev.inps()[0][0]);

    // set_inp puts an edited input in place; a number without an input drops it.
    analog_input edited = dynamic_cast<analog_input const&>(*channel(9).inp(dev));
    edited.set_enabled(true);
    edited.set_posit(L"Котёл");
    edited.set_meas(L"кПа");
    edited.set_alarm(true);
    edited.set_type(adef::cur);
    edited.set_dsc(std::make_unique<discrete_input>(0));
    channel(9).set_inp(dev, std::make_unique<analog_input>(edited));
    // 270 - 200 = 70 is input 6 of slot 9, which is empty on this device, so the input is
    // discarded without an exception.
    channel(270).set_inp(dev, std::make_unique<discrete_input>(0));
    channel const ch(9);
    EXPECT_EQ(ch.inp(dev)->mod_num(), 1u);
    EXPECT_EQ(ch.inp(dev)->num(), 1u);
    EXPECT_TRUE(ch.is_enabled(dev));
    EXPECT_TRUE(ch.is_dsc(dev));
    EXPECT_TRUE(ch.is_alarm_off(dev));
    // A current input with a discrete side counts as discrete, and therefore no longer offers a
    // scale although it is still an analog_input object.
    EXPECT_EQ(ch.scaled(dev), nullptr);
    EXPECT_EQ(ch.name(dev), L"AI02.02");
    EXPECT_EQ(ch.caption(dev), L"Котёл");
    EXPECT_EQ(ch.meas(dev), L"кПа");
    EXPECT_EQ(channel(270).name(dev), L"нет");
    EXPECT_EQ(channel(270).caption(dev), L"Нет");
}

// Stands in as the owner that check takes as its first argument; only the name is overridden.
class owner_unit : public modif
{
public:
    std::wstring name() const override { return L"Владелец"; }
};

TEST(channel_inputs, set_points_a_reference_needs_must_be_on)
{
    orven47 dev;
    analog_input in = dynamic_cast<analog_input const&>(*channel(3).inp(dev));
    in.set_enabled(true);
    // Set point L is the only one switched on, so a mask that asks for more must yield one record
    // per missing set point.
    in.set_lim(limit_definition::l, limit(true, 1.0f, false));
    channel(3).set_inp(dev, std::make_unique<analog_input>(in));
    owner_unit const owner;

    validator v(dev);
    // Each set point is one bit, its position being the limit_definition value. L is on and leaves
    // no record, while H and V+ leave one each, with the severity and cause passed in.
    std::uint16_t const l_h_hs = (1u << limit_definition::l) | (1u << limit_definition::h) | (1u << limit_definition::hs);
    EXPECT_FALSE(channel(3).check(owner, v, 5, L"Вход: ", validator::record::warning, l_h_hs));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].descr(), L"Вход: AI01.04 Уставка H неактивна");
    EXPECT_EQ(v[1].descr(), L"Вход: AI01.04 Уставка V+ неактивна");
    EXPECT_EQ(v[1].type(), validator::record::warning);
    EXPECT_EQ(v[1].cause(), 5);

    validator fine(dev);
    EXPECT_TRUE(channel(3).check(owner, fine, 5, L"", validator::record::warning, 1u << limit_definition::l));
    EXPECT_TRUE(fine.empty());
    validator off(dev);
    // Channel 4 was never enabled. The input being off is recorded even with an empty mask, and as
    // a single record.
    EXPECT_FALSE(channel(4).check(owner, off, 5, L"Вход: ", validator::record::error, 0));
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].descr(), L"Вход: AI01.05 неактивен");
}

TEST(channel_inputs, network_parameters_start_with_the_internal_inputs)
{
    orven47 dev;
    modif m;
    m.set_int_inps(0, imd::discrete);
    m.set_int_inps(1, imd::output);
    m.set_int_inps(2, imd::none);
    m.set_int_inps(3, imd::none);
    m.set_int_inps(4, imd::none);
    m.set_ext_inps(0, emd::universal);
    dev.set_mod(m);
    net_params nets = dev.nets();
    nets.set_default_chans(dev);
    // The stored values are channel numbers plus one: the first discrete input is channel 80 and
    // appears as 81.
    for (unsigned i = 0; i < 24; ++i)
        EXPECT_EQ(nets[i].value(), 81 + i) << i;
    // The extension inputs are not among them: the outputs of output modules 0-4 follow, then the
    // output board's calculated channels.
    EXPECT_EQ(nets[24].value(), 441u);
    EXPECT_EQ(nets[63].value(), 480u);
    EXPECT_EQ(nets[64].value(), 280u + 8 + 1);

    // Five universal boards: the forty analog inputs, then the forty outputs.
    orven47 plain;
    net_params all = plain.nets();
    all.set_default_chans(plain);
    EXPECT_EQ(all[0].value(), 1u);
    EXPECT_EQ(all[39].value(), 40u);
    EXPECT_EQ(all[40].value(), 441u);
    EXPECT_EQ(all[79].value(), 480u);
    EXPECT_EQ(all[80].value(), 280u + 5 * 8 + 1); // then the calculated channels of module 5 on
}

TEST(channel_inputs, an_acknowledgement_input_must_not_disconnect_itself)
{
    orven47 dev;
    modif m;
    m.set_int_inps(0, imd::discrete);
    dev.set_mod(m);
    // Channel 82 is input 2 of slot 0, DI01.03. It and the analog input AI02.02 get the flag, so
    // the cases below differ in which channel is named and of what kind it is.
    discrete_input self = dynamic_cast<discrete_input const&>(*channel(82).inp(dev));
    self.set_self(true);
    channel(82).set_inp(dev, std::make_unique<discrete_input>(self));
    analog_input cur = dynamic_cast<analog_input const&>(*channel(9).inp(dev));
    cur.set_self(true);
    channel(9).set_inp(dev, std::make_unique<analog_input>(cur));

    struct ack_case
    {
        // Counted from one with 0 for no channel, unlike the channel constructor: 83 here means
        // channel 82. Likewise 300 is the twentieth calculated channel, AO03.04.
        unsigned ack;
        bool recorded;
        // A channel the boards do not have is named as such instead.
        wchar_t const* missing = nullptr;
    };
    ack_case const cases[] = {{83, true},
                              {82, false},
                              {10, false},
                              {0, false},
                              {300, false, L"Канал, дублирующий кнопку квитирования: AO03.04 не существует"}};
    for (ack_case const& c : cases) {
        SCOPED_TRACE(c.ack);
        // A fresh copy of the device's settings for each row, so one acknowledgement channel does
        // not carry over to the next.
        general g = dev.gen();
        g.set_ack_chan(c.ack);
        validator v(dev);
        g.validate(v);
        std::vector<std::wstring> texts;
        // Other settings may leave records of their own; cause 2 picks out those about the
        // acknowledgement channel.
        for (auto const& r : v)
            if (r.cause() == 2)
                texts.push_back(r.descr());
        if (c.recorded) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0],
                      L"Для канала DI01.03, дублирующего кнопку квитирования, установлен флаг \"Самоотключение от опроса\"");
        } else if (c.missing) {
            EXPECT_EQ(texts, std::vector<std::wstring>{c.missing});
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }

    // A current input working as discrete counts as one.
    cur.set_type(adef::cur);
    cur.set_dsc(std::make_unique<discrete_input>(0));
    channel(9).set_inp(dev, std::make_unique<analog_input>(cur));
    general g = dev.gen();
    g.set_ack_chan(10);
    validator v(dev);
    g.validate(v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].cause(), 2);
    EXPECT_EQ(v[0].descr(),
              L"Для канала AI02.02, дублирующего кнопку квитирования, установлен флаг \"Самоотключение от опроса\"");
}

} // namespace
