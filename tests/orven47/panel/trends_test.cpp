// The 72 trends: their records, the trend memory they take and its validation, their configuration
// keys, and their exchange with a controller.

#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/trend_list.hpp"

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
using period = trend_period_definition;
using length = trend_length_definition;
using sample = trend_sample_definition;

// Where the first trend's record starts. Each record takes 32 bytes, so the 72 fill 2304 bytes and
// trend i is at TRENDS + 32 * i.
constexpr std::uint32_t TRENDS = 0x644E0;

TEST(trend_list, a_new_list_runs_24_trends_named_by_their_numbers)
{
    trend_list list;
    EXPECT_EQ(list.name(), L"Тренды");
    EXPECT_EQ(list.count(), trend_count_definition::t24);
    // The size is the number of trends in use. The others can still be reached by index, as trend
    // 71 is below.
    EXPECT_EQ(list.size(), 24u);
    EXPECT_EQ(list[0].name(), L"Тренд 1");
    EXPECT_EQ(list[71].pos(), L"Тренд 72");
    EXPECT_EQ(list[71].period(), period::m1);
    EXPECT_EQ(list[71].length(), length::d1);
    EXPECT_EQ(list[71].sc(), scale(0.0f, 100.0f));

    list.set_count(trend_count_definition::t72);
    EXPECT_EQ(list.size(), 72u);

    // A copy numbers its own trends and keeps the counts.
    list[5].set_enabled(true);
    trend_list const copy(list);
    EXPECT_EQ(copy[5].num(), 5u);
    EXPECT_EQ(copy.size(), 72u);
    EXPECT_EQ(copy, list);
}

// Sets only the two settings that decide how much memory a trend takes; the rest stay at the
// defaults.
trend make_trend(period::value_type p, length::value_type l)
{
    trend t;
    t.set_period(p);
    t.set_length(l);
    return t;
}

TEST(trend, memory_a_trend_takes)
{
    struct example
    {
        period::value_type p;
        length::value_type l;
        unsigned blocks;
    };
    // Memory is given out in groups of 64 blocks, with one group on top of those the samples need.
    // 169 blocks of samples do not fit in two groups (128), so they take three, and 3 + 1 groups
    // make 256 blocks. The default trend takes the least possible, 2 * 64 = 128.
    example const examples[] = {
        {period::m1, length::d1, 128},
        {period::ms500, length::y1, 61952},
        {period::ms500, length::d1, 256},  // 169 blocks of samples: three groups, and one more
        {period::m5, length::y1, 192},     // a year of 366 days
        {period::s1, length::mon1, 2688},  // a month of 31 days
    };
    for (example const& e : examples) {
        SCOPED_TRACE(e.blocks);
        trend const t = make_trend(e.p, e.l);
        EXPECT_EQ(t.memory_blocks(), e.blocks);
        // The share is a percentage of the whole memory of 1021952 blocks.
        EXPECT_DOUBLE_EQ(t.memory_used(), e.blocks * 100.0 / 1021952);
    }
    EXPECT_NEAR(make_trend(period::m1, length::d1).memory_used(), 0.012525, 1e-6);
    EXPECT_NEAR(make_trend(period::ms500, length::y1).memory_used(), 6.0621, 1e-4);
    // A new list runs 24 default trends: 24 * 0.012525.
    EXPECT_NEAR(trend_list().total_memory_used(), 0.3006, 1e-4);
}

// One set of trends and the text validation must give for it, or null where it must find nothing.
struct memory_case
{
    char const* what;
    // The first active trends with these settings, the others at the defaults.
    std::vector<std::pair<period::value_type, length::value_type>> trends;
    wchar_t const* error;
};

class trend_memory : public ::testing::TestWithParam<memory_case>
{
};

TEST_P(trend_memory, validation_refuses_more_than_the_whole_memory)
{
    memory_case const& c = GetParam();
    orven47 const dev;
    // A new list runs 24 trends, so those a case does not set still take 128 blocks each.
    trend_list list;
    for (std::size_t i = 0; i < c.trends.size(); ++i)
        list[static_cast<unsigned>(i)] = make_trend(c.trends[i].first, c.trends[i].second);
    validator v(dev);
    list.validate(v);
    if (!c.error) {
        // The streamed text is evaluated only when the check fails, so v[0] is not touched while
        // the validator is empty.
        EXPECT_TRUE(v.empty()) << v[0].descr();
        return;
    }
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].descr(), c.error);
    EXPECT_EQ(v[0].type(), validator::record::error);
    EXPECT_EQ(v[0].cause(), 0);
    // The finding is about the list as a whole: its source is the list and its cause 0, whereas a
    // fault in one trend has that trend as its source.
    EXPECT_EQ(v[0].source(), &list);
}

using settings = std::vector<std::pair<period::value_type, length::value_type>>;

// Gives n equal settings followed by the rest. Sixteen and a rest of eight set all 24 active
// trends, which leaves no default one to add to the sum.
settings repeated(std::size_t n, period::value_type p, length::value_type l, settings rest = {})
{
    settings all(n, {p, l});
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// Sixteen long trends take 16 * 61952 = 991232 blocks, and the eight defaults bring that to
// 992256, about 97.1%. A seventeenth gives 1053184 + 7 * 128 = 1054080, or 103.1%. The last two
// cases share out the 30720 blocks left after sixteen: one fills them exactly and must pass, the
// other goes just past them and must fail.
INSTANTIATE_TEST_SUITE_P(
    cases, trend_memory,
    ::testing::Values(
        memory_case{"sixteen long trends", repeated(16, period::ms500, length::y1), nullptr},
        memory_case{"seventeen long trends", repeated(17, period::ms500, length::y1),
                    L"Память трендов превышена: 103.1%"},
        // 1,021,952 blocks in all, the whole memory.
        memory_case{"exactly full",
                    repeated(16, period::ms500, length::y1,
                             {{period::s2, length::y1}, {period::s5, length::y1}, {period::ms500, length::mon1},
                              {period::s1, length::mon1}, {period::s10, length::mon1}, {period::ms500, length::d1},
                              {period::m1, length::d1}, {period::m1, length::d1}}),
                    nullptr},
        memory_case{"a tenth of a percent over",
                    repeated(16, period::ms500, length::y1,
                             {{period::s2, length::y1}, {period::s1, length::mon3}, {period::ms500, length::mon1},
                              {period::s5, length::mon3}, {period::s1, length::d5}, {period::s10, length::mon1},
                              {period::ms500, length::d1}, {period::m1, length::d1}}),
                    L"Память трендов превышена: 100.1%"}),
    [](::testing::TestParamInfo<memory_case> const& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a case, so the
        // blanks are replaced.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(trend_list, the_memory_figure_counts_the_active_trends_enabled_or_not)
{
    trend_list list;
    for (unsigned i = 0; i < 16; ++i)
        list[i] = make_trend(period::ms500, length::y1);
    EXPECT_NEAR(list.total_memory_used(), 97.09, 0.01);
    // Trends the controller does not run take nothing.
    list[30] = make_trend(period::ms500, length::y1);
    EXPECT_NEAR(list.total_memory_used(), 97.09, 0.01);
    list.set_count(trend_count_definition::t48);
    // Trend 30 now runs and adds its 6.0621, and the other 23 trends that join take 0.012525 each.
    // The sum is about 103.4: the figure is not cut at 100, it is validation that refuses it.
    EXPECT_NEAR(list.total_memory_used(), 97.09 + 6.0621 + 23 * 0.012525, 0.01);

    orven47 dev;
    dev.trends() = list;
    EXPECT_DOUBLE_EQ(dev.trands_mem_used(), list.total_memory_used());
}

TEST(trend, an_enabled_trend_checks_its_channel_and_the_range_of_an_analog_one)
{
    orven47 dev;
    // The first three external channels become the three cases needed: 0 enabled and analog, 1
    // enabled and discrete, 2 left inactive.
    dev.exts()[1].set_type(extern_chan_type_definition::discrete);
    dev.exts()[1].set_enabled(true);
    dev.exts()[0].set_enabled(true);
    trend_list list;
    list[0].set_chan(9999);               // disabled: nothing checked
    list[1].set_enabled(true);
    list[1].set_chan(9999);               // no such channel
    list[2].set_enabled(true);
    list[2].set_chan(channel::FIRST_EXT); // an analog external channel with an inverted range
    list[2].set_sc(scale(10.0f, 5.0f));
    list[3].set_enabled(true);
    list[3].set_chan(channel::FIRST_EXT + 1); // discrete: its range is not looked at
    list[3].set_sc(scale(10.0f, 5.0f));
    list[4].set_enabled(true);
    list[4].set_chan(channel::FIRST_EXT + 2); // inactive
    list[30].set_enabled(true);               // not run by the controller
    list[30].set_chan(9999);

    validator v(dev);
    list.validate(v);
    // Trends 0, 3 and 30 give no finding: one is disabled, one has a discrete channel and one is
    // beyond the 24 in use. The findings come in the order of the trends.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].descr(), L"Канал с номером 9999 не существует");
    EXPECT_EQ(v[0].source(), &list[1]);
    // The cause tells which part of the trend is meant: 1 for its channel, 2 for its range.
    EXPECT_EQ(v[0].cause(), 1);
    EXPECT_EQ(v[1].descr(), L"Нижний предел шкалы должен быть меньше верхнего [10 .. 5]");
    EXPECT_EQ(v[1].source(), &list[2]);
    EXPECT_EQ(v[1].cause(), 2);
    EXPECT_EQ(v[2].descr(), L"Внешний канал В003 неактивен");
    EXPECT_EQ(v[2].type(), validator::record::warning);
    EXPECT_EQ(v[2].cause(), 1);
}

TEST(trend, record_bytes)
{
    trend t;
    t.set_enabled(true);
    t.set_sample(sample::avg);
    t.set_period(period::m5);
    t.set_length(length::y1);
    t.set_chan(0x1234);
    t.set_sc(scale(-1.5f, 250.0f));
    t.set_pos(L"Котёл");
    // The fill shows that pack writes the whole record, the zeros after the label included.
    bytes r(32, 0xEE);
    t.pack(r.data(), 32);
    // 0x19 is the enabled bit and sample code 3 in bits 3 to 5. 0xA7 is period code 7 in the low
    // half and length code 10 in the high half. The channel follows low byte first, then the two
    // limits as floats, and from byte 12 the label in Windows-1251, padded with zeros to 20 bytes.
    bytes const expected = {0x19, 0xA7, 0x34, 0x12, 0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0x7A, 0x43,
                            0xCA, 0xEE, 0xF2, 0xB8, 0xEB, 0,    0,    0,    0,    0,    0,    0,
                            0,    0,    0,    0,    0,    0,    0,    0};
    EXPECT_EQ(r, expected);

    trend back;
    back.unpack(r.data(), 32);
    EXPECT_EQ(back, t);

    // A disabled trend's record keeps no channel: a read into a new trend leaves it none, into one
    // that has one, that one.
    t.set_enabled(false);
    t.pack(r.data(), 32);
    // Only the enabled bit is gone; the sample code stays in the byte.
    EXPECT_EQ(r[0], 0x18);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 0);
    trend fresh;
    fresh.unpack(r.data(), 32);
    EXPECT_EQ(fresh.chan(), 0u);
    // This trend still has channel 0x1234 from the first unpack, and the zero in a disabled record
    // must not replace it.
    back.unpack(r.data(), 32);
    EXPECT_FALSE(back.is_enabled());
    EXPECT_EQ(back.chan(), t.chan());
}

TEST(trend, codes_outside_the_tables_read_as_the_first_entries)
{
    bytes r(32, 0);
    // 0x01 for enabled, 0x38 for sample 7, and 0x06 for the two bits between them.
    r[0] = 0x3F;              // enabled, sample 7, and the bits that mean nothing
    r[1] = 0xC9;              // period 9, length 12
    r[2] = 0xFF;
    r[3] = 0xFF;
    r[12] = 'A';
    trend t;
    t.unpack(r.data(), 32);
    EXPECT_TRUE(t.is_enabled());
    EXPECT_EQ(t.sample(), sample::val);
    EXPECT_EQ(t.period(), period::ms500);
    EXPECT_EQ(t.length(), length::d1);
    // All 16 bits set stand for the empty channel, which a trend holds as the largest unsigned and
    // not as 65535.
    EXPECT_EQ(t.chan(), std::numeric_limits<unsigned>::max()); // the empty channel
    EXPECT_EQ(t.pos(), L"A");
}

// The device has to be declared first: the protocol's initialiser calls dev.raw_mod(), and members
// are built in the order of their declaration.
class trends_exchange : public ::testing::Test
{
protected:
    orven47 dev;
    memory_protocol p{dev.raw_mod()};

    void SetUp() override { p.set_dev(&dev); }
};

TEST_F(trends_exchange, written_one_trend_at_a_time_and_read_in_one_block)
{
    trend_list list;
    list[0].set_enabled(true);
    list[0].set_chan(7);
    list[71].set_pos(L"последний");
    // The list runs 24 trends, yet all 72 records are written, so trend 71's label reaches the
    // controller too.
    list.write(p);
    std::vector<memory_protocol::entry> expected;
    for (std::uint32_t i = 0; i < 72; ++i)
        expected.push_back({memory_protocol::op::write, TRENDS + 32 * i, 32});
    EXPECT_EQ(p.blocks(), expected);
    EXPECT_EQ(p.memory[TRENDS], 0x01);
    // Period code 6, one minute, in the low half and length code 0, one day, in the high half.
    EXPECT_EQ(p.memory[TRENDS + 1], 0x06);
    EXPECT_EQ(p.memory[TRENDS + 2], 7);
    EXPECT_EQ(p.memory[TRENDS + 71 * 32 + 12], 0xEF); // 'п'

    // Only the trends the controller runs are read.
    p.clear_log();
    trend_list read;
    read[30].set_pos(L"свой");
    read.read(p);
    // The block spans all 72 records whatever the count; the count only decides how many of them
    // are taken into the list.
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::read, TRENDS, 2304}}));
    EXPECT_EQ(read[0], list[0]);
    EXPECT_EQ(read[30].pos(), L"свой");
    read.set_count(trend_count_definition::t72);
    read.read(p);
    // Equal although one list runs 72 trends and the other 24: the comparison does not look at the
    // count, so the storage test below checks that separately.
    EXPECT_EQ(read, list);
}

TEST_F(trends_exchange, verification_compares_the_trends_the_controller_runs)
{
    trend_list list;
    list.set_count(trend_count_definition::t72);
    list[2].set_enabled(true);
    // The record has room for 20 characters of the label, so the controller holds a shortened one.
    // Verification has to allow for that, or a list just written would fail.
    list[2].set_pos(L"длинная подпись больше двадцати знаков");
    list[2].set_sc(scale(0.0f, 0.12345678f));
    list[40].set_enabled(true);
    list.write(p);
    EXPECT_NO_THROW(list.verify(p));

    // A disabled trend may hold anything else; a trend beyond the first 24 counts as well.
    p.memory[TRENDS + 5 * 32 + 12] = 'X';
    EXPECT_NO_THROW(list.verify(p));
    // Period code 7 where 6 was written. Trend 40 runs here only because the count was set to 72.
    p.memory[TRENDS + 40 * 32 + 1] = 0x07;
    verify_failure const late(list, p);
    EXPECT_EQ(late.text, L"Тренд 41 не совпадает");
    EXPECT_EQ(late.unit_name, L"Тренды");
    p.memory[TRENDS + 3 * 32] = 0x01; // enabled there only
    // Trend 40 still differs as well; the first difference in the order of the trends is the one
    // reported.
    EXPECT_EQ(verify_failure(list, p).text, L"Тренд 4 не совпадает");

    // What was read verifies against the same controller, a NaN in its range included.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&p.memory[TRENDS + 3 * 32 + 4], &nan, 4);
    // 15 is no period code and reads as 500 ms. Verification must read the controller's byte the
    // same way, or the list would differ from its own source.
    p.memory[TRENDS + 3 * 32 + 1] = 0x0F; // period 15
    trend_list read;
    read.set_count(trend_count_definition::t72);
    read.read(p);
    EXPECT_TRUE(std::isnan(read[3].sc().low.value()));
    EXPECT_NO_THROW(read.verify(p));
}

TEST(trend_list_storage, count_then_72_trends_with_their_keys)
{
    trend_list list;
    list.set_count(trend_count_definition::t48);
    list[1].set_enabled(true);
    list[1].set_pos(L"");
    list[1].set_chan(300);
    list[1].set_period(period::ms500);
    list[1].set_length(length::mon1);
    list[1].set_sample(sample::max);
    s11n::storage node(nullptr, L"trends");
    list.save(node);
    // One child for the count and 72 trends, although only 48 are in use.
    ASSERT_EQ(node.size(), 73u);
    EXPECT_EQ(node.begin()->name(), L"count");
    EXPECT_EQ(node.begin()->value(), L"48");
    // Two steps on, past the count and trend 0.
    s11n::storage const& second = *std::next(node.begin(), 2);
    EXPECT_EQ(child_names(second), (std::vector<std::wstring>{L"enabled", L"pos", L"chan", L"scale", L"period",
                                                              L"length", L"sample"}));
    EXPECT_EQ(second.get_child(L"period").value(), L"500ms");
    EXPECT_EQ(second.get_child(L"length").value(), L"1m");
    EXPECT_EQ(second.get_child(L"sample").value(), L"max");

    trend_list loaded;
    loaded.load(through_xml(node));
    EXPECT_EQ(loaded, list);
    EXPECT_EQ(loaded.count(), trend_count_definition::t48);
    EXPECT_EQ(loaded.size(), 48u); // the count's trends, as when it was saved
}

TEST(trend_list_storage, a_reopened_file_validates_and_takes_the_memory_it_took_when_saved)
{
    trend_list list; // count 24
    for (unsigned i = 0; i < 24; ++i) {
        list[i].set_period(period::ms500);
        // Sixteen long trends and eight of 256 blocks take 993280 blocks. If the count came back
        // as 72, the 48 default trends beyond would add 6144 more and the figure would differ.
        list[i].set_length(i < 16 ? length::y1 : list[i].length());
    }
    double const saved_memory = list.total_memory_used();
    s11n::storage node(nullptr, L"trends");
    list.save(node);
    trend_list loaded;
    loaded.load(through_xml(node));
    EXPECT_EQ(loaded.size(), 24u);
    EXPECT_DOUBLE_EQ(loaded.total_memory_used(), saved_memory);
}

TEST(trend_list_storage, without_a_count_the_number_of_trends_tells_it)
{
    struct load_case
    {
        unsigned trends;
        wchar_t const* count;
        unsigned expected_count;
        unsigned expected_size;
    };
    // A count in the file decides by itself, however many trends there are. Without one, 48 and 24
    // trends give those counts; 30 is not a possible count, so the list says 72 but its size is
    // 30. Of 80 trends the last eight are dropped.
    load_case const cases[] = {
        {72, L"24", 24, 24}, {48, nullptr, 48, 48}, {24, nullptr, 24, 24}, {30, nullptr, 72, 30}, {80, L"72", 72, 72},
    };
    for (load_case const& c : cases) {
        SCOPED_TRACE(c.trends);
        s11n::storage node(nullptr, L"trends");
        // A child of another name is not counted as a trend and does not shift the ones that
        // follow.
        node.put_child(L"other");
        for (unsigned i = 0; i < c.trends; ++i)
            node.put_child(L"trend").put(L"chan", i);
        // The count is put after the trends, so it must be found wherever it stands.
        if (c.count)
            node.put(L"count", c.count, true);
        trend_list list;
        list.load(node);
        EXPECT_EQ(static_cast<unsigned>(list.count().value()), c.expected_count);
        EXPECT_EQ(list.size(), c.expected_size);
        // Each trend's channel is its place in the file, so the last one shows that the order was
        // kept. In the first case it is trend 71, loaded although the count is 24.
        EXPECT_EQ(list[std::min(c.trends, 72u) - 1].chan(), std::min(c.trends, 72u) - 1);
    }
}

TEST(trend_list_storage, a_broken_file_changes_nothing)
{
    trend_list list;
    list[0].set_chan(5);
    trend_list const before = list;

    s11n::storage bad_count(nullptr, L"trends");
    // 36 is none of the possible counts, and it fails the load although the trend after it is
    // sound.
    bad_count.put(L"count", L"36", true);
    bad_count.put_child(L"trend").put(L"chan", 9u);
    EXPECT_THROW(list.load(bad_count), std::out_of_range);

    s11n::storage bad_trend(nullptr, L"trends");
    // A sound trend comes before the broken one, so storing trends while still reading would leave
    // channel 9 behind.
    bad_trend.put_child(L"trend").put(L"chan", 9u);
    bad_trend.put_child(L"trend").put(L"enabled", L"maybe", true);
    EXPECT_THROW(list.load(bad_trend), s11n::storage::cast_error);

    // "1m" is a minute among the periods and a month among the lengths.
    s11n::storage minute(nullptr, L"trends");
    s11n::storage& t = minute.put_child(L"trend");
    // Keys match without regard to case, so the capital M does not make this a month.
    t.put(L"period", L"1M", true);
    t.put(L"length", L"1m", true);
    EXPECT_NO_THROW(list.load(minute));
    EXPECT_EQ(list[0].period(), period::m1);
    EXPECT_EQ(list[0].length(), length::mon1);
    // This file names no channel, so the 5 set at the start must still be there; a 9 would mean
    // that one of the failed loads had left something behind.
    EXPECT_EQ(list[0].chan(), before[0].chan());
}

} // namespace
