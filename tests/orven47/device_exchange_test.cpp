// The device against the controller simulator, over TCP on the loopback, as the program reaches a
// controller: protocol::make with the device's exchange parameters and a progress hook.

#include "orven47/model/orven47.hpp"

#include "sim/orven_sim.hpp"
#include "support/recording_hook.hpp"

#include "common/orvbus.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "common/res_string.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using emd = ext_input_module_definition;

// The identification of a controller of version 1.00 with the given boards.
bytes ident(bytes boards, bytes ext = {0, 0, 0, 0, 0}, bytes ex = {0, 0, 0, 0, 0}, unsigned char verpo = 1,
            unsigned char modpo = 0x41)
{
    // The 29 bytes start as zeros, and those not set below stay 0. Boards, extension modules and
    // Ex flags take five bytes each from offsets 5, 10 and 15. The vectors are indexed up to 4
    // without a check, so each needs five elements.
    bytes id(29, 0);
    // A matching controller has 0x51 here; the metro_po test puts in 0x52 and gets the controller
    // type error.
    id[0] = 0x51;
    id[2] = verpo;
    id[3] = modpo;
    for (unsigned i = 0; i < 5; ++i) {
        id[5 + i] = boards[i];
        id[10 + i] = ext[i];
        id[15 + i] = ex[i];
    }
    return id;
}

// Joins a device to the simulator over loopback TCP. A test shapes the controller with set_ident()
// or set_memory(), opens a protocol with connect(), runs exchanges on dev, then looks at what the
// simulator received and at what the hook recorded.
class device_exchange : public ::testing::Test
{
protected:
    orven_sim sim;
    recording_hook hook;
    orven47 dev;

    void SetUp() override
    {
        // The port is set for comm::orvbus as a whole, not for one connection, so TearDown() puts
        // it back to 0; otherwise a later test could aim at a simulator that is gone.
        comm::orvbus::set_tcp_port(sim.start_tcp());
        protocol::params params = dev.params();
        params.set_use_tcp(true);
        params.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
        params.set_ethernet_timeout(2000);
        dev.set_params(params);
    }

    void TearDown() override { comm::orvbus::set_tcp_port(0); }

    std::unique_ptr<protocol> connect() { return protocol::make(dev, &hook); }

    // Whether any request of the operation reached the controller.
    bool asked(std::uint8_t op) const
    {
        auto const requests = sim.requests();
        return std::any_of(requests.begin(), requests.end(), [op](orven_sim::request const& r) { return r.op == op; });
    }

    // Call after set_ident(). The log is cleared first so that the checks see this write's
    // requests alone. A refusal has to come before program mode is asked for, not merely before
    // the first block.
    void expect_refused_write(wchar_t const* text)
    {
        sim.clear_requests();
        auto p = connect();
        try {
            dev.write(*p);
            ADD_FAILURE() << "written";
        } catch (unit::verify_error const& e) {
            EXPECT_EQ(e.wide_what(), text);
        }
        EXPECT_FALSE(asked(comm::orvbus::OP_WRITE));
        EXPECT_FALSE(asked(comm::orvbus::OP_PROG_MODE));
        EXPECT_FALSE(sim.prog_mode());
    }
};

TEST_F(device_exchange, a_write_announces_77_phases_and_clears_the_input_area)
{
    modif m;
    m.set_int_inps(0, imd::ex_discrete);
    m.set_ext_inps(1, emd::thermocouple);
    dev.set_mod(m);
    sim.set_ident(dev.raw_mod());
    // The filler makes an untouched byte visible. 0x5100 bytes reach past the input area, which
    // ends at 0x5060, into the first output record.
    sim.set_memory(0x0, bytes(0x5100, 0xAA));
    sim.set_memory(0xC7840, bytes(8, 0xAA));

    auto p = connect();
    dev.write(*p);
    EXPECT_EQ(hook.phase_counts, std::vector<unsigned>{77});
    // Whatever the input blocks of the slots with inputs do not cover is cleared.
    bytes const area = sim.memory(0x380, 19680);
    std::vector<bool> in_block(area.size(), false);
    for (unsigned m = 0; m < dev.inps().size(); ++m) {
        input_module const& module = dev.inps()[m];
        if (module.empty())
            continue;
        // Turns the module's address into an offset in the area; a block outside it would index
        // past the vector, which has no range check.
        for (unsigned b = 0; b < module.block_size(); ++b)
            in_block[module.address() - 0x380 + b] = true;
    }
    for (std::size_t i = 0; i < area.size(); ++i) {
        if (!in_block[i]) {
            ASSERT_EQ(area[i], 0) << "offset " << i;
        }
    }
    EXPECT_EQ(area[27], 1); // the first discrete input of slot 0 is on
    // The outputs' records follow the area: the first one with its empty position text.
    EXPECT_EQ(sim.memory(0x5060, 20), bytes(20, 0));
    // The modification's first five bytes are left out: the 24 from offset 5 on, up to the 29th,
    // go to address 0.
    bytes const raw = m.raw(true);
    EXPECT_EQ(sim.memory(0x0, 24), bytes(raw.begin() + 5, raw.end()));
    // Two bytes are cleared and the next keeps its filler, which pins the length of the write as
    // well as its place.
    EXPECT_EQ(sim.memory(0xC7844, 2), bytes(2, 0));
    EXPECT_EQ(sim.memory(0xC7846, 1), bytes{0xAA});
    EXPECT_FALSE(sim.prog_mode());

    // The controller is asked for its modification first, then held in program mode for the blocks.
    auto const requests = sim.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests.front().op, comm::orvbus::OP_IDENTIFY);
    EXPECT_EQ(requests[1].op, comm::orvbus::OP_PROG_MODE);
    EXPECT_EQ(requests[1].payload, (bytes{1, 0}));
    EXPECT_EQ(requests.back().op, comm::orvbus::OP_PROG_MODE);
    EXPECT_EQ(requests.back().payload, (bytes{0, 0}));
}

// Each unit read, written or verified is one phase: every phase begun is ended, the device's own
// around the rest, and no exchange runs past the count it announced.
TEST_F(device_exchange, phases_stay_within_the_count_announced)
{
    modif m;
    m.set_int_inps(0, imd::discrete);
    m.set_int_inps(1, imd::universal);
    m.set_ext_inps(0, emd::discrete);
    m.set_ext_inps(4, emd::pneumatic8);
    dev.set_mod(m);
    sim.set_ident(dev.raw_mod());
    auto p = connect();
    // Write comes first so that verify finds this configuration's blocks in the controller, and
    // read finds a full one to load.
    std::function<void()> const exchanges[] = {
        [&] { dev.write(*p); },
        [&] { dev.verify(*p); },
        [&] { dev.read(*p); },
    };
    for (auto const& exchange : exchanges) {
        // The hook adds up over exchanges, so without this the second one would fail the check for
        // a single announcement.
        hook.phase_counts.clear();
        hook.phases_begun.clear();
        hook.phases_ended = 0;
        exchange();
        ASSERT_EQ(hook.phase_counts.size(), 1u);
        ASSERT_FALSE(hook.phases_begun.empty());
        EXPECT_EQ(hook.phases_begun.front(), dev.name());
        EXPECT_NE(std::find(hook.phases_begun.begin(), hook.phases_begun.end(), L"Общие настройки"),
                  hook.phases_begun.end());
        EXPECT_EQ(hook.phases_ended, hook.phases_begun.size());
        // The count announced is an upper limit, so fewer phases may run.
        EXPECT_LE(hook.phases_ended, hook.phase_counts.front());
    }
}

TEST_F(device_exchange, a_controller_with_other_internal_boards_gets_no_byte)
{
    for (unsigned slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        // The device has five universal boards, code 5, by default. Each turn changes one slot to
        // code 1, a discrete board, so a check that skipped a slot would let that turn's write
        // through.
        bytes boards(5, 5);
        boards[slot] = 1;
        sim.set_ident(ident(boards));
        expect_refused_write(L"Конфигурация собственных входных плат не совпадает");
    }
    // The Ex variant of the same board is another board.
    sim.set_ident(ident({5, 5, 5, 5, 5}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}));
    expect_refused_write(L"Конфигурация собственных входных плат не совпадает");
}

TEST_F(device_exchange, another_software_version_gets_no_byte)
{
    sim.set_ident(ident({5, 5, 5, 5, 5}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0x41));
    expect_refused_write(L"Версия ПО не совпадает");
    // The count is announced before the controller is checked, so a refused write has it too.
    EXPECT_EQ(hook.phase_counts, std::vector<unsigned>{77});
}

TEST_F(device_exchange, other_extension_modules_do_not_stop_a_write)
{
    // Extension modules the device is not set up for, behind matching boards and version. Such a
    // difference is let through, unlike one in the internal boards.
    sim.set_ident(ident({5, 5, 5, 5, 5}, {1, 2, 0x63, 9, 48}));
    auto p = connect();
    EXPECT_NO_THROW(dev.write(*p));
    EXPECT_TRUE(asked(comm::orvbus::OP_WRITE));
}

TEST_F(device_exchange, a_read_adopts_the_controller_modification_first)
{
    // A slot's type comes from code and Ex flag together: code 1 gives ex_discrete in slot 0,
    // where the flag is 1, and discrete in slot 1, where it is 0; 80 with the flag gives
    // ex_output. An extension code of 0x63 reads as none.
    sim.set_ident(ident({1, 1, 5, 80, 0}, {1, 9, 0x63, 0, 44}, {1, 0, 0, 1, 0}));
    auto p = connect();
    dev.read(*p);
    EXPECT_EQ(hook.phase_counts, std::vector<unsigned>{75});
    EXPECT_EQ(dev.mod().int_inps(0), imd::ex_discrete);
    EXPECT_EQ(dev.mod().int_inps(1), imd::discrete);
    EXPECT_EQ(dev.mod().int_inps(2), imd::universal);
    EXPECT_EQ(dev.mod().int_inps(3), imd::ex_output);
    EXPECT_EQ(dev.mod().int_inps(4), imd::none);
    EXPECT_EQ(dev.mod().ext_inps(0), emd::discrete);
    EXPECT_EQ(dev.mod().ext_inps(1), emd::current);
    EXPECT_EQ(dev.mod().ext_inps(2), emd::none);
    EXPECT_EQ(dev.mod().ext_inps(4), emd::pneumatic4);
    EXPECT_EQ(sim.requests().front().op, comm::orvbus::OP_IDENTIFY);
}

TEST_F(device_exchange, a_verification_announces_94_phases_and_one_per_occupied_input_slot)
{
    struct slots_case
    {
        std::vector<imd::value_type> internal;
        std::vector<emd::value_type> external;
        unsigned occupied;
    };
    // The occupied count takes in slots with inputs, internal and external together; output boards
    // are left out. The fourth case has two such boards beside ex_output and five modules, so 7,
    // and its verification announces 94 + 7 = 101 phases.
    slots_case const cases[] = {
        {{imd::universal, imd::universal, imd::universal, imd::universal, imd::universal},
         {emd::none, emd::none, emd::none, emd::none, emd::none}, 5},
        {{imd::discrete, imd::universal, imd::output, imd::none, imd::none},
         {emd::none, emd::none, emd::none, emd::none, emd::none}, 2},
        {{imd::output, imd::output, imd::none, imd::none, imd::none},
         {emd::discrete, emd::thermocouple, emd::none, emd::pneumatic4, emd::none}, 3},
        {{imd::ex_discrete, imd::ex_universal, imd::ex_output, imd::none, imd::none},
         {emd::universal, emd::current, emd::pneumatic8, emd::discrete, emd::thermocouple}, 7},
        {{imd::none, imd::none, imd::none, imd::none, imd::none},
         {emd::none, emd::none, emd::none, emd::none, emd::none}, 0},
    };
    for (slots_case const& c : cases) {
        SCOPED_TRACE(c.occupied);
        modif m;
        for (unsigned i = 0; i < 5; ++i) {
            m.set_int_inps(i, c.internal[i]);
            m.set_ext_inps(i, c.external[i]);
        }
        dev.set_mod(m);
        sim.set_ident(dev.raw_mod());
        auto p = connect();
        // The controller holds this configuration's blocks.
        dev.write(*p);
        hook.phase_counts.clear();
        EXPECT_NO_THROW(dev.verify(*p));
        EXPECT_EQ(hook.phase_counts, std::vector<unsigned>{94 + c.occupied});
    }

    // A controller with another modification fails the verification as a difference.
    sim.set_ident(ident({5, 5, 5, 5, 1}));
    sim.clear_requests();
    auto p = connect();
    EXPECT_THROW(dev.verify(*p), unit::verify_error);
    EXPECT_FALSE(asked(comm::orvbus::OP_WRITE));
}

device::password pw(std::wstring const& text)
{
    // Zero-filled first, so a short text is padded; one beyond 16 characters is cut.
    device::password result{};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 16), result.begin());
    return result;
}

bytes field(std::string const& text)
{
    bytes f(16, 0);
    std::copy(text.begin(), text.end(), f.begin());
    return f;
}

TEST_F(device_exchange, passwords_are_written_zero_padded_and_read_back)
{
    auto p = connect();
    // Short, Cyrillic and full length: the third fills its 16 places and has no zero at the end,
    // so a reader cannot rely on one.
    device::passwords const list = {pw(L"12"), pw(L"Пароль"), pw(L"ABCDEFGHIJKLMNOP")};
    dev.write_passwords(*p, list);
    EXPECT_EQ(sim.password(0), field("12"));
    // One byte per letter, as in Windows-1251, then ten zeros.
    EXPECT_EQ(sim.password(1), (bytes{0xCF, 0xE0, 0xF0, 0xEE, 0xEB, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sim.password(2), field("ABCDEFGHIJKLMNOP"));
    EXPECT_FALSE(sim.prog_mode());

    device::passwords back;
    dev.read_passwords(*p, back);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back, list);
    EXPECT_EQ(back[0][2], L'\0');
    EXPECT_EQ(back[0][15], L'\0');

    // What the controller holds, set by other means.
    sim.set_password(1, "4321");
    dev.read_passwords(*p, back);
    EXPECT_EQ(back[1], pw(L"4321"));
}

TEST_F(device_exchange, passwords_need_the_same_modification)
{
    sim.set_ident(ident({1, 5, 5, 5, 5}));
    sim.set_password(0, "1111");
    sim.clear_requests();
    auto p = connect();
    // The controller's first board has code 1 where the device has 5. Both operations must find
    // this out before touching the password block, so neither a write nor a read request may
    // appear in the log.
    EXPECT_THROW(dev.write_passwords(*p, {pw(L"2"), pw(L"2"), pw(L"2")}), unit::verify_error);
    EXPECT_EQ(sim.password(0), field("1111"));
    EXPECT_FALSE(asked(comm::orvbus::OP_WRITE));
    device::passwords back;
    EXPECT_THROW(dev.read_passwords(*p, back), unit::verify_error);
    EXPECT_FALSE(asked(comm::orvbus::OP_READ));
}

// The controller takes the request for program mode but its answers are lost: the write fails, and
// the controller is asked back into run mode before the failure is reported.
TEST_F(device_exchange, a_lost_answer_to_program_mode_on_leaves_the_controller_running)
{
    protocol::params params = dev.params();
    // Shortened before connect(), as the test waits out one timeout for each lost answer.
    params.set_ethernet_timeout(100);
    dev.set_params(params);
    // The first try plus its retries. Exactly that many answers are dropped, so the request to
    // turn program mode on fails for good while the one to turn it off is answered.
    unsigned const attempts = comm::orvbus::RETRY_COUNT + 1;
    auto expect_back_in_run_mode = [this] {
        EXPECT_FALSE(sim.prog_mode());
        EXPECT_FALSE(asked(comm::orvbus::OP_WRITE));
        auto const requests = sim.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().op, comm::orvbus::OP_PROG_MODE);
        EXPECT_EQ(requests.back().payload, (bytes{0, 0}));
    };

    sim.inject(orven_sim::fault::drop, attempts, 0, comm::orvbus::OP_PROG_MODE);
    auto p = connect();
    try {
        dev.write(*p);
        ADD_FAILURE() << "written";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what().rfind(L"Контроллер не отвечает", 0), 0u) << e.what();
    }
    expect_back_in_run_mode();

    sim.clear_requests();
    sim.inject(orven_sim::fault::drop, attempts, 0, comm::orvbus::OP_PROG_MODE);
    EXPECT_THROW(dev.write_passwords(*p, {pw(L"1"), pw(L"2"), pw(L"3")}), exception);
    expect_back_in_run_mode();
}

// The password block conversions, reachable for a test.
class open_orven47 : public orven47
{
public:
    using orven47::pack_passwords;
    using orven47::unpack_passwords;
};

TEST(orven47_passwords, packing_takes_three_levels_and_unpacking_wants_48_bytes)
{
    open_orven47 dev;
    bytes buf;
    // One password given, three levels of 16 bytes written: the other two are zeros.
    dev.pack_passwords({pw(L"7")}, buf);
    bytes expected(48, 0);
    expected[0] = '7';
    EXPECT_EQ(buf, expected);
    // The fourth password is dropped. The buffer already holds 48 bytes and is replaced, not added
    // to; 32 is where the third level starts.
    dev.pack_passwords({pw(L"a"), pw(L"b"), pw(L"c"), pw(L"d")}, buf);
    EXPECT_EQ(buf.size(), 48u);
    EXPECT_EQ(buf[32], 'c');

    // Nothing at all, one byte short of 48, one byte over, and a single level: no partial block is
    // accepted.
    for (std::size_t size : {0u, 47u, 49u, 16u}) {
        SCOPED_TRACE(size);
        device::passwords list;
        try {
            dev.unpack_passwords(list, bytes(size, '1'));
            ADD_FAILURE() << "accepted";
        } catch (unit::read_error const& e) {
            EXPECT_EQ(e.wide_what(), res_string(44));
            EXPECT_EQ(e.wide_what(), L"Неверный размер блока паролей прибора");
        }
        EXPECT_EQ(list.size(), 3u);
    }
}

TEST_F(device_exchange, metro_po_names_the_software_part_of_a_matching_controller)
{
    auto p = connect();
    std::wstring const text = dev.metro_po(*p);
    EXPECT_EQ(text, L"Название подпрограммы:\torven47_metro\nВерсия ПО:\t\t1.00\nCRC32:\t\t\t5E0C7A93");

    struct metro_case
    {
        bytes id;
        wchar_t const* error;
    };
    metro_case const cases[] = {
        {ident({5, 5, 5, 5, 5}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0x41), L"Версия ПО не совпадает"},
        {ident({5, 5, 80, 5, 5}), L"Конфигурация собственных входных плат не совпадает"},
        {[] { bytes id = ident({5, 5, 5, 5, 5}); id[0] = 0x52; return id; }(), L"Несоответствие типа контроллера"},
    };
    // The connection stays open while the identification changes, so metro_po() must ask the
    // controller on each call and not rely on an earlier answer.
    for (metro_case const& c : cases) {
        sim.set_ident(c.id);
        try {
            dev.metro_po(*p);
            ADD_FAILURE() << "identified";
        } catch (exception const& e) {
            EXPECT_EQ(e.wide_what(), c.error);
        }
    }
    // Extension modules are no part of it.
    sim.set_ident(ident({5, 5, 5, 5, 5}, {1, 1, 1, 1, 1}));
    EXPECT_EQ(dev.metro_po(*p), text);
}

} // namespace
