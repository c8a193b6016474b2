// Validation of the event commands: each rule's text, cause and kind, for every kind of action, on a
// device whose channels, regulators and stages give each rule something to find.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"

#include "support/expected_records.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using event = cmd_event_type_definition;
using inp = cmd_detail_inp_definition;
using cont = cmd_detail_cont_definition;
using coeff = cmd_cont_coeff_definition;
using mode = cmd_cont_mode_definition;
using scr = cmd_detail_scr_definition;
using source = cmd_value_source_definition;
constexpr validator::type_t ERR = validator::record::error;
constexpr validator::type_t WARN = validator::record::warning;

// Channel numbers in the form that actions and causes store them. The constructor below prepares
// the objects behind them: 200 is inps()[5][0], 320 and 321 are calcs()[5][0] and [1], 600 and 601
// are exts()[0] and [1].
constexpr unsigned AI01_01 = 0;   // active, scale 0..100
constexpr unsigned AI01_02 = 1;   // inactive
constexpr unsigned DI06_01 = 200; // active discrete input of the first extension slot
constexpr unsigned HAND = 320;    // AO06.01: active, set by hand, scale 0..50
constexpr unsigned FORMULA = 321; // AO06.02: active, computed by a formula
constexpr unsigned EXT_OWN = 600; // active analog external channel without set points of its own
constexpr unsigned EXT_LIM = 601; // the same with its own set points
constexpr unsigned TBL2 = 737;    // tables never count as existing channels

// GoogleTest builds a new fixture for each test, so the device starts afresh there. Within one
// test, changes to the device and the command stay from one expect to the next.
class command_validation : public ::testing::Test
{
protected:
    command_validation()
    {
        // The module has to be chosen first: it makes the inputs of that slot discrete, and the
        // dynamic_cast to discrete_input below throws std::bad_cast on an input of another type.
        modif m = dev.mod();
        m.set_ext_inps(0, ext_input_module_definition::discrete);
        dev.set_mod(m);

        // The input is copied, changed and handed back through set_inp as a new object, and the
        // device takes ownership through the unique_ptr.
        analog_input ai = dynamic_cast<analog_input const&>(dev.inps()[0][0]);
        ai.set_enabled(true);
        ai.set_sc(scale(0.0f, 100.0f));
        channel(AI01_01).set_inp(dev, std::make_unique<analog_input>(ai));
        discrete_input di = dynamic_cast<discrete_input const&>(dev.inps()[5][0]);
        di.set_enabled(true);
        channel(DI06_01).set_inp(dev, std::make_unique<discrete_input>(di));

        calc_input& hand = dev.calcs()[5][0];
        hand.set_enabled(true);
        hand.set_type(calc_type_definition::hand);
        hand.set_sc(scale(0.0f, 50.0f));
        // Only the enabled flag is set here. The type stays at its default, which is what makes
        // this channel unfit for a value set by hand.
        dev.calcs()[5][1].set_enabled(true);

        dev.exts()[0].set_enabled(true);
        dev.exts()[1].set_enabled(true);
        // The own set points are the one difference between the two external channels, so the
        // limoff rows test exactly that.
        dev.exts()[1].set_self_lim(true);

        // Regulator 0 is a single loop, regulator 1 stays inactive and regulator 2 is a cascade
        // with an outer loop. Of the first two stages only index 1 is active. The rows below pick
        // their numbers accordingly.
        dev.regs()[0].set_enabled(true);
        dev.regs()[2].set_enabled(true);
        dev.regs()[2].set_schema(schema_type_definition::cascad);
        dev.cycle()[1].set_enabled(true);

        cmd().set_enabled(true);
        // Every slot is cleared, since validation looks at all five whatever the count, and a
        // leftover action would add records to each case.
        for (unsigned k = 0; k < command::MAX_ACTIONS; ++k)
            cmd().acts()[k] = command::action();
    }

    // Command 5, the one each case fills.
    command& cmd() { return dev.cmds()[4]; }
    command::action& act() { return cmd().acts()[0]; }

    // Sets only the type, the detail and the channel. The value and its source stay as they are,
    // so a case that needs them sets them afterwards.
    void input(inp::value_type type, unsigned chan)
    {
        act().event_type = event::input;
        act().inp_type = type;
        act().ev_num = chan;
    }

    void regulator_action(cont::value_type type, unsigned reg)
    {
        act().event_type = event::reg;
        act().reg_type = type;
        act().ev_num = reg;
    }

    // Each call uses a new validator, so records do not add up from case to case. The whole list
    // is validated, as the device would have it, and the outcome is then compared for this one
    // command. An empty list of expected records means that nothing may be reported.
    void expect(std::vector<expected_record> const& expected)
    {
        validator v(dev);
        dev.cmds().validate(v);
        expect_records(v, cmd(), expected);
    }

    orven47 dev;
};

TEST_F(command_validation, a_sound_command_and_a_disabled_one_give_nothing)
{
    input(inp::setval, HAND);
    // 25 lies within the channel's scale of 0 to 50. Stage 1 is the active one, 6 is not the
    // command's own number and the cause channel is active, so no rule applies.
    act().ev_value = 25.0f;
    cmd().acts()[1].event_type = event::cycle;
    cmd().acts()[1].ev_num = 1;
    cmd().set_next_cmd(6);
    cmd().set_cause_type(cmd_cause_type_definition::chanon);
    cmd().set_cs_chan(AI01_01);
    expect({});

    // The same command, broken, but disabled.
    cmd().set_next_cmd(5);
    act().ev_num = TBL2;
    cmd().set_enabled(false);
    expect({});
}

// The controller takes the start's hour, minute and second a byte each, whatever the command: a start
// out of a day (from a controller's bytes, say) is an error, so that it is never written.
TEST_F(command_validation, a_start_out_of_a_day_is_an_error_enabled_or_not)
{
    // The last second of the day is still valid, so the upper limit is included.
    cmd().set_start({23, 59, 59});
    expect({});
    // The first three cases each push one part just past its limit while the others stay valid, so
    // a check that left out one part would show. The last holds 255 in each, the most a byte can
    // carry.
    struct
    {
        timestamp::time start;
        wchar_t const* text;
    } const cases[] = {
        {{24, 0, 0}, L"Время запуска 24:00:00 должно быть в диапазоне от 00:00:00 до 23:59:59"},
        {{23, 60, 0}, L"Время запуска 23:60:00 должно быть в диапазоне от 00:00:00 до 23:59:59"},
        {{23, 59, 60}, L"Время запуска 23:59:60 должно быть в диапазоне от 00:00:00 до 23:59:59"},
        {{255, 255, 255}, L"Время запуска 255:255:255 должно быть в диапазоне от 00:00:00 до 23:59:59"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        cmd().set_start(c.start);
        for (bool const enabled : {true, false}) {
            cmd().set_enabled(enabled);
            expect({{ERR, command::CAUSE_START, c.text}});
        }
    }
}

TEST_F(command_validation, the_next_command_and_the_cause_channel)
{
    cmd().set_next_cmd(5);
    cmd().set_cause_type(cmd_cause_type_definition::chanoff);
    cmd().set_cs_chan(AI01_02);
    // An expected record gives the kind, the number of the field at fault and the text. An
    // inactive channel only warns, whereas one that does not exist, as with the table below, is an
    // error.
    expect({{WARN, 2, L"Значение поля \"Следующая команда\" создает бесконечный цикл"},
            {WARN, 3, L"AI01.02 неактивен"}});

    cmd().set_cs_chan(TBL2);
    // A next command of 0 means none, so the warning about an endless loop goes away.
    cmd().set_next_cmd(0);
    expect({{ERR, 3, L"TBL2 не существует"}});
    // Only a channel cause looks at the channel.
    cmd().set_cause_type(cmd_cause_type_definition::poweron);
    expect({});
}

TEST_F(command_validation, input_actions)
{
    struct row
    {
        char const* what;
        // The setup is a function because it works on the fixture's current action: it has to run
        // after the loop has cleared that action, not while the table is built.
        std::function<void()> setup;
        std::vector<expected_record> expected;
    };
    std::vector<row> const rows{
        {"setval needs a hand-input channel", [&] { input(inp::setval, FORMULA); },
         {{ERR, 4,
           L"Действие 1: Для действия \"Установить значение\" в поле \"Канал\" должен быть задан расчетный каналы "
           L"типа \"Ручной ввод\""}}},
        {"a value outside the channel's range", [&] {
             input(inp::setval, HAND);
             // The channel itself is right, so the warning names the value, field 5, and not the
             // channel, field 4.
             act().ev_value = 60.0f;
         },
         {{WARN, 5,
           L"Действие 1: Устанавливаемое число выходит за пределы области значений канала, должно быть в "
           L"диапазоне [0 .. 50]"}}},
        {"set points of a discrete input", [&] { input(inp::limon, DI06_01); },
         {{WARN, 4, L"Действие 1: Для действия \"Включить уставку\" необходим канал с доступными уставками"}}},
        {"set points of an external channel without its own", [&] { input(inp::limoff, EXT_OWN); },
         {{WARN, 4, L"Действие 1: Для действия \"Отключить уставку\" необходим канал с доступными уставками"}}},
        {"an external channel with its own set points", [&] { input(inp::limoff, EXT_LIM); }, {}},
        {"a discrete channel gives the value", [&] {
             input(inp::limval, AI01_01);
             act().value_source = source::chan;
             // The channel exists and is active; being discrete is what makes it an error. The
             // inactive one in the next row gives only a warning.
             act().value_chan = DI06_01;
         },
         {{ERR, 6, L"Действие 1: В поле \"Устанавливаемое значение\" задан дискретный канал"}}},
        {"an inactive channel gives the value", [&] {
             input(inp::limval, AI01_01);
             act().value_source = source::chan;
             act().value_chan = AI01_02;
         },
         {{WARN, 6, L"AI01.02 неактивен"}}},
        {"a constant for a channel that is none", [&] { input(inp::limval, TBL2); },
         {{ERR, 4, L"TBL2 не существует"}, {ERR, 4, L"Действие 1: В поле \"Канал\" задан неизвестный канал"}}},
        {"an inactive channel", [&] { input(inp::outson, AI01_02); }, {{WARN, 4, L"AI01.02 неактивен"}}},
        {"a constant outside an external channel's range", [&] {
             input(inp::limval, EXT_LIM);
             // The fixture sets no scale for this channel, so the range of 0 to 100 in the text is
             // its default, and 101 is just above it.
             act().ev_value = 101.0f;
         },
         {{WARN, 5,
           L"Действие 1: Устанавливаемое число выходит за пределы области значений канала, должно быть в "
           L"диапазоне [0 .. 100]"}}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        // Without this a row would inherit the value source and the channels of the row before.
        act() = command::action();
        r.setup();
        expect(r.expected);
    }
}

TEST_F(command_validation, output_screen_and_cycle_actions)
{
    struct row
    {
        char const* what;
        event::value_type type;
        std::int32_t detail;
        unsigned num;
        std::vector<expected_record> expected;
    };
    // Numbers in actions count from zero and those in the texts from one: 23 is the last trend and
    // 24 is past the end, 7 is the last regulator, and stage 40 is reported as 41.
    std::vector<row> const rows{
        {"no active output", event::output, 0, 5, {{WARN, 14, L"Действие 1: В поле \"Канал\" не задано значение"}}},
        {"the last trend", event::screen, scr::totrend, 23, {}},
        {"past the trends", event::screen, scr::totrend, 24,
         {{WARN, 11, L"Действие 1: В поле \"Номер экрана\" не задано значение"}}},
        {"no bar-graph group", event::screen, scr::tobar, 0,
         {{WARN, 11, L"Действие 1: В поле \"Номер экрана\" не задано значение"}}},
        {"the last regulator", event::screen, scr::toregs, 7, {}},
        {"no scheme", event::screen, scr::tomnemo, 0,
         {{WARN, 11, L"Действие 1: В поле \"Номер экрана\" не задано значение"}}},
        {"an active stage", event::cycle, 0, 1, {}},
        {"an inactive stage", event::cycle, 0, 0, {{WARN, 13, L"Действие 1: Стадия 1 неактивна"}}},
        {"no such stage", event::cycle, 0, 40, {{ERR, 13, L"Действие 1: Стадия 41 не существует"}}},
    };
    // The rows have to run before the scheme and the output are added below, because two of them
    // expect that the device has none yet.
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        act() = command::action();
        act().event_type = r.type;
        // The detail is stored as a screen type for every row, but it matters only to the screen
        // actions; the others pass 0.
        act().scr_type = command::scr_type_type(r.detail);
        act().ev_num = r.num;
        expect(r.expected);
    }

    // The schemes in use are the screens of that kind.
    dev.mschs().resize(1);
    act() = command::action();
    act().event_type = event::screen;
    act().scr_type = scr::tomnemo;
    act().ev_num = 0;
    expect({});

    // Any enabled output will do; the output acted on is not looked at.
    dev.outs()[19][7].set_enabled(true);
    act() = command::action();
    act().event_type = event::output;
    act().ev_num = 0;
    expect({});
}

TEST_F(command_validation, regulator_actions)
{
    struct row
    {
        char const* what;
        std::function<void()> setup;
        std::vector<expected_record> expected;
    };
    // The value source is left at its default, the constant, so the value given here is what gets
    // checked.
    auto set_coeff = [&](unsigned reg, coeff::value_type c, float value) {
        regulator_action(cont::set_coeff, reg);
        act().reg_coeff = c;
        act().ev_value = value;
    };
    // Ti must be a multiple of 0.1, and since 0.3f has no exact binary form, that check needs some
    // tolerance, while 0.15, one and a half tenths, is refused. The row for Ko at -9999 shows that
    // the lower limit is included.
    std::vector<row> const rows{
        {"no such regulator", [&] { regulator_action(cont::set_coeff, 8); },
         {{ERR, 7, L"Действие 1: Регулятор 9 не существует"}}},
        {"an inactive regulator", [&] { regulator_action(cont::set_mode, 1); },
         {{WARN, 7, L"Действие 1: Регулятор 2 неактивен"}}},
        {"no outer loop", [&] {
             // A Ko of zero has a warning of its own, as a later row shows. Only the error about
             // the loop is expected here, so a missing outer loop ends the checks of this action.
             set_coeff(0, coeff::ko_, 0.0f);
             act().reg_loop = cmd_cont_loop_definition::ext;
         },
         {{ERR, 0, L"Действие 1: Регулятор не имеет внешний контур"}}},
        {"the outer loop of a cascade", [&] {
             // Regulator 2 is a cascade, so the same choice of the outer loop is accepted.
             regulator_action(cont::set_group, 2);
             act().reg_loop = cmd_cont_loop_definition::ext;
         },
         {}},
        {"Ko of zero", [&] { set_coeff(0, coeff::ko_, 0.0f); },
         {{WARN, 8, L"Действие 1: Значение коэффициента Ко должно быть не равно нулю"}}},
        {"Ko may be negative", [&] { set_coeff(0, coeff::ko_, -9999.0f); }, {}},
        {"Ko out of range", [&] { set_coeff(0, coeff::ko_, 10000.0f); },
         {{WARN, 8, L"Действие 1: Значение коэффициента Ко должно быть в диапазоне [-9999 .. 9999]"}}},
        {"Ti in tenths", [&] { set_coeff(0, coeff::ti_, 0.3f); }, {}},
        {"Ti not in tenths", [&] { set_coeff(0, coeff::ti_, 0.15f); },
         {{WARN, 8, L"Действие 1: Значение коэффициента Ти должно быть кратно 0,1"}}},
        {"Ti out of range", [&] { set_coeff(0, coeff::ti_, 0.0f); },
         {{WARN, 8, L"Действие 1: Значение коэффициента Ти должно быть в диапазоне [0.1 .. 999.9]"}}},
        {"D1 may not be negative", [&] { set_coeff(0, coeff::d1_, -1.0f); },
         {{WARN, 8, L"Действие 1: Значение коэффициента D1 должно быть в диапазоне [0 .. 9999]"}}},
        {"manual mode is never banned", [&] {
             regulator_action(cont::ban_mode, 0);
             act().reg_mode = mode::mode_r;
         },
         {{WARN, 10, L"Действие 1: Режим Р не будет запрещен"}}},
        {"a single loop has no К/П", [&] {
             regulator_action(cont::ban_mode, 0);
             // Regulator 0 is a single loop and lacks this mode; the next row bans the same mode
             // on the cascade, where it exists, and expects nothing.
             act().reg_mode = mode::mode_k_p;
         },
         {{WARN, 10, L"Действие 1: В простом контуре отсутствует режим работы К/П"}}},
        {"a cascade has К/П", [&] {
             regulator_action(cont::ban_mode, 2);
             act().reg_mode = mode::mode_k_p;
         },
         {}},
        {"the program setter", [&] {
             regulator_action(cont::set_ptask, 0);
             // The program's channel has a field number of its own, 9, and like other channels it
             // only warns when inactive.
             act().reg_prog_chan = AI01_02;
         },
         {{WARN, 9, L"Действие 1: AI01.02 неактивен"}}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        act() = command::action();
        r.setup();
        expect(r.expected);
    }
}

TEST_F(command_validation, all_five_actions_count_in_order_whatever_the_count)
{
    cmd().acts()[1].event_type = event::cycle;
    cmd().acts()[1].ev_num = 50;
    cmd().acts()[4].event_type = event::reg;
    cmd().acts()[4].ev_num = 1;
    // Both broken actions now lie beyond the count and are still reported, in the order of their
    // slots. This differs from the comparison of commands, which ignores actions beyond the count.
    cmd().acts().resize(1);
    expect({{ERR, 13, L"Действие 2: Стадия 51 не существует"}, {WARN, 7, L"Действие 5: Регулятор 2 неактивен"}});
}

} // namespace
