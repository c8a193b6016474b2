// The 30 lookup tables: their records, their exchange with a controller and their configuration keys.

#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/table_list.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// Where the first table starts. Table i is at TABLES + i * RECORD, and the 30 together take 31080
// bytes.
constexpr std::uint32_t TABLES = 0xBF898;
// A head of 16 bytes and room for 255 values of four bytes each: 16 + 1020. The head holds the
// break-out flag, the count, two zero bytes, and then xmin, xmax and the out value as floats at
// offsets 4, 8 and 12.
constexpr unsigned RECORD = 1036;

TEST(table_list, a_new_device_has_30_captioned_tables_of_two_points)
{
    orven47 const dev;
    table_list const& list = dev.tables();
    EXPECT_EQ(list.name(), L"Таблицы");
    EXPECT_EQ(list.count(), 30u);
    for (unsigned i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        table const& t = list[i];
        EXPECT_EQ(t.caption(), L"Таблица " + std::to_wstring(i + 1));
        EXPECT_EQ(t.name(), L"TBL" + std::to_wstring(i + 1));
        EXPECT_EQ(t.count(), 2u);
        EXPECT_EQ(t.xmin(), 0.0f);
        EXPECT_EQ(t.xmax(), 100.0f);
        EXPECT_EQ(t.value(0), 0.0f);
        EXPECT_EQ(t.value(1), 0.0f);
        EXPECT_FALSE(t.is_break_out());
    }

    // Without a caption a table is shown by its default one.
    table loose;
    EXPECT_EQ(loose.title(), L"Таблица");
    // A list outside a device starts with no table in use, yet its tables can be reached by index
    // and take their default title from their place.
    table_list plain;
    EXPECT_EQ(plain.count(), 0u);
    EXPECT_EQ(plain[4].title(), L"Таблица 5");
    plain[4].set_caption(L"Расход");
    EXPECT_EQ(plain[4].title(), L"Расход");

    // Tables do not take part in validation.
    validator v(dev);
    list.validate(v);
    EXPECT_TRUE(v.empty());
}

TEST(table, record_bytes)
{
    table t;
    t.set_break_out(true);
    t.set_count(3);
    t.set_xmin(-10.0f);
    t.set_xmax(0.5f);
    t.set_out_value(2.0f);
    t.set_value(0, 1.0f);
    t.set_value(1, -2.0f);
    t.set_value(2, 0.12345678f);
    t.set_value(3, 99.0f); // beyond the count
    // The fill shows which bytes pack touches: bytes 2 and 3 must come out as zero, those past the
    // last value must stay 0xEE.
    bytes r(RECORD, 0xEE);
    t.pack(r.data(), RECORD);
    bytes const head = {0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x20, 0xC1, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00,
                        0x00, 0x40, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0};
    EXPECT_EQ(bytes(r.begin(), r.begin() + 24), head);
    float third;
    // The third value lies at 16 + 2 * 4.
    std::memcpy(&third, &r[24], 4);
    // On the 10^-7 grid.
    EXPECT_EQ(third, table::real::round(0.12345678f));
    EXPECT_NE(third, 0.12345678f);
    EXPECT_EQ(r[28], 0xEE);       // values beyond the count are not written

    table back;
    back.unpack(r.data(), RECORD);
    // Equal although t holds 99 in its fourth point and back holds 0: the comparison stops at the
    // count.
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.value(3), 0.0f);
}

TEST(table, a_count_of_fewer_than_two_points_reads_as_two)
{
    struct count_case
    {
        unsigned char stored;
        unsigned read;
    };
    // The count is one byte, so it cannot exceed the 255 values there is room for; only the low
    // end needs raising.
    count_case const cases[] = {{0, 2}, {1, 2}, {2, 2}, {17, 17}, {255, 255}};
    for (count_case const& c : cases) {
        SCOPED_TRACE(int(c.stored));
        bytes r(RECORD, 0);
        r[1] = c.stored;
        table t;
        t.unpack(r.data(), RECORD);
        EXPECT_EQ(t.count(), c.read);
    }
    table t;
    // The setter keeps the same bounds as the read, and cuts at the top as well because it takes
    // more than a byte.
    t.set_count(0);
    EXPECT_EQ(t.count(), 2u);
    t.set_count(300);
    EXPECT_EQ(t.count(), 255u);
}

// The device is declared before the protocol because members are built in that order and the
// protocol's initialiser already calls dev.raw_mod().
class tables_exchange : public ::testing::Test
{
protected:
    orven47 dev;
    memory_protocol p{dev.raw_mod()};

    void SetUp() override { p.set_dev(&dev); }
};

TEST_F(tables_exchange, the_tables_in_use_written_one_at_a_time_and_all_read_in_one_block)
{
    // A copy, so the device's own tables stay as they were. It starts with 30 tables in use, hence
    // the count set next.
    table_list list = dev.tables();
    list.set_count(3);
    list[0].set_count(4);
    list[0].set_value(3, 7.0f);
    list[2].set_value(1, 5.0f);
    list[2].set_caption(L"своя");
    list[3].set_value(1, 9.0f); // not in use
    list.write(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, TABLES, RECORD},
                                                               {memory_protocol::op::write, TABLES + RECORD, RECORD},
                                                               {memory_protocol::op::write, TABLES + 2 * RECORD, RECORD}}));
    EXPECT_EQ(p.memory[TABLES + 1], 4);
    EXPECT_EQ(p.memory[TABLES + 2 * RECORD + 1], 2);
    float y;
    // The second value of the third table: past the 16 bytes of the head and one float.
    std::memcpy(&y, &p.memory[TABLES + 2 * RECORD + 16 + 4], 4);
    EXPECT_EQ(y, 5.0f);
    EXPECT_EQ(p.memory[TABLES + 3 * RECORD + 1], 0); // the fourth table is not written

    // Reading takes all 30 and keeps the captions, which the controller does not hold.
    p.clear_log();
    table_list read = dev.tables();
    // A count of 1 shows that the 30 found afterwards comes from the read, and that tables beyond
    // the old count are filled too.
    read.set_count(1);
    read[2].set_caption(L"прочитанная");
    read.read(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::read, TABLES, 31080}}));
    EXPECT_EQ(read.count(), 30u);
    EXPECT_EQ(read[0].count(), 4u);
    EXPECT_EQ(read[0].value(3), 7.0f);
    EXPECT_EQ(read[2].value(1), 5.0f);
    EXPECT_EQ(read[2].caption(), L"прочитанная");
    EXPECT_EQ(read[3].count(), 2u); // a zero count in the controller
}

TEST_F(tables_exchange, verification_compares_what_the_controller_holds)
{
    table_list& list = dev.tables();
    list[1].set_count(3);
    list[1].set_value(2, 1.5f);
    // The controller keeps neither captions nor descriptions.
    list[1].set_caption(L"Уровень");
    list[1].set_descr(L"по датчику");
    list.write(p);
    EXPECT_NO_THROW(list.verify(p));

    // This is the top byte of 1.5f, stored as 00 00 C0 3F. Without it the value is next to zero.
    p.memory[TABLES + RECORD + 16 + 8 + 3] = 0; // the third value of the second table
    verify_failure const failure(list, p);
    // The text gives the table's number and not the caption it was given above.
    EXPECT_EQ(failure.text, L"Таблица 2 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Таблицы");

    // Tables not in use are not compared.
    list.set_count(1);
    EXPECT_NO_THROW(list.verify(p));
    // With no table in use even the first one's changed flag goes unnoticed.
    list.set_count(0);
    p.memory[TABLES] = 1;
    EXPECT_NO_THROW(list.verify(p));

    // What was read verifies against the same controller: a count of 0 and a NaN value included.
    p.memory[TABLES + RECORD + 1] = 0;
    // A NaN is unequal even to itself, so a plain comparison of the values would fail a table that
    // was just read.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&p.memory[TABLES + RECORD + 16], &nan, 4);
    // This list starts with a count of 0. The read puts all 30 tables in use, so the verification
    // does reach the second one.
    table_list read;
    read.read(p);
    EXPECT_TRUE(std::isnan(read[1].value(0)));
    EXPECT_EQ(read[1].count(), 2u);
    EXPECT_NO_THROW(read.verify(p));
}

TEST(table_list_storage, the_tables_in_use_with_their_keys)
{
    orven47 dev;
    table_list& list = dev.tables();
    list.set_count(2);
    list[1].set_count(3);
    list[1].set_value(2, -0.25f);
    list[1].set_descr(L"");
    list[1].set_out_value(4.5f);
    s11n::storage node(nullptr, L"tables");
    list.save(node);
    ASSERT_EQ(child_names(node), (std::vector<std::wstring>{L"table", L"table"}));
    s11n::storage const& second = *std::next(node.begin());
    // The number of points has no key of its own: there is one value child for each point, and
    // loading counts them. The empty description still gets its key.
    EXPECT_EQ(child_names(second), (std::vector<std::wstring>{L"caption", L"descr", L"xmin", L"xmax",
                                                              L"is_break_out", L"out_value", L"value", L"value",
                                                              L"value"}));
    EXPECT_EQ(second.get_child(L"caption").value(), L"Таблица 2");
    EXPECT_EQ(second.get_child(L"out_value").value(), L"4.5");

    table_list loaded;
    loaded.load(through_xml(node));
    EXPECT_EQ(loaded.count(), 0u); // loading leaves the count
    EXPECT_EQ(loaded[0], list[0]);
    EXPECT_EQ(loaded[1], list[1]);
    EXPECT_EQ(loaded[1].value(2), -0.25f);
    EXPECT_EQ(loaded[2], table_list()[2]);

    // A copy of the list, and of the device, has all 30 tables in use again.
    EXPECT_EQ(table_list(list).count(), 30u);
    EXPECT_EQ(orven47(dev).tables().count(), 30u);
}

TEST(table_list_storage, points_and_tables_beyond_the_room_are_dropped)
{
    s11n::storage node(nullptr, L"tables");
    s11n::storage& one = node.put_child(L"table");
    // One value is fewer than a table can have. The count stays at 2 and the second point keeps
    // the 8 set below.
    one.put(L"value", 3.0f);
    s11n::storage& many = node.put_child(L"table");
    for (unsigned i = 0; i < 300; ++i)
        many.put(L"value", static_cast<float>(i));
    // With the two above this makes 32 tables. Indexes 2 to 29 take the caption and the last two
    // find no room.
    for (unsigned i = 0; i < 30; ++i)
        node.put_child(L"table").put(L"caption", L"ещё", true);

    orven47 dev;
    dev.tables()[0].set_value(1, 8.0f);
    // Neither the default 30 nor the 32 tables of the node, so it can be seen that loading leaves
    // it.
    dev.tables().set_count(7);
    dev.tables().load(node);
    EXPECT_EQ(dev.tables().count(), 7u);
    EXPECT_EQ(dev.tables()[0].count(), 2u);
    EXPECT_EQ(dev.tables()[0].value(0), 3.0f);
    EXPECT_EQ(dev.tables()[0].value(1), 8.0f); // not in the file
    EXPECT_EQ(dev.tables()[0].caption(), L"Таблица 1");
    EXPECT_EQ(dev.tables()[1].count(), 255u);
    EXPECT_EQ(dev.tables()[1].value(254), 254.0f);
    EXPECT_EQ(dev.tables()[29].caption(), L"ещё");

    // A value that is not a number fails the load and changes nothing.
    s11n::storage broken(nullptr, L"tables");
    // The good table stands before the bad one: a load that stored tables as it went would leave
    // xmin at 1 in the first.
    broken.put_child(L"table").put(L"xmin", L"1", true);
    broken.put_child(L"table").put(L"value", L"много", true);
    table_list const before = dev.tables();
    EXPECT_THROW(dev.tables().load(broken), s11n::storage::cast_error);
    EXPECT_EQ(dev.tables()[0], before[0]);
}

} // namespace
