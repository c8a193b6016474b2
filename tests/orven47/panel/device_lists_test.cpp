// A device with trends, lookup tables and channels for the upper level filled in: through a
// configuration file and back, its exchange order, the trend count the general block carries, and
// written, read and verified against the controller simulator.

#include "orven47/model/orven47.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using op = memory_protocol::op;

constexpr std::uint32_t GENERAL = 0x18;
// The 13312 (0x3400) bytes written from here end exactly where TRENDS begins.
constexpr std::uint32_t EXT_CHANNELS = 0x610E0;
constexpr std::uint32_t TRENDS = 0x644E0;
// A write fills the 512 bytes from here up to NET_PARAMS, so anything longer would spill into the
// network parameters.
constexpr std::uint32_t UP_PARAMS = 0x6EBF8;
constexpr std::uint32_t NET_PARAMS = 0x6EDF8;
constexpr std::uint32_t TABLES = 0xBF898;

// Reaches for the far ends of the lists (trend 48 of 48, table 5 of 5, channel 255 of 255), so a
// slip in a count or an offset shows in the comparisons. What it sets must validate without a
// single record, warnings included.
void fill(orven47& dev)
{
    dev.ext_devs()[0].set_enabled(true);
    extern_chan& level = dev.exts()[0];
    level.set_enabled(true);
    level.set_sc(scale(0.0f, 6.0f));

    trend_list& trends = dev.trends();
    trends.set_count(trend_count_definition::t48);
    trends[0].set_enabled(true);
    trends[0].set_chan(channel::FIRST_EXT);
    trends[0].set_sc(scale(0.0f, 6.0f));
    trends[0].set_period(trend_period_definition::s10);
    trends[0].set_length(trend_length_definition::mon2);
    trends[0].set_sample(trend_sample_definition::avg);
    trends[0].set_pos(L"Уровень Р-1");
    trends[47].set_enabled(true);
    trends[47].set_chan(channel::FIRST_NET);

    table_list& tables = dev.tables();
    tables.set_count(5);
    tables[4].set_count(4);
    tables[4].set_xmin(-1.5f);
    tables[4].set_xmax(3.0f);
    tables[4].set_break_out(true);
    // The points come out as 0, 0.5, 2 and 4.5, which a float holds exactly, so the tests can
    // compare them with plain equality.
    for (unsigned i = 0; i < 4; ++i)
        tables[4].set_value(i, 0.5f * static_cast<float>(i * i));

    dev.ups()[0].set_chan(channel::FIRST_EXT + 1);
    // A read takes 510 bytes, 255 entries of two bytes each, so index 254 is the last one that
    // comes back.
    dev.ups()[254].set_chan(channel::FIRST_NET + 128);
}

TEST(device_lists, a_filled_device_validates_and_goes_through_a_file_and_back)
{
    orven47 dev;
    fill(dev);
    validator v(dev);
    dev.validate(v);
    // The streamed text is evaluated only when the expectation fails, so v[0] is not touched while
    // the validator is empty.
    EXPECT_TRUE(v.empty()) << v[0].descr();
    EXPECT_DOUBLE_EQ(dev.trands_mem_used(), dev.trends().total_memory_used());
    // The equality above would also hold for two zeros; the lower bound rules that out.
    EXPECT_GT(dev.trands_mem_used(), 0.6);

    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    EXPECT_EQ(root.get_child(L"tables").size(), 5u);
    orven47 loaded;
    loaded.load(through_xml(root));
    EXPECT_EQ(loaded.trends(), dev.trends());
    EXPECT_EQ(loaded.trends().count(), trend_count_definition::t48);
    EXPECT_EQ(loaded.ups(), dev.ups());
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(loaded.tables()[i], dev.tables()[i]) << i;
    s11n::storage again(nullptr, L"kavro");
    // Saving writes as many tables as the count says, so the count has to be 5 here for the two
    // texts to match. The loop above compares table by table and does not look at the count.
    loaded.tables().set_count(5);
    loaded.save(again);
    EXPECT_EQ(xml_of(again), xml_of(root));

    // A copy holds its own lists.
    orven47 copy(dev);
    // The changes go into the copy and the checks look at the original: a shared list would show
    // the 1 and the 0 there.
    copy.trends()[0].set_chan(1);
    copy.ups()[0].set_chan(0);
    EXPECT_EQ(dev.trends()[0].chan(), static_cast<unsigned>(channel::FIRST_EXT));
    EXPECT_EQ(dev.ups()[0].chan(), static_cast<unsigned>(channel::FIRST_EXT + 1));
}

// The block operations on the three lists, with the external channels and network parameters around
// them as landmarks; the trend and table records one entry per list.
std::vector<memory_protocol::entry> list_blocks(memory_protocol const& p)
{
    std::vector<memory_protocol::entry> found;
    for (auto const& e : p.blocks()) {
        bool const landmark = e.address == EXT_CHANNELS || e.address == NET_PARAMS;
        // 72 trend records of 32 bytes; the table range below is 30 records of 1036 bytes.
        bool const trends = e.address >= TRENDS && e.address < TRENDS + 2304;
        bool const tables = e.address >= TABLES && e.address < TABLES + 31080;
        if (!landmark && !trends && !tables && e.address != UP_PARAMS)
            continue;
        // Works because a kept entry carries the base address of its list. After {write, TRENDS,
        // 32}, a write at TRENDS + 32 is dropped, while a table write, or a read of the trends,
        // starts a new entry.
        if ((trends || tables) && !found.empty() && found.back().kind == e.kind
            && (found.back().address == TRENDS) == trends && (found.back().address == TABLES) == tables)
            continue; // the next record of the same list
        // The length kept is that of the first block of a run, which tells record-wise exchange
        // (32) from one block for the whole list (2304).
        found.push_back({e.kind, trends ? TRENDS : tables ? TABLES : e.address, e.length});
    }
    return found;
}

TEST(device_lists, the_exchange_order)
{
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    // Writing goes record by record for trends and tables. The network parameters go before the
    // upper-level channels although they lie behind them in memory.
    EXPECT_EQ(list_blocks(p), (std::vector<memory_protocol::entry>{{op::write, EXT_CHANNELS, 13312},
                                                                   {op::write, TRENDS, 32},
                                                                   {op::write, TABLES, 1036},
                                                                   {op::write, NET_PARAMS, 256},
                                                                   {op::write, UP_PARAMS, 512}}));

    p.clear_log();
    orven47 back;
    back.read(p);
    // Reading takes each list as one block and fetches the external channels a second time after
    // the trends. The upper-level channels come back as 510 bytes, two fewer than were written.
    EXPECT_EQ(list_blocks(p), (std::vector<memory_protocol::entry>{{op::read, EXT_CHANNELS, 13312},
                                                                   {op::read, TRENDS, 2304},
                                                                   {op::read, EXT_CHANNELS, 13312},
                                                                   {op::read, TABLES, 31080},
                                                                   {op::read, NET_PARAMS, 256},
                                                                   {op::read, UP_PARAMS, 510}}));
    EXPECT_EQ(back.trends(), dev.trends());
    EXPECT_EQ(back.ups(), dev.ups());
    // Reading yields all 30 tables whatever number the writing device had, so the table lists are
    // not compared whole; one point stands for them, 0.5 * 3 * 3.
    EXPECT_EQ(back.tables().count(), 30u);
    EXPECT_EQ(back.tables()[4].value(3), 4.5f);

    p.clear_log();
    dev.verify(p);
    // Verification reads the same blocks as reading does, but the external channels only once.
    EXPECT_EQ(list_blocks(p), (std::vector<memory_protocol::entry>{{op::read, EXT_CHANNELS, 13312},
                                                                   {op::read, TRENDS, 2304},
                                                                   {op::read, TABLES, 31080},
                                                                   {op::read, NET_PARAMS, 256},
                                                                   {op::read, UP_PARAMS, 510}}));
}

TEST(device_lists, the_general_block_carries_the_trend_count)
{
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    // The shift binds tighter than the mask: bits 3 and 4 hold the index of the count, 1 for 48
    // and 2 for 72.
    EXPECT_EQ(p.memory[GENERAL + 14] >> 3 & 3, 1); // 48 is the second count

    // Reading takes the controller's count, and with it the trends the controller runs.
    p.memory[GENERAL + 14] = static_cast<unsigned char>((p.memory[GENERAL + 14] & ~0x18) | 2 << 3);
    // Byte 0 of record 71 enables that trend, which is among those running only once the count is
    // 72.
    p.memory[TRENDS + 70 * 32] = 1;
    orven47 back;
    back.read(p);
    EXPECT_EQ(back.trends().count(), trend_count_definition::t72);
    EXPECT_EQ(back.trends().size(), 72u);
    EXPECT_TRUE(back.trends()[70].is_enabled());
    EXPECT_NO_THROW(back.verify(p));

    // A controller that runs another count does not verify.
    verify_failure const failure(dev, p);
    // The device still has 48 against the controller's 72. The count is compared with the general
    // settings, so the failure carries their name and not that of the trends.
    EXPECT_EQ(failure.unit_name, L"Общие настройки");
}

using device_lists_sim = sim_fixture;

TEST_F(device_lists_sim, write_read_and_verify_a_filled_device)
{
    orven47 dev;
    fill(dev);
    orven47 back = write_and_read_back(dev);
    EXPECT_EQ(back.trends(), dev.trends());
    EXPECT_EQ(back.trends().count(), trend_count_definition::t48);
    EXPECT_EQ(back.ups(), dev.ups());
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(back.tables()[i], dev.tables()[i]) << i;

    // A controller whose trend, table or channel list differs ends the verification there.
    auto p = protocol::make(dev, nullptr);
    // The three differences are planted against the order of verification, which goes through
    // trends, tables and then channels. Each new one is met before those already there, so none
    // has to be undone. Two bytes per entry put channel 201 at offset 400.
    sim.set_memory(UP_PARAMS + 2 * 200, bytes{1});
    EXPECT_EQ(verify_failure(dev, *p).text, L"Отдача каналов, канал 201 не совпадает");
    // The four bytes are 1.0f, lowest byte first, placed inside the fifth record of 1036 bytes.
    sim.set_memory(TABLES + 4 * 1036 + 16, bytes{0, 0, 0x80, 0x3F});
    EXPECT_EQ(verify_failure(dev, *p).text, L"Таблица 5 не совпадает");
    sim.set_memory(TRENDS + 47 * 32 + 2, bytes{0});
    EXPECT_EQ(verify_failure(dev, *p).text, L"Тренд 48 не совпадает");
}

} // namespace
