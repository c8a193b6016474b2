// Validation of the cyclogram's stages: length, repetitions and the next stage, the points, and the
// search for what starts and stops a stage among the commands and the schemes' cyclogram elements.

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"

#include "support/expected_records.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kind = event_point_type_definition;
using cycl = cmd_detail_cycl_definition;
constexpr validator::type_t ERR = validator::record::error;
constexpr validator::type_t WARN = validator::record::warning;

wchar_t const NO_START[] = L"Запускающее событие не задано";
wchar_t const NO_STOP[] = L"Останавливающее событие не задано";

class stage_validation : public ::testing::Test
{
protected:
    // Stage 3: ten minutes long, one time point, started and stopped by command 1.
    stage_validation()
    {
        stage& s = stg();
        s.set_enabled(true);
        s.set_duration({0, 10, 0});
        s.resize(1);
        s[0].time = {0, 5, 0};
        s[0].command_num = 1;
        command& c = dev.cmds()[0];
        c.set_enabled(true);
        c.acts().resize(2);
        cycle_action(c, 0, cycl::run_stage, 2);
        cycle_action(c, 1, cycl::stop_stage, 2);
    }

    stage& stg() { return dev.cycle()[2]; }

    static void cycle_action(command& c, unsigned k, cycl::value_type type, unsigned stage_index)
    {
        c.acts()[k].event_type = cmd_event_type_definition::cycle;
        c.acts()[k].cycl_type = type;
        c.acts()[k].ev_num = stage_index;
    }

    void expect(std::vector<expected_record> const& expected)
    {
        validator v(dev);
        stg().validate(v);
        expect_records(v, stg(), expected);
    }

    orven47 dev;
};

TEST_F(stage_validation, a_sound_stage_and_a_disabled_one_give_nothing)
{
    validator v(dev);
    dev.cycle().validate(v);
    EXPECT_EQ(v.size(), 0u);
    stg().set_step_count(500);
    stg().set_next(41);
    stg().resize(0);
    stg().set_enabled(false);
    expect({});
}

TEST_F(stage_validation, length_repetitions_and_next_stage)
{
    struct row
    {
        char const* what;
        std::function<void(stage&)> setup;
        std::vector<expected_record> expected;
    };
    std::wstring const length = L"Длительность стадии должна быть в диапазоне от 00:00:01 до 23:59:59";
    std::vector<row> const rows{
        {"99 repetitions", [](stage& s) { s.set_step_count(99); }, {}},
        {"100 repetitions", [](stage& s) { s.set_step_count(100); },
         {{ERR, 2, L"Количество повторений должно быть в диапазоне [0 .. 99]"}}},
        {"no length", [](stage& s) { s.set_duration({0, 0, 0}); },
         {{ERR, 3, length}, {ERR, 4, L"Точка 1 значение времени превышает длину стадии"}}},
        {"the longest", [](stage& s) { s.set_duration({23, 59, 59}); }, {}},
        {"a day", [](stage& s) { s.set_duration({24, 0, 0}); }, {{ERR, 3, length}}},
        {"an active next stage", [&](stage& s) {
             s.set_next(2);
             dev.cycle()[1].set_enabled(true);
         },
         {}},
        {"an inactive next stage", [](stage& s) { s.set_next(5); },
         {{ERR, 1, L"Переход на следующую стадию: Стадия 5 неактивна"}}},
        {"the last stage", [](stage& s) { s.set_next(40); },
         {{ERR, 1, L"Переход на следующую стадию: Стадия 40 неактивна"}}},
        // A next stage from a file or a controller that names none of the forty.
        {"past the last stage", [](stage& s) { s.set_next(41); },
         {{ERR, 1, L"Переход на следующую стадию: Стадия 41 не существует"}}},
        {"far past the last stage", [](stage& s) { s.set_next(255); },
         {{ERR, 1, L"Переход на следующую стадию: Стадия 255 не существует"}}},
        {"an unlimited stage", [](stage& s) {
             s.set_infinite(true);
             s.set_step_count(100);
             s.set_duration({0, 0, 0});
             s.set_next(41);
         },
         {}},
    };
    stage const initial = stg();
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        stg() = initial;
        dev.cycle()[1].set_enabled(false);
        r.setup(stg());
        expect(r.expected);
    }
}

TEST_F(stage_validation, points)
{
    stg().resize(0);
    expect({{WARN, 0, L"Не заданы точки управления"}});

    // The time of a point must lie before the end of the stage.
    stg().resize(4);
    stg()[0].time = {0, 9, 59};
    stg()[1].time = {0, 10, 0};
    stg()[1].command_num = 2;
    stg()[2].type = kind::event;
    stg()[2].out_num = 0;
    stg()[2].command_num = 3;
    stg()[3].type = kind::finish;
    expect({{ERR, 5, L"Точка 2 значение времени превышает длину стадии"},
            {WARN, 106, L"В точке 3 не задан выход"},
            {WARN, 57, L"В точке 4 не задана команда"}});

    // An unlimited stage has no end for a point to pass.
    stg().set_infinite(true);
    expect({{WARN, 106, L"В точке 3 не задан выход"}, {WARN, 57, L"В точке 4 не задана команда"}});
}

TEST_F(stage_validation, commands_that_start_and_stop_the_stage)
{
    command& c = dev.cmds()[0];
    // Started only: the stop warning alone, with its two spaces.
    c.acts().resize(1);
    expect({{WARN, 0, NO_STOP}});

    // Pausing neither starts nor stops; nor does another stage, an action past the count or a disabled
    // command.
    c.acts().resize(5);
    cycle_action(c, 0, cycl::pause_on, 2);
    cycle_action(c, 1, cycl::pause_off, 2);
    cycle_action(c, 2, cycl::run_stage, 3);
    cycle_action(c, 3, cycl::stop_stage, 1);
    c.acts().resize(4);
    cycle_action(c, 4, cycl::run_stage, 2);
    command& other = dev.cmds()[199];
    other.acts().resize(2);
    cycle_action(other, 0, cycl::run_stage, 2);
    cycle_action(other, 1, cycl::stop_stage, 2);
    expect({{WARN, 0, NO_START}, {WARN, 0, NO_STOP}});

    // Two commands may share the work; an unlimited stage needs them too.
    other.set_enabled(true);
    other.acts().resize(1);
    cycle_action(c, 0, cycl::stop_stage, 2);
    stg().set_infinite(true);
    expect({});
}

TEST_F(stage_validation, a_cyclogram_element_of_a_scheme_starts_and_stops_the_stage)
{
    dev.cmds()[0].set_enabled(false);
    msch_element cyclo(msch_element_definition::cyclo);
    cyclo.channel = channel::as_stage(2).number();
    cyclo.edit = true;
    // Not in a pop-up window, nor in a scheme out of use.
    dev.msch_faces().resize(1);
    dev.msch_faces()[0].add_element(cyclo.type) = cyclo;
    dev.mschs().resize(1);
    dev.mschs()[1].add_element(cyclo.type) = cyclo;
    expect({{WARN, 0, NO_START}, {WARN, 0, NO_STOP}});
    dev.mschs()[0].add_element(cyclo.type) = cyclo;
    expect({});
}

// A scheme holding one element of the kind on the channel, in use.
msch scheme_with(msch_element::kind_type type, int chan, bool edit)
{
    msch s;
    msch_element& e = s.add_element(msch_element_definition::value);
    e.channel = chan;
    msch_element& last = s.add_element(type);
    last.channel = chan;
    last.edit = edit;
    return s;
}

TEST(stage_scheme_control, a_usable_cyclogram_element_on_the_stage_controls_it)
{
    channel const second = channel::as_stage(1);
    EXPECT_TRUE(controls_stage(scheme_with(msch_element_definition::cyclo, 1135, true), second));
    EXPECT_FALSE(controls_stage(scheme_with(msch_element_definition::cyclo, 1135, true), channel::as_stage(0)));
    EXPECT_FALSE(controls_stage(scheme_with(msch_element_definition::cyclo, 1135, true), channel::as_stage(2)));
    EXPECT_FALSE(controls_stage(scheme_with(msch_element_definition::cyclo, 1135, false), second));
    EXPECT_FALSE(controls_stage(scheme_with(msch_element_definition::command, 1135, true), second));

    // Only the elements in use count.
    msch s = scheme_with(msch_element_definition::cyclo, 1135, true);
    s.set_element_count(1);
    EXPECT_FALSE(controls_stage(s, second));
}

} // namespace
