// A device with every kind of input and statistics filled in: through a configuration file and
// back, and written, read and verified against the controller simulator.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"

#include "common/protocol.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using emd = ext_input_module_definition;
using adef = analog_input_definition;

// Returns a copy, so changing it leaves the device alone until put() stores it back. The reference
// cast throws std::bad_cast when the slot holds the other class of input, so a test that names the
// wrong board fails at once.
template <class Input>
Input edit(orven47 const& dev, unsigned slot, unsigned i)
{
    return dynamic_cast<Input const&>(dev.inps()[slot][i]);
}

// The counterpart of edit(): the class of the input decides at compile time whether the place is
// addressed as a discrete or an analog channel. The device gets its own heap copy, and the caller
// can go on changing `in` without effect on it.
template <class Input>
void put(orven47& dev, unsigned slot, unsigned i, Input const& in)
{
    bool const discrete = std::is_same<Input, discrete_input>::value;
    channel::as_inp(discrete, static_cast<int>(slot), static_cast<int>(i)).set_inp(dev, std::make_unique<Input>(in));
}

// A change of the first input of a slot.
template <class Input>
std::function<void(orven47&)> change_first(unsigned slot, std::function<void(Input&)> set)
{
    // Both captures are by value because the returned function runs after change_first() has
    // returned. References to its parameters would dangle by then.
    return [slot, set](orven47& dev) {
        auto in = edit<Input>(dev, slot, 0);
        set(in);
        put(dev, slot, 0, in);
    };
}

// Every board kind, every sensor type, a current input working as discrete, an output slot and
// four statistics.
void fill(orven47& dev)
{
    // The boards come first, because each slot's inputs are created to suit its board and edit()
    // casts to that class. Internal boards 0 to 4 are slots 0 to 4 of inps(), external boards 0 to
    // 4 are slots 5 to 9, so the external discrete board is slot 5 and the pneumatic one slot 9.
    modif m;
    m.set_int_inps(0, imd::ex_discrete);
    m.set_int_inps(1, imd::ex_universal);
    m.set_int_inps(2, imd::discrete);
    m.set_int_inps(3, imd::universal);
    m.set_int_inps(4, imd::output);
    m.set_ext_inps(0, emd::discrete);
    m.set_ext_inps(1, emd::thermocouple);
    m.set_ext_inps(2, emd::universal);
    m.set_ext_inps(3, emd::current);
    m.set_ext_inps(4, emd::pneumatic4);
    dev.set_mod(m);

    auto d = edit<discrete_input>(dev, 0, 0);
    // The run of three spaces is deliberate: it has to come through the configuration file
    // unchanged.
    d.set_posit(L"Насос 1   Пуск");
    d.set_comment(L"комментарий");
    d.set_nz(true);
    d.set_limit(limit_definition::hh);
    d.set_limit_val(L"1,5");
    d.set_moto(true);
    d.set_butt(ack_type_definition::kn2);
    d.set_alarm(true);
    d.set_sensor_type(sensor_type_definition::namur);
    d.set_on_text(L"ВКЛ");
    d.set_off_text(L"ОТКЛ");
    // Both delays are whole tenths of a second. The record cuts anything finer, and the input read
    // back from the simulator would then differ from this one.
    d.set_del_on(2.3f);
    d.set_del_off(0.7f);
    d.set_arch(true);
    put(dev, 0, 0, d);
    // A discrete input starts enabled, so one out of use has to be switched off explicitly.
    auto off = edit<discrete_input>(dev, 0, 5);
    off.set_enabled(false);
    put(dev, 0, 5, off);
    auto ext_d = edit<discrete_input>(dev, 5, 15);
    ext_d.set_posit(L"Дверь");
    ext_d.set_self(true);
    put(dev, 5, 15, ext_d);

    auto tc = edit<analog_input>(dev, 1, 0);
    tc.set_enabled(true);
    tc.set_posit(L"Печь");
    tc.set_tp_calibr(tp_calibr_definition::K);
    tc.set_sc(scale(-100.0f, 1000.0f));
    // The four levels from ll to hh rise within the scale of -100 to 1000, and their flags vary so
    // that swapped limits would show up in a comparison.
    tc.set_lim(limit_definition::ll, limit(true, -50.0f, false));
    tc.set_lim(limit_definition::l, limit(true, 0.5f, true));
    tc.set_lim(limit_definition::h, limit(true, 800.25f, false));
    tc.set_lim(limit_definition::hh, limit(true, 900.0f, true));
    tc.set_lim(limit_definition::hs, limit(true, 10.0f, true));
    tc.set_speed_up(15);
    tc.set_hyster(true);
    tc.set_hyster_value(1.5f);
    tc.set_zero_value(5.0f);
    // This statistic survives the configuration file but not the controller's record, so the
    // simulator test sets it again on the input it read back before comparing.
    tc.set_stat(stat_definition::avg);
    tc.set_filter(5);
    tc.set_m(-3);
    tc.set_n(4);
    tc.set_break(true);
    tc.set_sc_lim_out(scale_out_definition::brk);
    put(dev, 1, 0, tc);

    auto cur = edit<analog_input>(dev, 1, 1);
    cur.set_enabled(true);
    cur.set_type(adef::cur);
    cur.set_curr_calibr(curr_calibr_definition::m4_20);
    cur.set_oversize(scale(0.5f, 1.2f));
    cur.set_square(true);
    cur.set_precision(precision_definition::p0_01);
    cur.set_meas(L"кПа");
    put(dev, 1, 1, cur);

    auto side = edit<analog_input>(dev, 1, 2);
    side.set_enabled(true);
    side.set_type(adef::cur);
    side.set_posit(L"Клапан");
    // The analog input owns its discrete part. After the move `sub` is null, so everything has to
    // be set on it before set_dsc().
    auto sub = std::make_unique<discrete_input>(0);
    sub.get()->set_nz(true);
    sub.get()->set_on_text(L"ОТКР");
    sub.get()->set_del_on(1.0f);
    side.set_dsc(std::move(sub));
    put(dev, 1, 2, side);

    auto vlt = edit<analog_input>(dev, 1, 3);
    vlt.set_enabled(true);
    vlt.set_type(adef::vlt);
    vlt.set_volt_calibr(volt_calibr_definition::v0_1);
    put(dev, 1, 3, vlt);
    auto tr3 = edit<analog_input>(dev, 1, 4);
    tr3.set_type(adef::tr3);
    tr3.set_tr3_calibr(tr_calibr_definition::cu50);
    tr3.set_sc(scale(-50.0f, 150.0f));
    tr3.set_enabled(true);
    put(dev, 1, 4, tr3);
    // The one analog input here that keeps the enabled flag it was created with; fill() switches
    // on every other one it touches.
    auto tr4 = edit<analog_input>(dev, 1, 5);
    tr4.set_type(adef::tr4);
    tr4.set_tr4_calibr(tr_calibr_definition::pt100);
    put(dev, 1, 5, tr4);
    auto out = edit<analog_input>(dev, 1, 6);
    out.set_enabled(true);
    out.set_type(adef::aout);
    out.set_analog_out_chan(9); // AI02.01
    out.set_m(2);
    put(dev, 1, 6, out);
    auto namur = edit<analog_input>(dev, 1, 7);
    namur.set_type(adef::namur);
    namur.set_enabled(true);
    put(dev, 1, 7, namur);

    auto pn = edit<analog_input>(dev, 7, 0);
    pn.set_type(adef::pn);
    pn.set_square(true);
    pn.set_enabled(true);
    put(dev, 7, 0, pn);
    // Slots 6, 8 and 9 have boards of one kind of sensor, so these inputs keep the type their
    // board gave them and only the calibration or the position is set.
    auto a1 = edit<analog_input>(dev, 6, 7);
    a1.set_tp_calibr(tp_calibr_definition::A1);
    a1.set_enabled(true);
    put(dev, 6, 7, a1);
    auto c05 = edit<analog_input>(dev, 8, 0);
    c05.set_curr_calibr(curr_calibr_definition::m0_5);
    c05.set_enabled(true);
    put(dev, 8, 0, c05);
    auto p44 = edit<analog_input>(dev, 9, 3);
    p44.set_posit(L"Давление");
    p44.set_enabled(true);
    put(dev, 9, 3, p44);

    // A reference into the device, so no put() is needed. The entries are filled first and the
    // count set last; only entries below the count are compared by expect_same_stat().
    statistica& s = dev.stat();
    s[0] = {stat_definition::avg, channel(8)};
    s[1] = {stat_definition::sums, channel(280)};
    s[2] = {stat_definition::keeping, channel(600)};
    s[3] = {stat_definition::sumh, channel(0)};
    s.set_count(4);
}

// Gives the whole configuration as text, so two devices can be compared on everything that is
// saved, including what operator== passes over, such as comments.
std::string xml_of(orven47 const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::ostringstream out;
    s11n::xml::write(out, root);
    return out.str();
}

void expect_same_stat(statistica const& a, statistica const& b)
{
    // A fatal assertion, because the loop would otherwise index `b` by the count of `a`. It leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(a.count(), b.count());
    for (unsigned i = 0; i < a.count(); ++i)
        EXPECT_EQ(a[i], b[i]) << i;
}

TEST(device_inputs, a_filled_device_goes_through_a_file_and_back)
{
    orven47 dev;
    fill(dev);
    std::string const text = xml_of(dev);

    s11n::storage read_back;
    std::istringstream in(text);
    s11n::xml::read(in, read_back);
    // No boards are set on this device, so load() itself has to build the slots from the stored
    // modification for the inputs to have somewhere to go.
    orven47 loaded;
    loaded.load(read_back);
    EXPECT_EQ(loaded.mod(), dev.mod());
    EXPECT_EQ(loaded.inps(), dev.inps());
    // Checked on its own because equality of inputs ignores the comment.
    EXPECT_EQ(loaded.inps()[0][0].comment(), L"комментарий");
    EXPECT_EQ(edit<analog_input>(loaded, 1, 6).analog_out_chan(), 9u);
    ASSERT_NE(edit<analog_input>(loaded, 1, 2).dsc(), nullptr);
    expect_same_stat(loaded.stat(), dev.stat());
    // Saving the loaded device must give the same text again, which catches a value that is
    // changed or dropped on the way in.
    EXPECT_EQ(xml_of(loaded), text);

    // Only the modification and the general settings: the inputs follow the boards, fresh.
    s11n::storage partial(nullptr, L"kavro");
    partial.put(L"device", L"orven47", true);
    partial.put_child(L"modif") = read_back.get_child(L"modif");
    partial.put_child(L"general") = read_back.get_child(L"general");
    orven47 boards;
    boards.load(partial);
    // The sizes can only come from the boards, as no inputs were given: 24 for the discrete board
    // in slot 0 and 4 for the pneumatic one in slot 9. The empty position shows that nothing of
    // fill() came along.
    EXPECT_EQ(boards.inps()[0].size(), 24u);
    EXPECT_EQ(boards.inps()[9].size(), 4u);
    EXPECT_EQ(boards.inps()[0][0].posit(), L"");
    EXPECT_EQ(boards.stat().count(), 0u);
}

TEST(device_inputs, copies_of_the_device_hold_their_own_inputs)
{
    orven47 dev;
    fill(dev);
    std::unique_ptr<device> copy = dev.clone();
    auto& typed = dynamic_cast<orven47&>(*copy);
    EXPECT_EQ(typed.inps(), dev.inps());
    // One input is replaced through put() and one statistic changed in place. Both originals must
    // keep their values, so neither container may be shared between the device and its clone.
    auto d = edit<discrete_input>(typed, 0, 0);
    d.set_posit(L"другой");
    put(typed, 0, 0, d);
    typed.stat()[0].kind = stat_definition::no;
    EXPECT_EQ(dev.inps()[0][0].posit(), L"Насос 1   Пуск");
    EXPECT_EQ(dev.stat()[0].kind, stat_definition::avg);

    orven47 assigned;
    assigned = dev;
    EXPECT_EQ(assigned.inps(), dev.inps());
    // An input copied by itself can lose its slot number, as the discrete input's copy constructor
    // shows, so assigning a whole device has to leave its inputs numbered.
    EXPECT_EQ(assigned.inps()[9][3].mod_num(), 9u);
}

TEST(device_inputs, the_device_validates_its_inputs)
{
    orven47 dev;
    fill(dev);
    // fill() leaves slot 3 alone, so the filter time is the only thing wrong with this input. It
    // is enabled because validation is meant for inputs in use.
    auto bad = edit<analog_input>(dev, 3, 2);
    bad.set_enabled(true);
    bad.set_filter(30);
    put(dev, 3, 2, bad);
    validator v(dev);
    dev.validate(v);
    std::vector<std::wstring> texts;
    // Records are matched by the address of the input inside the device, so the address is taken
    // after put(), not from `bad`, which is only a copy. Records about other inputs are left out.
    for (auto const& r : v)
        if (r.source() == &dev.inps()[3][2])
            texts.push_back(r.descr());
    EXPECT_EQ(texts, std::vector<std::wstring>{L"Время фильтрации должно быть в диапазоне [1 .. 25]"});
}

TEST(device_inputs, the_device_moves_one_block_per_occupied_slot)
{
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    std::vector<memory_protocol::entry> blocks;
    // The range is the input area alone; the output records begin at 0x5060.
    for (auto const& e : p.blocks())
        if (e.address >= 0x380 && e.address < 0x5060)
            blocks.push_back(e);
    using op = memory_protocol::op;
    // The first write spans the whole area: 0x0380 + 19680 = 0x5060. Then come the slots in order,
    // with nothing for slot 4, an output board. Internal discrete blocks are 24 records of 60
    // bytes, 1440 in all, so slot 2 lies at 0x0380 + 2 * 1440 = 0x0EC0; the external one has 16
    // records, 960 bytes. An analog block is 8 records of 96 bytes, 768, even for the pneumatic
    // board with its 4 inputs.
    std::vector<memory_protocol::entry> const expected = {
        {op::write, 0x0380, 19680}, {op::write, 0x0380, 1440}, {op::write, 0x3560, 768},
        {op::write, 0x0EC0, 1440},  {op::write, 0x3B60, 768},  {op::write, 0x1FA0, 960},
        {op::write, 0x4460, 768},   {op::write, 0x4760, 768},  {op::write, 0x4A60, 768},
        {op::write, 0x4D60, 768},
    };
    EXPECT_EQ(blocks, expected);
}

using device_inputs_sim = sim_fixture;

TEST_F(device_inputs_sim, write_read_and_verify_a_filled_device)
{
    orven47 dev;
    fill(dev);
    orven47 back = write_and_read_back(dev);
    EXPECT_EQ(back.mod(), dev.mod());
    // The record carries no per-channel statistic: it comes back as none.
    auto furnace = edit<analog_input>(back, 1, 0);
    EXPECT_EQ(furnace.stat(), stat_definition::no);
    furnace.set_stat(stat_definition::avg);
    put(back, 1, 0, furnace);
    for (unsigned m = 0; m < 10; ++m) {
        // Fatal, since the inner loop indexes both devices by the size of one.
        ASSERT_EQ(back.inps()[m].size(), dev.inps()[m].size()) << m;
        for (unsigned i = 0; i < dev.inps()[m].size(); ++i) {
            if (m == 1 && i == 6)
                continue; // the repeated channel is not in the record
            EXPECT_TRUE(back.inps()[m][i] == dev.inps()[m][i]) << dev.inps()[m][i].name();
        }
    }
    EXPECT_EQ(edit<analog_input>(back, 1, 6).analog_out_chan(), 0u);
    // Exact equality is intended: 2.3 s travels as 23 tenths and has to come back as the same
    // float, not as 2.2.
    EXPECT_EQ(edit<discrete_input>(back, 0, 0).del_on(), 2.3f);
    expect_same_stat(back.stat(), dev.stat());

    // A controller whose input differs ends the verification there.
    bytes record = sim.memory(0x3560 + 4 * 96, 96);
    record[0] = 'Z';
    sim.set_memory(0x3560 + 4 * 96, record);
    auto p = protocol::make(dev, nullptr);
    // Caught by hand rather than with EXPECT_THROW because the message must name the input.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        dev.verify(*p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"AI02.05 не совпадает");
    }
    // The statistics are verified after the inputs.
    dev.write(*p);
    sim.set_memory(0xBF778 + 2, bytes{2});
    try {
        dev.verify(*p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Параметр не совпадает");
    }
}

// What validates cleanly but does not come back from the records as it went: each configuration
// verifies clean right after a write, and as read back, against the same controller.
TEST_F(device_inputs_sim, inputs_verify_clean_after_a_write_and_after_a_read)
{
    struct round_trip
    {
        char const* what;
        std::function<void(orven47&)> change;
    };
    round_trip const cases[] = {
        {"acknowledge button with the alarm-off flag clear", change_first<discrete_input>(0, [](discrete_input& d) {
             // With a button assigned, the record's alarm-off bit is set whatever the flag says,
             // so the flag reads back as true although it went out as false.
             d.set_butt(ack_type_definition::kn3);
             d.set_alarm(false);
         })},
        {"latching flag on a contact input", change_first<discrete_input>(0, [](discrete_input& d) { d.set_tumbler(true); })},
        {"contact and sensor kind on a user button", change_first<discrete_input>(0, [](discrete_input& d) {
             // Assignment turns the input into a user button. Its record has no place for the
             // contact and sensor kinds, which therefore read back as their defaults, while the
             // latch is kept.
             d = discrete_input(1);
             d.set_nz(true);
             d.set_sensor_type(sensor_type_definition::namur);
             d.set_tumbler(true);
         })},
        {"rate set-points not in use with times outside 1-60", change_first<analog_input>(1, [](analog_input& a) {
             // Times of 0 and 300 pass validation only because no rate set-point uses them.
             a.set_enabled(true);
             a.set_speed_down(0);
             a.set_speed_up(300);
         })},
    };
    for (round_trip const& c : cases) {
        SCOPED_TRACE(c.what);
        orven47 dev;
        modif m;
        // The cases change slots 0 and 1, so these two boards are enough; with other boards the
        // cast in edit() would throw.
        m.set_int_inps(0, imd::discrete);
        m.set_int_inps(1, imd::universal);
        dev.set_mod(m);
        c.change(dev);
        // The simulator gets the modification of this case before either device connects, as
        // `back` has no boards of its own until it reads.
        sim.set_ident(dev.raw_mod());
        validator v(dev);
        dev.validate(v);
        EXPECT_EQ(v.errors(), 0u);

        auto p = connected(dev);
        // Here the values as typed are verified against the records made from them; below, the
        // values as read are verified against those same records. Either one can fail alone.
        dev.write(*p);
        EXPECT_NO_THROW(dev.verify(*p));

        orven47 back;
        auto q = connected(back);
        back.read(*q);
        EXPECT_NO_THROW(back.verify(*q));
    }
}

// A controller's real that is not a number reads as it is and verifies against itself; a
// configuration with a number there still finds the difference.
TEST_F(device_inputs_sim, a_scale_read_as_nan_verifies_against_its_controller)
{
    orven47 dev;
    modif m;
    m.set_int_inps(1, imd::universal);
    dev.set_mod(m);
    auto a = edit<analog_input>(dev, 1, 0);
    a.set_enabled(true);
    put(dev, 1, 0, a);
    sim.set_ident(dev.raw_mod());
    auto p = connected(dev);
    dev.write(*p);
    // Little-endian bytes of 0x7FC00000: the exponent is all ones and the fraction is not zero,
    // which makes a NaN.
    sim.set_memory(0x3560 + 36, bytes{0x00, 0x00, 0xC0, 0x7F}); // the scale's low end
    EXPECT_THROW(dev.verify(*p), unit::verify_error);

    orven47 back;
    auto q = connected(back);
    back.read(*q);
    EXPECT_TRUE(std::isnan(edit<analog_input>(back, 1, 0).sc().low.value()));
    // A NaN never equals itself under ==, so a plain comparison of the two reals would fail here
    // even though the controller's memory has not changed.
    EXPECT_NO_THROW(back.verify(*q));
}

} // namespace
