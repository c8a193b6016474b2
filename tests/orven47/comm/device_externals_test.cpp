// A device with external devices and external channels filled in: through a configuration file and
// back, its exchange order, and written, read and verified against the controller simulator.

#include "orven47/model/orven47.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"
#include "support/verify_failure.hpp"

#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using ldef = limit_definition;

// These addresses serve as the filter in external_blocks, and the simulator test adds record
// offsets to the first two to reach single bytes.
constexpr std::uint32_t EXT_DEVICES = 0x80;
constexpr std::uint32_t EXT_CHANNELS = 0x610E0;
constexpr std::uint32_t STATISTICS = 0xBF778;

// Two devices, one on each connector, and an analog ORVBUS channel, a MODBUS register channel and a
// discrete output.
void fill(orven47& dev)
{
    // Device 0 stays on its default connector, the bus. Channels 0 and 127 set no device number
    // below, so they belong to this device.
    extern_device& bus = dev.ext_devs()[0];
    bus.set_enabled(true);
    bus.set_addr(12);
    bus.set_comment(L"щит 1");
    extern_device& lan = dev.ext_devs()[7];
    lan.set_enabled(true);
    lan.set_net_type(extern_device::NET_LAN);
    lan.set_type(protocol_type_definition::modbus);
    lan.set_ip(boost::asio::ip::make_address_v4("192.168.0.77"));
    lan.set_addr(200);
    lan.set_timeout(1000);
    // A file keeps the 320 while a controller hands back 300, so the two round trips below expect
    // different periods.
    lan.set_period(320); // kept as 300 ms

    extern_chan& temp = dev.exts()[0];
    temp.set_enabled(true);
    temp.set_pos(L"Котёл 1   Темп.");
    temp.set_meas(L"°C");
    temp.set_orv_chan_num(3);
    temp.set_sc(scale(-40.0f, 400.0f));
    temp.set_self_lim(true);
    temp.set_lim(ldef::h, limit(true, 350.0f, true));
    temp.set_lim(ldef::hh, limit(true, 380.5f, false));
    temp.set_hyster(true);
    temp.set_hyster_value(1.5f);
    temp.set_del_on(2.3f);
    temp.set_comment(L"по шине");

    extern_chan& flow = dev.exts()[1];
    flow.set_enabled(true);
    // Index 7 is the MODBUS device on the LAN, so the mapping set below is what describes this
    // channel's source.
    flow.set_devnum(7);
    flow.set_m(-5);
    flow.set_square(true);
    flow.modbus()->set_addr_space(modbus_addr_space_definition::holding_registers);
    flow.modbus()->set_data_type(modbus_data_type_definition::float64);
    flow.modbus()->set_byteorder(protocol_byteorder_definition::dcba);
    // 40001 is 0x9C41, which fits the record's two address bytes but not a signed 16-bit number.
    flow.modbus()->set_addr(40001);

    extern_chan& valve = dev.exts()[127];
    valve.set_enabled(true);
    valve.set_type(extern_chan_type_definition::discrete);
    valve.set_out(true);
    valve.set_on_text(L"ОТКР");
    valve.set_off_text(L"ЗАКР");
    valve.set_butt(ack_type_definition::kn3);
    // Unpacking a discrete record yields a mapping that reads bits. Without the flag here, the
    // channel read back would compare unequal to this one.
    valve.modbus()->set_dsc(true);
}

std::string xml_of(orven47 const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::ostringstream out;
    s11n::xml::write(out, root);
    return out.str();
}

TEST(device_externals, a_filled_device_goes_through_a_file_and_back)
{
    orven47 dev;
    fill(dev);
    validator v(dev);
    // The devices behind the enabled channels must be enabled too, because a channel on a disabled
    // device adds a warning and the list would not be empty.
    dev.validate(v);
    EXPECT_TRUE(v.empty());

    std::string const text = xml_of(dev);
    s11n::storage read_back;
    std::istringstream in(text);
    s11n::xml::read(in, read_back);
    orven47 loaded;
    loaded.load(read_back);
    EXPECT_EQ(loaded.exts(), dev.exts());
    EXPECT_EQ(loaded.ext_devs(), dev.ext_devs());
    EXPECT_EQ(loaded.ext_devs()[0].comment(), L"щит 1");
    // Channel equality leaves the comment out, so the comparison of the sets above does not cover
    // it.
    EXPECT_EQ(loaded.exts()[0].comment(), L"по шине");
    EXPECT_EQ(loaded.ext_devs()[7].period(), 320u);
    // Saving the loaded device again exposes a value that was written but not taken back, even in
    // a field that equality ignores.
    EXPECT_EQ(xml_of(loaded), text);

    // The sets sit under their keys among the device's members.
    std::vector<std::wstring> keys;
    for (s11n::storage const& child : read_back)
        keys.push_back(child.name());
    // A key that is absent gives keys.size(), so an absent extern_chans would fail the second
    // ordering check.
    auto const at = [&keys](wchar_t const* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_LT(at(L"inputs"), at(L"extern_chans"));
    EXPECT_LT(at(L"extern_chans"), at(L"net_params"));
    // The last index is keys.size() - 1, and an absent key gives keys.size(), so this proves
    // presence as well as place.
    EXPECT_EQ(at(L"ext_devs"), static_cast<std::ptrdiff_t>(keys.size()) - 1);

    // A copy of the device holds its own channels.
    std::unique_ptr<device> copy = dev.clone();
    dynamic_cast<orven47&>(*copy).exts()[0].set_pos(L"другой");
    dynamic_cast<orven47&>(*copy).ext_devs()[0].set_addr(3);
    EXPECT_EQ(dev.exts()[0].pos(), L"Котёл 1   Темп.");
    EXPECT_EQ(dev.ext_devs()[0].addr(), 12u);
}

// The block operations on the two sets, with the statistics after them as a landmark.
std::vector<memory_protocol::entry> external_blocks(memory_protocol const& p)
{
    // Entries keep the order of the log and repeats are not merged, which the read case relies on
    // to see the channels fetched twice.
    std::vector<memory_protocol::entry> found;
    for (auto const& e : p.blocks())
        if (e.address == EXT_DEVICES || e.address == EXT_CHANNELS || e.address == STATISTICS)
            found.push_back(e);
    return found;
}

TEST(device_externals, the_exchange_order)
{
    using op = memory_protocol::op;
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    // 13312 is 128 channel records of 104 bytes, and 768 is 64 device records of 12 bytes.
    EXPECT_EQ(external_blocks(p), (std::vector<memory_protocol::entry>{
                                      {op::write, EXT_CHANNELS, 13312}, {op::write, EXT_DEVICES, 768},
                                      {op::write, STATISTICS, 288}}));

    // Read: the channels twice, the second time just before the devices.
    p.clear_log();
    orven47 back;
    back.read(p);
    EXPECT_EQ(external_blocks(p), (std::vector<memory_protocol::entry>{
                                      {op::read, EXT_CHANNELS, 13312}, {op::read, EXT_CHANNELS, 13312},
                                      {op::read, EXT_DEVICES, 768}, {op::read, STATISTICS, 288}}));
    EXPECT_EQ(back.exts(), dev.exts());

    p.clear_log();
    // Verification issues reads only and fetches the channels once, unlike the full read above.
    dev.verify(p);
    EXPECT_EQ(external_blocks(p), (std::vector<memory_protocol::entry>{
                                      {op::read, EXT_CHANNELS, 13312}, {op::read, EXT_DEVICES, 768},
                                      {op::read, STATISTICS, 288}}));
}

using device_externals_sim = sim_fixture;

TEST_F(device_externals_sim, write_read_and_verify_a_filled_device)
{
    orven47 dev;
    fill(dev);
    orven47 back = write_and_read_back(dev);
    EXPECT_EQ(back.exts(), dev.exts());
    // The delay travels as 23 tenths in one byte and must come back as exactly the float 2.3f.
    EXPECT_EQ(back.exts()[0].del_on(), 2.3f);
    EXPECT_EQ(back.exts()[1].modbus()->addr(), 40001);
    EXPECT_EQ(back.exts()[127].butt(), ack_type_definition::kn3);
    EXPECT_EQ(back.ext_devs()[7].period(), 300u);
    EXPECT_EQ(back.ext_devs()[7].ip(), dev.ext_devs()[7].ip());
    // Puts back the 20 ms that the record dropped, so that the comparison of the sets covers the
    // remaining fields.
    back.ext_devs()[7].set_period(320);
    EXPECT_EQ(back.ext_devs(), dev.ext_devs());

    // A controller whose device or channel differs ends the verification there.
    auto p = protocol::make(dev, nullptr);
    // Byte 1 of the record with index 40, at 40 * 12 + 1 = 481 in the block. Names count from one,
    // hence №41.
    sim.set_memory(EXT_DEVICES + 40 * 12 + 1, bytes{9});
    EXPECT_EQ(verify_failure(dev, *p).text, L"Внешнее устройство №41 не совпадает");
    // First byte of the on text of channel 127, at 127 * 104 + 44 = 13252. The changed device byte
    // is still in place, but the channels are checked before the devices, so the channel is the
    // one named.
    sim.set_memory(EXT_CHANNELS + 127 * 104 + 44, bytes{'X'});
    EXPECT_EQ(verify_failure(dev, *p).text, L"Внешний канал В128 не совпадает");
}

} // namespace
