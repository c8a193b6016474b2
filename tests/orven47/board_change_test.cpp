// A change of boards: what it takes of a configuration (the channels set or referenced, and the units
// that refer to channels it leaves without an input), what validation says afterwards of each such
// reference, and the order message that names the slot and the rule it breaks.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/board_change.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"

#include "support/boiler_room.hpp"

#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using imd = input_module_definition;
using kind = msch_element_definition;
using boards = std::array<int, modif::INT_INP_MODULE_CNT>;

// Takes the settings by value and fills the copy, so dev.mod() passed in stays as it was; the
// device changes only when a test calls set_mod. The array has one code per slot, and a shorter
// initialiser leaves the remaining slots at 0.
modif with_boards(modif m, boards const& codes)
{
    for (unsigned i = 0; i < codes.size(); ++i)
        m.set_int_inps(i, modif::int_code(codes[i]));
    return m;
}

// Keeps the order in which the loss lists its channels, so a comparison with a list of names
// checks that order as well.
std::vector<std::wstring> names(std::vector<channel> const& channels)
{
    std::vector<std::wstring> result;
    for (channel const& ch : channels)
        result.push_back(ch.global_name());
    return result;
}

// The pointers are dereferenced without a check: a null in the loss would crash here, not fail a
// comparison.
std::vector<std::wstring> names(std::vector<unit const*> const& units)
{
    std::vector<std::wstring> result;
    for (unit const* u : units)
        result.push_back(u->name());
    return result;
}

// Text for failure messages, one record a line. A record of another type than error is printed as
// a warning, and one without a source gets a dash for its name.
std::string listing(validator const& v)
{
    std::string text;
    for (validator::record const& r : v)
        text += "\n  " + std::string(r.type() == validator::record::error ? "error " : "warning ")
            + unicode_utf16_to_utf8((r.source() ? r.source()->name() : L"-") + L": " + r.descr());
    return text;
}

// Type, source and whole text must match together: a warning with the same words does not count.
// The source is compared by address, so it has to be a unit inside the validated device, not a
// copy of it.
bool has_error(validator const& v, unit const* source, std::wstring const& text)
{
    return std::any_of(v.begin(), v.end(), [&](validator::record const& r) {
        return r.type() == validator::record::error && r.source() == source && r.descr() == text;
    });
}

// Slot and index count from 0, so (1, 0) is AI02.01. The cast to a reference throws std::bad_cast
// when the slot holds another sort of input, so the board has to be set before this is called.
analog_input& analog(orven47& dev, unsigned slot, unsigned index)
{
    return dynamic_cast<analog_input&>(dev.inps()[slot][index]);
}

} // namespace

// Puts the same arrangement to order_fault, check_modules_order and validate, which have to agree:
// a text, false and one error when a rule is broken, or an empty text, true and an empty report.
TEST(board_change, the_order_message_names_the_slot_and_the_rule_it_breaks)
{
    std::wstring const head = L"Модификация некорректна, неправильная расстановка модулей: ";
    // The fault is written without the common heading; an empty one marks an arrangement that
    // breaks no rule.
    struct order_case
    {
        boards codes;
        std::wstring fault;
    };
    // In the first row slot 2 holds contact inputs (1) behind the universal inputs (5) of slot 1,
    // which is the fault; the zeros after them are in their place. In the last row plain contact
    // inputs stand behind Ex universal ones without a fault, so the Ex rule outranks the order of
    // the input kinds.
    std::vector<order_case> const cases{
        {{5, 1, 0, 0, 0},
         L"ГР2 «1 - 24 контактных входа (DI02)» стоит после ГР1 «5 - 8 универсальных входов (AI01)», а модули "
         L"контактных входов ставятся перед модулями универсальных входов"},
        {{0, 5, 0, 0, 0},
         L"ГР2 «5 - 8 универсальных входов (AI02)» стоит после ГР1 «0 - нет модуля», а пустые места ставятся после "
         L"модулей"},
        {{1, 9995, 0, 0, 0},
         L"ГР2 «5Ex - 8 универсальных Ex входов (AI02)» стоит после ГР1 «1 - 24 контактных входа (DI01)», а "
         L"Ex-модули ставятся перед обычными"},
        // The slots that stand after the same slot for the same rule are named together.
        {{80, 5, 5, 5, 5},
         L"ГР2, ГР3, ГР4 и ГР5 стоят после ГР1 «V - 8 универсальных выходов (AO01)», а модули универсальных "
         L"входов ставятся перед модулями выходов"},
        // Each slot is paired with the first slot it should precede.
        {{5, 80, 1, 0, 9991},
         L"ГР3 «1 - 24 контактных входа (DI03)» стоит после ГР1 «5 - 8 универсальных входов (AI01)», а модули "
         L"контактных входов ставятся перед модулями универсальных входов; ГР5 «1Ex - 24 контактных Ex входа "
         L"(DI05)» стоит после ГР1 «5 - 8 универсальных входов (AI01)», а Ex-модули ставятся перед обычными"},
        {{9991, 9995, 1, 80, 0}, L""},
    };
    // Serves only to construct the validators. The arrangements are validated on their own and are
    // not set on this device, so one row cannot affect the next.
    orven47 dev;
    for (order_case const& c : cases) {
        modif const m = with_boards(modif(), c.codes);
        // The heading belongs to a fault: for a correct order the message has to be entirely
        // empty, not a bare heading.
        std::wstring const expected = c.fault.empty() ? c.fault : head + c.fault;
        EXPECT_EQ(m.order_fault(), expected);
        EXPECT_EQ(m.check_modules_order(), c.fault.empty());
        validator v(dev);
        m.validate(v);
        if (c.fault.empty()) {
            EXPECT_TRUE(v.empty());
        } else {
            // Stops the test before v[0] is read from an empty report. One record is expected even
            // when the text joins several faults, as in the row with ГР3 and ГР5.
            ASSERT_EQ(v.size(), 1u);
            EXPECT_EQ(v[0].type(), validator::record::error);
            EXPECT_EQ(v[0].descr(), expected);
        }
    }
}

// Gives each test its own configured device, so a set_mod in one test does not reach another. The
// tests compare units by address, so they take them from this member and not from a second device.
class board_change_scenario : public ::testing::Test
{
protected:
    orven47 dev = boiler_room();

    // Indexes count from 0: module 5, channel 0 is number 280 + 5 * 8 = 320, named AO06.01.
    calc_input const& ao06_01() const { return dev.calcs()[5][0]; }
};

// Asks for the loss first and changes the boards afterwards, because boards_loss compares the
// boards the device has now with the proposed ones. Validation then has to report the same units
// that the loss named.
TEST_F(board_change_scenario, contact_inputs_in_slot_1_lose_the_four_channels_and_their_uses_turn_to_errors)
{
    modif const mended = with_boards(dev.mod(), {1, 5, 0, 0, 0});
    // Slot 2 holds nothing set: its inputs go without a word.
    board_loss const loss = boards_loss(dev, mended);
    EXPECT_EQ(names(loss.gone), (std::vector<std::wstring>{L"AI01.01", L"AI01.02", L"AI01.03", L"AI01.04"}));
    EXPECT_TRUE(loss.reset.empty());
    // A unit appears once however many lost channels it uses: the formula of AO06.01 refers to
    // both AI01.01 and AI01.02, yet is listed a single time. The order of the units is part of the
    // expectation.
    EXPECT_EQ(names(loss.users), (std::vector<std::wstring>{ao06_01().name(), dev.trends()[0].name(),
                                                            dev.trends()[1].name(), dev.mschs()[0].name(),
                                                            dev.regs()[0].name()}));
    // The boards of the device lose nothing.
    EXPECT_TRUE(boards_loss(dev, dev.mod()).empty());

    // The references are left as they are by the change, so from here on they point at channels
    // that slot 1 no longer provides.
    dev.set_mod(mended);
    validator v(dev);
    dev.validate(v);
    // Unlike the list of users, validation gives a separate error for each channel the formula
    // lacks.
    EXPECT_TRUE(has_error(v, &ao06_01(), L"Формула: AI01.01 не существует")) << listing(v);
    EXPECT_TRUE(has_error(v, &ao06_01(), L"Формула: AI01.02 не существует")) << listing(v);
    EXPECT_TRUE(has_error(v, &dev.trends()[0], L"AI01.01 не существует")) << listing(v);
    EXPECT_TRUE(has_error(v, &dev.trends()[1], L"AI01.02 не существует")) << listing(v);
    EXPECT_TRUE(has_error(v, &dev.regs()[0], L"Канал переменной AI01.01 не существует")) << listing(v);
    // For the scheme just the type and the source are checked here; the wording of scheme errors
    // is covered by the cases of the last test.
    EXPECT_TRUE(std::any_of(v.begin(), v.end(),
                            [&](validator::record const& r) {
                                return r.type() == validator::record::error && r.source() == &dev.mschs()[0];
                            }))
        << listing(v);
    // Nothing names the contact input that took the place of the channel a use names, and the boards
    // are in order now.
    for (validator::record const& r : v) {
        // The fragment matches DI01.01 to DI01.09, which takes in the first eight contact inputs,
        // those at the positions of the former analog ones.
        EXPECT_EQ(r.descr().find(L"DI01.0"), std::wstring::npos) << listing(v);
        // An error about the order of the modules would have the module settings themselves as its
        // source.
        EXPECT_NE(r.source(), &dev.mod()) << listing(v);
    }
}

// Checks added_loss, which takes the device, a first change and a second one, and returns what the
// second costs beyond the first. Both are measured against the boards the device still has, as
// set_mod is not called here.
TEST_F(board_change_scenario, a_second_change_of_a_slot_adds_only_what_the_first_left)
{
    modif const contacts = with_boards(dev.mod(), {1, 1, 0, 0, 0});
    // Back to the device's boards: nothing is lost beyond what is lost already.
    EXPECT_TRUE(added_loss(dev, contacts, dev.mod()).empty());
    // An empty slot 1 takes the same four channels as contact inputs do, so going from one to the
    // other adds nothing.
    EXPECT_TRUE(added_loss(dev, contacts, with_boards(dev.mod(), {0, 1, 0, 0, 0})).empty());
    // The Ex variant keeps the channels: their settings go, no reference is left dangling.
    board_loss const ex = boards_loss(dev, with_boards(dev.mod(), {9995, 1, 0, 0, 0}));
    EXPECT_TRUE(ex.gone.empty());
    EXPECT_EQ(names(ex.reset), (std::vector<std::wstring>{L"AI01.01", L"AI01.02", L"AI01.03", L"AI01.04"}));
    EXPECT_TRUE(ex.users.empty());
    // Contact inputs after it take the channels away: that, and what refers to them, is new.
    board_loss const further = added_loss(dev, with_boards(dev.mod(), {9995, 1, 0, 0, 0}), contacts);
    // A channel that the first change merely reset counts as new when the second takes it away,
    // and its users come with it: four channels and the same five units as in a direct change to
    // contact inputs.
    EXPECT_EQ(further.gone.size(), 4u);
    EXPECT_TRUE(further.reset.empty());
    EXPECT_EQ(further.users.size(), 5u);
    // And the other way round, nothing is reset that is gone already.
    EXPECT_TRUE(added_loss(dev, contacts, with_boards(dev.mod(), {9995, 1, 0, 0, 0})).empty());
}

// A board change that costs nothing has to give an empty loss. The device is a default one, so the
// single trend enabled below is the one use in play.
TEST(board_change_test, channels_neither_set_nor_used_go_without_a_loss)
{
    orven47 dev;
    EXPECT_TRUE(boards_loss(dev, with_boards(dev.mod(), {1, 1, 1, 1, 0})).empty());
    // A used channel with the settings of a new board counts; one whose board stays does not.
    dev.trends()[0].set_enabled(true);
    // Trends take the channel number counted from 0: 9 is 8 + 1, the second input of the second
    // module, AI02.02.
    dev.trends()[0].set_chan(9);
    // Slot 2 turns to contact inputs and takes AI02.02 with it. In the last check of this test it
    // is slot 1 that changes while slot 2 keeps universal inputs, so the trend loses nothing.
    board_loss const loss = boards_loss(dev, with_boards(dev.mod(), {5, 1, 5, 5, 5}));
    EXPECT_EQ(names(loss.gone), std::vector<std::wstring>{L"AI02.02"});
    EXPECT_EQ(names(loss.users), std::vector<std::wstring>{dev.trends()[0].name()});
    EXPECT_TRUE(boards_loss(dev, with_boards(dev.mod(), {1, 5, 5, 5, 5})).empty());
}

// Every kind of reference to a channel that a board change takes away: the loss names its unit, and
// validation reports it, as an error of that unit naming the very channel.
TEST(board_change_test, every_kind_of_reference_to_a_channel_taken_away_is_named_and_reported)
{
    // One way of referring to a channel. The text has to be the whole description of the error,
    // since has_error compares for equality.
    struct reference_case
    {
        char const* what;
        // The boards before: AI01.01 (number 0) on a universal board, or AO01.01 (number 280) on an
        // analog-output board; contact inputs take slot 1 after.
        bool calculated;
        // Sets up the reference and returns the unit that holds it. This has to be the object
        // inside the device, because the loss and the validation records are matched by its
        // address.
        std::function<unit const&(orven47&)> refer;
        std::wstring text;
    };
    // Uses AO06.01, number 320, which does not come from slot 1, so the unit with the reference is
    // not itself taken away by the change.
    auto const enabled_calc = [](orven47& dev, calc_type_definition::value_type type) -> calc_input& {
        calc_input& c = dev.calcs()[5][0];
        c.set_enabled(true);
        c.set_type(type);
        return c;
    };
    // Regulators count channels from 1: 322 is number 321, AO06.02, and 321 is number 320,
    // AO06.01. Neither belongs to slot 1, so the change breaks only the field that a case then
    // overwrites.
    auto const loop = [](orven47& dev) -> regulator& {
        regulator& r = dev.regs()[0];
        r.set_enabled(true);
        r.set_chan(322);
        r.set_out(321);
        return r;
    };
    auto const scheme = [](orven47& dev) -> msch& {
        dev.mschs().resize(1);
        return dev.mschs()[0];
    };
    // The fields differ in how they count. Where AI01.01 is written as 0 the field holds the
    // channel number; where it is written as 1, or AO01.01 as 281, the field holds the number plus
    // one. Mixing them up would point a case at the neighbouring channel.
    std::vector<reference_case> const cases{
        {"a trend", false,
         [](orven47& dev) -> unit const& {
             dev.trends()[3].set_enabled(true);
             dev.trends()[3].set_chan(0);
             return dev.trends()[3];
         },
         L"AI01.01 не существует"},
        {"a formula", false,
         [&](orven47& dev) -> unit const& {
             // The formula may be written without leading zeros; the error still gives the full
             // name AI01.01.
             calc_input& c = enabled_calc(dev, calc_type_definition::fml);
             c.set_formula(calc_formula(L"AI1.1*2"));
             return c;
         },
         L"Формула: AI01.01 не существует"},
        {"a time program's start", false,
         [&](orven47& dev) -> unit const& {
             // The task is changed in a local copy, so it takes set_task to bring the new start
             // into the channel.
             calc_input& c = enabled_calc(dev, calc_type_definition::task);
             calc_task task = c.task();
             task.set_start(1);
             c.set_task(task);
             return c;
         },
         L"Старт: AI01.01 не существует"},
        {"an output's formula", false,
         [](orven47& dev) -> unit const& {
             output& o = dev.outs()[0][0];
             o.set_enabled(true);
             o.set_fml(0, out_formula::parse_text(L"(AI01.01LL)", formula_type_definition::a));
             return o;
         },
         L"Формула срабатывания: AI01.01 не существует"},
        {"a regulator's variable", false,
         [&](orven47& dev) -> unit const& {
             regulator& r = loop(dev);
             r.set_chan(1);
             return r;
         },
         L"Канал переменной AI01.01 не существует"},
        {"a regulator's list of hand values", true,
         [&](orven47& dev) -> unit const& {
             regulator& r = loop(dev);
             r.set_hand_chan(281);
             return r;
         },
         L"Список значений ручного задания: AO01.01 не существует"},
        {"a regulator's output", true,
         [&](orven47& dev) -> unit const& {
             regulator& r = loop(dev);
             r.set_out(281);
             return r;
         },
         L"Канал выхода AO01.01 не существует"},
        {"a command's cause", false,
         [](orven47& dev) -> unit const& {
             command& c = dev.cmds()[0];
             c.set_enabled(true);
             c.set_cause_type(cmd_cause_type_definition::chanon);
             c.set_cs_chan(0);
             return c;
         },
         L"AI01.01 не существует"},
        {"a command's action", false,
         [](orven47& dev) -> unit const& {
             // With an input event the action's target is the input number, counted from 0.
             command& c = dev.cmds()[0];
             c.set_enabled(true);
             c.acts()[0].event_type = cmd_event_type_definition::input;
             c.acts()[0].inp_type = cmd_detail_inp_definition::limon;
             c.acts()[0].ev_num = 0;
             return c;
         },
         L"AI01.01 не существует"},
        {"a signalling group", false,
         [](orven47& dev) -> unit const& {
             dev.ifaces().analogs().resize(1);
             dev.ifaces().analogs()[0][0] = 1;
             return dev.ifaces().analogs()[0];
         },
         L"AI01.01 не существует"},
        {"a group of bars", false,
         [](orven47& dev) -> unit const& {
             dev.ifaces().bars().resize(1);
             dev.ifaces().bars()[0][0] = 1;
             return dev.ifaces().bars()[0];
         },
         L"AI01.01 не существует"},
        {"a state group", true,
         [](orven47& dev) -> unit const& {
             // Counted from 1, so 281 is AO01.01. The expected words are the English ones of the
             // reference checks, unlike those of the other cases.
             dev.ifaces().states().resize(1);
             dev.ifaces().states()[0][0] = 281;
             return dev.ifaces().states()[0];
         },
         L"AO01.01 not found"},
        {"a scheme's value", false,
         [&](orven47& dev) -> unit const& {
             // The error here speaks of a channel type that does not match the module, not of a
             // channel that does not exist; the statistic below gets the same wording.
             msch& s = scheme(dev);
             s.add_element(kind::value).channel = 0;
             return s;
         },
         L"Значение [1] AI01.01 не соответствует тип модуля канала"},
        {"what hides a scheme's clock", false,
         [&](orven47& dev) -> unit const& {
             msch& s = scheme(dev);
             s.add_element(kind::time).hide_elems = channel(0);
             return s;
         },
         L"Элемент Время [1]: Скрывать: AI01.01 не существует"},
        {"a pen of a scheme's trend", true,
         [&](orven47& dev) -> unit const& {
             // The second pen is used, and it holds the plain number 280, without the one added in
             // the regulator's fields.
             msch& s = scheme(dev);
             s.add_element(kind::trend).trend().chans[1].chan = 280;
             return s;
         },
         L"Элемент Тренд [1]: канал тренда AO01.01 не существует"},
        {"a network parameter", false,
         [](orven47& dev) -> unit const& {
             dev.nets()[4].set_value(1);
             return dev.nets()[4];
         },
         L"AI01.01 не существует"},
        {"a channel given to the upper level", false,
         [](orven47& dev) -> unit const& {
             dev.ups()[0].set_value(1);
             return dev.ups()[0];
         },
         L"AI01.01 не существует"},
        {"a statistic", false,
         [](orven47& dev) -> unit const& {
             // The count is set before entry 0 is filled. The owner is the statistics unit as a
             // whole, and the entry shows only in the text, numbered from 1.
             dev.stat().set_count(1);
             dev.stat()[0].chan = channel(0);
             dev.stat()[0].kind = stat_definition::avg;
             return dev.stat();
         },
         L"Stat channel 1: AI01.01 не соответствует тип модуля канала"},
        {"the acknowledgement key", false,
         [](orven47& dev) -> unit const& {
             // The settings are edited in a copy and put back. The device's own object is
             // returned, as the local one ends with the lambda and would not match by address.
             general g = dev.gen();
             g.set_ack_chan(1);
             dev.set_gen(g);
             return dev.gen();
         },
         L"Канал, дублирующий кнопку квитирования: AI01.01 не существует"},
        {"an analog output repeating a channel", false,
         [](orven47& dev) -> unit const& {
             // AI02.01 stays on a universal board before and after the change, so this output
             // outlives it and only the channel it repeats is lost.
             analog_input& out = analog(dev, 1, 0);
             out.set_enabled(true);
             out.set_type(analog_input_definition::aout);
             out.set_analog_out_chan(1);
             return out;
         },
         L"Аналоговый канал: AI01.01 не существует"},
    };
    for (reference_case const& c : cases) {
        SCOPED_TRACE(c.what);
        orven47 dev;
        // Comes before refer, which needs the right boards in place. With 80 in slot 1 the order
        // is itself at fault, since universal inputs follow an output module; this is why the
        // check below looks for the one error and does not ask for an empty report.
        dev.set_mod(with_boards(dev.mod(), {c.calculated ? 80 : 5, 5, 5, 5, 5}));
        unit const& owner = c.refer(dev);
        validator before(dev);
        dev.validate(before);
        // The reference has to be sound before the change, or the error found afterwards would
        // prove nothing.
        ASSERT_FALSE(has_error(before, &owner, c.text)) << listing(before);

        modif const after = with_boards(dev.mod(), {1, 5, 5, 5, 5});
        board_loss const loss = boards_loss(dev, after);
        // Slot 1 alone changes, and of its eight channels just the referenced one counts as lost,
        // with its owner as the single user.
        EXPECT_EQ(loss.users, std::vector<unit const*>{&owner});
        EXPECT_EQ(loss.gone.size(), 1u);
        dev.set_mod(after);
        validator v(dev);
        dev.validate(v);
        EXPECT_TRUE(has_error(v, &owner, c.text)) << listing(v);
        EXPECT_GT(v.errors(), 0u);
    }
}
