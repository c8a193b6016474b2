/*
 * Checks the device object as a whole: what a new one answers, saving and loading through a
 * storage tree and XML text, validation, copying, creating an editor, and exchanges with a
 * controller kept in memory. Several cases set a modification unlike the default one and look for
 * it on the other side of a load, a copy or a read. The exchange cases examine the log of the
 * in-memory protocol, where the order of operations counts. The editor maker belongs to the class
 * and not to one device, so the case that sets it also clears it.
 */
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/trend_pen_colors.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"

#include "common/device.hpp"
#include "common/protocol_params.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"
#include "common/xml.hpp"

// The editor interface alone: the device hands editors out by owning pointer.
#include "uishared/editor.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using emd = ext_input_module_definition;

// A modification that differs from a new one, so a value that was carried over can be told from a
// default. The empty place stands last among the internal inputs, because validation reports
// modules placed after an empty one.
modif some_modif()
{
    modif m;
    m.set_int_inps(0, imd::ex_discrete);
    m.set_int_inps(1, imd::discrete);
    m.set_int_inps(2, imd::universal);
    m.set_int_inps(3, imd::output);
    m.set_int_inps(4, imd::none);
    m.set_ext_inps(0, emd::current);
    m.set_ext_inps(3, emd::pneumatic4);
    return m;
}

TEST(orven47_device, what_the_program_asks_of_a_new_device)
{
    orven47 dev;
    EXPECT_EQ(dev.name(), L"ОРВЕН-4.7");
    EXPECT_EQ(dev.mod(), modif());
    EXPECT_EQ(dev.params().avail_types(), protocol::params::AVAIL_SERIAL | protocol::params::AVAIL_FILE);
    EXPECT_TRUE(dev.params().is_tcp_avail());
    EXPECT_EQ(dev.pass_count(), 3u);
    EXPECT_EQ(dev.pass_size(), 16u);
    EXPECT_EQ(dev.psize(), 16u);
    EXPECT_EQ(dev.pass_mask(), 7u);
    EXPECT_TRUE(dev.has_time());
    EXPECT_EQ(dev.imp(), nullptr);
    EXPECT_EQ(dev.msch_images_size_curr(), 0u);
    EXPECT_EQ(dev.msch_images_size_max(), 2097152u);
    EXPECT_FALSE(dev.not_read_on_plugin());
    EXPECT_TRUE(is_bgr_color_mode());

    // Controllers of this version or an older one can take the configuration.
    EXPECT_TRUE(dev.is_same(modif().raw(true)));
    EXPECT_TRUE(dev.is_same(bytes{0x51, 0x00, 0x00, 0x48, 0x00}));
    EXPECT_FALSE(dev.is_same(bytes{0x51, 0x00, 0x01, 0x42, 0x00}));
    EXPECT_FALSE(dev.is_same(bytes{0x47}));
}

TEST(orven47_device, a_default_device_saves_its_keys_in_order_and_round_trips)
{
    orven47 dev;
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    EXPECT_EQ(child_names(root),
              (std::vector<std::wstring>{L"device", L"exchange", L"modif", L"general", L"inputs", L"outputs", L"calcs",
                                         L"extern_chans", L"trends", L"ifaces", L"msch_list", L"msch_faces",
                                         L"commands", L"cycle", L"regulators", L"net_params", L"up_params",
                                         L"rig_list", L"stat", L"tables", L"ext_devs"}));
    EXPECT_EQ(root.get_child(L"device").value(), L"orven47");

    orven47 other;
    // The target starts with a different modification, so the default one found after the load
    // must have come from the storage.
    other.set_mod(some_modif());
    other.load(root);
    EXPECT_EQ(other.mod(), modif());
    s11n::storage again(nullptr, L"kavro");
    other.save(again);
    EXPECT_EQ(xml_of(again), xml_of(root));

    // A changed configuration goes through a file and back the same way.
    orven47 changed;
    changed.set_mod(some_modif());
    s11n::storage changed_root(nullptr, L"kavro");
    changed.save(changed_root);
    std::string const text = xml_of(changed_root);
    s11n::storage read_back;
    std::istringstream in(text);
    s11n::xml::read(in, read_back);
    orven47 loaded;
    loaded.load(read_back);
    EXPECT_EQ(loaded.mod(), some_modif());
    s11n::storage resaved(nullptr, L"kavro");
    loaded.save(resaved);
    EXPECT_EQ(xml_of(resaved), text);
}

TEST(orven47_device, loading_keeps_members_without_a_child_and_stops_at_a_broken_one)
{
    orven47 dev;
    dev.set_mod(some_modif());
    protocol::params params = dev.params();
    params.set_addr(9);
    dev.set_params(params);

    // Only the device name is present, so the modification and the bus address set above have
    // nothing to replace them.
    s11n::storage nothing(nullptr, L"kavro");
    nothing.put(L"device", L"orven47", true);
    dev.load(nothing);
    EXPECT_EQ(dev.mod(), some_modif());
    EXPECT_EQ(dev.params().addr(), 9);

    s11n::storage broken(nullptr, L"kavro");
    broken.put(L"device", L"orven47", true);
    broken.put_child(L"modif").put(L"int_inps", L"1", true); // no version
    // A child missing from the device is passed over, but the version missing inside this one
    // raises no_child. The check after it shows that the half-read modification did not reach the
    // device.
    EXPECT_THROW(dev.load(broken), s11n::storage::no_child);
    EXPECT_EQ(dev.mod(), some_modif());
}

TEST(orven47_device, validation_holds_the_modification_findings_once)
{
    orven47 dev;
    validator clean(dev);
    dev.validate(clean);
    EXPECT_TRUE(clean.empty());

    modif wrong;
    // Only the first place is emptied; the other four keep their default modules and so all stand
    // after a gap. That gives one finding naming ГР2 to ГР5 together, not four. Index 0 is ГР1 in
    // the text.
    wrong.set_int_inps(0, imd::none);
    dev.set_mod(wrong);
    validator v(dev);
    dev.validate(v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].source(), &dev.mod());
    EXPECT_EQ(v[0].descr(), std::wstring(modif::ORDER_ERROR_TEXT)
                                + L": ГР2, ГР3, ГР4 и ГР5 стоят после ГР1 «0 - нет модуля», а пустые места ставятся "
                                  L"после модулей");
    EXPECT_EQ(v.errors(), 1u);
}

TEST(orven47_device, copies_are_independent)
{
    orven47 dev;
    // clone() gives the base type; the cast reaches the modification and at the same time proves
    // that the copy is a full orven47 and not a slice of one.
    std::unique_ptr<device> copy = dev.clone();
    auto* typed = dynamic_cast<orven47*>(copy.get());
    ASSERT_NE(typed, nullptr);
    typed->set_mod(some_modif());
    EXPECT_EQ(dev.mod(), modif());
    EXPECT_EQ(typed->mod(), some_modif());

    orven47 assigned;
    assigned = *typed;
    EXPECT_EQ(assigned.mod(), some_modif());
    orven47 moved(std::move(assigned));
    EXPECT_EQ(moved.mod(), some_modif());
}

TEST(orven47_device, without_an_editor_maker_there_is_no_editor)
{
    orven47 dev;
    int window = 0;
    int tabs = 0;
    auto* parent = reinterpret_cast<QWidget*>(&window); // never touched by the model
    EXPECT_EQ(dev.make_editor(parent, &tabs), nullptr);
    EXPECT_EQ(dev.get_editor(), nullptr);

    // A maker gets the device and the host's window and tab widget.
    orven47* seen_dev = nullptr;
    QWidget* seen_parent = nullptr;
    void* seen_tab = nullptr;
    // The maker is kept by the class and captures locals of this test by reference. It has to be
    // cleared before they go out of scope, or a later make_editor() on another device would write
    // through dangling references.
    orven47::set_editor_maker([&](orven47& d, QWidget* p, void* t) {
        seen_dev = &d;
        seen_parent = p;
        seen_tab = t;
        return std::unique_ptr<editor>();
    });
    EXPECT_EQ(dev.make_editor(parent, &tabs), nullptr);
    orven47::set_editor_maker(nullptr);
    EXPECT_EQ(seen_dev, &dev);
    EXPECT_EQ(seen_parent, parent);
    EXPECT_EQ(seen_tab, &tabs);
}

TEST(orven47_device_death, a_host_without_window_or_tabs_stops_the_program)
{
    // The threadsafe style starts the test binary anew for each death check instead of going on in
    // a forked child, which matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    orven47 dev;
    int window = 0;
    int tabs = 0;
    auto* parent = reinterpret_cast<QWidget*>(&window);
    // The second argument is a pattern looked for in what the dying process prints to the error
    // stream, so the message has to name the missing argument.
    EXPECT_DEATH(dev.make_editor(parent, nullptr), "tab");
    EXPECT_DEATH(dev.make_editor(nullptr, &tabs), "parent");
}

TEST(orven47_device, read_adopts_the_controller_modification_first)
{
    modif const theirs = some_modif();
    memory_protocol p(theirs.raw(true));
    orven47 dev;
    dev.read(p);
    EXPECT_EQ(dev.mod(), theirs);
    ASSERT_FALSE(p.log().empty());
    EXPECT_EQ(p.log().front().kind, memory_protocol::op::identify);
    EXPECT_EQ(p.dev(), &dev);

    // A controller this module cannot serve changes nothing.
    bytes newer = theirs.raw(true);
    // Byte 2 of the identification is set to a value the device refuses. The exception must leave
    // the modification alone, so the kept device still has the default one.
    newer[2] = 2;
    memory_protocol refused(newer);
    orven47 kept;
    EXPECT_THROW(kept.read(refused), modif::unsupported_version);
    EXPECT_EQ(kept.mod(), modif());
}

TEST(orven47_device, write_order_holds_program_mode_around_the_blocks)
{
    orven47 dev;
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    // Each entry is the operation, the address and the length in bytes. The block at 0x380 is
    // 19680 bytes long and ends at 0x5060, so it covers the five universal boards at 0x3260 to
    // 0x415F; they are written after it, since in the other order it would overwrite them.
    std::vector<memory_protocol::entry> expected = {
        {memory_protocol::op::identify, 0, 0},
        {memory_protocol::op::prog_mode_on, 0, 0},
        {memory_protocol::op::write, 0x0, 24},
        {memory_protocol::op::write, 0xC7844, 2},
        {memory_protocol::op::write, 0x18, 56},
        {memory_protocol::op::write, 0x380, 19680},
        // The five universal boards, one block each.
        {memory_protocol::op::write, 0x3260, 768},
        {memory_protocol::op::write, 0x3560, 768},
        {memory_protocol::op::write, 0x3860, 768},
        {memory_protocol::op::write, 0x3B60, 768},
        {memory_protocol::op::write, 0x3E60, 768},
    };
    // The twenty output modules, one block of eight records each.
    for (std::uint32_t m = 0; m < 20; ++m)
        expected.push_back({memory_protocol::op::write, 0x5060 + m * 14080, 14080});
    // The calculated modules 5-19, the first five standing for input boards.
    for (std::uint32_t m = 5; m < 20; ++m)
        expected.push_back({memory_protocol::op::write, 0x49C60 + m * 4768, 4768});
    // The calculated modules end at 0x49C60 + 20 * 4768 = 0x610E0, where the first block here
    // begins. The second goes back to 0x80 and ends at 0x380, so addresses alone do not give the
    // order.
    expected.insert(expected.end(), {
        {memory_protocol::op::write, 0x610E0, 13312},
        {memory_protocol::op::write, 0x80, 768},
    });
    // The 72 trends one by one, the interface groups kind by kind (count, then block), then the 30
    // tables one by one.
    for (std::uint32_t i = 0; i < 72; ++i)
        expected.push_back({memory_protocol::op::write, 0x644E0 + 32 * i, 32});
    // The one-byte counts at 0x20 to 0x23, like the one at 0x1F further down, lie inside the 56
    // bytes written at 0x18 earlier. Moving that block after them would write over the counts.
    expected.insert(expected.end(), {
                                        {memory_protocol::op::write, 0x20, 1},
                                        {memory_protocol::op::write, 0x6CBF8, 1120},
                                        {memory_protocol::op::write, 0x21, 1},
                                        {memory_protocol::op::write, 0x6D288, 704},
                                        {memory_protocol::op::write, 0x22, 1},
                                        {memory_protocol::op::write, 0x6D6A8, 928},
                                        {memory_protocol::op::write, 0x23, 1},
                                        {memory_protocol::op::write, 0x6DDE8, 3600},
                                    });
    for (std::uint32_t i = 0; i < 30; ++i)
        expected.push_back({memory_protocol::op::write, 0xBF898 + 1036 * i, 1036});
    expected.insert(expected.end(), {
                                        {memory_protocol::op::write, 0x67158, 23200},
                                        {memory_protocol::op::write, 0xBF778, 288},
                                        {memory_protocol::op::write, 0x6EDF8, 256},
                                        {memory_protocol::op::write, 0x6EBF8, 512},
                                        {memory_protocol::op::write, 0xC7220, 772},
                                        {memory_protocol::op::write, 0x64DE0, 9080},
                                        {memory_protocol::op::write, 0xBF378, 1024},
                                        // The scheme area without schemes: the count, the window
                                        // headers and element records as zeros, no sizes, no pictures.
                                        {memory_protocol::op::write, 0x1F, 1},
                                        {memory_protocol::op::write, 0x6EFB8, 2240},
                                        {memory_protocol::op::write, 0x6F878, 326400},
                                        {memory_protocol::op::write, 0xC7200, 32},
                                        {memory_protocol::op::write, 0xC7524, 800},
                                        {memory_protocol::op::prog_mode_off, 0, 0},
                                    });
    EXPECT_EQ(p.log(), expected);
    EXPECT_EQ(p.prog_mode_calls, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));

    // A failed block still brings the controller back out of program mode.
    memory_protocol failing(dev.raw_mod());
    // Only writes are made to fail, so the switch to program mode has already gone through when
    // the first block fails. The switch back must still happen, and the caller must still get the
    // write error.
    failing.fail(memory_protocol::op::write, L"нет связи");
    EXPECT_THROW(dev.write(failing), unit::write_error);
    EXPECT_FALSE(failing.prog_mode);
}

TEST(orven47_statics, trend_pen_colours)
{
    struct pen
    {
        wchar_t const* name;
        int r, g, b;
    };
    pen const expected[] = {
        {L"Чёрный", 0, 0, 0},          {L"Коричневый", 160, 112, 64}, {L"Синий", 0, 0, 255},
        {L"Зелёный", 0, 176, 0},       {L"Оранжевый", 255, 128, 0},   {L"Пурпурный", 255, 0, 255},
        {L"Хаки", 176, 176, 136},      {L"Лазурный", 0, 184, 184},    {L"Тёмно-синий", 0, 64, 144},
        {L"Рубиновый", 128, 0, 48},    {L"Оливковый", 172, 168, 40},  {L"Виноградный", 144, 104, 144},
    };
    ASSERT_EQ(TREND_PEN_COLORS.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::wstring(TREND_PEN_COLORS[i].name), expected[i].name);
        // The panel keeps 5-6-5 bits; each component is within that rounding of the named one.
        EXPECT_NEAR(TREND_PEN_COLORS[i].color.red(), expected[i].r, 4);
        // Red and blue have five bits, which gives steps of about 8 and an error of up to 4; green
        // has six bits, steps of about 4 and an error of up to 2.
        EXPECT_NEAR(TREND_PEN_COLORS[i].color.green(), expected[i].g, 2);
        EXPECT_NEAR(TREND_PEN_COLORS[i].color.blue(), expected[i].b, 4);
    }
}

} // namespace
