// The cyclogram: the list and its numbering, the 227-byte stage records with their point slots, the
// point count the record carries, the comparison, verification and the configuration keys.

#include "orven47/model/logic/cyclogram.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using kind = event_point_type_definition;
constexpr std::uint32_t BLOCK = 0x64DE0;

bytes packed(stage const& s)
{
    bytes buf(stage::RECORD_SIZE, 0);
    s.pack(record(buf));
    return buf;
}

stage unpacked(bytes const& buf, stage s = stage())
{
    s.unpack(const_record(buf));
    return s;
}

bytes slice(bytes const& buf, std::size_t offset, std::size_t length)
{
    return bytes(buf.begin() + static_cast<std::ptrdiff_t>(offset),
                 buf.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

stage::point time_point(timestamp::time t, unsigned command)
{
    stage::point p;
    p.time = t;
    p.command_num = command;
    return p;
}

stage::point event_point(unsigned out, unsigned command)
{
    stage::point p;
    p.type = kind::event;
    p.out_num = out;
    p.command_num = command;
    return p;
}

stage::point finish_point(unsigned command)
{
    stage::point p;
    p.type = kind::finish;
    p.command_num = command;
    return p;
}

// A stage of three points with every flag set.
stage filled()
{
    stage s;
    s.set_enabled(true);
    s.set_comment(L"Промывка");
    s.set_pos(L"Промывка");
    s.set_arch(true);
    s.set_step_count(12);
    s.set_duration({1, 30, 0});
    s.set_next(4);
    s.set_start_enab(true);
    s.set_pause_enab(true);
    s.set_confirm_enab(true);
    s.resize(3);
    s.set_point_cnt(3);
    s[0] = time_point({1, 2, 3}, 5);
    s[1] = event_point(447, 12);
    s[2] = finish_point(200);
    return s;
}

TEST(cyclogram, a_new_cyclogram_holds_forty_numbered_disabled_stages)
{
    cyclogram const list;
    EXPECT_EQ(list.size(), 40u);
    EXPECT_EQ(list.name(), L"Циклограмма");
    EXPECT_EQ(list[0].name(), L"Стадия 1");
    EXPECT_EQ(list[39].name(), L"Стадия 40");
    EXPECT_EQ(list.at(7).num(), 7u);
    EXPECT_THROW(list.at(40), std::out_of_range);
    for (stage const& s : list)
        EXPECT_FALSE(s.is_enabled());

    cyclogram edited;
    edited[2] = filled();
    cyclogram const copy(edited);
    EXPECT_EQ(copy[2].num(), 2u);
    EXPECT_EQ(copy[2].comment(), L"Промывка");
    EXPECT_TRUE(copy == edited);
}

TEST(stage_record, a_new_stage_is_one_second_long_and_nothing_else)
{
    bytes const b = packed(stage());
    for (std::size_t i = 0; i < stage::RECORD_SIZE; ++i)
        EXPECT_EQ(b[i], i == 222 ? 1 : 0) << i;
}

TEST(stage_record, fields_and_points_land_at_their_offsets_and_read_back)
{
    stage const s = filled();
    bytes const b = packed(s);
    EXPECT_EQ(const_record(b).get_text(0, 19), L"Промывка");
    EXPECT_EQ(slice(b, 19, 12), (bytes{5, 0x01, 2, 3, 12, 0x40, 7, 0, 200, 0x80, 0, 0}));
    EXPECT_EQ(slice(b, 31, 4), bytes(4, 0)); // a default point
    EXPECT_EQ(slice(b, 219, 8), (bytes{12, 1, 30, 0, 0x3D, 4, 3, 0}));
    EXPECT_EQ(unpacked(b), s);

    // An event point without an output writes 0 and reads back on the first output.
    stage none;
    none.resize(1);
    none[0] = event_point(0, 1);
    bytes const e = packed(none);
    EXPECT_EQ(slice(e, 19, 4), (bytes{1, 0x40, 0, 0}));
    EXPECT_EQ(unpacked(e)[0].out_num, 440u);

    // Kind 3 is none of the three: a time point. What a kind does not carry keeps its value.
    bytes odd = b;
    odd[19 + 1] = 0xC5;
    stage base;
    base[0].out_num = 450;
    stage const back = unpacked(odd, base);
    EXPECT_EQ(back[0].type, kind::time);
    EXPECT_EQ(back[0].time, (timestamp::time{5, 2, 3}));
    EXPECT_EQ(back[0].out_num, 450u);
}

TEST(stage_record, an_unlimited_stage_has_neither_length_nor_repetitions)
{
    stage s = filled();
    s.set_infinite(true);
    s.set_step_count(3);
    s.set_duration({1, 0, 0});
    bytes const b = packed(s);
    EXPECT_EQ(slice(b, 219, 4), bytes(4, 0));
    EXPECT_EQ(b[223], 0x3F);
    // What the record does not hold stays: a new stage's, or the stage's read into.
    stage const back = unpacked(b);
    EXPECT_EQ(back.step_count(), stage().step_count());
    EXPECT_EQ(back.duration(), stage().duration());
    EXPECT_EQ(back, s);
    stage const kept = unpacked(b, s);
    EXPECT_EQ(kept.step_count(), 3u);
    EXPECT_EQ(kept.duration(), (timestamp::time{1, 0, 0}));
}

TEST(stage_record, the_count_written_is_the_number_of_points)
{
    // More than the points: the controller would run slots the stage does not hold.
    stage s = filled();
    s.set_point_cnt(7);
    EXPECT_EQ(packed(s)[225], 3);
    // Fewer: the points beyond it would be lost.
    s.set_point_cnt(1);
    EXPECT_EQ(packed(s)[225], 3);

    // A controller's count beyond the fifty slots reads as it stands, over fifty points.
    bytes b = packed(filled());
    b[225] = 60;
    stage const back = unpacked(b);
    EXPECT_EQ(back.point_cnt(), 60u);
    EXPECT_EQ(back.size(), 50u);
}

TEST(stage_compare, what_takes_part)
{
    stage const a = filled();
    stage b = a;
    b.set_comment(L"другой");
    b[5] = finish_point(9); // beyond the count
    EXPECT_EQ(a, b);
    b = a;
    b.set_point_cnt(2);
    EXPECT_NE(a, b);
    b = a;
    b.resize(2);
    EXPECT_NE(a, b);

    // A point compares what its kind uses.
    b = a;
    b[0].out_num = 460;
    b[1].time = {9, 9, 9};
    b[1].command_num = 1;
    b[2].time = {1, 1, 1};
    EXPECT_EQ(a, b);
    b[2].command_num = 199;
    EXPECT_NE(a, b);
    b = a;
    b[0].type = kind::finish;
    EXPECT_NE(a, b);

    b = a;
    b.set_duration({2, 0, 0});
    EXPECT_NE(a, b);
    stage c = a;
    c.set_infinite(true);
    b.set_infinite(true);
    EXPECT_EQ(c, b);
}

TEST(stage_file, a_stage_goes_through_a_file_and_back)
{
    stage const s = filled();
    s11n::storage node(nullptr, L"stage");
    s.save(node);
    EXPECT_EQ(child_names(node), (std::vector<std::wstring>{L"enabled", L"comment", L"pos", L"infinite", L"is_arch",
                                                           L"step_count", L"duration", L"next", L"start_enabled",
                                                           L"pause_enabled", L"confirm_enabled", L"point_cnt",
                                                           L"point", L"point", L"point"}));
    EXPECT_EQ(node.get_child(L"duration").value(), L"01:30:00");
    s11n::storage const& point = node.get_child(L"point");
    EXPECT_EQ(child_names(point), (std::vector<std::wstring>{L"type", L"command_num", L"out_num", L"time"}));
    EXPECT_EQ(point.get_child(L"time").value(), L"01:02:03");

    stage back;
    back.load(through_xml(node));
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.comment(), L"Промывка");

    // The count is read as it stands; the points present make the point count, fifty at most.
    s11n::storage many(nullptr, L"stage");
    many.put(L"point_cnt", 51u);
    for (unsigned i = 0; i < 51; ++i)
        many.put(L"point", finish_point(i));
    many.get_child(L"point").get_child(L"type").set_value(L"Event");
    stage loaded = filled();
    loaded.load(many);
    EXPECT_EQ(loaded.size(), 50u);
    EXPECT_EQ(loaded.point_cnt(), 51u);
    EXPECT_EQ(loaded[0].type, kind::event);
    EXPECT_EQ(loaded[49].command_num, 49u);
    EXPECT_EQ(loaded.next(), 4u); // absent keys keep their values
}

TEST(stage_file, a_broken_stage_leaves_the_cyclogram_as_it_was)
{
    cyclogram list;
    list[1] = filled();
    s11n::storage root(nullptr, L"cycle");
    list.save(root);
    ASSERT_EQ(root.size(), 40u);

    for (wchar_t const* broken_key : {L"duration", L"type"}) {
        SCOPED_TRACE(broken_key);
        s11n::storage broken(root);
        s11n::storage& second = *std::next(broken.begin());
        if (std::wstring(broken_key) == L"type")
            second.get_child(L"point").get_child(L"type").set_value(L"sometimes");
        else
            second.get_child(L"duration").set_value(L"1:xx:00");
        cyclogram target;
        target[0].set_comment(L"прежний");
        EXPECT_ANY_THROW(target.load(broken));
        EXPECT_EQ(target[0].comment(), L"прежний");
        EXPECT_FALSE(target[1].is_enabled());
    }

    cyclogram target;
    target.load(through_xml(root));
    EXPECT_TRUE(target == list);
}

TEST(stage_verify, stages_compare_as_their_records_hold_them)
{
    cyclogram list;
    list[0] = filled();
    list[0].set_point_cnt(9); // written as the three points it holds
    list[1].set_enabled(true);
    list[1].set_pos(L"Имя длиннее девятнадцати знаков");
    list[1].resize(1);
    list[1][0] = event_point(0, 3);
    list[2] = filled();
    list[2].set_infinite(true);
    memory_protocol p;
    list.write(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, BLOCK, 9080}}));
    EXPECT_NO_THROW(list.verify(p));

    // A stage disabled on both sides is not compared.
    p.memory[BLOCK + 5 * 227] = 'X';
    EXPECT_NO_THROW(list.verify(p));
    p.memory[BLOCK + 5 * 227 + 223] = 1;
    verify_failure const failure(list, p);
    EXPECT_EQ(failure.text, L"Стадия 6 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Циклограмма");
    p.memory[BLOCK + 5 * 227 + 223] = 0;

    p.memory[BLOCK + 19 + 4 + 2] = 8; // the event point of stage 1 now on DO01.09
    EXPECT_EQ(verify_failure(list, p).text, L"Стадия 1 не совпадает");

    // What was read verifies against the same controller, a count beyond fifty included.
    p.memory[BLOCK + 225] = 60;
    cyclogram read;
    read.read(p);
    EXPECT_NO_THROW(read.verify(p));
}

} // namespace
