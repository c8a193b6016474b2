// A device with interface groups and panel users filled in: validated, through a configuration file
// and back, its exchange order, the group counts of the general block, and written, read and verified
// against the controller simulator.

#include "orven47/model/orven47.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using op = memory_protocol::op;
using level = attribute_type_definition::value_type;

constexpr std::uint32_t GENERAL = 0x18;
constexpr std::uint32_t EXT_CHANNELS = 0x610E0;
constexpr std::uint32_t TRENDS = 0x644E0;
constexpr std::uint32_t TREND_IFACES = 0x6CBF8;
constexpr std::uint32_t BAR_IFACES = 0x6D288;
constexpr std::uint32_t ANALOG_IFACES = 0x6D6A8;
// Four records of 900 bytes, 3600 in all, end exactly at UP_PARAMS.
constexpr std::uint32_t STATE_IFACES = 0x6DDE8;
constexpr std::uint32_t UP_PARAMS = 0x6EBF8;
constexpr std::uint32_t REGULATORS = 0xBF378;
constexpr std::uint32_t TABLES = 0xBF898;
constexpr std::uint32_t RIGHTS = 0xC7220;

// Fills groups and users so that validation finds nothing at all: every group in use needs an
// entry, and the channel and the trend they name have to be enabled.
void fill(orven47& dev)
{
    dev.ext_devs()[0].set_enabled(true);
    extern_chan& level_chan = dev.exts()[0];
    level_chan.set_enabled(true);
    level_chan.set_sc(scale(0.0f, 6.0f));
    unsigned const level_ref = channel::FIRST_EXT + 1; // stored plus one
    dev.trends()[0].set_enabled(true);
    dev.trends()[0].set_chan(channel::FIRST_EXT);
    dev.trends()[0].set_sc(scale(0.0f, 6.0f));

    iface_groups& groups = dev.ifaces();
    // The kinds get 2, 3, 1 and 4 groups. The counts all differ, so two count bytes written in
    // each other's place cannot go unnoticed.
    groups.trends().resize(2);
    groups.trends()[0].set_pos(L"Котёл");
    // Pens hold the trend number counted from one, with 0 for no trend, so 1 is the trend enabled
    // above.
    groups.trends()[0][0] = 1;
    // The record keeps the scale in steps of ten below 100, so 50 survives the exchange where 75
    // would come back as 80.
    groups.trends()[0].set_scale(50);
    groups.trends()[1][1] = 1;
    groups.bars().resize(3);
    for (unsigned i = 0; i < 3; ++i)
        groups.bars()[i][0] = level_ref;
    groups.bars()[2].set_orientation(bar_orientation_definition::vert8);
    groups.analogs().resize(1);
    // Cells run down columns of eight, which makes index 9 the second cell of the second column.
    groups.analogs()[0][9] = level_ref;
    groups.states().resize(4);
    for (unsigned i = 0; i < 4; ++i) {
        // Each group sets its element on another page, group 1 on page 1 up to group 4 on page 4,
        // so all four page offsets of the record are covered.
        groups.states()[i][state_group::item_index(i, 2, 3)] = level_ref;
        groups.states()[i].set_tpos(0, L"Стр. 1");
    }

    rig_list& rigs = dev.rigs();
    rigs.enabled = true;
    rigs.auto_logon_user = 2;
    rigs.logoff = channel(447);
    for (unsigned i : {0, 1}) {
        rig& user = rigs.rig[i];
        user.enabled = true;
        // Clears the default password first, so the bytes after the two set below are zero.
        user.pass = {};
        user.pass[0] = static_cast<unsigned char>('a' + i);
        // A byte above 127 checks that the password survives the file and the exchange as raw
        // bytes.
        user.pass[1] = 0xE9;
        // 300 and 301 do not fit in one byte, so a timeout cut to its low byte would show.
        user.timeout = 300 + i;
    }
    rigs.rig[0].set_name(L"Мастер");
    rigs.rig[0].trends[1] = level::edit;
    rigs.rig[0].nimo[2] = level::view;
    rigs.rig[1].logon = channel(445);
    rigs.rig[1].regs = level::full;
}

TEST(device_panel, a_filled_device_validates_and_goes_through_a_file_and_back)
{
    orven47 dev;
    fill(dev);
    validator v(dev);
    dev.validate(v);
    // Reports each record as a failure of its own, warnings too, converted to UTF-8 because gtest
    // messages are narrow strings.
    for (validator::record const& r : v)
        ADD_FAILURE() << QString::fromStdWString(r.descr()).toStdString();

    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::vector<std::wstring> const keys = child_names(root);
    // Position of a key among the children of the root; a missing key gives the number of
    // children.
    auto const at = [&](wchar_t const* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_EQ(at(L"ifaces"), at(L"trends") + 1);
    EXPECT_EQ(at(L"rig_list"), at(L"up_params") + 1);

    orven47 loaded;
    loaded.load(through_xml(root));
    EXPECT_EQ(loaded.ifaces(), dev.ifaces());
    EXPECT_EQ(loaded.rigs(), dev.rigs());
    // Compared on its own, so the check of the password does not depend on what the comparison of
    // the user lists covers.
    EXPECT_EQ(loaded.rigs().rig[1].pass, dev.rigs().rig[1].pass);

    // A copy holds its own groups and users.
    orven47 copy(dev);
    copy.ifaces().bars().resize(0);
    copy.rigs().rig[0].pass[0] = 'z';
    EXPECT_EQ(dev.ifaces().bars().size(), 3u);
    EXPECT_EQ(dev.rigs().rig[0].pass[0], 'a');

    // An enabled user left with the default password is a warning, not an error.
    dev.rigs().rig[2].enabled = true;
    validator w(dev);
    dev.validate(w);
    // Stops the test here unless there is exactly one record, since w[0] is read next.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].type(), validator::record::warning);
    EXPECT_EQ(w.errors(), 0u);
}

// The block operations of the groups and users, with their neighbours in the memory map as landmarks.
std::vector<memory_protocol::entry> panel_blocks(memory_protocol const& p)
{
    // Blocks are matched by their exact start, so of trends or tables sent record by record only
    // the first record appears. 0x20 to 0x23 are the count bytes of the four kinds.
    std::set<std::uint32_t> const shown{EXT_CHANNELS, TRENDS,        0x20,         TREND_IFACES, 0x21,
                                        BAR_IFACES,   0x22,          ANALOG_IFACES, 0x23,        STATE_IFACES,
                                        TABLES,       UP_PARAMS,     RIGHTS,        REGULATORS};
    std::vector<memory_protocol::entry> found;
    for (auto const& e : p.blocks())
        if (shown.count(e.address))
            found.push_back({e.kind, e.address, 0});
    return found;
}

// Expected entries with the length 0 that panel_blocks gives its own, so only direction, address
// and order are compared.
std::vector<memory_protocol::entry> sequence(op kind, std::vector<std::uint32_t> const& addresses)
{
    std::vector<memory_protocol::entry> all;
    for (std::uint32_t a : addresses)
        all.push_back({kind, a, 0});
    return all;
}

TEST(device_panel, the_exchange_order_and_the_counts_of_the_general_block)
{
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    p.set_dev(&dev);

    // The general block carries the group counts the groups write again after it.
    bytes block(56, 0);
    dev.gen().pack(record(block), dev);
    // Bytes 8 to 11 of the block hold the counts of trend, bar-graph, alarm and state groups. With
    // the block at 0x18 they land on 0x20 to 0x23, the addresses the groups write themselves, so
    // both writers have to agree.
    EXPECT_EQ(bytes(block.begin() + 7, block.begin() + 12), (bytes{0, 2, 3, 1, 4}));

    dev.write(p);
    // Each kind sends its count byte just before its records.
    std::vector<std::uint32_t> const groups{0x20, TREND_IFACES,  0x21, BAR_IFACES,
                                            0x22, ANALOG_IFACES, 0x23, STATE_IFACES};
    std::vector<std::uint32_t> order{EXT_CHANNELS, TRENDS};
    order.insert(order.end(), groups.begin(), groups.end());
    order.insert(order.end(), {TABLES, UP_PARAMS, RIGHTS, REGULATORS});
    EXPECT_EQ(panel_blocks(p), sequence(op::write, order));
    EXPECT_EQ(bytes(p.memory.begin() + 0x1F, p.memory.begin() + 0x24), (bytes{0, 2, 3, 1, 4}));

    p.clear_log();
    orven47 back;
    back.read(p);
    // Reading differs from writing in one place: the external channels are fetched again after the
    // groups, before the tables.
    order = {EXT_CHANNELS, TRENDS};
    order.insert(order.end(), groups.begin(), groups.end());
    order.insert(order.end(), {EXT_CHANNELS, TABLES, UP_PARAMS, RIGHTS, REGULATORS});
    EXPECT_EQ(panel_blocks(p), sequence(op::read, order));
    EXPECT_EQ(back.ifaces(), dev.ifaces());
    EXPECT_EQ(back.rigs(), dev.rigs());

    p.clear_log();
    dev.verify(p);
    order = {EXT_CHANNELS, TRENDS};
    order.insert(order.end(), groups.begin(), groups.end());
    order.insert(order.end(), {TABLES, UP_PARAMS, RIGHTS, REGULATORS});
    EXPECT_EQ(panel_blocks(p), sequence(op::read, order));
}

using device_panel_sim = sim_fixture;

TEST_F(device_panel_sim, write_read_and_verify_a_filled_device)
{
    orven47 dev;
    fill(dev);
    orven47 back = write_and_read_back(dev);
    EXPECT_EQ(back.ifaces(), dev.ifaces());
    EXPECT_EQ(back.rigs(), dev.rigs());
    EXPECT_EQ(back.rigs().rig[0].caption, L"Мастер");
    // The zero after the two set bytes shows that nothing of the default password is left.
    EXPECT_EQ(bytes(back.rigs().rig[1].pass.begin(), back.rigs().rig[1].pass.begin() + 3), (bytes{'b', 0xE9, 0}));
    EXPECT_EQ(sim.memory(GENERAL + 8, 4), (bytes{2, 3, 1, 4}));

    // A controller whose groups or users differ ends the verification there.
    auto p = protocol::make(dev, nullptr);
    // Past the first 4 bytes and the 128 of user 1 this is byte 113 of user 2. Verification
    // reaches the users after the groups, and bar graphs before states, so each difference planted
    // below is met before the earlier ones.
    sim.set_memory(RIGHTS + 4 + 128 + 113, bytes{1});
    EXPECT_EQ(verify_failure(dev, *p).text, L"Пользователь 2 не совпадает");
    // Offset 20 of a state record is where the title of its first page begins.
    sim.set_memory(STATE_IFACES + 3 * 900 + 20, bytes{'X'});
    EXPECT_EQ(verify_failure(dev, *p).text, L"Гр. состояний 4 не совпадает");
    // Byte 19 of the second 44-byte record holds the orientation; 2 is the horizontal layout of
    // 12, while the device has left this group at its default.
    sim.set_memory(BAR_IFACES + 44 + 19, bytes{2});
    verify_failure const bars(dev, *p);
    EXPECT_EQ(bars.text, L"Группа барграфов 2 не совпадает");
    EXPECT_EQ(bars.unit_name, L"Группы барграфов");
}

} // namespace
