// The 128 external channels and their MODBUS mapping: the 104-byte records, the block at 0x610E0,
// equality and verification, validation texts and causes, the configuration keys, and how the
// channel reference resolves them.

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/orven47.hpp"

#include "support/bus_protocol.hpp"
#include "support/memory_protocol.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using E = validator::type_t;
using ptype = protocol_type_definition;
using ldef = limit_definition;
constexpr E ERR = validator::record::error;
constexpr E WARN = validator::record::warning;

// Record i starts at BLOCK + i * SIZE; the exchange tests reach single fields by adding the
// field's offset to that.
constexpr std::uint32_t BLOCK = 0x610E0;
constexpr unsigned SIZE = extern_chan::RECORD_SIZE;

bytes packed(extern_chan const& c)
{
    // The buffer starts as zeroes, so a byte that pack leaves alone compares as 0 in the
    // byte-for-byte tests.
    bytes r(SIZE, 0);
    c.pack(r.data(), SIZE);
    return r;
}

bytes memory_at(memory_protocol const& p, std::uint32_t address, std::size_t length)
{
    // There is no range check: address + length must stay within the protocol's memory.
    return bytes(p.memory.begin() + address, p.memory.begin() + address + length);
}

void put_float(bytes& r, std::size_t offset, float value)
{
    // Copies the float in the host's byte order. The literal bytes expected elsewhere, such as
    // 0xC8 at offset 42 for 100.0f, hold on a little-endian host.
    std::memcpy(r.data() + offset, &value, 4);
}

void put_text(bytes& r, std::size_t offset, std::string const& text)
{
    // Writes the characters only, with no terminator and no cut to the field's width. The rest of
    // the field stays zero because the callers start from a zeroed record.
    std::copy(text.begin(), text.end(), r.begin() + static_cast<std::ptrdiff_t>(offset));
}

// An analog channel with every field away from its default.
extern_chan analog_channel()
{
    extern_chan c;
    c.set_enabled(true);
    c.set_arch(true);
    c.set_self(true);
    c.set_break(true);
    c.set_alarm(true);
    // Ends up as 0x40 in byte 27, next to the five flags set above, which give 0x1F.
    c.set_scale_out(scale_out_definition::brk);
    c.set_pos(L"TE-101");
    c.set_meas(L"kPa");
    // The record has no room for the comment, so a channel unpacked from one has it empty while
    // one loaded from storage has it back.
    c.set_comment(L"только в файле");
    c.set_devnum(12);
    c.set_orv_chan_num(7);
    c.set_square(true);
    c.set_self_lim(true);
    c.set_inv(true);
    c.set_sc(scale(-50.0f, 150.0f));
    // The arguments are the in-use flag, the value and the editable flag. In the record the first
    // and last go to bit masks at bytes 28 and 84, and the value to a float of its own.
    c.set_lim(ldef::ll, limit(true, -10.0f, true));
    c.set_lim(ldef::l, limit(true, 5.0f, false));
    c.set_lim(ldef::hs, limit(true, 20.0f, true));
    c.set_zero_value(1.5f);
    c.set_hyster(true);
    c.set_hyster_value(2.5f);
    c.set_precision(precision_definition::p0_1);
    c.set_speed_down(1);
    // 1 and 60 are the two ends of the permitted range of minutes. The record keeps the minutes
    // less one, so they become 0 and 59.
    c.set_speed_up(60);
    c.set_m(-3);
    c.set_n(99);
    c.set_del_on(2.3f);
    // 25.5 s is the longest delay one byte of tenths can hold, as 255.
    c.set_del_off(25.5f);
    c.set_stat(stat_definition::avg);
    modbus_chan& map = *c.modbus();
    map.set_addr_space(modbus_addr_space_definition::input_registers);
    map.set_data_type(modbus_data_type_definition::float32);
    map.set_group_scan_disabled(true);
    map.set_byteorder(protocol_byteorder_definition::cdab);
    // The two halves differ, so swapped address bytes would show: the record holds 0x34 and then
    // 0x12.
    map.set_addr(0x1234);
    return c;
}

// A discrete output with its texts, and set points that its overlay partly covers.
extern_chan discrete_channel()
{
    extern_chan c;
    c.set_enabled(true);
    c.set_type(extern_chan_type_definition::discrete);
    c.set_out(true);
    c.set_inv(true);
    c.set_lim_str(L"1,5");
    // The kind of set point shares byte 42 with the scale's high end, and the button below shares
    // byte 43 with it.
    c.set_lim_type(ldef::hh);
    c.set_butt(ack_type_definition::kn8);
    c.set_on_text(L"ВКЛ");
    c.set_off_text(L"ОТКЛ");
    // HT and V+ lie at offsets 56 and 72, past the texts that end at 55, so their values survive
    // in a discrete record. LL, L and LT, at 44 to 55, do not.
    c.set_lim(ldef::ht, limit(true, 7.0f, false));
    c.set_lim(ldef::hs, limit(true, 9.0f, false));
    // As a record reads it back: the mapping of a discrete channel reads bits.
    c.modbus()->set_dsc(true);
    return c;
}

TEST(extern_chan, a_new_set_of_disabled_analog_channels)
{
    extern_chans set;
    EXPECT_EQ(set.size(), 128u);
    EXPECT_EQ(set.name(), L"Внешние каналы");
    // Names count from one and are padded to three digits, while indexes and num() count from
    // zero.
    EXPECT_EQ(set[0].name(), L"Внешний канал В001");
    EXPECT_EQ(set[127].name(), L"Внешний канал В128");
    EXPECT_THROW(set.at(128), std::out_of_range);
    extern_chan const& c = set.at(127);
    EXPECT_FALSE(c.is_enabled());
    EXPECT_FALSE(c.is_dsc());
    EXPECT_EQ(c.sc(), scale(0.0f, 100.0f));
    // One minute is stored as 0, so a zeroed time byte in a record reads as the default and not as
    // an invalid time.
    EXPECT_EQ(c.speed_down(), 1u);
    EXPECT_EQ(c.speed_up(), 1u);
    ASSERT_NE(c.modbus(), nullptr);
    EXPECT_FALSE(c.modbus()->is_dsc());
    EXPECT_EQ(c.modbus()->addr_space(), modbus_addr_space_definition::holding_registers);

    // All zero but the scale's high end, 100.0f, and the function an analog channel reads with first.
    bytes expected(SIZE, 0);
    // Offset 40 is the high end of the scale; the low end at 36 is 0.0f, whose bytes are already
    // zero.
    put_float(expected, 40, 100.0f);
    // The low three bits hold the function code less one: 0x1 is 0, 0x3 is 2 and 0x4 is 3.
    expected[98] = 2; // 0x3
    EXPECT_EQ(packed(c), expected);

    // A position of blanks is no position.
    extern_chan named;
    // A channel outside a set has no number of its own, so one is given here; index 4 is shown as
    // В005.
    named.set_num(4);
    named.set_pos(L"   ");
    EXPECT_EQ(named.full_name(), L"Внешний канал В005");
    named.set_pos(L" Котёл");
    // The blank in front of the position is kept, which is why two blanks follow the dash.
    EXPECT_EQ(named.full_name(), L"Внешний канал В005 -  Котёл");
}

TEST(extern_chan, an_analog_record_byte_for_byte)
{
    extern_chan const c = analog_channel();
    // Bytes not assigned below are expected to be zero, so a field written to the wrong offset
    // fails here as well.
    bytes expected(SIZE, 0);
    put_text(expected, 0, "TE-101");
    put_text(expected, 20, "kPa");
    // Five flags in bits 0 to 4 give 0x1F, and the out-of-scale choice adds 0x40.
    expected[27] = 0x5F;                  // enabled, arch, self, break, alarm, out of scale: break
    // Each set point has the bit of its index: LL is bit 0, L is bit 1 and V+ is bit 7, so the sum
    // is 1 + 2 + 128. Byte 84 uses the same layout for the editable flags.
    expected[28] = 0x83;                  // LL, L, V+ in use
    expected[29] = 23;                    // 2.3 s
    expected[30] = 255;                   // 25.5 s
    put_float(expected, 36, -50.0f);
    put_float(expected, 40, 150.0f);
    put_float(expected, 44, -10.0f);
    put_float(expected, 48, 5.0f);
    put_float(expected, 72, 20.0f);
    put_float(expected, 76, 1.5f);
    // The top bit is the manual flag and the other seven hold tenths of a percent, so 2.5 becomes
    // 25 and the byte is 0x99.
    expected[80] = 0x80 | 25;             // manual, 2.5 %
    expected[81] = 2 << 5;                // precision 0,1
    expected[82] = 0;                     // 1 minute
    expected[83] = 59;                    // 60 minutes
    expected[84] = 0x81;                  // LL and V+ editable
    expected[88] = 0xFD;                  // m = -3
    expected[89] = 99;
    expected[91] = 0x29;                  // square, self_lim, normally closed input
    expected[96] = 12;
    expected[97] = 7;
    // The function is in bits 0 to 2, the data type starts at bit 3 and 0x40 is the group poll
    // flag: 3 + 16 + 64 = 0x53.
    expected[98] = 3 | 2 << 3 | 0x40;     // 0x4, float, out of the group poll
    expected[99] = 1;                     // cdab
    expected[100] = 0x34;
    expected[101] = 0x12;
    EXPECT_EQ(packed(c), expected);

    extern_chan back;
    back.unpack(expected.data(), SIZE);
    EXPECT_EQ(back, c);
    // Equality ignores the precision, so it is checked apart from the comparison above.
    EXPECT_EQ(back.precision(), precision_definition::p0_1);
    EXPECT_EQ(back.speed_up(), 60u);
    // An exact float comparison: 23 tenths must turn into the same float as the literal 2.3f.
    EXPECT_EQ(back.del_on(), 2.3f);
    EXPECT_EQ(back.comment(), L"");
    EXPECT_FALSE(back.lim(ldef::l).edit);
}

TEST(extern_chan, a_discrete_record_lays_its_texts_over_the_scale)
{
    extern_chan const c = discrete_channel();
    bytes const r = packed(c);
    // The inversion of this output is bit 0x10, while the inverted input of the analog record sets
    // 0x20 instead. A reader has to look at the direction to know which bit counts.
    EXPECT_EQ(r[91], 0x16); // discrete, out, inverted output
    // The text takes the six bytes 36 to 41, covering the scale's low end and half of its high
    // end; unused places are zero.
    EXPECT_EQ(bytes(r.begin() + 36, r.begin() + 42), (bytes{'1', ',', '5', 0, 0, 0}));
    // Bits 0-2 of byte 42 and 0-3 of byte 43 only: the rest keeps the high end's bytes (100.0f).
    EXPECT_EQ(r[42], 0xC8 | 5);
    // 100.0f is stored as 00 00 C8 42. Byte 43 keeps the upper half of 0x42 and takes button 8 in
    // the lower half, which gives 0x48; byte 42 in the same way becomes 0xCD.
    EXPECT_EQ(r[43], 0x40 | 8);
    // On and off texts follow each other in six bytes each, with one byte for a letter: ВКЛ is C2
    // CA CB in the Windows-1251 code page.
    EXPECT_EQ(bytes(r.begin() + 44, r.begin() + 56), (bytes{0xC2, 0xCA, 0xCB, 0, 0, 0, 0xCE, 0xD2, 0xCA, 0xCB, 0, 0}));
    float ht;
    float hs;
    // Copied out with memcpy, because reading a float through a pointer into a byte buffer would
    // break the aliasing rules.
    std::memcpy(&ht, r.data() + 56, 4);
    std::memcpy(&hs, r.data() + 72, 4);
    EXPECT_EQ(ht, 7.0f);
    EXPECT_EQ(hs, 9.0f);

    // Read into a new channel, what the record does not hold is as a new channel has it: the scale
    // and the first three set points under the texts.
    extern_chan back;
    back.unpack(r.data(), SIZE);
    EXPECT_EQ(back.butt(), ack_type_definition::kn8);
    EXPECT_EQ(back.lim_type(), ldef::hh);
    EXPECT_EQ(back.on_text(), L"ВКЛ");
    EXPECT_EQ(back.off_text(), L"ОТКЛ");
    EXPECT_EQ(back.lim_str(), L"1,5");
    EXPECT_EQ(back.sc(), scale(0.0f, 100.0f));
    EXPECT_EQ(back.lim(ldef::ll), limit());
    EXPECT_EQ(back.lim(ldef::lt), limit());
    EXPECT_EQ(back.lim(ldef::ht), limit(true, 7.0f, false));
    // A new channel's mapping reads registers; unpacking a discrete record turns it to bits, and
    // equality with the source channel depends on that.
    EXPECT_TRUE(back.modbus()->is_dsc());
    EXPECT_EQ(back, c);
    // Read into a channel that holds them, it keeps them.
    extern_chan kept = c;
    // None of these values can be in the record, so if one changed, the overlay's text bytes would
    // have been taken for floats.
    kept.set_sc(scale(-5.0f, 5.0f));
    kept.set_lim(ldef::l, limit(true, -1.0f, true));
    kept.set_on_text(L"старый");
    kept.unpack(r.data(), SIZE);
    EXPECT_EQ(kept.sc(), scale(-5.0f, 5.0f));
    // The set point's flags are in the record, its value not.
    EXPECT_EQ(kept.lim(ldef::l), limit(false, -1.0f, false));
    EXPECT_EQ(kept.on_text(), L"ВКЛ");

    // An analog channel's record holds no texts: they stay, and its scale is read.
    extern_chan analog = analog_channel();
    bytes const a = packed(analog);
    extern_chan over = c;
    over.unpack(a.data(), SIZE);
    EXPECT_FALSE(over.is_dsc());
    EXPECT_EQ(over.sc(), analog.sc());
    EXPECT_EQ(over.lim(ldef::ll), analog.lim(ldef::ll));
    EXPECT_EQ(over.on_text(), L"ВКЛ");
    EXPECT_EQ(over.butt(), ack_type_definition::kn8);
    // The mapping follows the type in this direction too: the channel held a bit mapping before
    // this record was unpacked.
    EXPECT_FALSE(over.modbus()->is_dsc());

    // A button code the table lacks is no button.
    bytes odd = r;
    // The low four bits are 11, a code without a button, and the upper four are the scale's
    // leftover 0x40, which has to be ignored.
    odd[43] = 0x4B;
    back.unpack(odd.data(), SIZE);
    EXPECT_EQ(back.butt(), ack_type_definition::none);
}

TEST(extern_chan, fields_that_overflow_their_bytes_keep_their_low_bits)
{
    extern_chan c;
    // 130 is 0x82. Its top bit would land on the manual flag if it were not masked off, and 0x02
    // remains.
    c.set_hyster_value(13.0f);  // 130 tenths: 2 in seven bits, the manual flag untouched
    // 300 - 256 = 44. Nothing is clamped here, so only validation tells the user that the delay is
    // too long.
    c.set_del_on(30.0f);        // 300 tenths: 44
    // The minutes are stored less one, so zero wraps around to 0xFF.
    c.set_speed_down(0);        // 0xFF
    c.set_m(200);               // -56 as a signed byte
    bytes const r = packed(c);
    EXPECT_EQ(r[80], 2);
    EXPECT_EQ(r[29], 44);
    EXPECT_EQ(r[82], 0xFF);
    EXPECT_EQ(r[88], 200);
    // The precision byte follows the hysteresis byte and stays zero, so the overflow has not
    // spilled into it.
    EXPECT_EQ(r[81], 0);

    // 2.6 tenths are rounded to 3 and not cut to 2.
    c.set_hyster_value(0.26f);
    EXPECT_EQ(packed(c)[80], 3);
}

// Two channels that differ in one thing, and whether they are still alike.
struct eq_case
{
    char const* what;
    // A factory and not a channel, since the test needs two separate but identical channels, of
    // which only one is changed.
    std::function<extern_chan()> base;
    std::function<void(extern_chan&)> change;
    // Expected for both a == b and b == a.
    bool equal;
};

TEST(extern_chan, equality_compares_what_the_channel_does)
{
    // The trips group is set points, delays, rate times and the discrete button. It takes part in
    // equality only while self_lim is on, so the table needs each kind of channel with the flag on
    // and off.
    auto own = [] {
        extern_chan c = analog_channel();
        c.set_self_lim(true);
        return c;
    };
    auto device_trips = [] {
        extern_chan c = analog_channel();
        c.set_self_lim(false);
        return c;
    };
    auto dsc_own = [] {
        extern_chan c = discrete_channel();
        c.set_self_lim(true);
        return c;
    };
    // discrete_channel leaves self_lim off, so it serves as the case where the device has the
    // trips.
    auto dsc_device = [] { return discrete_channel(); };
    eq_case const cases[] = {
        {"comment", own, [](extern_chan& c) { c.set_comment(L"другой"); }, true},
        {"precision", own, [](extern_chan& c) { c.set_precision(precision_definition::p100); }, true},
        {"statistic", own, [](extern_chan& c) { c.set_stat(stat_definition::sumh); }, true},
        {"analog inversion", own, [](extern_chan& c) { c.set_inv(false); }, true},
        {"position beyond its field", [] {
             // The position is exactly 20 characters, the width of the field, so the tail that the
             // change appends lies wholly outside the record and must not count.
             extern_chan c = analog_channel();
             c.set_pos(L"Котёл 1   Температ.1");
             return c;
         },
         [](extern_chan& c) { c.set_pos(c.pos() + L"хвост"); }, true},
        {"position", own, [](extern_chan& c) { c.set_pos(L"TE-102"); }, false},
        {"device", own, [](extern_chan& c) { c.set_devnum(13); }, false},
        {"scale", device_trips, [](extern_chan& c) { c.set_sc(scale(-50.0f, 151.0f)); }, false},
        {"m", device_trips, [](extern_chan& c) { c.set_m(4); }, false},
        {"set point, own trips", own, [](extern_chan& c) { c.set_lim(ldef::l, limit(true, 6.0f, false)); }, false},
        {"set point, device trips", device_trips,
         [](extern_chan& c) { c.set_lim(ldef::l, limit(true, 6.0f, false)); }, true},
        {"delay, own trips", own, [](extern_chan& c) { c.set_del_on(1.0f); }, false},
        {"delay, device trips", device_trips, [](extern_chan& c) { c.set_del_on(1.0f); }, true},
        {"rise time, own trips", own, [](extern_chan& c) { c.set_speed_up(5); }, false},
        {"discrete scale", dsc_own, [](extern_chan& c) { c.set_sc(scale(1.0f, 2.0f)); }, true},
        {"discrete on text", dsc_device, [](extern_chan& c) { c.set_on_text(L"ПУСК"); }, false},
        {"discrete inversion", dsc_device, [](extern_chan& c) { c.set_inv(false); }, false},
        {"discrete button, own trips", dsc_own, [](extern_chan& c) { c.set_butt(ack_type_definition::kn1); }, false},
        {"discrete button, device trips", dsc_device,
         [](extern_chan& c) { c.set_butt(ack_type_definition::kn1); }, true},
        {"type", own, [](extern_chan& c) { c.set_type(extern_chan_type_definition::discrete); }, false},
        {"float byte order", own,
         [](extern_chan& c) { c.modbus()->set_byteorder(protocol_byteorder_definition::abcd); }, false},
        {"int16 byte order", [] {
             // A 16-bit value fills one register, so there is no word order to choose and cdab
             // equals abcd. With float32, in the case above, the same change makes the channels
             // differ.
             extern_chan c = analog_channel();
             c.modbus()->set_data_type(modbus_data_type_definition::int16);
             return c;
         },
         [](extern_chan& c) { c.modbus()->set_byteorder(protocol_byteorder_definition::abcd); }, true},
        {"int16 recalculation", [] {
             // Recalculation is off in the base channel, so switching it on is a real change, and
             // for an integer type it counts.
             extern_chan c = analog_channel();
             c.modbus()->set_data_type(modbus_data_type_definition::int16);
             return c;
         },
         [](extern_chan& c) { c.modbus()->set_recalc_scale(true); }, false},
        {"a mapping that reads bits against one that reads registers", dsc_device,
         [](extern_chan& c) { c.modbus()->set_dsc(false); }, false},
        {"discrete mapping's data type", dsc_device,
         [](extern_chan& c) { c.modbus()->set_data_type(modbus_data_type_definition::float64); }, true},
        {"mapping address", own, [](extern_chan& c) { c.modbus()->set_addr(1); }, false},
        {"no mapping on one side", own, [](extern_chan& c) { c.set_modbus(nullptr); }, true},
    };
    for (eq_case const& c : cases) {
        SCOPED_TRACE(c.what);
        extern_chan const a = c.base();
        // Built anew and not copied from a, so a fault in copying cannot hide or cause a
        // difference here.
        extern_chan b = c.base();
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
        // The reverse order matters where the sides are not alike in shape, as when only one of
        // them has a mapping or the types differ.
        EXPECT_EQ(b == a, c.equal);
    }

    // A NaN a controller holds is alike to itself.
    extern_chan nan = analog_channel();
    // By IEEE rules a NaN is unequal to itself, so a plain comparison of the floats would call a
    // channel different from its own copy.
    nan.set_sc(scale(std::numeric_limits<float>::quiet_NaN(), 150.0f));
    extern_chan const same(nan);
    EXPECT_TRUE(nan == same);
}

TEST(extern_chan, copies_own_their_mapping_and_keep_numbers)
{
    extern_chans set;
    // Assignment takes the fields but not the number: the source has none, and the channel at
    // index 3 must keep 3.
    set[3] = analog_channel();
    EXPECT_EQ(set[3].num(), 3u);
    extern_chan copy(set[3]);
    // Copy construction leaves the new channel unnumbered, because its place in a set is not
    // known.
    EXPECT_EQ(copy.num(), unit::INVALID_NUM);
    copy.modbus()->set_addr(9);
    EXPECT_EQ(set[3].modbus()->addr(), 0x1234);

    set[4].set_modbus(nullptr);
    // Assigning from a channel without a mapping has to drop the mapping the target already owned,
    // not leave it there.
    set[5] = set[4];
    EXPECT_EQ(set[5].modbus(), nullptr);
    EXPECT_EQ(set[5].num(), 5u);
    extern_chans const copied(set);
    // Copying single channels loses their numbers, so the copy of a set has to number its channels
    // again.
    EXPECT_EQ(copied[127].num(), 127u);
    EXPECT_EQ(copied, set);
    // Equal contents but different objects: a shared pointer value would let a change in one set
    // show up in the other.
    EXPECT_NE(copied[3].modbus(), set[3].modbus());
}

class extern_chans_exchange : public ::testing::Test
{
protected:
    orven47 dev;
    // Must stay declared after dev, since its initializer reads dev and members are built in order
    // of declaration. It also goes away first, while the device it points to still exists.
    memory_protocol p{dev.raw_mod()};

    void SetUp() override { p.set_dev(&dev); }
};

TEST_F(extern_chans_exchange, one_block_of_128_records)
{
    extern_chans set;
    set[0] = analog_channel();
    set[127] = discrete_channel();
    p.memory[BLOCK + 104 + 103] = 0xAA; // a reserved byte
    set.write(p);
    ASSERT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, BLOCK, 13312}}));
    for (unsigned i : {0u, 1u, 127u}) {
        SCOPED_TRACE(i);
        // The whole record is compared, so for index 1 this also shows that the reserved byte set
        // to 0xAA was overwritten with 0.
        EXPECT_EQ(memory_at(p, BLOCK + i * SIZE, SIZE), packed(set[i]));
    }
    // Untouched channels are written too, with valid defaults: the function 0x3 as 2 and one
    // minute as 0.
    for (unsigned i = 1; i < 127; ++i) {
        EXPECT_EQ(p.memory[BLOCK + i * SIZE + 98], 2); // a new analog channel's function, 0x3
        EXPECT_EQ(p.memory[BLOCK + i * SIZE + 82], 0);
        EXPECT_EQ(p.memory[BLOCK + i * SIZE + 83], 0);
    }

    extern_chans read;
    // Enabled beforehand so that the read has something to undo; a read that skipped disabled
    // records would leave it on.
    read[1].set_enabled(true);
    // Without this the earlier write would still be in the log and the single expected entry would
    // not match.
    p.clear_log();
    read.read(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::read, BLOCK, 13312}}));
    EXPECT_EQ(read, set);
    EXPECT_FALSE(read[1].is_enabled());

    // Only the types are taken by read_types.
    extern_chans types;
    types[127].set_on_text(L"своё");
    types.read_types(p);
    EXPECT_TRUE(types[127].is_dsc());
    // The record at 127 is enabled in memory, so a flag still off shows that read_types left it
    // alone.
    EXPECT_FALSE(types[127].is_enabled());
    EXPECT_EQ(types[127].on_text(), L"своё");
}

TEST_F(extern_chans_exchange, verification_compares_what_the_records_hold)
{
    extern_chans set;
    set[0] = analog_channel();
    set[0].set_del_on(2.35f);                              // kept as 2.3 s
    set[0].set_pos(L"позиция длиннее двадцати знаков");   // cut to its field
    set[1] = discrete_channel();
    set[2].set_m(-300);                                    // disabled, written anyway
    set.write(p);
    // The configuration itself differs from the controller here in the delay and the position, so
    // verification has to compare the values as the record would keep them.
    EXPECT_NO_THROW(set.verify(p));

    // A disabled channel on both sides is not compared.
    p.memory[BLOCK + 3 * SIZE + 97] = 5;
    EXPECT_NO_THROW(set.verify(p));
    // A channel enabled in the controller alone is.
    p.memory[BLOCK + 6 * SIZE + 27] = 1;
    p.memory[BLOCK + 1 * SIZE + 44] = 'X';
    // Channels 1 and 6 both differ now, and the message names В002: the check goes in index order
    // and stops at the first difference. The unit name stays that of the whole set.
    verify_failure const second(set, p);
    EXPECT_EQ(second.text, L"Внешний канал В002 не совпадает");
    EXPECT_EQ(second.unit_name, L"Внешние каналы");
    // Writing again restores both altered records, so only the enabled flag set next is left to be
    // found.
    set.write(p);
    p.memory[BLOCK + 6 * SIZE + 27] = 1;
    EXPECT_EQ(verify_failure(set, p).text, L"Внешний канал В007 не совпадает");

    // Every field the record holds takes part, those the channel's kind makes no use of too: a
    // read-back would differ from the configuration in them.
    struct held_case
    {
        char const* what;
        // Index of the channel: 0 is the analog one and 1 the discrete one, both enabled.
        unsigned channel;
        std::size_t byte;
        // Replaces the byte and has to differ from what the write put there, otherwise the case
        // proves nothing.
        unsigned char value;
    };
    // For instance, byte 74 belongs to the V+ value of the discrete channel: 9.0f is 00 00 10 41,
    // and 0x40 in place of 0x10 makes it 12.0f.
    held_case const held[] = {
        {"precision", 0, 81, 5 << 5},
        {"inversion of an analog input", 0, 91, 0x09},
        {"rise time of a channel with the device's trips", 0, 83, 7},
        {"correction of a discrete channel", 1, 88, 4},
        {"set point V+ of a discrete channel", 1, 74, 0x40},
    };
    p.memory[BLOCK + 6 * SIZE + 27] = 0;
    // With self_lim off, equality would ignore the rise time. Verification still has to report it,
    // which is why it cannot simply use operator==.
    set[0].set_self_lim(false);
    for (held_case const& c : held) {
        SCOPED_TRACE(c.what);
        // Each round starts from a fresh write, which removes the byte altered by the previous
        // round.
        set.write(p);
        // Shows that the records match before the byte is altered, so the failure below can only
        // come from that byte.
        ASSERT_NO_THROW(set.verify(p));
        p.memory[BLOCK + c.channel * SIZE + c.byte] = c.value;
        EXPECT_EQ(verify_failure(set, p).text, extern_chan::name(c.channel) + L" не совпадает");
    }
    // What the record does not hold takes none: the comment, the statistic, and the scale of a
    // discrete channel, under its texts.
    set.write(p);
    extern_chans other = set;
    other[0].set_comment(L"другое");
    other[0].set_stat(stat_definition::sumh);
    other[1].set_sc(scale(-7.0f, 7.0f));
    // Only the value differs from the written channel. Its flags stay off, because the record
    // holds those even for a set point hidden under the texts.
    other[1].set_lim(ldef::lt, limit(false, 3.0f, false));
    EXPECT_NO_THROW(other.verify(p));
    set.write(p);

    // A configuration read from a controller that holds a NaN verifies against it.
    p.memory[BLOCK + 6 * SIZE + 27] = 0;
    bytes nan(4, 0xFF);
    // Four 0xFF bytes have every exponent bit set and a non-zero fraction, which makes a NaN. They
    // replace the low end of channel 0's scale.
    std::copy(nan.begin(), nan.end(), p.memory.begin() + BLOCK + 36);
    extern_chans read;
    read.read(p);
    ASSERT_TRUE(std::isnan(read[0].sc().low.value()));
    EXPECT_NO_THROW(read.verify(p));
}

network_settings with_bus(network_settings net, ptype::value_type protocol)
{
    // The master's parameters are edited in a copy and put back, and net itself is passed by
    // value, so the caller's settings stay unchanged until the result is assigned.
    protocol::params master = net.master();
    master.set_type(protocol);
    net.set_master(master);
    return net;
}

struct validation_case
{
    char const* what;
    // Runs after the channel and device 0 have been enabled, so a case may switch either of them
    // off again.
    std::function<void(orven47&, extern_chan&)> setup;
    // Type, cause and text of each record in the order validation reports them; an empty list
    // means that there must be none.
    std::vector<std::tuple<E, int, std::wstring>> records;
};

TEST(extern_chan_validation, texts_and_causes)
{
    // Changes nothing: a default channel that is merely enabled already passes.
    auto analog = [](orven47&, extern_chan&) {};
    validation_case const cases[] = {
        {"a clean analog channel", analog, {}},
        {"disabled, everything wrong",
         [](orven47&, extern_chan& c) {
             // Each of the other settings is faulty on its own; switching the channel off must
             // silence them together.
             c.set_enabled(false);
             c.set_m(500);
             c.set_devnum(5);
             c.set_sc(scale(10.0f, 0.0f));
         },
         {}},
        {"coefficients",
         [](orven47&, extern_chan& c) {
             c.set_m(100);
             c.set_n(-100);
         },
         {{ERR, 8, L"Поправочный коэффициент m должен быть в диапазоне [-99 .. +99]"},
          {ERR, 9, L"Поправочный коэффициент n должен быть в диапазоне [-99 .. +99]"}}},
        {"inverted scale", [](orven47&, extern_chan& c) { c.set_sc(scale(10.0f, 0.0f)); },
         {{ERR, 1, L"Нижний предел шкалы должен быть меньше верхнего [10 .. 0]"},
          {ERR, 5, L"Привязка к минимуму должна быть в пределах разницы верхней и нижней шкалы"}}},
        {"level set points out of order",
         [](orven47&, extern_chan& c) {
             c.set_lim(ldef::ll, limit(true, 10.0f, false));
             c.set_lim(ldef::l, limit(true, 5.0f, false));
             // H equals L here, so the expected record shows that the order is strict: equal set
             // points are an error.
             c.set_lim(ldef::h, limit(true, 5.0f, false));
         },
         {{ERR, 21, L"Уставка L должна быть больше уставки LL"}, {ERR, 24, L"Уставка H должна быть больше уставки L"}}},
        {"no ordering without the low emergency set point",
         [](orven47&, extern_chan& c) { c.set_lim(ldef::l, limit(true, -5.0f, false)); },
         {{ERR, 21, L"Уставка L -5 должна быть в пределах шкалы [0 .. 100]"}}},
        {"rate set points",
         [](orven47&, extern_chan& c) {
             // The records come out as V- time, V+ value, V+ time, whatever the order of the
             // setters. V- itself lies inside the scale and adds none.
             c.set_lim(ldef::hs, limit(true, 150.0f, false));
             c.set_speed_up(61);
             c.set_lim(ldef::ls, limit(true, 1.0f, false));
             c.set_speed_down(0);
         },
         {{ERR, 6, L"Поле времени уставки V- должна быть в пределах от 1 до 60"},
          {ERR, 27, L"Уставка V+ 150 должна быть в пределах шкалы [0 .. 100]"},
          {ERR, 7, L"Поле времени уставки V+ должна быть в пределах от 1 до 60"}}},
        {"zero binding below zero", [](orven47&, extern_chan& c) { c.set_zero_value(-1.0f); },
         {{ERR, 5, L"Привязка к минимуму не может быть отрицательной"}}},
        {"hysteresis beyond its seven bits",
         [](orven47&, extern_chan& c) { c.set_hyster_value(12.8f); },
         {{ERR, 12, L"Значение гистерезиса должно быть в диапазоне [0 .. 12.7]"}}},
        {"delays beyond their bytes",
         [](orven47&, extern_chan& c) {
             // Delays are checked for discrete channels as well, unlike the analog limits. 25.6 s
             // would be 256 tenths, one more than a byte holds.
             c.set_type(extern_chan_type_definition::discrete);
             c.set_del_on(25.6f);
             c.set_del_off(-1.0f);
         },
         {{ERR, 40, L"Значение задержки включения должно быть в диапазоне [0 .. 25.5]"},
          {ERR, 41, L"Значение задержки отключения должно быть в диапазоне [0 .. 25.5]"}}},
        {"a discrete channel has no analog checks",
         [](orven47&, extern_chan& c) {
             // The correction and the hysteresis below are out of range, yet they count only for
             // an analog channel.
             c.set_type(extern_chan_type_definition::discrete);
             c.set_m(100);
             c.set_hyster_value(20.0f);
         },
         {}},
        {"over MODBUS the type says what the channel is, whatever flag its mapping holds",
         [](orven47& dev, extern_chan& c) {
             // The channel's device number defaults to 0, so changing this device is what turns
             // the channel into a MODBUS one.
             dev.ext_devs()[0].set_net_type(extern_device::NET_LAN);
             dev.ext_devs()[0].set_type(ptype::modbus);
             // Contradicts the analog type on purpose: if the flag decided, the check of m would
             // be skipped.
             c.modbus()->set_dsc(true);
             c.set_m(100);
         },
         {{ERR, 8, L"Поправочный коэффициент m должен быть в диапазоне [-99 .. +99]"}}},
        {"a discrete MODBUS channel has no analog checks",
         [](orven47& dev, extern_chan& c) {
             dev.ext_devs()[0].set_net_type(extern_device::NET_LAN);
             dev.ext_devs()[0].set_type(ptype::modbus);
             c.set_type(extern_chan_type_definition::discrete);
             c.set_m(100);
         },
         {}},
        {"an analog MODBUS channel reading coils",
         [](orven47& dev, extern_chan& c) {
             dev.ext_devs()[0].set_net_type(extern_device::NET_LAN);
             dev.ext_devs()[0].set_type(ptype::modbus);
             c.modbus()->set_addr_space(modbus_addr_space_definition::coils);
         },
         {{ERR, 13, L"Функция 0x1 не подходит для типа канала «Аналоговый»: допустимы 0x3, 0x4"}}},
        {"a discrete channel on a MODBUS bus reading registers",
         [](orven47& dev, extern_chan& c) {
             // Device 0 stays on the bus here and gets its protocol from the master settings, not
             // from a type of its own.
             dev.set_net(with_bus(dev.net(), ptype::modbus));
             c.set_type(extern_chan_type_definition::discrete);
             c.modbus()->set_addr_space(modbus_addr_space_definition::input_registers);
         },
         {{ERR, 13, L"Функция 0x4 не подходит для типа канала «Дискретный»: допустимы 0x1, 0x2"}}},
        {"a record read from a controller with a bit function for an analog channel",
         [](orven47& dev, extern_chan& c) {
             dev.set_net(with_bus(dev.net(), ptype::modbus));
             extern_chan written;
             // Unpacking overwrites the enabled flag as well. A record of a disabled channel would
             // switch the channel off, and validation would then skip it.
             written.set_enabled(true);
             bytes r = packed(written);
             // The low three bits hold the function less one, so 0 stands for 0x1. Unpacking keeps
             // the unsuitable function, and validation is what reports it.
             r[98] = 0; // 0x1
             c.unpack(r.data(), SIZE);
         },
         {{ERR, 13, L"Функция 0x1 не подходит для типа канала «Аналоговый»: допустимы 0x3, 0x4"}}},
        {"over ORVBUS the function counts for nothing",
         [](orven47&, extern_chan& c) { c.modbus()->set_addr_space(modbus_addr_space_definition::coils); }, {}},
        {"MODBUS without a mapping has no function",
         [](orven47& dev, extern_chan& c) {
             dev.ext_devs()[0].set_net_type(extern_device::NET_LAN);
             dev.ext_devs()[0].set_type(ptype::modbus);
             // Checks that depend on the mapping must cope with a null pointer, and the analog
             // checks still have to run afterwards, as the second record shows.
             c.set_modbus(nullptr);
             c.set_m(100);
         },
         {{ERR, 13, L"Функция MODBUS не задана"},
          {ERR, 8, L"Поправочный коэффициент m должен быть в диапазоне [-99 .. +99]"}}},
        {"a discrete channel's texts longer than the record holds",
         [](orven47&, extern_chan& c) {
             c.set_type(extern_chan_type_definition::discrete);
             // Each of the three texts has seven characters, one more than its field, and each
             // gets a cause of its own.
             c.set_lim_str(L"1234567");
             c.set_on_text(L"Включён");
             c.set_off_text(L"Погасла");
         },
         {{ERR, 14, L"Информационное значение уставки «1234567» длиннее 6 символов, которые хранит контроллер"},
          {ERR, 15, L"Текст при включении «Включён» длиннее 6 символов, которые хранит контроллер"},
          {ERR, 16, L"Текст при выключении «Погасла» длиннее 6 символов, которые хранит контроллер"}}},
        {"a long text is quoted by its head",
         [](orven47&, extern_chan& c) {
             c.set_type(extern_chan_type_definition::discrete);
             // Only the first 32 characters are quoted, followed by an ellipsis, which keeps the
             // message short whatever a file contains.
             c.set_on_text(std::wstring(4000, L'Ж'));
         },
         {{ERR, 15, L"Текст при включении «" + std::wstring(32, L'Ж') + L"…» длиннее 6 символов, которые хранит контроллер"}}},
        {"six letters each are held",
         [](orven47&, extern_chan& c) {
             c.set_type(extern_chan_type_definition::discrete);
             c.set_lim_str(L"123456");
             // The trailing blank counts as the sixth character, so the text just fits.
             c.set_on_text(L"Горит ");
             c.set_off_text(L"Погасл");
         },
         {}},
        {"an analog channel keeps no texts in its record",
         [](orven47&, extern_chan& c) { c.set_off_text(L"Погасла"); }, {}},
        {"a disabled device", [](orven47&, extern_chan& c) { c.set_devnum(3); },
         {{WARN, 3, L"Внешнее устройство 4 неактивно"}}},
        {"a device number beyond the devices is ORVBUS and not warned about",
         [](orven47& dev, extern_chan& c) {
             set_bus_protocol(dev, ptype::modbus);
             c.modbus()->set_dsc(true);
             // Valid device numbers end at 63. For 70 there is no device to look up, so the bus
             // protocol set above does not apply and no inactive device is reported.
             c.set_devnum(70);
             c.set_m(100);
         },
         {{ERR, 8, L"Поправочный коэффициент m должен быть в диапазоне [-99 .. +99]"}}},
    };
    for (validation_case const& c : cases) {
        SCOPED_TRACE(c.what);
        orven47 dev;
        // The channel's default device number is 0. Left disabled, that device would add a warning
        // with cause 3 to nearly every case.
        dev.ext_devs()[0].set_enabled(true);
        extern_chan& chan = dev.exts()[9];
        chan.set_enabled(true);
        c.setup(dev, chan);
        validator v(dev);
        // The whole device is validated, so the exact count below also requires that its other,
        // default parts report nothing.
        dev.validate(v);
        // Has to be an ASSERT: the loop indexes v by the expected count and would run past its end
        // if there were fewer records.
        ASSERT_EQ(v.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(v[i].type(), std::get<0>(c.records[i]));
            EXPECT_EQ(v[i].cause(), std::get<1>(c.records[i]));
            EXPECT_EQ(v[i].descr(), std::get<2>(c.records[i]));
            // The source is compared by address, so a record that points to a copy of the channel
            // fails.
            EXPECT_EQ(v[i].source(), &chan);
        }
    }
}

TEST(extern_chan_validation, a_set_point_beyond_seven_digits_is_a_warning)
{
    orven47 dev;
    dev.ext_devs()[0].set_enabled(true);
    extern_chan& chan = dev.exts()[0];
    chan.set_enabled(true);
    // Both ends have seven digits and are exact as floats, so the scale itself brings no record.
    chan.set_sc(scale(-9999999.0f, 9999999.0f));
    // Eight digits, and also below the scale's low end, so one value gives two records: the digit
    // warning first and the range error after it.
    chan.set_lim(ldef::lt, limit(true, -10000000.0f, false));
    validator v(dev);
    dev.validate(v);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].type(), WARN);
    // Set point causes are 20 plus the index of the set point, and LT has index 2.
    EXPECT_EQ(v[0].cause(), 22);
    EXPECT_EQ(v[0].descr(), L"Уставка LT число -1e+07 не должно превышать 7 цифр");
    EXPECT_EQ(v[1].descr(), L"Уставка LT -1e+07 должна быть в пределах шкалы [-9999999 .. 9999999]");
}

// A text a file holds past the record's six letters loads whole, and validation names its field: the
// write would cut it, and a verify, comparing what the record holds, would call it alike.
TEST(extern_chan_validation, a_longer_text_from_a_file_loads_whole_and_is_an_error)
{
    orven47 dev;
    dev.ext_devs()[0].set_enabled(true);
    extern_chan& chan = dev.exts()[3];
    chan.set_type(extern_chan_type_definition::discrete);
    chan.set_enabled(true);
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    // Pointers into root's own nodes, so they are good only while root lives and its children are
    // not rearranged.
    std::vector<s11n::storage*> off_texts;
    for (s11n::storage& c : root.get_child(L"extern_chans"))
        off_texts.push_back(&c.get_child(L"off_text"));
    // Changes the stored text directly, as an edited file would. Index 3 matches the discrete
    // channel, since children are saved in channel order.
    off_texts[3]->set_value(L"Погасла");

    orven47 loaded;
    loaded.load(root);
    // Loading must not cut the text. A shortened one would pass validation, and the user would
    // never learn that the letters were lost.
    EXPECT_EQ(loaded.exts()[3].off_text(), L"Погасла");
    validator v(loaded);
    loaded.validate(v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].type(), ERR);
    EXPECT_EQ(v[0].cause(), extern_chan::CAUSE_OFF_TEXT);
    EXPECT_EQ(v[0].source(), &loaded.exts()[3]);
    EXPECT_EQ(v[0].descr(), L"Текст при выключении «Погасла» длиннее 6 символов, которые хранит контроллер");
}

TEST(extern_chan_storage, keys_in_order_and_back)
{
    extern_chan const c = analog_channel();
    s11n::storage node(nullptr, L"extern_chan");
    c.save(node);
    std::vector<std::wstring> keys;
    for (s11n::storage const& child : node)
        keys.push_back(child.name());
    // The exact order is part of the file format being tested, so a reordered save fails even
    // though loading finds the keys by name.
    EXPECT_EQ(keys, (std::vector<std::wstring>{
                        L"devnum", L"type", L"pos", L"comment", L"meas", L"inv", L"arch", L"alarm", L"break",
                        L"scale", L"modbus", L"m", L"n", L"hyster", L"hyster_value", L"del_on", L"del_off",
                        L"self", L"self_lim", L"is_enabled", L"orv_chan_num", L"limits", L"stat", L"precision",
                        L"sc_out", L"square", L"limit", L"limit_val", L"is_out", L"on_text", L"off_text",
                        L"zero_value", L"speed_down", L"speed_up", L"dsc_butt"}));
    EXPECT_EQ(node.get_child(L"type").value(), L"analog");
    EXPECT_EQ(node.get_child(L"sc_out").value(), L"break");
    EXPECT_EQ(node.get_child(L"limits").get_child(L"HS").get_child(L"value").value(), L"20");
    s11n::storage const& map = node.get_child(L"modbus");
    std::vector<std::wstring> map_keys;
    for (s11n::storage const& child : map)
        map_keys.push_back(child.name() + L"=" + child.value());
    // The address is saved in decimal: 0x1234 is 4660. The function is saved as its code, 0x4, and
    // not as the record's value 3.
    EXPECT_EQ(map_keys, (std::vector<std::wstring>{L"is_dsc=0", L"addr_space=0x4", L"addr=4660", L"data_type=float",
                                                   L"byteorder=cdab", L"recalc_scale=0", L"group_scan_disabled=1"}));

    extern_chan back;
    back.load(node);
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.comment(), c.comment());
    // Equality ignores the statistic and the precision, so both need checks of their own.
    EXPECT_EQ(back.stat(), stat_definition::avg);
    EXPECT_EQ(back.precision(), precision_definition::p0_1);

    // Without a mapping there is no "modbus" child, and one in a file is not taken.
    back.set_modbus(nullptr);
    s11n::storage bare(nullptr, L"extern_chan");
    back.save(bare);
    EXPECT_TRUE(bare.find(L"modbus") == bare.end());
    // The file does contain a mapping, but loading fills an existing one and does not create it,
    // so the pointer stays null.
    back.load(node);
    EXPECT_EQ(back.modbus(), nullptr);
}

TEST(extern_chan_storage, limits_are_required_and_a_broken_channel_changes_nothing)
{
    extern_chans set;
    set[1] = discrete_channel();
    s11n::storage node(nullptr, L"extern_chans");
    set.save(node);
    ASSERT_EQ(node.size(), 128u);
    extern_chans back;
    back.load(node);
    EXPECT_EQ(back, set);

    // Keys ignore case; missing ones leave the field as it is.
    s11n::storage some(nullptr, L"extern_chans");
    s11n::storage& first = some.put_child(L"extern_chan");
    first.put(L"type", L"DISCRETE", true);
    // The limits node must be there, but it may be incomplete: only LT is given, and only its
    // enabled flag.
    first.put_child(L"limits").put_child(L"LT").put(L"enabled", true);
    back.load(some);
    EXPECT_TRUE(back[0].is_dsc());
    EXPECT_TRUE(back[0].lim(ldef::lt).enabled);
    // The file lists a single channel, and those after it keep what they had.
    EXPECT_EQ(back[1], set[1]);

    extern_chans const before = back;
    s11n::storage no_limits(nullptr, L"extern_chans");
    // Carries a valid m as well, so the comparison below shows that it was not applied before the
    // missing limits were noticed.
    no_limits.put_child(L"extern_chan").put(L"m", 5);
    EXPECT_THROW(back.load(no_limits), s11n::storage::no_child);
    EXPECT_EQ(back, before);
    s11n::storage bad_key(nullptr, L"extern_chans");
    s11n::storage& bad = bad_key.put_child(L"extern_chan");
    // An empty limits node satisfies the requirement, so the exception below comes from the
    // precision and not from here.
    bad.put_child(L"limits");
    bad.put(L"precision", L"0.5", true);
    EXPECT_THROW(back.load(bad_key), std::out_of_range);
    // The set is as it was before both failed loads, so a caller may catch the exception and go on
    // using it.
    EXPECT_EQ(back, before);
}

TEST(extern_chan_reference, resolves_the_external_channels)
{
    orven47 dev;
    extern_chan& c = dev.exts()[5];
    channel const ch = channel::as_extrn(5);
    // The reference is built from the channel's number, so the channel has to sit in a set; an
    // unnumbered copy would not give the same one.
    EXPECT_EQ(channel(c), ch);
    EXPECT_EQ(ch.extrn(dev), &c);
    EXPECT_EQ(channel::as_extrn(127).extrn(dev), &dev.exts()[127]);
    // 728 and 599 are the neighbours of the range of external channels: 128 of them take 600 to
    // 727, and a number outside gives null.
    EXPECT_EQ(channel(728).extrn(dev), nullptr);
    EXPECT_EQ(channel(599).extrn(dev), nullptr);
    EXPECT_TRUE(ch.is_exists(dev));
    EXPECT_FALSE(ch.is_enabled(dev));
    EXPECT_EQ(ch.name(dev), L"Внешний канал В006");
    // Without a position the caption is empty, whereas the name always carries the channel's
    // number.
    EXPECT_EQ(ch.caption(dev), L"");

    // c refers to the channel inside dev, and ch looks it up there on each call, so the changes
    // show without making a new reference.
    c.set_enabled(true);
    c.set_pos(L"Котёл");
    c.set_meas(L"°C");
    c.set_alarm(true);
    EXPECT_TRUE(ch.is_enabled(dev));
    EXPECT_EQ(ch.caption(dev), L"Котёл");
    EXPECT_EQ(ch.meas(dev), L"°C");
    EXPECT_TRUE(ch.is_alarm_off(dev));
    EXPECT_FALSE(ch.is_dsc(dev));
    EXPECT_FALSE(ch.is_ext_out(dev));
    c.set_out(true);
    EXPECT_FALSE(ch.is_ext_out(dev)); // an analog channel is no output
    c.set_type(extern_chan_type_definition::discrete);
    EXPECT_TRUE(ch.is_dsc(dev));
    EXPECT_TRUE(ch.is_ext_out(dev));
    // Channel 5 is enabled but discrete by now and the others are disabled, so there is no analog
    // input yet.
    EXPECT_FALSE(extern_chans::has_analog_inputs(dev));
    // Channel 0 still has its default analog type, so enabling it is enough.
    dev.exts()[0].set_enabled(true);
    EXPECT_TRUE(extern_chans::has_analog_inputs(dev));
}

TEST(extern_chan_reference, the_check_asks_the_external_channel_for_its_set_points)
{
    orven47 dev;
    // Stands for the object that uses the channel. The records name it as their source, not the
    // external channel.
    net_param const& owner = dev.nets()[0];
    channel const ch = channel::as_extrn(2);
    // One bit for each required set point, by its index: H is 4 and HH is 5, so the mask is 0x30.
    std::uint16_t const h_and_hh = (1u << ldef::h) | (1u << ldef::hh);
    {
        validator v(dev);
        // A disabled channel ends the check at once: there is one record, and none about the set
        // points although neither is in use.
        EXPECT_FALSE(ch.check(owner, v, 7, L"Канал: ", WARN, h_and_hh));
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].descr(), L"Канал: Внешний канал В003 неактивен");
    }
    dev.exts()[2].set_enabled(true);
    dev.exts()[2].set_lim(ldef::hh, limit(true, 90.0f, false));
    validator v(dev);
    EXPECT_FALSE(ch.check(owner, v, 7, L"Канал: ", ERR, h_and_hh));
    // HH is in use and H is not, so only the missing one is reported, with the type and cause
    // passed by the caller.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].descr(), L"Канал: Внешний канал В003 Уставка H неактивна");
    EXPECT_EQ(v[0].type(), ERR);
    EXPECT_EQ(v[0].cause(), 7);
    EXPECT_EQ(v[0].source(), &owner);
    validator clean(dev);
    // With H left out of the mask the same channel passes, so set points that the caller does not
    // ask for are not looked at.
    EXPECT_TRUE(ch.check(owner, clean, 7, L"", ERR, 1u << ldef::hh));
    EXPECT_TRUE(clean.empty());
}

} // namespace
