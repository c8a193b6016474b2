// The analog input: construction by type, the analog bytes of its record, the discrete side of a
// current input, equality by type, validation texts and causes, and its configuration keys.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"

#include "support/expected_records.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using def = analog_input_definition;
using E = validator::type_t;
constexpr E ERR = validator::record::error;
constexpr E WARN = validator::record::warning;

// The buffer starts zeroed, so a byte that packing leaves untouched reads as 0 and the tests can
// check for absence. The unpack calls below pass a literal 96 as the length, so RECORD_SIZE must
// not fall below 96.
bytes pack(input const& in)
{
    bytes r(analog_input::RECORD_SIZE, 0);
    in.pack(r.data(), analog_input::RECORD_SIZE);
    return r;
}

TEST(analog_input, construction_by_type)
{
    // A default input is a disabled universal thermocouple of calibration L, scaled 0 to 100.
    // Other tests lean on these defaults when they set just one or two fields.
    analog_input const fresh;
    EXPECT_FALSE(fresh.is_enabled());
    EXPECT_TRUE(fresh.is_uni());
    EXPECT_EQ(fresh.type(), def::tp);
    EXPECT_EQ(fresh.meas(), L"°C");
    EXPECT_EQ(fresh.precision(), precision_definition::p0_1);
    EXPECT_EQ(fresh.tp_calibr(), tp_calibr_definition::L);
    EXPECT_EQ(fresh.sc(), scale(0.0f, 100.0f));
    EXPECT_EQ(fresh.oversize(), scale(0.0f, 0.0f));
    EXPECT_EQ(fresh.dsc(), nullptr);
    EXPECT_FALSE(fresh.is_aout());

    // The second constructor argument is the universal flag. Unit, precision and calibration
    // follow from the type: a current input starts as 4-20 mA, which is the range the tolerance
    // tests need.
    analog_input const cur(def::cur, false);
    EXPECT_FALSE(cur.is_uni());
    EXPECT_EQ(cur.meas(), L"А");
    EXPECT_EQ(cur.precision(), precision_definition::max);
    EXPECT_EQ(cur.curr_calibr(), curr_calibr_definition::m4_20);
    EXPECT_EQ(analog_input(def::pn, false).meas(), L"А");
    EXPECT_EQ(analog_input(def::vlt, true).meas(), L"");
    EXPECT_TRUE(analog_input(def::aout, true).is_aout());
}

TEST(analog_input, the_type_and_the_calibrations_guard_themselves)
{
    analog_input cur(def::cur, false);
    // Module and channel are counted from zero but printed from one with two digits, so (6, 2)
    // appears in the messages as AI07.03.
    cur.set_num(6, 2);
    // Caught by hand, not with EXPECT_THROW, because the message text and the requested type are
    // checked too. ADD_FAILURE covers the case where nothing is thrown.
    try {
        cur.set_type(def::tp);
        ADD_FAILURE() << "changed";
    } catch (analog_input::not_universal_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Вход AI07.03 не универсальный. Невозможно сменить тип\"Токовый\" на тип \"Термопарный\"");
        EXPECT_EQ(e.requested(), def::tp);
    }
    // The refused change must leave the old type in place.
    EXPECT_EQ(cur.type(), def::cur);
    try {
        cur.tp_calibr();
        ADD_FAILURE() << "answered";
    } catch (analog_input::wrong_type_error const& e) {
        EXPECT_EQ(e.wide_what(),
                  L"Вход AI07.03 имеет тип\"Токовый\" Операция для типа \"Термопарный\" не поддерживается.");
    }
    // Both setters and getters of another type's calibration throw, so a caller has to check the
    // type before touching one.
    EXPECT_THROW(cur.set_volt_calibr(volt_calibr_definition::v0_1), analog_input::wrong_type_error);
    EXPECT_THROW(cur.tr3_calibr(), analog_input::wrong_type_error);
    // A fixed input locks its type, not its calibration: the range of its own type can still be
    // changed.
    EXPECT_NO_THROW(cur.set_curr_calibr(curr_calibr_definition::m0_5));

    analog_input uni;
    // The 3-wire and 4-wire types share one calibration enumeration, yet each accessor accepts its
    // own type alone. After set_type(tr4) the tr3 getter still throws.
    uni.set_type(def::tr4);
    EXPECT_NO_THROW(uni.set_tr4_calibr(tr_calibr_definition::cu50));
    EXPECT_EQ(uni.tr4_calibr(), tr_calibr_definition::cu50);
    EXPECT_THROW(uni.tr3_calibr(), analog_input::wrong_type_error);
}

TEST(analog_input, analog_bytes_of_the_record)
{
    // The fields get distinct values away from zero, so that a value written to the wrong byte
    // shows up in the checks below.
    analog_input in(def::vlt, true);
    in.set_volt_calibr(volt_calibr_definition::v0_1);
    in.set_m(-5);
    in.set_n(7);
    in.set_break(true);
    in.set_sc_lim_out(scale_out_definition::brk);
    in.set_precision(precision_definition::p0_01);
    in.set_square(true);
    in.set_filter(10);
    bytes const r = pack(in);
    EXPECT_EQ(r[27], 0x08 | 0x40);
    EXPECT_EQ(r[81], 1 << 5);
    // The coefficients are signed bytes in two's complement: -5 is stored as 256 - 5 = 251, which
    // is 0xFB.
    EXPECT_EQ(r[88], 0xFB);
    EXPECT_EQ(r[89], 7);
    // The high half of this byte is the type and the low half its calibration: 4 for voltage and 1
    // for v0_1 give 0x41.
    EXPECT_EQ(r[90], 0x41);
    EXPECT_EQ(r[91], 0x01);
    EXPECT_EQ(r[92], 10);
    EXPECT_EQ(r[93], 0);

    // A default input is universal, so unpack may turn this thermocouple into the voltage input
    // found in the record.
    analog_input back;
    back.unpack(r.data(), 96);
    EXPECT_EQ(back.type(), def::vlt);
    EXPECT_EQ(back.volt_calibr(), volt_calibr_definition::v0_1);
    EXPECT_TRUE(back == in);

    // A fixed type is not written and not read.
    analog_input fixed(def::cur, false);
    fixed.set_curr_calibr(curr_calibr_definition::m1_5);
    bytes rf = pack(fixed);
    EXPECT_EQ(rf[90], 0x02);
    // The type half was written as 0. Here it is forced to 7, the code an output slot gets, while
    // the calibration half stays 2. The fixed input must ignore the 7 and still read the 2 as
    // m1_5.
    rf[90] = 0x72;
    analog_input fixed_back(def::cur, false);
    fixed_back.unpack(rf.data(), 96);
    EXPECT_EQ(fixed_back.type(), def::cur);
    EXPECT_EQ(fixed_back.curr_calibr(), curr_calibr_definition::m1_5);

    // A type value beyond the table reads as a thermocouple.
    bytes rt(96, 0);
    // Type code 15 has no entry and falls back to the thermocouple, while the low half, 3, is
    // still read and gives calibration R. Nothing is thrown, unlike an unknown type key in a
    // configuration.
    rt[90] = 0xF3;
    analog_input odd;
    odd.unpack(rt.data(), 96);
    EXPECT_EQ(odd.type(), def::tp);
    EXPECT_EQ(odd.tp_calibr(), tp_calibr_definition::R);

    // The channel an output slot repeats is not part of the record.
    analog_input out(def::aout, true);
    // Channel 12 leaves no trace: the byte holds type code 7 in its high half and 0 in its low
    // half.
    out.set_analog_out_chan(12);
    EXPECT_EQ(pack(out)[90], 0x70);
}

TEST(analog_input, tolerances_of_a_4_20_input)
{
    analog_input in(def::cur, false);
    in.set_oversize(scale(0.4f, 1.5f));
    bytes const r = pack(in);
    // Both tolerances share one byte in tenths, the lower one in the low half and the upper one in
    // the high half: 0.4 gives 4 and 1.5 gives 15, so 0xF4. A half byte holds at most 15, which
    // matches the 1.5 limit that validation sets.
    EXPECT_EQ(r[93], 0xF4);
    analog_input back(def::cur, false);
    back.unpack(r.data(), 96);
    EXPECT_EQ(back.oversize(), scale(0.4f, 1.5f));
    EXPECT_TRUE(back == in);
    back.set_oversize(scale(0.3f, 1.5f));
    EXPECT_FALSE(back == in);
    // For another range the tolerances take no part.
    in.set_curr_calibr(curr_calibr_definition::m0_20);
    back.set_curr_calibr(curr_calibr_definition::m0_20);
    EXPECT_TRUE(back == in);
}

// Builds a current input whose own fields clash with those of its discrete side on purpose:
// enabled against disabled, "Valve" against "other", a switch-on delay of 9.0 against 1.5. The
// tests can then tell whose value was used. The input supplies enabled state, position and unit;
// the side supplies delays, flags and texts.
analog_input current_with_side()
{
    analog_input in(def::cur, false);
    in.set_num(5, 3);
    in.set_enabled(true);
    in.set_posit(L"Valve");
    in.set_meas(L"mA");
    in.set_del_on(9.0f);
    // The side is filled in before the move, since set_dsc takes ownership and leaves this pointer
    // null.
    auto side = std::make_unique<discrete_input>(0);
    side->set_enabled(false);
    side->set_posit(L"other");
    side->set_del_on(1.5f);
    side->set_del_off(0.5f);
    side->set_self(true);
    side->set_nz(true);
    side->set_on_text(L"OPEN");
    in.set_dsc(std::move(side));
    return in;
}

TEST(analog_input, a_current_input_works_as_its_discrete_side)
{
    analog_input const in = current_with_side();
    ASSERT_NE(in.dsc(), nullptr);
    // The side was created without this number; it takes module and channel from the input that
    // owns it.
    EXPECT_EQ(in.dsc()->mod_num(), 5u);
    EXPECT_EQ(in.dsc()->num(), 3u);
    EXPECT_TRUE(in.works_as_discrete());
    EXPECT_TRUE(in.is_dsc());
    EXPECT_FALSE(in.is_dsc(true));

    bytes const r = pack(in);
    EXPECT_EQ(r[0], 'V');                   // this input's position
    EXPECT_EQ(r[27], 0x01 | 0x04 | 0x40);   // on, the side's self-disconnection and contacts
    // Delays are stored in tenths: the side's 1.5 becomes 15 and its 0.5 becomes 5. The input's
    // own 9.0 would have given 90.
    EXPECT_EQ(r[29], 15);                   // the side's delays
    EXPECT_EQ(r[30], 5);
    // This bit says that the record holds a discrete side. Unpacking relies on it, as clearing the
    // byte further down shows.
    EXPECT_EQ(r[91], 0x02);
    EXPECT_EQ(r[44], 'O');
    for (std::size_t i = 36; i < 42; ++i)
        EXPECT_EQ(r[i], 0) << i;            // the scale's place holds the discrete fields

    analog_input back(def::cur, false);
    // Numbered before unpacking, so that the side created from the record can be checked for the
    // same channel number.
    back.set_num(5, 3);
    back.unpack(r.data(), 96);
    ASSERT_NE(back.dsc(), nullptr);
    EXPECT_EQ(back.dsc()->num(), 3u);
    EXPECT_TRUE(back.dsc()->is_nz());
    // The side was disabled when it was set. It comes back enabled because the enabled bit in the
    // record is the input's.
    EXPECT_TRUE(back.dsc()->is_enabled());
    EXPECT_TRUE(back == in);

    // A record without the side drops it.
    bytes plain = r;
    // Clearing the flag is enough: unpack discards the side that the object already holds, so
    // reusing an object does not keep stale discrete settings.
    plain[91] = 0;
    back.unpack(plain.data(), 96);
    EXPECT_EQ(back.dsc(), nullptr);
    EXPECT_FALSE(back == in);

    // As a discrete channel it equals a discrete input with the same fields.
    discrete_input same(*in.dsc());
    same.set_enabled(true);
    same.set_posit(L"Valve");
    same.set_meas(L"mA");
    EXPECT_TRUE(in == same);
}

TEST(analog_input, a_side_left_from_a_current_type_is_not_written)
{
    analog_input in;
    // The type passes through current so that a side can be attached, then returns to
    // thermocouple. The side stays in memory but is inactive, so the record must carry the scale
    // where an active side would put its discrete fields.
    in.set_type(def::cur);
    in.set_dsc(std::make_unique<discrete_input>(0));
    in.set_type(def::tp);
    in.set_sc(scale(-10.0f, 500.0f));
    ASSERT_NE(in.dsc(), nullptr);
    EXPECT_FALSE(in.is_dsc());
    bytes const r = pack(in);
    EXPECT_EQ(r[91] & 0x02, 0);
    analog_input back;
    back.unpack(r.data(), 96);
    EXPECT_EQ(back.sc(), scale(-10.0f, 500.0f));
    // The unpacked input has no side at all, yet the two are equal: an inactive side does not
    // count in the comparison.
    EXPECT_TRUE(back == in);
}

TEST(analog_input, equality_by_type)
{
    analog_input const a(def::dsc, true);
    analog_input b = a;
    EXPECT_TRUE(a == b);
    analog_input const n(def::namur, true);
    EXPECT_TRUE(n == analog_input(n));

    // Output slots compare their channel and coefficients only.
    analog_input o1(def::aout, true);
    analog_input o2(def::aout, true);
    o1.set_analog_out_chan(5);
    o2.set_analog_out_chan(5);
    // The differing scale is ignored between output slots, whereas the coefficient m set below
    // breaks the equality.
    o2.set_sc(scale(1.0f, 2.0f));
    EXPECT_TRUE(o1 == o2);
    o2.set_m(1);
    EXPECT_FALSE(o1 == o2);

    analog_input t1;
    analog_input t2;
    t2.set_tp_calibr(tp_calibr_definition::K);
    EXPECT_FALSE(t1 == t2);
    analog_input p1(def::pn, false);
    analog_input p2(def::pn, false);
    p2.set_square(true);
    EXPECT_FALSE(p1 == p2);
    // Same type as p1 but built as universal, which alone must make them differ.
    analog_input uni(def::pn, true);
    EXPECT_FALSE(p1 == uni);
}

TEST(analog_input, copies_and_assignment)
{
    // The source carries a side, a calibration point and an output channel, because copying and
    // assignment treat these differently.
    analog_input src = current_with_side();
    src.set_coeff_point(0, {1.0f, 2.0f});
    src.set_analog_out_chan(9);
    analog_input copy(src);
    // The copy constructor does not take over calibration points, so the copy starts at (0, 0),
    // but it does take the output channel. The final equality therefore also shows that points are
    // not compared.
    EXPECT_EQ(copy.coeff_point(0), analog_input::coeff_pair(0.0f, 0.0f));
    EXPECT_EQ(copy.analog_out_chan(), 9u);
    ASSERT_NE(copy.dsc(), nullptr);
    // Each input owns its own side. A shared pointer here would mean two owners of one object.
    EXPECT_NE(copy.dsc(), src.dsc());
    EXPECT_TRUE(copy == src);

    // Assignment keeps the target's universal flag, calibration points and channel.
    analog_input target;
    target.set_num(1, 1);
    target.set_coeff_point(1, {3.0f, 4.0f});
    // The source has a fixed type, but the target is universal and keeps that flag, so it can
    // accept the current type. Its output channel stays 0 and does not become 9.
    target = src;
    EXPECT_TRUE(target.is_uni());
    EXPECT_EQ(target.type(), def::cur);
    EXPECT_EQ(target.coeff_point(1), analog_input::coeff_pair(3.0f, 4.0f));
    EXPECT_EQ(target.analog_out_chan(), 0u);
    ASSERT_NE(target.dsc(), nullptr);
    // The copied side is renumbered to its new owner: module 1, not the source's 5.
    EXPECT_EQ(target.dsc()->mod_num(), 1u);
    EXPECT_EQ(target.mod_num(), 1u);

    // Cloning through the base class must give a full analog_input, side included, and not a
    // sliced base object.
    std::unique_ptr<input> cloned = src.clone();
    ASSERT_NE(dynamic_cast<analog_input*>(cloned.get()), nullptr);
    EXPECT_TRUE(*cloned == src);
}

// Validation reports nothing for a disabled input, so the cases start from an enabled one. The
// number is fixed at the first channel.
analog_input active(def::value_type type, bool uni = true)
{
    analog_input in(type, uni);
    in.set_enabled(true);
    in.set_num(0, 0);
    return in;
}

TEST(analog_input, validation_texts_and_causes)
{
    orven47 const dev;
    struct validation_case
    {
        char const* what;
        // A factory and not a ready object, because each case is built twice: once to be validated
        // as it is and once to be disabled first.
        std::function<analog_input()> make;
        std::vector<expected_record> records;
    };
    validation_case const cases[] = {
        {"thermocouple within its calibration", [] { return active(def::tp); }, {}},
        {"thermocouple K beyond its range",
         [] {
             analog_input in = active(def::tp);
             in.set_tp_calibr(tp_calibr_definition::K);
             // Calibration K spans -150 to 1300, so -200 and 1500 both miss it. A scale outside
             // the calibration is a warning, with cause 1 for the lower limit and 2 for the upper.
             in.set_sc(scale(-200.0f, 1500.0f));
             return in;
         },
         {{WARN, 1, L"Нижний предел шкалы должeн быть в пределах градуировки [-150 .. 1300]"},
          {WARN, 2, L"Верхний предел шкалы должeн быть в пределах градуировки [-150 .. 1300]"}}},
        {"absolute zero is the lowest a scale may start",
         [] {
             analog_input in = active(def::tr3);
             // Exactly -273.15 passes the absolute zero check, which rejects lower values only.
             // The warning remains, as the default calibration starts at -200.
             in.set_sc(scale(-273.15f, 100.0f));
             return in;
         },
         {{WARN, 1, L"Нижний предел шкалы должeн быть в пределах градуировки [-200 .. 850]"}}},
        {"below absolute zero",
         [] {
             analog_input in = active(def::tr4);
             in.set_tr4_calibr(tr_calibr_definition::h100);
             // Slightly below absolute zero the error joins the calibration warning, and both
             // carry cause 1. One field can thus yield two records.
             in.set_sc(scale(-273.2f, 100.0f));
             return in;
         },
         {{ERR, 1, L"Значение нижнего предела шкалы не должны быть меньше -273,15 (абсолютный нуль температуры)"},
          {WARN, 1, L"Нижний предел шкалы должeн быть в пределах градуировки [-60 .. 180]"}}},
        {"coefficients and filter",
         [] {
             analog_input in = active(def::vlt);
             // Each value is one step outside its range; the next case sits on the ends of the
             // same ranges and must give no records.
             in.set_m(100);
             in.set_n(-100);
             in.set_filter(26);
             return in;
         },
         {{ERR, 12, L"Поправочный коэффициент m должен быть в диапазоне [-99 .. +99]"},
          {ERR, 13, L"Поправочный коэффициент n должен быть в диапазоне [-99 .. +99]"},
          {ERR, 14, L"Время фильтрации должно быть в диапазоне [1 .. 25]"}}},
        {"coefficients at their ends, filter 25",
         [] {
             analog_input in = active(def::vlt);
             in.set_m(99);
             in.set_n(-99);
             in.set_filter(25);
             return in;
         },
         {}},
        {"4-20 mA tolerances",
         [] {
             analog_input in = active(def::cur, false);
             // One tolerance is above 1.5 and the other below 0, so both ends of the range are
             // tried in one case.
             in.set_oversize(scale(1.6f, -0.1f));
             return in;
         },
         {{ERR, 15, L"Нижний допуск по шкале должен быть в диапазоне [0 .. 1,5]"},
          {ERR, 16, L"Верхний допуск по шкале должен быть в диапазоне [0 .. 1,5]"}}},
        {"tolerances of another current range",
         [] {
             analog_input in = active(def::cur, false);
             // Tolerances beyond 1.5 are accepted here, since they are checked for the 4-20 mA
             // range and not for 0-20 mA.
             in.set_curr_calibr(curr_calibr_definition::m0_20);
             in.set_oversize(scale(1.6f, 2.0f));
             return in;
         },
         {}},
        {"output slot coefficients",
         [] {
             analog_input in = active(def::aout);
             // On an output slot the same bad m is reported twice, under the general coefficient
             // cause 12 and under the slot's own cause 17.
             in.set_m(-120);
             return in;
         },
         {{ERR, 12, L"Поправочный коэффициент m должен быть в диапазоне [-99 .. +99]"},
          {ERR, 17, L"Поправочный коэффициент Km должен быть в диапазоне [-99 .. +99]"}}},
        {"output slot repeating a channel out of use",
         [] {
             analog_input in = active(def::aout);
             in.set_analog_out_chan(9); // AI02.01, out of use in a new configuration
             return in;
         },
         {{ERR, 18,
           L"В поле \"Аналоговый канал\" должен быть задан активный аналоговый входной/внешний или расчетный канал"}}},
        {"scaled part first",
         [] {
             analog_input in = active(def::vlt);
             in.set_sc(scale(10.0f, 0.0f));
             // A value of -1 breaks two rules at once, being negative and outside the span of the
             // scale, hence two records with cause 5.
             in.set_zero_value(-1.0f);
             return in;
         },
         {{ERR, 1, L"Нижний предел шкалы должен быть меньше верхнего [10 .. 0]"},
          {ERR, 5, L"Привязка к минимуму не может быть отрицательной"},
          {ERR, 5, L"Привязка к минимуму должна быть в пределах разницы верхней и нижней шкалы"}}},
        {"a current input working as discrete checks only its side",
         [] {
             analog_input in = current_with_side();
             // The reversed scale and m = 500 would be errors on a plain analog input. While the
             // input works as discrete they are skipped, and the side's delay is what gets
             // reported. Its limit of 25.5 fits the record, where tenths in one byte end at 255.
             in.set_sc(scale(10.0f, 0.0f));
             in.set_m(500);
             in.dsc()->set_del_off(30.0f);
             return in;
         },
         {{ERR, 41, L"Значение задержки отключения должно быть в диапазоне [0 .. 25.5]"}}},
        {"a side of another type leaves the hysteresis to be checked here",
         [] {
             analog_input in = active(def::vlt);
             in.set_dsc(std::make_unique<discrete_input>(0));
             in.set_sc(scale(10.0f, 0.0f));
             in.set_hyster(true);
             // The allowed hysteresis is half the distance between the scale limits, whatever
             // their order: 10 and 0 give 5, so 6 is too much.
             in.set_hyster_value(6.0f);
             return in;
         },
         {{ERR, 4, L"Значение гистерезиса должно быть в диапазоне [0 .. 5]"}}},
    };
    for (validation_case const& c : cases) {
        SCOPED_TRACE(c.what);
        analog_input const in = c.make();
        validator v(dev);
        in.validate(v);
        expect_records(v, in, c.records);
        // The same faults on a disabled input must leave the validator empty.
        analog_input off = c.make();
        off.set_enabled(false);
        validator none(dev);
        off.validate(none);
        EXPECT_TRUE(none.empty());
    }
}

TEST(analog_input, an_output_slot_needs_an_active_analog_channel)
{
    orven47 dev;
    // AI01.02 on; AI01.03 a current input working as discrete.
    analog_input first = dynamic_cast<analog_input const&>(*channel(1).inp(dev));
    first.set_enabled(true);
    channel(1).set_inp(dev, std::make_unique<analog_input>(first));
    analog_input side = dynamic_cast<analog_input const&>(*channel(2).inp(dev));
    side.set_enabled(true);
    side.set_type(def::cur);
    side.set_dsc(std::make_unique<discrete_input>(0));
    channel(2).set_inp(dev, std::make_unique<analog_input>(side));

    analog_input out = active(def::aout);
    // Output slots number channels from one while channel() counts from zero, so 2 here means
    // channel(1), AI01.02.
    out.set_analog_out_chan(2);
    validator good(dev);
    out.validate(good);
    EXPECT_TRUE(good.empty());
    // Channel 3 is enabled, but it works as discrete and has no analog value to repeat, so it is
    // refused with cause 18 just like a disabled channel.
    out.set_analog_out_chan(3);
    validator discrete(dev);
    out.validate(discrete);
    // Asserted, because the next line indexes the first record.
    ASSERT_EQ(discrete.size(), 1u);
    EXPECT_EQ(discrete[0].cause(), 18);
}

TEST(analog_input, keys_by_type)
{
    struct keys_case
    {
        analog_input in;
        std::vector<std::wstring> tail; // the keys after the scaled part
    };
    analog_input tp = active(def::tp);
    tp.set_tp_calibr(tp_calibr_definition::A3);
    analog_input cur = current_with_side();
    cur.set_oversize(scale(0.5f, 1.0f));
    analog_input cur_range(def::cur, false);
    cur_range.set_curr_calibr(curr_calibr_definition::m0_5);
    analog_input pn(def::pn, false);
    pn.set_square(true);
    analog_input out(def::aout, true);
    out.set_analog_out_chan(600);
    // The names are compared as an ordered list, so the order in which save writes the keys
    // matters as well as their presence.
    std::vector<std::wstring> const common = {L"type", L"uni", L"m", L"n", L"precision", L"sc_lim_out", L"break",
                                              L"filter"};
    // The two current inputs differ on purpose: "dsc" appears with a side attached, and
    // "oversize_" with the 4-20 mA range, so the 0-5 mA input has neither.
    std::vector<keys_case> const cases = {
        {tp, {L"calibr"}},
        {cur, {L"calibr", L"square", L"dsc", L"oversize_"}},
        {cur_range, {L"calibr", L"square"}},
        {pn, {L"square"}},
        {out, {L"analog_out_chan"}},
        {analog_input(def::namur, true), {}},
    };
    for (keys_case const& c : cases) {
        SCOPED_TRACE(c.in.type().key());
        s11n::storage node(nullptr, L"input");
        c.in.save(node);
        std::vector<std::wstring> names;
        // Children before "type" belong to the scaled part and are skipped. Should "type" not be
        // saved, the list stays empty and the comparison fails.
        bool past_scaled = false;
        for (auto const& child : node) {
            if (child.name() == L"type")
                past_scaled = true;
            if (past_scaled)
                names.push_back(child.name());
        }
        std::vector<std::wstring> expected = common;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(names, expected);

        // Built with the same type and flag as the saved input, because a fixed input keeps its
        // own type when loading and would otherwise not match.
        analog_input back(c.in.type(), c.in.is_uni());
        back.load(node);
        EXPECT_TRUE(back == c.in);
        EXPECT_EQ(back.analog_out_chan(), c.in.analog_out_chan());
    }
}

TEST(analog_input, loading_needs_the_type_and_keeps_a_fixed_one)
{
    analog_input uni;
    uni.set_type(def::vlt);
    uni.set_volt_calibr(volt_calibr_definition::v0_1);
    s11n::storage node(nullptr, L"input");
    uni.save(node);
    EXPECT_EQ(node.get_child(L"type").value(), L"vlt");
    EXPECT_EQ(node.get_child(L"calibr").value(), L"v0_1");

    // A universal input takes the stored type; one of a fixed-type board keeps its own.
    analog_input loaded;
    loaded.load(node);
    EXPECT_EQ(loaded.type(), def::vlt);
    EXPECT_EQ(loaded.volt_calibr(), volt_calibr_definition::v0_1);
    analog_input fixed(def::pn, false);
    // The stored "calibr" key is a voltage range, which means nothing to a pneumatic input;
    // loading must still succeed.
    fixed.load(node);
    EXPECT_EQ(fixed.type(), def::pn);

    // Keys without regard to case.
    node.get_child(L"type").set_value(L"TR3");
    // The calibration key is read according to the type just loaded, so both are changed together.
    node.get_child(L"calibr").set_value(L"cu100");
    loaded.load(node);
    EXPECT_EQ(loaded.type(), def::tr3);
    EXPECT_EQ(loaded.tr3_calibr(), tr_calibr_definition::cu100);

    for (wchar_t const* required : {L"uni", L"type"}) {
        s11n::storage cut(nullptr, L"input");
        // Copies the saved node without one key, to show that "uni" and "type" are each required
        // on their own.
        for (auto const& child : node)
            if (child.name() != required)
                cut.put_child(child.name()) = child;
        analog_input missing;
        EXPECT_THROW(missing.load(cut), s11n::storage::no_child);
    }
    node.get_child(L"type").set_value(L"thermo");
    // An unknown type key is an error of a different kind from a missing one: std::out_of_range,
    // not no_child.
    EXPECT_THROW(loaded.load(node), std::out_of_range);
}

TEST(analog_input, enumeration_tables)
{
    struct type_row
    {
        def::value_type value;
        wchar_t const* key;
        wchar_t const* caption;
        wchar_t const* short_caption;
    };
    type_row const rows[] = {
        {def::tp, L"tp", L"Термопарный", L"П"},
        {def::tr3, L"tr3", L"Термопреобр. сопр. 3-х пров.", L"С"},
        {def::tr4, L"tr4", L"Термопреобр. сопр. 4-х пров.", L"С1"},
        {def::cur, L"cur", L"Токовый", L"Т, ТА"},
        {def::vlt, L"vlt", L"Напряжения", L"Н"},
        {def::pn, L"pn", L"Пневматический", L"ПН"},
        {def::aout, L"aout", L"Аналоговый выход", L"АВ"},
        {def::dsc, L"dsc", L"Дискретный", L"Д"},
        {def::namur, L"namur", L"NAMUR", L"ДН"},
    };
    auto const all = def::all();
    // The tables are returned as a pair of pointers, first and one past the last. Sizes are
    // asserted before indexing so that a shortened table stops the test instead of being read past
    // its end.
    ASSERT_EQ(all.second - all.first, 9);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(all.first[i].value, rows[i].value);
        EXPECT_EQ(std::wstring(all.first[i].tag.key), rows[i].key);
        EXPECT_EQ(std::wstring(all.first[i].tag.caption), rows[i].caption);
        EXPECT_EQ(std::wstring(all.first[i].tag.short_caption), rows[i].short_caption);
    }
    auto const ex = def::all_ex();
    ASSERT_EQ(ex.second - ex.first, 8);
    // This table is not just a shorter copy of the full one: the current type is captioned "Т"
    // here and "Т, ТА" there. The four-entry table below likewise uses the key "curr" instead of
    // "cur".
    EXPECT_EQ(std::wstring(ex.first[3].tag.short_caption), L"Т");
    auto const no_ex = def::all_no_ex();
    ASSERT_EQ(no_ex.second - no_ex.first, 4);
    EXPECT_EQ(std::wstring(no_ex.first[3].tag.key), L"curr");

    auto const tp = tp_calibr_definition::all();
    ASSERT_EQ(tp.second - tp.first, 12);
    EXPECT_EQ(tp.first[5].tag.low, 500.0f);
    EXPECT_EQ(tp.first[9].tag.high, 2500.0f);
    EXPECT_EQ(std::wstring(tp.first[9].tag.caption), L"A-1(ВР)");
    auto const tr = tr_calibr_definition::all();
    ASSERT_EQ(tr.second - tr.first, 10);
    EXPECT_EQ(tr.first[9].tag.low, -60.0f);
    EXPECT_EQ(tagged_enum<curr_calibr_definition>(curr_calibr_definition::m1_5).caption(), L"1—5 мA");
    EXPECT_EQ(tagged_enum<volt_calibr_definition>(volt_calibr_definition::mv0_100).caption(), L"0—100 мВ");
    EXPECT_EQ(tagged_enum<pn_calibr_definition>().key(), L"p20_100");
    // A file naming the type in capitals loads.
    s11n::storage node(nullptr, L"type", L"TP");
    // Starts as voltage so that ending up as a thermocouple can come only from the load and not
    // from a default.
    analog_input::type_type t = def::vlt;
    t.load(node);
    EXPECT_EQ(t, def::tp);
}

} // namespace
