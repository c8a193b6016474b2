// The accounting statistics: the 288-byte block, what a read takes, verification, validation texts
// and the configuration keys.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/statistica.hpp"

#include "support/expected_records.hpp"
#include "support/memory_protocol.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using op = memory_protocol::op;
// Where the block starts in the controller's memory. The 72 records follow one another without
// gaps, four bytes each: the channel number low byte first, the kind, and a byte the list writes
// as zero.
constexpr std::uint32_t BLOCK = 0xBF778;

// Puts one record straight into the memory, past the list's own writing, so that a test can store
// kinds the list has no value for, such as 0xFF. Channel 300 (0x012C) goes in as 2C 01. The fourth
// byte stays as it was.
void set_record(memory_protocol& p, unsigned i, unsigned channel, unsigned char kind)
{
    p.memory[BLOCK + i * 4] = static_cast<unsigned char>(channel);
    p.memory[BLOCK + i * 4 + 1] = static_cast<unsigned char>(channel >> 8);
    p.memory[BLOCK + i * 4 + 2] = kind;
}

TEST(statistica, a_new_list_and_its_block)
{
    statistica const s;
    EXPECT_EQ(s.count(), 0u);
    EXPECT_EQ(s.name(), L"Хозучетная статистика");
    EXPECT_EQ(s[71].kind, stat_definition::no);
    EXPECT_FALSE(s[71].chan.is_valid());

    // All 72 records, whatever the count: the empty channel as all bits of its 16.
    memory_protocol p;
    s.write(p);
    EXPECT_EQ(p.log(), (std::vector<memory_protocol::entry>{{op::write, BLOCK, 288}}));
    bytes expected;
    for (unsigned i = 0; i < 72; ++i)
        expected.insert(expected.end(), {0xFF, 0xFF, 0, 0});
    EXPECT_EQ(bytes(p.memory.begin() + BLOCK, p.memory.begin() + BLOCK + 288), expected);

    statistica set;
    set[0] = {stat_definition::keeping, channel(0x1234)};
    // Item 71 lies beyond the count of 1 set below and is written all the same. Channel 727 is
    // 0x02D7, hence the bytes D7 and 02 in the checks.
    set[71] = {stat_definition::avg, channel(727)};
    set.set_count(1);
    set.write(p);
    EXPECT_EQ(p.memory[BLOCK], 0x34);
    EXPECT_EQ(p.memory[BLOCK + 1], 0x12);
    EXPECT_EQ(p.memory[BLOCK + 2], 5);
    EXPECT_EQ(p.memory[BLOCK + 3], 0);
    EXPECT_EQ(p.memory[BLOCK + 71 * 4], 0xD7);
    EXPECT_EQ(p.memory[BLOCK + 71 * 4 + 1], 0x02);
    EXPECT_EQ(p.memory[BLOCK + 71 * 4 + 2], 1);
    // A count beyond the room is cut to 72 rather than refused.
    set.set_count(100);
    EXPECT_EQ(set.count(), 72u);
}

TEST(statistica, reading_takes_the_records_of_statistic_channels)
{
    memory_protocol p;
    // Of the records set here only 0 and 5 have both a statistic channel and a kind from 1 to 5;
    // each of the others lacks one of the two.
    set_record(p, 0, 3, 1);
    set_record(p, 5, 300, 1);
    set_record(p, 6, 90, 2);    // a discrete input
    set_record(p, 7, 450, 2);   // an output
    set_record(p, 8, 600, 0x06); // kind 6: none
    set_record(p, 9, 727, 0xFF); // bits 3-7 aside, kind 7: none
    set_record(p, 10, 728, 3);  // a regulator

    statistica s;
    s[2] = {stat_definition::summ, channel(17)};
    s[6] = {stat_definition::sumh, channel(18)};
    s.read(p);
    EXPECT_EQ(p.log(), (std::vector<memory_protocol::entry>{{op::read, BLOCK, 288}}));
    // The count is the index of the last usable record plus one, 5 + 1, and not the number of
    // usable records, which is two. Items 1 to 4 are within it though the read gave them nothing.
    EXPECT_EQ(s.count(), 6u);
    EXPECT_EQ(s[0], (statistica::item{stat_definition::avg, channel(3)}));
    EXPECT_EQ(s[5], (statistica::item{stat_definition::avg, channel(300)}));
    // Items without a usable record stay as they were.
    EXPECT_EQ(s[2], (statistica::item{stat_definition::summ, channel(17)}));
    EXPECT_EQ(s[6], (statistica::item{stat_definition::sumh, channel(18)}));

    set_record(p, 71, 79, 4);
    s.read(p);
    EXPECT_EQ(s.count(), 72u);
    // A memory with no usable record brings the count down to 0, so a read can shrink the list as
    // well as extend it.
    memory_protocol empty;
    s.read(empty);
    EXPECT_EQ(s.count(), 0u);

    // Kinds 6 and 7 read as none.
    set_record(p, 71, 79, 0x07);
    s.read(p);
    EXPECT_EQ(s.count(), 6u);
}

TEST(statistica, verification_compares_the_items_in_use)
{
    statistica s;
    s[0] = {stat_definition::avg, channel(3)};
    // An item of kind none inside the count, for the check below that its channel does not matter.
    s[1] = {stat_definition::no, channel(5)};
    s[2] = {stat_definition::sums, channel(280)};
    s.set_count(3);
    memory_protocol p;
    s.write(p);
    EXPECT_NO_THROW(s.verify(p));

    // Neither side significant: alike whatever the channels.
    set_record(p, 1, 7, 0);
    EXPECT_NO_THROW(s.verify(p));
    // Past the count, an entry the controller would keep differs: it finds its entries by kind
    // and channel, whatever the count.
    set_record(p, 40, 3, 1);
    EXPECT_THROW(s.verify(p), unit::verify_error);
    // The list wrote channel 0xFFFF here and the record now says channel 0, but with kind none on
    // both sides they pass as alike.
    set_record(p, 40, 0, 0);
    EXPECT_NO_THROW(s.verify(p));

    // The kind stays the same and only the channel differs, 281 against 280; that is enough to
    // fail.
    set_record(p, 2, 281, 2);
    try {
        s.verify(p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Параметр не совпадает");
    }
    // Verification must not take the controller's values into the list: had it read into the list
    // itself, item 2 would now hold 281.
    statistica unchanged = s;
    EXPECT_EQ(unchanged[2].chan.number(), 280);
}

TEST(statistica, validation_of_the_items_in_use)
{
    orven47 dev;
    // The input is copied, enabled and put back, because validation asks whether a channel's input
    // is enabled, as item 4 shows. The cast to a reference throws if the input is not an analog
    // one.
    analog_input on = dynamic_cast<analog_input const&>(*channel(3).inp(dev));
    on.set_enabled(true);
    channel(3).set_inp(dev, std::make_unique<analog_input>(on));

    statistica& s = dev.stat();
    s[0] = {stat_definition::avg, channel(3)};
    // The same channel under another kind is no duplicate of item 0; item 2 repeats both channel
    // and kind and is.
    s[1] = {stat_definition::sums, channel(3)};
    s[2] = {stat_definition::avg, channel(3)};
    s[3] = {stat_definition::no, channel(3)};
    s[4] = {stat_definition::avg, channel(4)};
    s[5] = {stat_definition::avg, channel()};
    s[6] = {stat_definition::avg, channel(100)};
    // Numbers outside the numbering name no channel, nor the same one twice.
    s[7] = {stat_definition::no, channel(1400)};
    s[8] = {stat_definition::no, channel(1401)};
    s[9] = {stat_definition::avg, channel(5)}; // beyond the count
    // Items 0 to 8 are in use, so item 9 must add no finding.
    s.set_count(9);
    validator v(dev);
    dev.stat().validate(v);

    // The findings begin with what they are about, not with a colon.
    std::vector<expected_record> const expected = {
        {validator::record::error, 2, L"Stat item AI01.04 type Средний duplication"},
        {validator::record::warning, 3, L"Stat channel AI01.04 is not set type"},
        {validator::record::warning, 4, L"Stat channel 5: AI01.05 is disabled"},
        {validator::record::warning, 5, L"Stat channel 6: is empty"},
        {validator::record::error, 6, L"Stat channel 7: DI01.21 not found"},
        {validator::record::warning, 7, L"Stat channel 8: канал с номером 1400 не существует"},
        {validator::record::warning, 8, L"Stat channel 9: канал с номером 1401 не существует"},
    };
    // The number in each expected record is the item's index, while the texts count from one:
    // index 4 is "Stat channel 5".
    expect_records(v, dev.stat(), expected);

    // The device's validation holds them too.
    validator all(dev);
    dev.validate(all);
    // Equal sizes also mean that the rest of this device has no finding of its own.
    EXPECT_EQ(all.size(), expected.size());
}

TEST(statistica, keys_and_loading)
{
    statistica s;
    s[0] = {stat_definition::keeping, channel(600)};
    s[1] = {stat_definition::sumh, channel(5)};
    s[2] = {stat_definition::avg, channel(7)};
    s.set_count(2);
    s11n::storage node(nullptr, L"stat");
    s.save(node);
    // Item 2 is beyond the count and is not saved.
    ASSERT_EQ(node.size(), 2u);
    s11n::storage const& first = *node.begin();
    EXPECT_EQ(first.name(), L"item");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.begin()->name(), L"type");
    EXPECT_EQ(first.begin()->value(), L"keeping");
    EXPECT_EQ(first.get_child(L"chan").get_child(L"number").value(), L"600");

    statistica back;
    back.load(node);
    EXPECT_EQ(back.count(), 2u);
    EXPECT_EQ(back[0], s[0]);
    EXPECT_EQ(back[1], s[1]);

    // Every child counts, "item" ones load in order; keys without regard to case.
    s11n::storage mixed(nullptr, L"stat");
    mixed.put(L"note", L"x", true);
    s11n::storage& item = mixed.put_child(L"item");
    item.put(L"type", L"AVG", true);
    // Starting from a copy of s shows what a file leaves alone: the item has no channel key, so
    // channel 600 stays. The note raises the count to 2 but takes no item's place, so AVG lands in
    // item 0.
    statistica loaded = s;
    loaded.load(mixed);
    EXPECT_EQ(loaded.count(), 2u);
    EXPECT_EQ(loaded[0], (statistica::item{stat_definition::avg, channel(600)}));

    s11n::storage many(nullptr, L"stat");
    for (int i = 0; i < 80; ++i)
        many.put_child(L"item").put(L"type", L"sums", true);
    loaded.load(many);
    EXPECT_EQ(loaded.count(), 72u);
    EXPECT_EQ(loaded[71].kind, stat_definition::sums);

    s11n::storage bad(nullptr, L"stat");
    // "sum" begins three of the keys but is none of them; a key has to match whole.
    bad.put_child(L"item").put(L"type", L"sum", true);
    statistica kept = s;
    EXPECT_THROW(kept.load(bad), std::out_of_range);
    EXPECT_EQ(kept.count(), 2u);
    EXPECT_EQ(kept[0], s[0]);
    s11n::storage broken(nullptr, L"stat");
    broken.put_child(L"item").put_child(L"chan").put(L"number", L"x", true);
    EXPECT_THROW(kept.load(broken), s11n::storage::cast_error);
}

TEST(statistica, kinds)
{
    auto const all = stat_definition::all();
    ASSERT_EQ(all.second - all.first, 6);
    wchar_t const* captions[] = {L"Нет", L"Средний", L"Сумма, с", L"Сумма, мин", L"Сумма, ч", L"Нарастающий"};
    wchar_t const* keys[] = {L"no", L"avg", L"sums", L"summ", L"sumh", L"keeping"};
    for (int i = 0; i < 6; ++i) {
        // The value is also the kind byte of a record, as keeping goes out as 5 above, so an entry
        // cannot change its place without changing what the controller is told.
        EXPECT_EQ(all.first[i].value, i);
        EXPECT_EQ(std::wstring(all.first[i].tag.caption), captions[i]);
        EXPECT_EQ(std::wstring(all.first[i].tag.key), keys[i]);
    }
}

} // namespace
