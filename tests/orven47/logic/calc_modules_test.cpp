// The twenty calculated-output modules: which of them carry channels, their numbering, their
// configuration nodes, and the blocks they move with a controller.

#include "orven47/model/logic/calc_modules.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using tdef = calc_type_definition;
// Eight records of 596 bytes make 4768, or 0x12A0, so a full module fills its block with no gap.
constexpr unsigned RECORD = calc_input::RECORD_SIZE;

// Each module has a fixed stride whatever its channel count, so a module without channels still
// keeps its address range. Module 7 starts at 0x49C60 + 7 * 0x12A0 = 0x51EC0.
std::uint32_t block_of(unsigned m)
{
    return 0x49C60 + m * 0x12A0;
}

// Sums the module sizes, so channels that can be indexed but lie beyond a module's size are not
// counted.
unsigned active_channels(calc_modules const& list)
{
    unsigned count = 0;
    for (unsigned m = 0; m < list.size(); ++m)
        count += list[m].size();
    return count;
}

// Only the one slot is set. The others keep their defaults, which give the remaining four
// board-driven modules no channels; the totals of 120 plus one module's channels rely on that.
modif with_slot(unsigned slot, imd::value_type code)
{
    modif m;
    m.set_int_inps(slot, code);
    return m;
}

TEST(calc_modules, a_new_list_has_channels_in_the_free_modules_only)
{
    calc_modules const list;
    EXPECT_EQ(list.name(), L"Расчетные каналы");
    ASSERT_EQ(list.size(), 20u);
    for (unsigned m = 0; m < 20; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(list[m].num(), m);
        EXPECT_EQ(list[m].type(), m < 5 ? imd::universal : imd::none);
        EXPECT_EQ(list[m].size(), m < 5 ? 0u : 8u);
    }
    // Modules 5 to 19 contribute 15 * 8 = 120; the first five add nothing until a board with
    // outputs is set.
    EXPECT_EQ(active_channels(list), 120u);
    EXPECT_EQ(list[2].name(), L"Аналоговый выходной модуль АО03");
    // Names count from one while indexes count from zero, so [7][3] reads AO08.04.
    EXPECT_EQ(list[7][3].name(), L"AO08.04");
    EXPECT_EQ(list[0][7].name(), L"AO01.08"); // inactive channels are numbered too
    EXPECT_EQ(calc_module().size(), 8u);
}

TEST(calc_modules, the_first_five_modules_follow_the_boards)
{
    struct board_case
    {
        imd::value_type code;
        unsigned channels;
    };
    // The type none gives no channels here, although modules 5 to 19 have the same type and eight
    // channels. The type alone therefore does not decide the size; the module's position counts
    // too.
    board_case const boards[] = {{imd::output, 8}, {imd::ex_output, 8}, {imd::discrete, 0},
                                 {imd::universal, 0}, {imd::none, 0}, {imd::ex_discrete, 0}};
    for (board_case const& b : boards) {
        SCOPED_TRACE(b.code);
        calc_modules list;
        list.init(with_slot(2, b.code));
        EXPECT_EQ(list[2].type(), b.code);
        EXPECT_EQ(list[2].size(), b.channels);
        EXPECT_EQ(active_channels(list), 120 + b.channels);
    }

    // A board taken away deactivates the channels but keeps them; the same board again changes
    // nothing, not even a count set by hand.
    calc_modules list;
    list.init(with_slot(4, imd::output));
    list[4][6].set_posit(L"Клапан");
    // Seven differs from the eight that a change of board sets, so the next check can tell an init
    // that left the module alone from one that set it up again.
    list[4].resize(7);
    list.init(with_slot(4, imd::output));
    EXPECT_EQ(list[4].size(), 7u);
    // The detour through a board without outputs makes the second init with an output board a real
    // change, which brings the size back to 8 instead of the earlier 7.
    list.init(with_slot(4, imd::discrete));
    EXPECT_EQ(list[4].size(), 0u);
    list.init(with_slot(4, imd::output));
    EXPECT_EQ(list[4].size(), 8u);
    EXPECT_EQ(list[4][6].posit(), L"Клапан");
    EXPECT_EQ(list[4][6].name(), L"AO05.07");
    // Eight is the upper limit: asking for twelve leaves the size at 8.
    list[4].resize(12);
    EXPECT_EQ(list[4].size(), 8u);
}

TEST(calc_modules, copies_and_assignments_keep_the_numbers)
{
    calc_modules list;
    list.init(with_slot(1, imd::ex_output));
    list[1][2].set_posit(L"Насос");
    calc_modules const copy(list);
    EXPECT_EQ(copy, list);
    EXPECT_EQ(copy[1].size(), 8u);
    EXPECT_EQ(copy[1][2].name(), L"AO02.03");
    EXPECT_EQ(copy[1][2].posit(), L"Насос");

    // Assignment takes over the size and the channel contents but not the position: the target
    // stays number 3, so its channels are named AO04 and not AO02.
    list[3] = list[1];
    EXPECT_EQ(list[3].num(), 3u);
    EXPECT_EQ(list[3].size(), 8u);
    EXPECT_EQ(list[3][2].name(), L"AO04.03");
    EXPECT_EQ(list[3][2].posit(), L"Насос");
    // Copy construction, unlike assignment, takes the number along, so a lone copy still names its
    // channels AO04.
    EXPECT_EQ(calc_module(list[3])[2].name(), L"AO04.03");
    // Changing the copy must leave list[1] with its old text; the two modules would stay equal if
    // they shared channels.
    list[3][2].set_posit(L"другой");
    EXPECT_NE(list[3], list[1]);
}

TEST(calc_modules, hand_inputs_of_active_channels)
{
    calc_modules list;
    EXPECT_FALSE(list.has_hand_inp(false));
    EXPECT_FALSE(list.has_hand_list_only());
    calc_const listed;
    listed.set_list_only(true);
    // Indexing reaches channels beyond the module's size, so settings can be stored there; the
    // searches for hand inputs must pass over them.
    list[0][0].set_type(tdef::hand); // module 0 has no channels
    list[0][0].set_const(listed);
    EXPECT_FALSE(list.has_hand_inp(false));
    list[6][2].set_type(tdef::hand);
    EXPECT_TRUE(list.has_hand_inp(false));
    // The same channel is found with false and missed with true, so the argument narrows the
    // search.
    EXPECT_FALSE(list.has_hand_inp(true));
    EXPECT_FALSE(list.has_hand_list_only());
    list[6][2].set_const(listed);
    EXPECT_TRUE(list.has_hand_list_only());
}

TEST(calc_modules, saved_and_loaded)
{
    calc_modules list;
    list.init(with_slot(2, imd::output));
    list[2][5].set_enabled(true);
    list[2][5].set_formula(calc_formula(L"AI1.1"));
    list[19][7].set_type(tdef::task);

    s11n::storage node(nullptr, L"calcs");
    list.save(node);
    EXPECT_EQ(child_names(node), std::vector<std::wstring>(20, L"calc_module"));
    s11n::storage const& module = *std::next(node.begin(), 2);
    std::vector<std::wstring> expected(1, L"type");
    // Eight channel nodes follow the type because module 2 has an output board; a module of size
    // 0, such as the first, saves its type alone.
    expected.insert(expected.end(), 8, L"aoutput");
    EXPECT_EQ(child_names(module), expected);
    EXPECT_EQ(module.get_child(L"type").value(), L"V");
    EXPECT_EQ(child_names(*node.begin()), std::vector<std::wstring>{L"type"});

    calc_modules back;
    back.load(through_xml(node));
    EXPECT_EQ(back, list);
    EXPECT_EQ(back[2][5].formula().text(), L"AI1.1");
    EXPECT_EQ(back[19][7].type(), tdef::task);
}

TEST(calc_modules, loading_fewer_modules_or_more_channels)
{
    calc_modules list;
    list.init(with_slot(0, imd::output));
    s11n::storage full(nullptr, L"calcs");
    list.save(full);

    // Two modules in the file: the rest are default modules with eight channels until the device
    // applies its modification again.
    s11n::storage two(nullptr, L"calcs");
    two.put_child(L"calc_module") = *full.begin();
    two.put_child(L"calc_module") = *std::next(full.begin());
    calc_modules partial;
    // Set in a module that the two-module node does not cover, to show that loading replaces old
    // contents there instead of keeping them.
    partial[7][0].set_posit(L"забыть");
    partial.load(two);
    EXPECT_EQ(partial[0].type(), imd::output);
    EXPECT_EQ(partial[0].size(), 8u);
    EXPECT_EQ(partial[1].type(), imd::universal);
    EXPECT_EQ(partial[1].size(), 0u);
    // Modules 2 to 4 differ here from those of a new list, which are universal and empty. Code
    // that loads a short node has to call init afterwards to get the sizes that match the boards.
    for (unsigned m = 2; m < 20; ++m) {
        EXPECT_EQ(partial[m].type(), imd::none) << m;
        EXPECT_EQ(partial[m].size(), 8u) << m;
    }
    EXPECT_EQ(partial[7][0].posit(), L"");
    EXPECT_EQ(partial[4][3].name(), L"AO05.04");

    // Ten channels for a module of eight: the last two are not looked at.
    s11n::storage ten(nullptr, L"calcs");
    s11n::storage& first = ten.put_child(L"calc_module");
    first.put(L"type", L"V", true);
    for (int i = 0; i < 10; ++i) {
        calc_input c;
        // The index is stored in the channel, so finding 7 in the last one shows that the first
        // eight were kept in order.
        c.set_m(i);
        s11n::storage& ch = first.put_child(L"aoutput");
        c.save(ch);
        if (i == 9)
            ch.get_child(L"precision").set_value(L"неизвестно");
    }
    calc_modules many;
    many.load(ten);
    EXPECT_EQ(many[0].size(), 8u);
    EXPECT_EQ(many[0][7].m(), 7);
}

TEST(calc_modules, a_broken_node_leaves_the_list_as_it_was)
{
    calc_modules list;
    list[10][1].set_posit(L"Прежний");
    s11n::storage node(nullptr, L"calcs");
    calc_modules().save(node);
    // The first child of a module node is its type. Ten sound modules come before the broken one,
    // so a load that changed the list as it went would already have replaced them when the
    // exception came.
    std::next(node.begin(), 10)->begin()->set_value(L"нет такой платы");
    EXPECT_THROW(list.load(node), std::out_of_range);
    EXPECT_EQ(list[10][1].posit(), L"Прежний");

    s11n::storage channel_node(nullptr, L"calcs");
    calc_modules().save(channel_node);
    s11n::storage& sixth = *std::next(channel_node.begin(), 5);
    // Child 0 is the type, so child 2 is the module's second channel. The failure comes from deep
    // inside a module this time, with another exception type, and the list must survive it just
    // the same.
    std::next(sixth.begin(), 2)->get_child(L"m").set_value(L"x");
    EXPECT_THROW(list.load(channel_node), s11n::storage::cast_error);
    EXPECT_EQ(list[10][1].posit(), L"Прежний");
    EXPECT_EQ(list[0].type(), imd::universal);
}

// Gives each test a fresh protocol object whose memory plays the controller and whose log records
// the blocks moved. Tests change memory directly to imitate a controller that differs from the
// list.
class calc_exchange : public ::testing::Test
{
protected:
    std::vector<memory_protocol::entry> calc_blocks() const
    {
        std::vector<memory_protocol::entry> found;
        // Keeps blocks that start within the twenty module ranges, end excluded: 0x49C60 + 20 *
        // 0x12A0 = 0x610E0. Log order is preserved, so comparing the result also checks the order
        // of modules.
        for (auto const& e : p.blocks())
            if (e.address >= 0x49C60 && e.address < 0x610E0)
                found.push_back(e);
        return found;
    }

    bytes record_at(unsigned m, unsigned k) const
    {
        auto const at = p.memory.begin() + block_of(m) + k * RECORD;
        return bytes(at, at + RECORD);
    }

    void set_record(unsigned m, unsigned k, bytes const& r)
    {
        // Copies as many bytes as r holds, so a vector longer than RECORD would spill into the
        // next channel's record.
        std::copy(r.begin(), r.end(), p.memory.begin() + block_of(m) + k * RECORD);
    }

    memory_protocol p;
};

TEST_F(calc_exchange, one_block_per_module_with_channels)
{
    calc_modules list;
    list.init(with_slot(3, imd::output));
    list[3].resize(2);
    list.write(p);
    using op = memory_protocol::op;
    // Two channels make a block of 1192 bytes, not the whole 4768. Modules 0, 1, 2 and 4 have no
    // channels and must not appear at all.
    std::vector<memory_protocol::entry> expected = {{op::write, block_of(3), 2 * RECORD}};
    for (unsigned m = 5; m < 20; ++m)
        expected.push_back({op::write, block_of(m), 4768});
    EXPECT_EQ(calc_blocks(), expected);
    EXPECT_EQ(block_of(7), 0x51EC0u);
    EXPECT_EQ(block_of(19) + 4768, 0x610E0u);

    p.clear_log();
    calc_modules back;
    // Reading takes its block lengths from the list's own sizes, so the receiving list needs the
    // same boards and the same resize before read.
    back.init(with_slot(3, imd::output));
    back[3].resize(2);
    back.read(p);
    for (auto& e : expected)
        e.kind = op::read;
    EXPECT_EQ(calc_blocks(), expected);
}

TEST_F(calc_exchange, written_read_and_verified)
{
    calc_modules list;
    list.init(with_slot(0, imd::ex_output));
    calc_input& formula = list[0][1];
    formula.set_enabled(true);
    formula.set_posit(L"Выход 1");
    formula.set_formula(calc_formula(L"AI1.1*2,5"));
    formula.set_n(200);
    calc_input& hand = list[8][0];
    hand.set_enabled(true);
    hand.set_type(tdef::hand);
    calc_const k;
    k.set_list_only(true);
    k.resize(3);
    k[2] = {L"Максимальный режим", 3.0f};
    hand.set_const(k);
    calc_input& task = list[19][7];
    task.set_enabled(true);
    task.set_type(tdef::task);
    task.set_stat(stat_definition::avg); // not in the record

    list.write(p);
    // Passes although the task channel's stat was changed, since verification leaves out what the
    // record cannot carry.
    EXPECT_NO_THROW(list.verify(p));
    calc_modules back;
    back.init(with_slot(0, imd::ex_output));
    back.read(p);
    EXPECT_NO_THROW(back.verify(p));
    EXPECT_EQ(back[0][1].formula(), formula.formula());
    // The field goes through one signed byte: 200 - 256 = -56. The formula channel therefore reads
    // back a different number, yet both lists verify against the same memory.
    EXPECT_EQ(back[0][1].n(), -56);
    // A title is cut to 15 characters in the record.
    EXPECT_EQ(back[8][0].c_const()[2].title, L"Максимальный ре");
    EXPECT_EQ(back[19][7].type(), tdef::task);
}

TEST_F(calc_exchange, verification_names_the_first_channel_that_differs)
{
    calc_modules list;
    // Both channels have to be enabled, since a channel disabled in the list and in the controller
    // is skipped.
    list[5][2].set_enabled(true);
    list[5][4].set_enabled(true);
    list.write(p);

    // Channels disabled on both sides are not compared.
    bytes r = record_at(5, 0);
    r[0] = 'Z';
    set_record(5, 0, r);
    EXPECT_NO_THROW(list.verify(p));

    // The later channel is damaged first, so the report of AO06.03 shows that channel order
    // decides, not the order of the changes.
    for (unsigned k : {4u, 2u}) {
        bytes changed = record_at(5, k);
        // Bytes 88 to 91 hold a little-endian float, so 0x40 in the top byte over zeros gives 2.0.
        changed[91] = 0x40; // the initial value 2
        set_record(5, k, changed);
    }
    verify_failure const failure(list, p);
    EXPECT_EQ(failure.text, L"AO06.03 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Аналоговый выходной модуль АО06");

    // A channel enabled on one side only differs.
    list.write(p);
    list[6][0].set_enabled(true);
    EXPECT_EQ(verify_failure(list, p).text, L"AO07.01 не совпадает");
}

TEST_F(calc_exchange, verification_compares_what_the_channels_compare)
{
    calc_modules list;
    calc_input& c = list[5][0];
    c.set_enabled(true);
    c.set_type(tdef::hand);
    list.write(p);

    // What the record does not hold for a hand channel may differ in the controller: the slots after
    // its items in use, the bytes after the list.
    ASSERT_LT(c.c_const().size(), 6u);
    bytes const written = record_at(5, 0);
    bytes r = written;
    r[104 + 5 * 20] = 'x';
    r[590] = 0x55;
    set_record(5, 0, r);
    EXPECT_NO_THROW(list.verify(p));
    // Every field it holds takes part: the precision, an item's title, the list-only flag.
    for (std::size_t at : {81u, 124u, 100u}) {
        // Starting again from the written record leaves one changed byte per round, so each field
        // has to cause the failure by itself. Offset 124 is 104 + 20, the title of the second
        // item.
        r = written;
        r[at] ^= 0x40;
        set_record(5, 0, r);
        EXPECT_EQ(verify_failure(list, p).text, L"AO06.01 не совпадает") << at;
    }
}

TEST_F(calc_exchange, a_value_read_as_not_a_number_verifies_against_its_controller)
{
    calc_modules list;
    list[5][0].set_enabled(true);
    list.write(p);
    bytes r = record_at(5, 0);
    float const nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(r.data() + 88, &nan, 4); // the initial value
    r[81] = 0x40;                        // and a precision the comparison leaves out
    set_record(5, 0, r);
    EXPECT_THROW(list.verify(p), unit::verify_error);

    calc_modules back;
    back.read(p);
    // A NaN is unequal to itself, so comparing the two values as floats would fail here even
    // though the list was just read from this memory.
    EXPECT_NO_THROW(back.verify(p));
}

TEST_F(calc_exchange, a_channel_that_cannot_be_written_stops_its_module_before_the_block)
{
    calc_modules list;
    std::wstring text = L"1";
    for (int i = 0; i < 260; ++i)
        text += L"+1";
    // The text has 1 + 260 * 2 = 521 characters. The channel is left disabled, yet its formula is
    // still encoded and still stops the write.
    list[6][3].set_formula(calc_formula(text));
    EXPECT_THROW(list.write(p), calc_input::code_too_long);
    using op = memory_protocol::op;
    // Module 5 is already in the controller when module 6 throws, so a failed write leaves earlier
    // modules updated. Nothing of module 6 is sent, not even its first three channels, and later
    // modules are not reached.
    EXPECT_EQ(calc_blocks(), (std::vector<memory_protocol::entry>{{op::write, block_of(5), 4768}}));
}

} // namespace
