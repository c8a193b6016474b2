// A device with commands and cyclogram stages filled in: validated, through a configuration file and
// back, its exchange order, written, read and verified against the controller simulator, and what
// refers to commands and stages through a channel.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/orven47.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"
#include "common/validator.hpp"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using op = memory_protocol::op;
using event = cmd_event_type_definition;
using cycl = cmd_detail_cycl_definition;

// The 40 stage records take 227 bytes each, 9080 in all, so this block ends at 0x67158, just where
// the commands begin.
constexpr std::uint32_t STAGES = 0x64DE0;
// 200 command records of 116 bytes make the 23200 bytes expected below.
constexpr std::uint32_t COMMANDS = 0x67158;
constexpr std::uint32_t RIGHTS = 0xC7220;
constexpr std::uint32_t REGULATORS = 0xBF378;
constexpr std::uint32_t STATISTICS = 0xBF778;
constexpr std::uint32_t TABLES = 0xBF898;

// Stage 1 runs two timed points and hands over to stage 2; command 1 starts stage 1 at 06:00 on
// weekdays, command 2 stops it and starts stage 2, which stops itself at its end through command 3.
void fill(orven47& dev)
{
    // Regulator 1 and its input are enabled because the third action of command 2 refers to a
    // regulator; the device has to validate without a single finding.
    dev.regs()[0].set_enabled(true);
    dev.regs()[0].set_out(321);
    dev.regs()[0].set_chan(1);
    analog_input var = dynamic_cast<analog_input const&>(dev.inps()[0][0]);
    var.set_enabled(true);
    // The input is edited as a copy and handed back through a unique_ptr, so the device owns the
    // new object and var can go out of scope.
    channel(0).set_inp(dev, std::make_unique<analog_input>(var));

    cyclogram& stages = dev.cycle();
    stage& first = stages[0];
    first.set_enabled(true);
    first.set_pos(L"Нагрев");
    first.set_comment(L"до 80 °C");
    first.set_duration({0, 30, 0});
    first.set_step_count(2);
    // Stage and command numbers in a stage count from 1: next 2 is stages[1], and command_num 2 is
    // cmds[1]. The ev_num of an action counts from 0, so the same stage 2 is ev_num 1 further
    // down.
    first.set_next(2);
    first.resize(2);
    // The point count is set apart from the size of the list; keep the two equal when adding
    // points.
    first.set_point_cnt(2);
    first[0].time = {0, 1, 0};
    first[0].command_num = 2;
    first[1].type = event_point_type_definition::finish;
    first[1].command_num = 2;
    stage& second = stages[1];
    second.set_enabled(true);
    second.set_infinite(true);
    second.set_pos(L"Выдержка");
    second.resize(1);
    second.set_point_cnt(1);
    second[0].type = event_point_type_definition::finish;
    second[0].command_num = 3;

    commands& cmds = dev.cmds();
    command& start = cmds[0];
    start.set_enabled(true);
    start.set_pos(L"Пуск");
    start.set_timed(true);
    start.set_start({6, 0, 0});
    // One bit for a day: 0x1F sets the lowest five.
    start.set_days(0x1F);
    start.acts().resize(1);
    start.acts()[0].event_type = event::cycle;
    start.acts()[0].ev_num = 0;
    command& next = cmds[1];
    next.set_enabled(true);
    next.set_delay(1.5f);
    next.acts().resize(3);
    next.acts()[0].event_type = event::cycle;
    // ev_num stays at its initial value here, which makes this action stop stage 1; the next one
    // starts stage 2 through ev_num 1.
    next.acts()[0].cycl_type = cycl::stop_stage;
    next.acts()[1].event_type = event::cycle;
    next.acts()[1].ev_num = 1;
    next.acts()[2].event_type = event::reg;
    next.acts()[2].reg_type = cmd_detail_cont_definition::set_task;
    next.acts()[2].ev_value = 42.5f;
    command& stop = cmds[2];
    stop.set_enabled(true);
    stop.acts().resize(1);
    stop.acts()[0].event_type = event::cycle;
    stop.acts()[0].cycl_type = cycl::stop_stage;
    stop.acts()[0].ev_num = 1;
}

TEST(device_commands, a_filled_device_validates_and_goes_through_a_file_and_back)
{
    orven47 dev;
    fill(dev);
    validator v(dev);
    dev.validate(v);
    // Each finding becomes a failure of its own that does not end the test, so one run lists them
    // all.
    for (validator::record const& r : v)
        ADD_FAILURE() << QString::fromStdWString(r.descr()).toStdString();

    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::vector<std::wstring> const keys = child_names(root);
    // Position of a key among the children. A key that is not found gives keys.size(), so without
    // a commands node the check for cycle fails: no position can be keys.size() + 1.
    auto const at = [&](wchar_t const* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_LT(at(L"ifaces"), at(L"commands"));
    EXPECT_EQ(at(L"cycle"), at(L"commands") + 1);
    EXPECT_EQ(at(L"regulators"), at(L"cycle") + 1);

    orven47 loaded;
    loaded.load(through_xml(root));
    EXPECT_TRUE(loaded.cmds() == dev.cmds());
    EXPECT_TRUE(loaded.cycle() == dev.cycle());
    // Cyrillic letters and the degree sign lie outside ASCII, so this also shows that the text
    // encoding survives the file.
    EXPECT_EQ(loaded.cycle()[0].comment(), L"до 80 °C");
    EXPECT_EQ(loaded.cmds()[1].delay(), 1.5f);

    // A copy holds its own commands and stages.
    orven47 copy(dev);
    // Had the copy shared its lists with dev, these two edits would show in dev as well. The
    // numbers checked after them must follow the places in the copied lists.
    copy.cmds()[0].set_enabled(false);
    copy.cycle()[0].set_enabled(false);
    EXPECT_TRUE(dev.cmds()[0].is_enabled());
    EXPECT_TRUE(dev.cycle()[0].is_enabled());
    EXPECT_EQ(copy.cmds()[7].num(), 7u);
    EXPECT_EQ(copy.cycle()[7].num(), 7u);

    // Both lists find their findings in the device's order, commands first.
    dev.cmds()[2].acts()[0].ev_num = 45;
    // Two references point at stage 2: the second action of command 2 and the next stage of stage
    // 1. With the action of command 3 now naming stage 46, ev_num 45 plus one, that makes three
    // findings.
    dev.cycle()[1].set_enabled(false);
    validator w(dev);
    dev.validate(w);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].descr(), L"Действие 2: Стадия 2 неактивна");
    EXPECT_EQ(w[1].descr(), L"Действие 1: Стадия 46 не существует");
    EXPECT_EQ(w[2].descr(), L"Переход на следующую стадию: Стадия 2 неактивна");
    // The source is the stage that holds the reference, not the disabled stage it refers to.
    EXPECT_EQ(w[2].source(), &dev.cycle()[0]);
}

// A time text left empty in a file is a time whose every part is missing: 00:00:00, and the whole
// configuration loads.
TEST(device_commands, empty_time_texts_in_a_file_read_as_midnight)
{
    orven47 dev;
    fill(dev);
    calc_input& program = dev.calcs()[19][7];
    program.set_enabled(true);
    program.set_type(calc_type_definition::task);
    calc_task t;
    t.resize(2);
    // The calculation's programme has times of its own, saved under the same key as those of the
    // stage points, so the pattern below empties them too.
    t[1] = {{2, 30, 0}, 75.0f};
    program.set_task(t);

    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::string text = xml_of(root);
    // Emptied in both forms a file may hold: an element with no text and an empty element.
    std::regex const times("<(start|duration|time)>[0-9]+:[0-9]+:[0-9]+</(start|duration|time)>");
    // $1 and $2 put back the opening and closing names, so only the digits go. The durations then
    // become empty elements, while start and time keep the form of a pair.
    std::string const emptied = std::regex_replace(text, times, "<$1></$2>");
    // Makes sure the pattern matched something; the two searches below then look for the stage's
    // duration and the command's start time by their old text.
    ASSERT_NE(emptied, text);
    text = std::regex_replace(emptied, std::regex("<duration></duration>"), "<duration/>");
    ASSERT_EQ(text.find("00:30:00"), std::string::npos);
    ASSERT_EQ(text.find("06:00:00"), std::string::npos);

    std::istringstream in(text);
    s11n::storage back;
    s11n::xml::read(in, back);
    orven47 loaded;
    try {
        loaded.load(back);
    } catch (std::exception const& e) {
        // Ends the test with the reason, so the checks below never look at a half-loaded device.
        FAIL() << e.what();
    }
    timestamp::time const midnight{0, 0, 0};
    EXPECT_EQ(loaded.cmds()[0].start(), midnight);
    // Values next to an emptied time must still load: the days here, then the command number of
    // the point and the value of the programme step.
    EXPECT_EQ(loaded.cmds()[0].days(), dev.cmds()[0].days());
    EXPECT_EQ(loaded.cycle()[0].duration(), midnight);
    EXPECT_EQ(loaded.cycle()[0][0].time, midnight);
    EXPECT_EQ(loaded.cycle()[0][0].command_num, 2u);
    EXPECT_EQ(loaded.calcs()[19][7].task()[1].time, midnight);
    EXPECT_EQ(loaded.calcs()[19][7].task()[1].value, 75.0f);
}

// The block operations of the commands and stages, with their neighbours in the memory map as landmarks.
std::vector<memory_protocol::entry> logic_blocks(memory_protocol const& p)
{
    // Only entries at these six addresses are kept. Their sizes are filled in from the same
    // constants as in sequence(), so comparing the two results checks kind, address and order.
    std::set<std::uint32_t> const shown{TABLES, COMMANDS, STATISTICS, RIGHTS, STAGES, REGULATORS};
    std::vector<memory_protocol::entry> found;
    for (auto const& e : p.blocks())
        if (shown.count(e.address))
            found.push_back({e.kind, e.address, e.address == COMMANDS ? 23200u : e.address == STAGES ? 9080u : 0u});
    return found;
}

std::vector<memory_protocol::entry> sequence(op kind)
{
    std::vector<memory_protocol::entry> all;
    // The order of the exchange, which is not that of the addresses: the stages lie below the
    // commands in memory but go after them, and the regulators come last.
    for (std::uint32_t a : {TABLES, COMMANDS, STATISTICS, RIGHTS, STAGES, REGULATORS})
        all.push_back({kind, a, a == COMMANDS ? 23200u : a == STAGES ? 9080u : 0u});
    return all;
}

// Writes, reads and verifies against one in-memory controller. The log is cleared between the
// steps, so each comparison sees one exchange only.
TEST(device_commands, the_exchange_order)
{
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    p.set_dev(&dev);

    dev.write(p);
    EXPECT_EQ(logic_blocks(p), sequence(op::write));
    // Byte 100 of the second command's record is its delay: 1.5 s is stored as 15.
    EXPECT_EQ(p.memory[COMMANDS + 116 + 100], 15);

    p.clear_log();
    orven47 back;
    back.read(p);
    EXPECT_EQ(logic_blocks(p), sequence(op::read));
    // The record keeps all five actions, and the delay in tenths.
    EXPECT_EQ(back.cmds()[1].acts().size(), 5u);
    // Cut back to the three actions fill() gave the command, so that the comparison sees lists of
    // equal length.
    back.cmds()[1].acts().resize(3);
    EXPECT_EQ(back.cmds()[1], dev.cmds()[1]);
    EXPECT_EQ(back.cmds()[1].delay(), 1.5f);
    EXPECT_TRUE(back.cycle() == dev.cycle());

    p.clear_log();
    dev.verify(p);
    // Verification only reads, and in the same order as a plain read.
    EXPECT_EQ(logic_blocks(p), sequence(op::read));
}

using device_commands_sim = sim_fixture;

TEST_F(device_commands_sim, write_read_and_verify_a_filled_device)
{
    orven47 dev;
    fill(dev);
    orven47 back = write_and_read_back(dev);
    EXPECT_EQ(back.cmds()[0].start(), (timestamp::time{6, 0, 0}));
    EXPECT_EQ(back.cmds()[0].days(), 0x1F);
    EXPECT_EQ(back.cmds()[1].acts()[2].ev_value, 42.5f);
    EXPECT_TRUE(back.cycle() == dev.cycle());
    EXPECT_EQ(back.cmds()[0].pos(), L"Пуск");
    EXPECT_EQ(back.cycle()[1].pos(), L"Выдержка");

    // A controller whose commands or stages differ ends the verification there.
    auto p = protocol::make(dev, nullptr);
    // Changes one byte in the record of the second stage, which starts 227 bytes into the block.
    sim.set_memory(STAGES + 227 + 19, bytes{4});
    verify_failure const stages(dev, *p);
    EXPECT_EQ(stages.text, L"Стадия 2 не совпадает");
    EXPECT_EQ(stages.unit_name, L"Циклограмма");
    // Byte 6 of the second action of command 2: the actions start at byte 20 of the record and
    // take 16 bytes each, so five of them end at the delay in byte 100. The stage byte is still
    // changed, but the commands are verified first and so are the ones reported.
    sim.set_memory(COMMANDS + 116 + 20 + 16 + 6, bytes{2});
    verify_failure const cmds(dev, *p);
    EXPECT_EQ(cmds.text, L"Команда с002 не совпадает");
    EXPECT_EQ(cmds.unit_name, L"Команды");
}

TEST(device_commands, channels_resolve_commands_and_stages)
{
    orven47 dev;
    // Only the last command is enabled. The first stage gets a text but stays disabled, so the
    // checks below have one of each.
    dev.cmds()[199].set_enabled(true);
    dev.cmds()[199].set_pos(L"Стоп");
    dev.cycle()[0].set_pos(L"Нагрев");

    channel const last_cmd = channel::as_command(199);
    channel const first_stage = channel::as_stage(0);
    EXPECT_EQ(last_cmd.comm(dev), &dev.cmds()[199]);
    EXPECT_EQ(first_stage.stg(dev), &dev.cycle()[0]);
    // One past the last command, and below it one before the first stage. Between them lie the 240
    // numbers from 1134 to 1373, just enough for 40 stages and 200 commands.
    EXPECT_EQ(channel(1373 + 1).comm(dev), nullptr);
    EXPECT_EQ(channel(1133).stg(dev), nullptr);
    // A channel resolves only as its own kind; asked for the other it gives a null pointer, which
    // callers must expect.
    EXPECT_EQ(last_cmd.stg(dev), nullptr);
    EXPECT_EQ(first_stage.comm(dev), nullptr);

    EXPECT_TRUE(last_cmd.is_enabled(dev));
    EXPECT_FALSE(first_stage.is_enabled(dev));
    EXPECT_TRUE(last_cmd.is_exists(dev));
    EXPECT_EQ(last_cmd.caption(dev), L"Стоп");
    EXPECT_EQ(first_stage.caption(dev), L"Нагрев");
    // The name is built from the number counted from 1, while the caption above is the text set
    // with set_pos.
    EXPECT_EQ(last_cmd.name(dev), L"Команда с200");
    EXPECT_EQ(first_stage.name(dev), L"Стадия 1");

    // The references of schemes and groups: a disabled stage or command is a warning.
    validator v(dev);
    // Stands in as the unit that holds the references; the numbers 3, 4 and 5 are the causes a
    // finding would carry.
    regulator owner;
    EXPECT_FALSE(check_stage_ref(v, first_stage, owner, L"Стадия", 3));
    EXPECT_TRUE(check_command_ref(v, last_cmd, owner, L"Команда", 4));
    EXPECT_FALSE(check_command_ref(v, channel::as_command(0), owner, L"Команда", 5));
    // The enabled command added nothing, so the second finding is the one with cause 5.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].descr(), L"Стадия Стадия 1 is disabled");
    EXPECT_EQ(v[1].cause(), 5);

    // The scheme editor offers cyclogram and command elements only when there is one in use.
    EXPECT_TRUE(has_enabled_command(dev));
    EXPECT_FALSE(has_enabled_stage(dev));
    // The last of the 40 stages, as the enabled command was the last of 200: the search has to go
    // through the whole list.
    dev.cycle()[39].set_enabled(true);
    dev.cmds()[199].set_enabled(false);
    EXPECT_TRUE(has_enabled_stage(dev));
    EXPECT_FALSE(has_enabled_command(dev));
}

} // namespace
