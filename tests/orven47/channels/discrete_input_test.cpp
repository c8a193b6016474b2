// The part of the record every channel shares and the discrete input: records byte by byte, the
// rounding of delays, equality, configuration keys and the checks of what the record can hold.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// The buffer starts as zeros, so a test that compares the whole record also notices a byte written
// where none is expected.
bytes pack(input const& in, unsigned size = discrete_input::RECORD_SIZE)
{
    bytes r(size, 0);
    in.pack(r.data(), size);
    return r;
}

// Writes no terminator and does not check the length: the text must fit its field, and the rest of
// the field keeps the zeros it had. One byte per character is enough for the plain Latin texts
// used here.
void put_text(bytes& r, std::size_t offset, std::string const& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        r[offset + i] = static_cast<unsigned char>(text[i]);
}

// Sets every field to something recognisable, including three things that the record of an
// ordinary input does not carry as set: the comment, the latch, and an alarm flag that contradicts
// the button.
discrete_input filled_discrete()
{
    discrete_input in(0);
    // Numbers count from zero, so this is the input shown as DI03.05.
    in.set_num(2, 4);
    in.set_posit(L"Pump 1    Motor");
    in.set_meas(L"m3/h");
    in.set_comment(L"not in the record");
    in.set_enabled(true);
    in.set_arch(true);
    in.set_alarm(false);
    in.set_self(true);
    in.set_del_on(2.5f);
    // 25.5 s is the longest delay the record can hold: 255 tenths fill its byte.
    in.set_del_off(25.5f);
    in.set_nz(true);
    in.set_limit(limit_definition::hh);
    in.set_limit_val(L"12,5");
    in.set_moto(true);
    in.set_butt(ack_type_definition::kn3);
    in.set_sensor_type(sensor_type_definition::namur);
    in.set_on_text(L"ON");
    in.set_off_text(L"OFF");
    in.set_tumbler(true);
    return in;
}

TEST(discrete_input, record_holds_every_field_at_its_place)
{
    bytes expected(60, 0);
    put_text(expected, 0, "Pump 1    Motor");
    put_text(expected, 20, "m3/h");
    // enabled, archive off, self-disconnection; alarm off because of the button; normally closed
    expected[27] = 0x01 | 0x02 | 0x04 | 0x10 | 0x40;
    // Delays are stored as tenths of a second: 2.5 s gives 25.
    expected[29] = 25;
    expected[30] = 255;
    put_text(expected, 36, "12,5");
    // The low three bits hold the alarm kind, and the flags sit above them: 5 | 0x20 | 0x40 =
    // 0x65.
    expected[42] = 5 | 0x20 | 0x40; // HH, NAMUR, operating hours
    expected[43] = 3;
    put_text(expected, 44, "ON");
    put_text(expected, 50, "OFF");

    discrete_input const in = filled_discrete();
    EXPECT_EQ(pack(in), expected);

    discrete_input back(0);
    back.set_num(2, 4);
    back.unpack(expected.data(), 60);
    EXPECT_TRUE(back.is_alarm()); // the button's bit reads back as alarm off
    EXPECT_EQ(back.butt(), ack_type_definition::kn3);
    EXPECT_EQ(back.limit(), limit_definition::hh);
    EXPECT_EQ(back.sensor_type(), sensor_type_definition::namur);
    EXPECT_EQ(back.del_on(), 2.5f);
    EXPECT_EQ(back.del_off(), 25.5f);
    EXPECT_FALSE(back.is_tumbler());
    // The expected result is the original with the two flags changed that the record cannot return
    // as they were. The comment needs no such change, because equality ignores it.
    discrete_input same = in;
    same.set_alarm(true);
    same.set_tumbler(false); // an ordinary input has no latch to write
    EXPECT_TRUE(back == same);
}

TEST(discrete_input, a_user_button_writes_its_latch_and_never_sensor_or_contacts)
{
    discrete_input button(1);
    button.set_tumbler(true);
    button.set_sensor_type(sensor_type_definition::namur);
    button.set_nz(true);
    bytes const r = pack(button);
    // Bit 0x20 means NAMUR for an ordinary input and latching for a button. The sensor kind set
    // above therefore must not reach it, and the byte is 0x21.
    EXPECT_EQ(r[42], 0x20 | 1); // latching, alarm kind L
    EXPECT_EQ(r[27] & 0x40, 0);

    // The reading object is also made as a button, since the kind decides how bit 0x20 is
    // understood. The contact and sensor settings come back as defaults.
    discrete_input back(1);
    back.unpack(r.data(), 60);
    EXPECT_TRUE(back.is_tumbler());
    EXPECT_FALSE(back.is_nz());
    EXPECT_EQ(back.sensor_type(), sensor_type_definition::elect);

    // Kind 2 is written as an ordinary input and starts out of use.
    discrete_input later(2);
    EXPECT_FALSE(later.is_enabled());
    later.set_nz(true);
    // The byte is exactly 0x40: the contact bit is written, unlike for a button, and the enabled
    // bit 0x01 is clear.
    EXPECT_EQ(pack(later)[27], 0x40);
    EXPECT_TRUE(discrete_input(0).is_enabled());
}

TEST(discrete_input, a_button_value_beyond_the_table_reads_as_none)
{
    bytes r(60, 0);
    // 12 lies past the last known button and must fall back to none instead of becoming an invalid
    // enumeration value. 7 is the largest alarm kind three bits can hold, and it is a valid one.
    r[43] = 0x0C;
    r[42] = 7;
    discrete_input in;
    in.unpack(r.data(), 60);
    EXPECT_EQ(in.butt(), ack_type_definition::none);
    EXPECT_EQ(in.limit(), limit_definition::hs);
}

TEST(input, delays_keep_whole_tenths_with_the_fraction_cut_off)
{
    struct delay_case
    {
        float seconds;
        unsigned char tenths;
        float back;
    };
    // The floats nearest to 2.3 and 0.7 lie just below those numbers, so cutting the exact product
    // would give 22 and 6. Packing has to allow for this and still cut 0.15 to 1 and 0.26 to 2.
    delay_case const cases[] = {
        {2.5f, 25, 2.5f},
        {25.5f, 255, 25.5f},
        {0.05f, 0, 0.0f},
        {0.15f, 1, 0.1f},   // cut, not rounded
        {2.3f, 23, 2.3f},   // typed in tenths: packs as typed, not 22
        {0.26f, 2, 0.2f},
        {0.7f, 7, 0.7f},
        {0.0f, 0, 0.0f},
        {25.6f, 0, 0.0f},   // 256 keeps its low byte; validation refuses it
    };
    for (delay_case const& c : cases) {
        SCOPED_TRACE(c.seconds);
        discrete_input in;
        in.set_del_on(c.seconds);
        in.set_del_off(c.seconds);
        bytes const r = pack(in);
        EXPECT_EQ(r[29], c.tenths);
        EXPECT_EQ(r[30], c.tenths);
        discrete_input back;
        back.unpack(r.data(), 60);
        // Compared exactly: 23 tenths must turn into the same float as the literal 2.3f.
        EXPECT_EQ(back.del_on(), c.back);
        EXPECT_EQ(back.del_off(), c.back);
    }
}

TEST(input, a_delay_the_record_cannot_hold_is_an_error_of_an_active_channel)
{
    orven47 const dev;
    struct delay_case
    {
        float on;
        float off;
        std::vector<std::pair<int, std::wstring>> records;
    };
    // Both ends of the range, 0 and 25.5, are accepted. Cause 40 belongs to the switch-on delay
    // and 41 to the switch-off delay, and when both are wrong the switch-on record comes first.
    delay_case const cases[] = {
        {0.0f, 25.5f, {}},
        {25.6f, 0.0f, {{40, L"Значение задержки включения должно быть в диапазоне [0 .. 25.5]"}}},
        {-0.5f, 30.0f,
         {{40, L"Значение задержки включения должно быть в диапазоне [0 .. 25.5]"},
          {41, L"Значение задержки отключения должно быть в диапазоне [0 .. 25.5]"}}},
    };
    for (delay_case const& c : cases) {
        SCOPED_TRACE(c.on);
        discrete_input in;
        in.set_del_on(c.on);
        in.set_del_off(c.off);
        validator v(dev);
        in.validate(v);
        // Fatal on a mismatch, as the loop below indexes the expected records by the size of the
        // validator.
        ASSERT_EQ(v.size(), c.records.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].cause(), c.records[i].first);
            EXPECT_EQ(v[i].descr(), c.records[i].second);
            EXPECT_EQ(v[i].type(), validator::record::error);
            EXPECT_EQ(v[i].source(), &in);
        }
        // Out of use, the channel is not checked.
        in.set_enabled(false);
        // A second validator is used because the first still holds the records of the enabled
        // input.
        validator off(dev);
        in.validate(off);
        EXPECT_TRUE(off.empty());
    }
}

TEST(input, names_numbers_and_copies)
{
    // Module and input are given from zero and shown from one with two digits, so (2, 4) becomes
    // 03.05. The flag picks the DI or AI prefix.
    EXPECT_EQ(input::name(false, 2, 4), L"AI03.05");
    EXPECT_EQ(input::name(true, 9, 15), L"DI10.16");
    discrete_input in = filled_discrete();
    EXPECT_EQ(in.name(), L"DI03.05");
    EXPECT_EQ(in.descr(false), L"DI03.05");
    // The full name squeezes the run of four spaces in the position to one, though the record
    // keeps all of them.
    EXPECT_EQ(in.full_name(), L"DI03.05 - Pump 1 Motor");
    EXPECT_EQ(in.mod_num(), 2u);
    EXPECT_EQ(in.num(), 4u);
    EXPECT_TRUE(in.is_dsc(true));

    // A copy waits for its place; an assignment keeps the target's.
    discrete_input copy(in);
    EXPECT_EQ(copy.mod_num(), unit::INVALID_NUM);
    EXPECT_EQ(copy.num(), unit::INVALID_NUM);
    discrete_input target;
    target.set_num(7, 1);
    target = in;
    EXPECT_EQ(target.mod_num(), 7u);
    EXPECT_EQ(target.num(), 1u);
    EXPECT_TRUE(target == in);
    std::unique_ptr<input> cloned = in.clone();
    // clone() returns the base type, so the cast checks that the copy is still a discrete input
    // and was not cut down to its base.
    ASSERT_NE(dynamic_cast<discrete_input*>(cloned.get()), nullptr);
    EXPECT_TRUE(*cloned == in);

    // Texts the user sets become what the controller can show.
    in.set_posit(L"Pump 中");
    EXPECT_EQ(in.posit(), L"Pump ?");
}

TEST(input, equality_ignores_the_comment_and_tells_classes_apart)
{
    discrete_input const a = filled_discrete();
    discrete_input b = a;
    b.set_comment(L"another");
    EXPECT_TRUE(a == b);
    b.set_on_text(L"on");
    EXPECT_FALSE(a == b);
    b = a;
    // One tenth of a second is the smallest step the record can tell apart: 24 against 25.
    b.set_del_on(2.4f);
    EXPECT_FALSE(a == b);

    // Texts compare as the record holds them: 20 characters of the position.
    discrete_input c = a;
    c.set_posit(L"ABCDEFGHIJKLMNOPQRST");
    b = c;
    // The three added characters fall outside the 20 that count, so the inputs stay equal. Below,
    // the difference is in the 20th character itself and is seen.
    b.set_posit(c.posit() + L"UVW");
    EXPECT_TRUE(c == b);
    b.set_posit(L"ABCDEFGHIJKLMNOPQRSX");
    EXPECT_FALSE(c == b);

    discrete_input dsc;
    analog_input ana(analog_input_definition::dsc, true);
    // The enabled flag and the unit are brought in line with the analog input, so that the class
    // is what should tell the two apart. Both directions are tried because each class has its own
    // comparison.
    dsc.set_enabled(false);
    dsc.set_meas(ana.meas());
    EXPECT_FALSE(ana == dsc);
    EXPECT_FALSE(dsc == ana);
}

TEST(discrete_input, keys_and_loading)
{
    discrete_input const in = filled_discrete();
    s11n::storage node(nullptr, L"input");
    in.save(node);
    std::vector<std::wstring> names;
    for (auto const& child : node)
        names.push_back(child.name());
    // The order of the keys is checked as well as their names.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"enabled", L"pos", L"comment", L"meas", L"del_on", L"del_off",
                                                L"arch", L"self", L"alarm", L"dtype", L"nz", L"limit", L"limit_val",
                                                L"moto", L"butt", L"sensor_type", L"on_text", L"off_text",
                                                L"is_tumbler"}));
    EXPECT_EQ(node.get_child(L"limit").value(), L"HH");
    EXPECT_EQ(node.get_child(L"butt").value(), L"kn3");
    EXPECT_EQ(node.get_child(L"del_on").value(), L"2.5");

    discrete_input back;
    back.load(node);
    EXPECT_TRUE(back == in);
    // Unlike the record, the configuration keeps the comment. It needs its own check, as equality
    // would not notice its loss.
    EXPECT_EQ(back.comment(), in.comment());

    // Keys without regard to case; an unknown one fails.
    s11n::storage keys(nullptr, L"input");
    keys.put(L"butt", L"KN8", true);
    keys.put(L"sensor_type", L"NAMUR", true);
    // Only two keys are present: absent ones are no error, while a value outside the table throws
    // std::out_of_range.
    discrete_input cased;
    cased.load(keys);
    EXPECT_EQ(cased.butt(), ack_type_definition::kn8);
    EXPECT_EQ(cased.sensor_type(), sensor_type_definition::namur);
    s11n::storage unknown(nullptr, L"input");
    unknown.put(L"limit", L"XX", true);
    EXPECT_THROW(cased.load(unknown), std::out_of_range);

    // Without "dtype" a button loads as an ordinary input; texts load as they stand.
    s11n::storage old(nullptr, L"input");
    old.put(L"pos", L"Pump 中", true);
    // Starts as a button on purpose: loading must set the kind back to 0 and not leave the one the
    // object had.
    discrete_input button(1);
    button.load(old);
    EXPECT_EQ(button.dtype(), 0);
    // set_posit() would have turned the last character into a question mark; load() does not.
    EXPECT_EQ(button.posit(), L"Pump 中");
}

TEST(discrete_input, enumeration_tables)
{
    // Captions are the texts shown to the user, while keys are what a configuration stores, so a
    // changed key would make existing files fail to load.
    EXPECT_EQ(tagged_enum<ack_type_definition>(ack_type_definition::kn5).caption(), L"КН5");
    EXPECT_EQ(tagged_enum<ack_type_definition>(ack_type_definition::none).caption(), L"НЕТ");
    EXPECT_EQ(tagged_enum<sensor_type_definition>(sensor_type_definition::elect).caption(), L"Электроконтактный");
    EXPECT_EQ(tagged_enum<nz_type_definition>(nz_type_definition::nz).caption(), L"НЗ");
    EXPECT_EQ(tagged_enum<nz_type_definition>(nz_type_definition::nr).key(), L"nr");
}

} // namespace
