// The value classes of calculated channels: hand-input constants, time programs with their time
// texts, and tables with their arguments.

#include "orven47/model/logic/calc_const.hpp"
#include "orven47/model/logic/calc_table.hpp"
#include "orven47/model/logic/calc_task.hpp"
#include "orven47/model/logic/time_text.hpp"

#include "support/storage_text.hpp"

#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using real = basic_real<float, 7>;

TEST(calc_const, a_new_constant_and_its_step)
{
    calc_const c;
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], calc_const::point{});
    EXPECT_EQ(c[1].title, L"");
    EXPECT_FALSE(c.list_only());
    EXPECT_EQ(c.step_val(), real(1.0f));
    EXPECT_EQ(c.get_max_name(), 0u);
    EXPECT_EQ(c.get_max_val_len(), 0u);

    // The setter is expected to clamp into 0.0001 to 99999 and then keep seven decimals: 250000
    // becomes 99999, -5 becomes 0.0001, and 0.123456789 becomes 0.1234568. NaN has to end at the
    // lower limit too, and since it fails every ordered comparison, a clamp built from plain
    // comparisons could let it through.
    struct step_case
    {
        float given;
        float kept;
    };
    step_case const steps[] = {
        {0.0f, 0.0001f},       {250000.0f, 99999.0f}, {-5.0f, 0.0001f},
        {0.0001f, 0.0001f},    {0.00012f, 0.00012f},  {0.123456789f, 0.1234568f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0001f},
    };
    for (step_case const& s : steps) {
        SCOPED_TRACE(s.given);
        c.set_step_val(s.given);
        EXPECT_EQ(c.step_val(), real(s.kept));
        // The limits are checked on the raw float as well, because the comparison through real
        // alone would not show a kept value lying slightly outside them.
        EXPECT_GE(c.step_val().value(), 0.0001f);
        EXPECT_LE(c.step_val().value(), 99999.0f);
    }

    // Asking for more items than fit is no error: the count stops at 24. Zero is a valid count and
    // gives a constant with no items in use.
    c.resize(30);
    EXPECT_EQ(c.size(), 24u);
    c.resize(0);
    EXPECT_EQ(c.size(), 0u);
}

TEST(calc_const, lengths_for_the_panel)
{
    calc_const c;
    c[0] = {L"Малый", -1.5f};
    c[1] = {L"Большой", 20.0f};
    // Writing at index 2 while the count is 2 is allowed, since the items exist up to the capacity
    // and the count only says how many are in use.
    c[2] = {L"Очень большой", -12345.67f}; // beyond the count
    // Both lengths stay 0 until the constant is a list, whatever its items hold.
    EXPECT_EQ(c.get_max_name(), 0u);
    c.set_list_only(true);
    EXPECT_EQ(c.get_max_name(), 7u);
    // "-1.5" has four characters; "20" counts 2 + 1 for its sign.
    EXPECT_EQ(c.get_max_val_len(), 4u);
    // "1234.5" has six characters and one more is counted for the sign, which gives 7 and
    // overtakes the 4 of "-1.5".
    c[1].value = 1234.5f;
    EXPECT_EQ(c.get_max_val_len(), 7u);
    // Raising the count brings the item written earlier into use without assigning it again. Its
    // title has 5 + 1 + 7 = 13 characters, and "-12345.67" has nine with its own minus, so nothing
    // is added for a sign.
    c.resize(3);
    EXPECT_EQ(c.get_max_name(), 13u);
    EXPECT_EQ(c.get_max_val_len(), 9u);
    c.resize(0);
    EXPECT_EQ(c.get_max_name(), 0u);
    EXPECT_EQ(c.get_max_val_len(), 0u);
}

TEST(calc_const, free_values_compare_by_their_step_lists_by_their_items)
{
    calc_const a;
    calc_const b;
    a[0] = {L"раз", 1.0f};
    b[0] = {L"два", 2.0f};
    b.resize(5);
    // Outside list mode the titles, the values and even the counts, two against five, are ignored;
    // the two are equal because their steps are.
    EXPECT_TRUE(a == b);
    b.set_step_val(0.5f);
    EXPECT_TRUE(a != b);
    b.set_step_val(1.00000001f);
    EXPECT_TRUE(a == b);

    a.set_list_only(true);
    b.set_list_only(true);
    // Nothing but the mode has changed since the last check, yet the same items now decide and
    // make the two differ.
    EXPECT_TRUE(a != b);
    b[0] = a[0];
    EXPECT_TRUE(a != b); // five items against two
    b.resize(2);
    EXPECT_TRUE(a == b);
    b[0].value = 1.00000001f;
    EXPECT_TRUE(a == b);
    // Titles compare with regard to case, so a capital first letter is enough to make the lists
    // differ.
    b[0].title = L"Раз";
    EXPECT_TRUE(a != b);
    // Items beyond the count do not count.
    b[0].title = L"раз";
    b[3] = {L"лишний", 7.0f};
    EXPECT_TRUE(a == b);
}

TEST(calc_const, keys_and_loading)
{
    calc_const c;
    c.set_list_only(true);
    c.set_step_val(0.25f);
    c.resize(3);
    // An empty title, a negative value and fractions with an exact binary form are chosen, so that
    // the round trip can be compared without any rounding of the text.
    c[0] = {L"", 0.5f};
    c[1] = {L"Авария", -3.0f};
    c[2] = {L"Норма", 12.125f};
    s11n::storage node(nullptr, L"c_const");
    c.save(node);
    EXPECT_EQ(child_names(node),
              (std::vector<std::wstring>{L"is_list_only", L"step_val", L"point", L"point", L"point"}));
    // The two single keys come first, so the first point is the third child. A key added to save
    // before the points would shift this index.
    s11n::storage const& first = *std::next(node.begin(), 2);
    EXPECT_EQ(child_names(first), (std::vector<std::wstring>{L"title", L"value"}));
    EXPECT_EQ(node.get_child(L"step_val").value(), L"0.25");

    calc_const back;
    back.load(through_xml(node));
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].title, L"Авария");

    // The step as it reads, without the setter's limits; points up to 24; none means none in use.
    s11n::storage many(nullptr, L"c_const");
    many.put(L"step_val", L"0", true);
    // Thirty points are six more than fit. Loading keeps the first 24 in file order, so the last
    // one kept is titled "23", and the rest are dropped without an error.
    for (int i = 0; i < 30; ++i) {
        s11n::storage& p = many.put_child(L"point");
        p.put(L"title", std::to_wstring(i), true);
        p.put(L"value", L"1", true);
    }
    calc_const loaded;
    loaded.load(many);
    EXPECT_EQ(loaded.step_val(), real(0.0f));
    EXPECT_EQ(loaded.size(), 24u);
    EXPECT_EQ(loaded[23].title, L"23");
    s11n::storage empty(nullptr, L"c_const");
    // The count is taken from the points present, so a node without points sets it to 0, whereas
    // an absent step_val leaves the step loaded before.
    loaded.load(empty);
    EXPECT_EQ(loaded.size(), 0u);
    EXPECT_EQ(loaded.step_val(), real(0.0f));
    EXPECT_EQ(loaded[23].title, L"23"); // beyond the count, kept

    // A broken item leaves the constant as it was.
    s11n::storage broken(nullptr, L"c_const");
    broken.put(L"is_list_only", L"1", true);
    broken.put_child(L"point").put(L"title", L"x", true);
    // The exception is caught by hand because its child_name is checked: it has to name the
    // missing key, here the value of a point that has only a title.
    try {
        c.load(broken);
        ADD_FAILURE() << "loaded";
    } catch (s11n::storage::no_child const& e) {
        EXPECT_EQ(e.child_name(), L"value");
    }
    s11n::storage unreadable(nullptr, L"c_const");
    s11n::storage& bad = unreadable.put_child(L"point");
    bad.put(L"title", L"x", true);
    bad.put(L"value", L"пять", true);
    // A value that is present but is no number gives cast_error, not no_child. The count must
    // still be 3 and not the single point of the node, so load may change the constant only after
    // every item has been read.
    EXPECT_THROW(c.load(unreadable), s11n::storage::cast_error);
    EXPECT_EQ(c.size(), 3u);
    EXPECT_EQ(c[2].title, L"Норма");
}

TEST(time_text, written_zero_filled_and_read_leniently)
{
    // Each part is padded to at least two digits, but hours above 99 keep all of theirs, as in
    // 123:45:06.
    EXPECT_EQ(time_text({0, 5, 0}), L"00:05:00");
    EXPECT_EQ(time_text({1, 2, 3}), L"01:02:03");
    EXPECT_EQ(time_text({123, 45, 6}), L"123:45:06");

    struct read_case
    {
        wchar_t const* text;
        timestamp::time time;
    };
    // Parts left out at the end read as zero, so "12" is 12:00:00, and a trailing separator is
    // accepted. A dash may stand for the colon. The parts are not held to a clock's range:
    // 99:99:99 reads as it stands, and an empty text is midnight.
    read_case const good[] = {
        {L"00:05:00", {0, 5, 0}}, {L"0:5:0", {0, 5, 0}}, {L"00:05", {0, 5, 0}}, {L"12:30", {12, 30, 0}},
        {L"12", {12, 0, 0}},      {L"12-30", {12, 30, 0}}, {L"99:99:99", {99, 99, 99}}, {L"12:", {12, 0, 0}},
        {L"", {0, 0, 0}},
    };
    for (read_case const& c : good) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(time_from_text(c.text), c.time);
    }
    // No part is negative: "-00" would read as 0 and lose its sign.
    for (wchar_t const* text : {L"12:30-45", L"12-30:45", L"12:30:45x", L"12:3x", L"x", L":30", L"12:30:45:00",
                                L"99999999999:00:00", L"-00:00:01", L"-1:00:00", L"12:-30", L"00:00:-5"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        // A second separator unlike the first, trailing letters, an empty first part, a fourth
        // part and a number too large for its type are all refused with the same exception.
        EXPECT_THROW(time_from_text(text), boost::bad_lexical_cast);
    }
}

TEST(calc_task, a_new_program_compares_and_resizes)
{
    calc_task t;
    EXPECT_EQ(t.size(), 1u);
    EXPECT_EQ(t.start(), 0u);
    EXPECT_EQ(t.stop(), 0u);
    EXPECT_FALSE(t.is_loop());
    // The count of a program stops at 21 without an error.
    t.resize(30);
    EXPECT_EQ(t.size(), 21u);

    calc_task a;
    calc_task b;
    a[0] = {{0, 5, 0}, 1.5f};
    b[0] = {{0, 5, 0}, 1.50000001f};
    // Point 4 lies beyond the count of one, so it must not make the programs differ.
    b[4] = {{9, 0, 0}, 9.0f};
    EXPECT_TRUE(a == b);
    b[0].time.second = 1;
    EXPECT_TRUE(a != b);
    b[0].time.second = 0;
    b.set_loop(true);
    EXPECT_TRUE(a != b);
    b.set_loop(false);
    b.set_stop(81);
    EXPECT_TRUE(a != b);
    b.set_stop(0);
    // The other fields are equal again here, so the count alone, two against one, makes the
    // programs unequal.
    b.resize(2);
    EXPECT_TRUE(a != b);
}

TEST(calc_task, keys_and_loading)
{
    calc_task t;
    t.set_start(81);
    t.set_stop(441);
    t.set_loop(true);
    t.resize(2);
    t[0] = {{0, 5, 0}, -2.0f};
    t[1] = {{1, 0, 30}, 100.0f};
    s11n::storage node(nullptr, L"task");
    t.save(node);
    EXPECT_EQ(child_names(node), (std::vector<std::wstring>{L"start", L"stop", L"loop", L"point", L"point"}));
    s11n::storage const& first = *std::next(node.begin(), 3);
    EXPECT_EQ(child_names(first), (std::vector<std::wstring>{L"time", L"value"}));
    EXPECT_EQ(first.get_child(L"time").value(), L"00:05:00");

    calc_task back;
    back.load(through_xml(node));
    EXPECT_EQ(back, t);

    s11n::storage many(nullptr, L"task");
    for (int i = 0; i < 25; ++i) {
        s11n::storage& p = many.put_child(L"point");
        // The text has only two parts, so the counter lands in the minutes and the seconds read as
        // zero: point 20 becomes 00:20:00.
        p.put(L"time", L"0:" + std::to_wstring(i), true);
        p.put(L"value", L"1", true);
    }
    calc_task loaded = t;
    loaded.load(many);
    EXPECT_EQ(loaded.size(), 21u);
    EXPECT_EQ(loaded[20].time, (timestamp::time{0, 20, 0}));
    EXPECT_EQ(loaded.start(), 81u); // absent keys keep their values

    // A broken point leaves the program as it was.
    auto refused_point = [&](wchar_t const* time, wchar_t const* value) {
        s11n::storage bad(nullptr, L"task");
        bad.put(L"loop", L"0", true);
        s11n::storage& p = bad.put_child(L"point");
        if (time)
            p.put(L"time", time, true);
        if (value)
            p.put(L"value", value, true);
        return bad;
    };
    EXPECT_THROW(t.load(refused_point(L"12:30-45", L"1")), boost::bad_lexical_cast);
    EXPECT_THROW(t.load(refused_point(nullptr, L"1")), s11n::storage::no_child);
    EXPECT_THROW(t.load(refused_point(L"1:00", nullptr)), s11n::storage::no_child);
    EXPECT_THROW(t.load(refused_point(L"1:00", L"один")), s11n::storage::cast_error);
    EXPECT_TRUE(t.is_loop());
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].time, (timestamp::time{0, 5, 0}));
}

TEST(calc_table, arguments_spread_evenly_over_the_range)
{
    calc_table t;
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.x(0, 0.0f, 100.0f), real(0.0f));
    EXPECT_EQ(t.x(1, 0.0f, 100.0f), real(100.0f));
    t.resize(5);
    // An argument is the lower bound plus the index times the step, and the step is the range
    // divided by one less than the count. Five values over 0 to 100 give 100 / 4 = 25, so the
    // arguments are 0, 25, 50, 75 and 100.
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(t.x(i, 0.0f, 100.0f), real(25.0f * static_cast<float>(i))) << i;
    t.resize(3);
    EXPECT_EQ(t.x(0, 1.5f, 2.5f), real(1.5f));
    EXPECT_EQ(t.x(1, 1.5f, 2.5f), real(2.0f));
    EXPECT_EQ(t.x(2, 1.5f, 2.5f), real(2.5f));
    // The step is put on the grid before it is multiplied.
    t.resize(4);
    // A third of 0.000001 is 0.00000033, which seven decimals hold as 0.0000003, and three such
    // steps make 0.0000009. The last argument may therefore fall a little short of the upper
    // bound.
    EXPECT_EQ(t.x(3, 0.0f, 0.000001f), real(0.0000009f));

    // With fewer than two values there is one step over the whole range, not a division by zero.
    for (unsigned n : {0u, 1u}) {
        SCOPED_TRACE(n);
        t.resize(n);
        EXPECT_EQ(t.x(0, -5.0f, 5.0f), real(-5.0f));
        // With the step equal to the whole range, -5 + 10 gives 5. Index 1 is not in use at either
        // count, and x still computes its argument.
        EXPECT_EQ(t.x(1, -5.0f, 5.0f), real(5.0f));
        // Zero times an infinite step would be NaN, so this catches a division by zero even at
        // index 0.
        EXPECT_TRUE(std::isfinite(t.x(0, -5.0f, 5.0f).value()));
    }
    t.resize(50);
    EXPECT_EQ(t.size(), 40u);
}

TEST(calc_table, compares_keys_and_loading)
{
    calc_table a;
    a[0] = 1.0f;
    a[1] = 2.0f;
    a[5] = 9.0f;
    calc_table b = a;
    // Index 5 is beyond the count of two, so this difference has to stay invisible to the
    // comparison.
    b[5] = 8.0f;
    b[1] = 2.00000001f;
    EXPECT_TRUE(a == b);
    b.set_out_break(true);
    EXPECT_TRUE(a != b);
    b.set_out_break(false);
    b.resize(3);
    EXPECT_TRUE(a != b);

    a.set_out_break(true);
    s11n::storage node(nullptr, L"table");
    a.save(node);
    EXPECT_EQ(child_names(node), (std::vector<std::wstring>{L"point", L"point", L"out_brk"}));
    EXPECT_EQ(node.begin()->value(), L"1");
    calc_table back;
    back.load(through_xml(node));
    EXPECT_EQ(back, a);

    s11n::storage many(nullptr, L"table");
    for (int i = 0; i < 45; ++i)
        many.put(L"point", std::to_wstring(i), true);
    back.load(many);
    // Of the 45 points the first 40 are kept, so the last value in use is 39.
    EXPECT_EQ(back.size(), 40u);
    EXPECT_EQ(back[39], real(39.0f));
    EXPECT_TRUE(back.out_break()); // absent: kept

    s11n::storage bad(nullptr, L"table");
    bad.put(L"point", L"1", true);
    bad.put(L"point", L"два", true);
    EXPECT_THROW(back.load(bad), s11n::storage::cast_error);
    // The first point of the bad node is readable, so a load that stored points as it went would
    // have changed the count by now.
    EXPECT_EQ(back.size(), 40u);
}

} // namespace
