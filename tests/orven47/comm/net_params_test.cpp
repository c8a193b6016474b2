// The 128 network parameters: their block, their configuration keys, verification and validation.

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/comm/up_params.hpp"
#include "orven47/model/orven47.hpp"

#include "support/bus_protocol.hpp"
#include "support/memory_protocol.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// Parameter i, counted from 0, takes two bytes at BLOCK + 2 * i, so the 128 of them fill 256
// bytes.
constexpr std::uint32_t BLOCK = 0x6EDF8;

TEST(net_params, a_new_list_is_numbered_and_empty)
{
    net_params list;
    EXPECT_EQ(list.size(), 128u);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.name(), L"Сетевые параметры");
    EXPECT_EQ(list[0].name(), L"Сетевой параметр 1");
    EXPECT_EQ(list[127].name(), L"Сетевой параметр 128");

    // A copy numbers its own parameters; an assignment keeps them.
    list[3].set_value(9);
    // empty() looks at the values, not the size: the list has 128 parameters from the start and
    // counts as empty while they are all 0.
    EXPECT_FALSE(list.empty());
    net_params const copy(list);
    EXPECT_EQ(copy[3].num(), 3u);
    EXPECT_EQ(copy, list);
    net_params assigned;
    assigned = list;
    EXPECT_EQ(assigned[127].num(), 127u);
    EXPECT_EQ(assigned[3].value(), 9u);
}

class net_params_exchange : public ::testing::Test
{
protected:
    orven47 dev;
    // Built from dev.raw_mod(), so dev has to be declared before it: members are initialised in
    // order of declaration.
    memory_protocol p{dev.raw_mod()};

    void SetUp() override { p.set_dev(&dev); }
};

TEST_F(net_params_exchange, little_endian_words_in_one_block)
{
    net_params list;
    // 767 is 0x02FF, stored low byte first as FF 02.
    list[0].set_value(767);
    list[1].set_value(0x1234);
    list[127].set_value(0xFFFF);
    // The low byte of list[3]. It has to come out as 0, so the write must send unset parameters
    // too and not skip them.
    p.memory[BLOCK + 6] = 0xAA; // a parameter the list sets to 0
    list.write(p);
    ASSERT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, BLOCK, 256}}));
    bytes expected(256, 0);
    expected[0] = 0xFF;
    expected[1] = 0x02;
    expected[2] = 0x34;
    expected[3] = 0x12;
    expected[254] = 0xFF;
    expected[255] = 0xFF;
    EXPECT_EQ(bytes(p.memory.begin() + BLOCK, p.memory.begin() + BLOCK + 256), expected);

    net_params read;
    // A value that memory holds as 0, so the read must overwrite it and not leave it alone.
    read[5].set_value(7);
    read.read(p);
    EXPECT_EQ(read, list);
    EXPECT_EQ(read[5].value(), 0u);
}

TEST_F(net_params_exchange, verification_names_the_first_parameter_that_differs)
{
    net_params list;
    list[2].set_value(800);
    list.write(p);
    EXPECT_NO_THROW(list.verify(p));

    // The low byte of list[4], which the list holds as 0. A second difference follows so the test
    // can tell that the first one is reported.
    p.memory[BLOCK + 2 * 4] = 1;  // parameter 5
    p.memory[BLOCK + 2 * 9] = 1;  // parameter 10
    try {
        list.verify(p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Сетевой параметр 5 не совпадает");
        EXPECT_EQ(e.unit_name(), L"Сетевые параметры");
    }
    // Verification compares and does not load: the 1 found in memory has not reached the list.
    EXPECT_EQ(list[4].value(), 0u);
}

TEST(net_params_storage, one_child_per_parameter_in_order)
{
    net_params list;
    list[1].set_value(42);
    s11n::storage node(nullptr, L"net_params");
    list.save(node);
    // Parameters at 0 are saved too, which keeps a child's position equal to its parameter's index
    // when loading.
    ASSERT_EQ(node.size(), 128u);
    for (s11n::storage const& child : node)
        EXPECT_EQ(child.name(), L"net_param");
    auto second = std::next(node.begin());
    EXPECT_EQ(second->get_child(L"channel").value(), L"42");
    EXPECT_EQ(node.begin()->get_child(L"channel").value(), L"0");

    net_params loaded;
    loaded[1].set_value(5);
    loaded.load(node);
    EXPECT_EQ(loaded, list);
}

TEST(net_params_storage, loads_up_to_128_skipping_other_children)
{
    s11n::storage node(nullptr, L"net_params");
    // Comes first, so if it took a place, list[0] would read 999.
    node.put_child(L"other").put(L"channel", 999u);
    // Two more than fit: values 1 to 130 go in, 128 lands in the last parameter, and 129 and 130
    // are dropped.
    for (unsigned i = 0; i < 130; ++i)
        node.put_child(L"net_param").put(L"channel", i + 1);
    net_params list;
    list.load(node);
    EXPECT_EQ(list[0].value(), 1u);
    EXPECT_EQ(list[127].value(), 128u);

    // Parameters without a child keep their values; a broken child fails and changes nothing.
    s11n::storage two(nullptr, L"net_params");
    two.put_child(L"net_param").put(L"channel", 7u);
    // This child has no channel key, so list[1] keeps 2 from the load before; list[2] has no child
    // and keeps 3.
    two.put_child(L"net_param");
    list.load(two);
    EXPECT_EQ(list[0].value(), 7u);
    EXPECT_EQ(list[1].value(), 2u);
    EXPECT_EQ(list[2].value(), 3u);

    s11n::storage broken(nullptr, L"net_params");
    // This child is good and comes before the broken one. list[0] must still stay at 7, so load()
    // may not change the list until the whole node has been read.
    broken.put_child(L"net_param").put(L"channel", 9u);
    broken.put_child(L"net_param").put(L"channel", L"x", true);
    net_params const before = list;
    EXPECT_THROW(list.load(broken), s11n::storage::cast_error);
    EXPECT_EQ(list, before);
}

TEST(net_params_validation, each_set_parameter_checks_its_channel)
{
    orven47 dev;
    net_params list;
    // A parameter holds its channel's number plus one, and 0 means none; the 124 parameters left
    // at 0 give no record.
    list[0].set_value(channel::FIRST_NET + 1);     // another network parameter: present and active
    list[1].set_value(channel::FIRST_STAGE + 1);   // a cyclogram stage, inactive
    list[2].set_value(channel::END + 1);           // no channel at all
    list[3].set_value(60000);
    validator v(dev);
    list.validate(v);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].descr(), L"Стадия 1 неактивна");
    EXPECT_EQ(v[0].type(), validator::record::warning);
    EXPECT_EQ(v[0].cause(), 1);
    EXPECT_EQ(v[0].source(), &list[1]);
    // A number no channel has is named as the file and the page hold it, not as the channel's own.
    EXPECT_EQ(v[1].descr(), L"Канал с номером 1375 не существует");
    EXPECT_EQ(v[1].type(), validator::record::error);
    EXPECT_EQ(v[1].cause(), 1);
    EXPECT_EQ(v[1].source(), &list[2]);
    EXPECT_EQ(v[2].descr(), L"Канал с номером 60000 не существует");
    EXPECT_EQ(v[2].source(), &list[3]);
}

// With MODBUS on the bus the parameters are out of use and their page takes no edit: each finding
// says why and what opens the page, one record per fault.
TEST(net_params_validation, a_finding_while_the_bus_runs_modbus_says_what_opens_the_page)
{
    orven47 dev;
    set_bus_protocol(dev, protocol_type_definition::modbus);
    EXPECT_FALSE(net_params::in_use(dev));
    dev.nets()[1].set_value(channel::FIRST_STAGE + 1);
    dev.nets()[2].set_value(channel::END + 1);
    validator v(dev);
    dev.nets().validate(v);
    std::wstring const note = L". Страница «Сетевые параметры» недоступна, пока протокол нижнего уровня — MODBUS: "
                              L"сначала выберите ОРВБАС на странице «Настройки связи»";
    // The note is added to the text of each finding; a record of its own would make this three.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].descr(), L"Стадия 1 неактивна" + note);
    EXPECT_EQ(v[0].type(), validator::record::warning);
    EXPECT_EQ(v[0].source(), &dev.nets()[1]);
    EXPECT_EQ(v[0].cause(), 1);
    EXPECT_EQ(v[1].descr(), L"Канал с номером 1375 не существует" + note);
    EXPECT_EQ(v[1].type(), validator::record::error);
    EXPECT_EQ(v[1].cause(), 1);

    // The channels given upwards go over either bus: nothing to add to theirs.
    dev.ups()[0].set_chan(channel::FIRST_STAGE + 1);
    validator up(dev);
    dev.ups().validate(up);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].descr(), L"Стадия 1 неактивна");
}

TEST(net_params_channels, filled_from_the_first_while_there_is_room)
{
    orven47 dev;
    net_params list;
    list[5].set_value(99);
    // Three channels: the middle one does not exist.
    list.set_chans({channel::as_command(0), channel(channel::END), channel::as_net(3)}, dev);
    EXPECT_EQ(list[0].value(), static_cast<unsigned>(channel::FIRST_COMMAND + 1));
    EXPECT_EQ(list[1].value(), 0u);
    EXPECT_EQ(list[2].value(), static_cast<unsigned>(channel::FIRST_NET + 4));
    EXPECT_EQ(list[5].value(), 99u);

    std::vector<channel> many;
    // Channels 128 and 129 find no room; the last parameter takes as_command(127), held as
    // FIRST_COMMAND + 128.
    for (int i = 0; i < 130; ++i)
        many.push_back(channel::as_command(i));
    list.set_chans(many, dev);
    EXPECT_EQ(list[127].value(), static_cast<unsigned>(channel::FIRST_COMMAND + 128));
}

} // namespace
