// The 255 channels given to the upper level: their block, their configuration keys, verification,
// validation and the default choice of channels.

#include "orven47/model/orven47.hpp"
#include "orven47/model/comm/up_params.hpp"

#include "support/memory_protocol.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;

constexpr std::uint32_t BLOCK = 0x6EBF8;

TEST(up_params, a_new_list_is_numbered_and_empty)
{
    up_params list;
    EXPECT_EQ(list.size(), 255u);
    EXPECT_TRUE(list.empty());
    // Named as the page "Отдача каналов" shows the list and numbers its rows, not as the network
    // parameters are.
    EXPECT_EQ(list.name(), L"Отдача каналов");
    EXPECT_EQ(list[254].name(), L"Отдача каналов, канал 255");

    list[200].set_chan(1); // the first analog input
    EXPECT_FALSE(list.empty());
    up_params const copy(list);
    EXPECT_EQ(copy[200].num(), 200u);
    EXPECT_EQ(copy, list);
}

class up_params_exchange : public ::testing::Test
{
protected:
    orven47 dev;
    memory_protocol p{dev.raw_mod()};

    void SetUp() override { p.set_dev(&dev); }
};

TEST_F(up_params_exchange, writes_512_bytes_and_reads_510)
{
    up_params list;
    list[0].set_chan(0x0102);
    list[254].set_chan(0xFFFF);
    p.memory[BLOCK + 510] = 0xAA;
    p.memory[BLOCK + 511] = 0xAA;
    p.memory[BLOCK + 512] = 0xAA; // the network parameters' block begins further on
    list.write(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, BLOCK, 512}}));
    bytes expected(512, 0);
    expected[0] = 0x02;
    expected[1] = 0x01;
    expected[508] = 0xFF;
    expected[509] = 0xFF;
    EXPECT_EQ(bytes(p.memory.begin() + BLOCK, p.memory.begin() + BLOCK + 512), expected);
    EXPECT_EQ(p.memory[BLOCK + 512], 0xAA);

    p.clear_log();
    up_params read;
    read[7].set_chan(3);
    read.read(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::read, BLOCK, 510}}));
    EXPECT_EQ(read, list);

    // An all-zero block reads as an empty list.
    std::fill(p.memory.begin() + BLOCK, p.memory.begin() + BLOCK + 512, 0);
    read.read(p);
    EXPECT_TRUE(read.empty());
}

TEST_F(up_params_exchange, verification_names_the_first_entry_that_differs)
{
    up_params list;
    list[10].set_chan(801);
    list.write(p);
    EXPECT_NO_THROW(list.verify(p));
    p.memory[BLOCK + 2 * 10] = 0;
    p.memory[BLOCK + 2 * 99] = 1;
    verify_failure const failure(list, p);
    EXPECT_EQ(failure.text, L"Отдача каналов, канал 11 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Отдача каналов");
}

TEST(up_params_storage, one_child_per_entry_loaded_in_order)
{
    up_params list;
    list[1].set_chan(42);
    s11n::storage node(nullptr, L"up_params");
    list.save(node);
    ASSERT_EQ(node.size(), 255u);
    EXPECT_EQ(std::next(node.begin())->name(), L"up_param");
    EXPECT_EQ(std::next(node.begin())->get_child(L"channel").value(), L"42");
    up_params loaded;
    loaded.load(node);
    EXPECT_EQ(loaded, list);

    // At most 255 entries, other children skipped; a broken entry changes nothing.
    s11n::storage many(nullptr, L"up_params");
    many.put_child(L"net_param").put(L"channel", 999u);
    for (unsigned i = 0; i < 260; ++i)
        many.put_child(L"up_param").put(L"channel", i + 1);
    loaded.load(many);
    EXPECT_EQ(loaded[0].chan(), 1u);
    EXPECT_EQ(loaded[254].chan(), 255u);

    s11n::storage broken(nullptr, L"up_params");
    broken.put_child(L"up_param").put(L"channel", 5u);
    broken.put_child(L"up_param").put(L"channel", L"x", true);
    up_params const before = loaded;
    EXPECT_THROW(loaded.load(broken), s11n::storage::cast_error);
    EXPECT_EQ(loaded, before);
}

TEST(up_params_validation, each_set_entry_checks_its_channel)
{
    orven47 dev;
    up_params list;
    list[0].set_chan(1);                       // the first analog input, disabled
    list[1].set_chan(channel::FIRST_NET + 1);  // a network parameter: present and active
    list[2].set_chan(channel::FIRST_TABLE + 1); // a table is no channel of its own
    list[3].set_chan(60000);                   // no channel at all, named as the file holds it
    validator v(dev);
    list.validate(v);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].descr(), L"AI01.01 неактивен");
    EXPECT_EQ(v[0].type(), validator::record::warning);
    EXPECT_EQ(v[0].cause(), 1);
    EXPECT_EQ(v[0].source(), &list[0]);
    EXPECT_EQ(v[1].descr(), L"TBL1 не существует");
    EXPECT_EQ(v[1].source(), &list[2]);
    EXPECT_EQ(v[2].descr(), L"Канал с номером 60000 не существует");
    EXPECT_EQ(v[2].type(), validator::record::error);
    EXPECT_EQ(v[2].source(), &list[3]);
}

TEST(up_params_defaults, analog_boards_and_calculated_modules_up_to_64_then_discrete_boards_and_outputs)
{
    // The default boards: five universal boards of eight inputs; the calculated modules 0-4 stand for
    // them, 5-19 hold eight channels each.
    orven47 dev;
    dev.outs()[1].resize(3);
    up_params list;
    list[255 - 1].set_chan(9);
    list.set_default_chans(dev);
    std::vector<unsigned> expected;
    for (unsigned i = 0; i < 40; ++i)
        expected.push_back(i + 1);
    // Three whole calculated modules bring the count to 64.
    for (unsigned i = 0; i < 3 * 8; ++i)
        expected.push_back(280 + 5 * 8 + i + 1);
    // Every output in use, module by module.
    for (unsigned m = 0; m < 20; ++m)
        for (unsigned i = 0; i < (m == 1 ? 3u : 8u); ++i)
            expected.push_back(440 + 8 * m + i + 1);
    ASSERT_EQ(expected.size(), 64u + 155);
    for (std::size_t s = 0; s < expected.size(); ++s)
        EXPECT_EQ(list[s].chan(), expected[s]) << s;
    EXPECT_EQ(list[254].chan(), 9u); // beyond the last channel taken

    // A module is taken whole once the count is below 64; channels past entry 255 are dropped.
    modif m;
    m.set_int_inps(0, imd::discrete);
    m.set_int_inps(1, imd::universal);
    m.set_int_inps(2, imd::ex_discrete);
    m.set_int_inps(3, imd::output);
    m.set_int_inps(4, imd::universal);
    dev.set_mod(m);
    dev.outs()[1].resize(8);
    up_params mixed;
    mixed.set_default_chans(dev);
    expected.clear();
    for (unsigned i = 0; i < 8; ++i)
        expected.push_back(channel::as_inp(false, 1, static_cast<int>(i)).number() + 1);
    for (unsigned i = 0; i < 8; ++i)
        expected.push_back(channel::as_inp(false, 4, static_cast<int>(i)).number() + 1);
    // The output board's calculated channels, then modules 5-9: 16 + 8 + 5 × 8 = 64.
    for (unsigned i = 0; i < 8; ++i)
        expected.push_back(280 + 3 * 8 + i + 1);
    for (unsigned i = 0; i < 5 * 8; ++i)
        expected.push_back(280 + 5 * 8 + i + 1);
    for (int board : {0, 2})
        for (int i = 0; i < 24; ++i)
            expected.push_back(static_cast<unsigned>(channel::as_inp(true, board, i).number() + 1));
    for (unsigned i = 0; expected.size() < 255; ++i)
        expected.push_back(440 + i + 1);
    EXPECT_EQ(expected.back(), 440u + 143);
    for (std::size_t s = 0; s < expected.size(); ++s)
        EXPECT_EQ(mixed[s].chan(), expected[s]) << s;
}

} // namespace
