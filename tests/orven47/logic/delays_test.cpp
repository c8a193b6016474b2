// Delays kept as a controller byte holds a time: counts of 0.1 s or 5 s units, compared by length,
// through configuration files and back.

#include "orven47/model/logic/delays.hpp"

#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The unit is settled before the count. Lengths up to 25.5 s, which is 255 counts of 0.1 s, stay
// fine, and longer ones are counted in 5 s units.
TEST(delays, seconds_become_counts_of_their_unit)
{
    struct case_
    {
        float seconds;
        bool coarse;
        unsigned ticks;
    };
    // Counts round to the nearest unit with halves going up: 27.5 s is 5.5 coarse units and gives
    // 6, 0.05 s gives 1 and 0.04 s gives 0. Past 1275 s the count stays at 255, and negative or
    // NaN input gives 0 fine counts.
    case_ const cases[] = {
        {0.3f, false, 3},    {2.3f, false, 23},  {25.5f, false, 255}, {25.6f, true, 5},  {27.5f, true, 6},
        {1275.0f, true, 255}, {2000.0f, true, 255}, {0.05f, false, 1}, {0.04f, false, 0}, {-3.0f, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.seconds);
        delay d;
        d.set_seconds(c.seconds);
        EXPECT_EQ(d.coarse, c.coarse);
        EXPECT_EQ(d.ticks, c.ticks);
    }
    EXPECT_EQ(delay(255, true).seconds(), 1275.0f);
    // With delay2_traits the fine unit is 1 s and the coarse one 5 s, so a count of 3 is 3 s or 15
    // s.
    EXPECT_EQ(basic_delay<delay2_traits>(3, false).seconds(), 3.0f);
    EXPECT_EQ(basic_delay<delay2_traits>(3, true).seconds(), 15.0f);

    delays const fresh;
    EXPECT_EQ(fresh.size(), 4u);
    unsigned const counts[] = {3, 6, 10, 20};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(fresh[i].ticks, counts[i]) << i;
        EXPECT_FALSE(fresh[i].coarse) << i;
    }
}

TEST(delays, equal_lengths_are_equal_delays)
{
    // 50 counts of 0.1 s and one of 5 s are both 5 s, so equality must not compare ticks and
    // coarse separately.
    EXPECT_EQ(delay(50, false), delay(1, true));
    EXPECT_EQ(delay(0, false), delay(0, true));
    EXPECT_NE(delay(51, false), delay(1, true));
    EXPECT_NE(delay(1, false), delay(1, true));

    delays a;
    delays b;
    EXPECT_EQ(a, b);
    // A new list already holds 20 fine counts in its last place, so this changes nothing; 21 does.
    b[3] = delay(20, false);
    EXPECT_EQ(a, b);
    b[3] = delay(21, false);
    EXPECT_NE(a, b);
    a = b;
    EXPECT_EQ(a[3].ticks, 21u);
}

TEST(delays, keys_and_loading)
{
    delays d;
    d[2] = delay(7, true);
    s11n::storage node(nullptr, L"delays");
    d.save(node);
    ASSERT_EQ(node.size(), 4u);
    s11n::storage const& first = *node.begin();
    EXPECT_EQ(first.name(), L"delay");
    EXPECT_EQ(first.get_child(L"value").value(), L"0.3");
    EXPECT_EQ(first.get_child(L"scale").value(), L"0.1");
    s11n::storage const& third = *std::next(node.begin(), 2);
    EXPECT_EQ(third.get_child(L"value").value(), L"35");
    EXPECT_EQ(third.get_child(L"scale").value(), L"5");
    delays back;
    // Differs from the saved delay in both count and unit, so the loop below shows that load
    // replaces both.
    back[2] = delay(1, false);
    back.load(node);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(back[i].ticks, d[i].ticks) << i;
        EXPECT_EQ(back[i].coarse, d[i].coarse) << i;
    }

    // The count is taken against the file's own scale; no scale, or a scale of 0, counts nothing; a
    // fifth delay is not looked at.
    struct file_case
    {
        wchar_t const* value;
        wchar_t const* scale;
        bool coarse;
        unsigned ticks;
    };
    // The count is value divided by scale, held to 0..255: 10 / 5 gives 2, 1e30 / 0.1 stops at 255
    // and 10 / -5 gives 0.
    file_case const files[] = {
        {L"10", L"5", true, 2}, {L"10", nullptr, false, 0}, {L"10", L"0", false, 0}, {L"10", L"1", false, 10},
        {L"1e30", L"0.1", false, 255}, {L"10", L"-5", false, 0},
    };
    s11n::storage loaded_node(nullptr, L"delays");
    for (file_case const& f : files) {
        s11n::storage& child = loaded_node.put_child(L"delay");
        child.put(L"value", f.value, true);
        if (f.scale)
            child.put(L"scale", f.scale, true);
    }
    delays loaded;
    loaded.load(loaded_node);
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].coarse, files[i].coarse);
        EXPECT_EQ(loaded[i].ticks, files[i].ticks);
    }
    // The last two rows lie past the fourth child above, so they are loaded again as the first two
    // delays of a new list.
    delays big;
    s11n::storage overflow(nullptr, L"delays");
    for (unsigned i = 4; i < 6; ++i) {
        s11n::storage& child = overflow.put_child(L"delay");
        child.put(L"value", files[i].value, true);
        child.put(L"scale", files[i].scale, true);
    }
    big.load(overflow);
    EXPECT_EQ(big[0].ticks, 255u);
    EXPECT_EQ(big[1].ticks, 0u);
    EXPECT_EQ(big[2].ticks, 10u); // no third child: kept

    // An unreadable number leaves the list as it was.
    s11n::storage bad(nullptr, L"delays");
    // The first child is readable and would set the first delay to 0 fine counts, so finding 2
    // coarse ones afterwards shows that nothing is applied until the whole list has been read.
    bad.put_child(L"delay").put(L"value", L"1", true);
    bad.put_child(L"delay").put(L"value", L"x", true);
    EXPECT_THROW(loaded.load(bad), s11n::storage::cast_error);
    EXPECT_TRUE(loaded[0].coarse);
    EXPECT_EQ(loaded[0].ticks, 2u);
}

} // namespace
