// The device written into a USB data file and read back from it: the file holds what a write puts into
// a controller, at the same addresses, and reading it gives back the configuration.

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"

#include "support/full_config.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"

#include "common/datfile.hpp"
#include "common/device.hpp"
#include "common/exception.hpp"
#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using emd = ext_input_module_definition;

std::string saved(device const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    return xml_of(root);
}

device::password password_of(std::wstring const& text)
{
    device::password pw{};
    std::copy(text.begin(), text.end(), pw.begin());
    return pw;
}

modif with_boards()
{
    modif m;
    m.set_int_inps(0, imd::discrete);
    m.set_int_inps(1, imd::universal);
    m.set_ext_inps(2, emd::current);
    return m;
}

// A controller whose block read number fail_at (counted from 1) fails; 0 fails none. It counts
// every block read.
class failing_controller : public memory_protocol
{
public:
    using memory_protocol::memory_protocol;

    unsigned fail_at = 0;
    unsigned reads = 0;

    void read(std::uint32_t address, unsigned char* buffer, unsigned length) override
    {
        if (++reads == fail_at)
            throw exception(L"Нет ответа");
        memory_protocol::read(address, buffer, length);
    }
};

} // namespace

TEST(device_datfile, a_read_that_fails_at_its_last_block_leaves_the_configuration_as_it_was)
{
    // The largest configuration, with programs in its outputs, reads a controller that holds a new
    // one; the read fails only at its very last block, when everything else has been replaced.
    orven47 const fresh;
    failing_controller controller(fresh.raw_mod());
    fresh.write(controller);
    orven47 const before = full_config(false);
    std::string const kept = saved(before);

    orven47 whole = before;
    whole.read(controller);
    unsigned const all_reads = controller.reads;
    ASSERT_GT(all_reads, 1u);
    // Compared as a whole: a difference in texts this long would take the test framework minutes to show.
    ASSERT_FALSE(saved(whole) == kept);
    ASSERT_FALSE(before.outs() == fresh.outs());
    ASSERT_TRUE(whole.outs() == fresh.outs());

    orven47 dev = before;
    controller.reads = 0;
    controller.fail_at = all_reads;
    EXPECT_THROW(dev.read(controller), exception);
    EXPECT_EQ(controller.reads, all_reads);
    EXPECT_TRUE(saved(dev) == kept);
    // The copy the failed read started from has not changed either.
    EXPECT_TRUE(saved(before) == kept);
    EXPECT_TRUE(dev.outs() == before.outs());
}

TEST(device_datfile, a_configuration_goes_into_a_data_file_as_into_a_controller_and_back)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::wstring const folder = dir.path().toStdWString();
    device::passwords const passwords = {password_of(L"adm1"), password_of(L"use2"), password_of(L"")};

    for (bool const boards : {false, true}) {
        SCOPED_TRACE(boards ? "with boards" : "default");
        orven47 dev;
        if (boards)
            dev.set_mod(with_boards());
        // Whether a command's cause channel is discrete is set by the command page when it stores the
        // command, and by a read: channel 0 is the first input of the first slot, a discrete one with
        // the boards.
        for (command& c : dev.cmds())
            c.set_dsc(channel(static_cast<int>(c.cs_chan())).is_dsc(dev));

        {
            comm::datfile out(folder, 42, dev.raw_mod());
            out.set_dev(&dev);
            dev.write(out);
            dev.write_passwords(out, passwords);
            out.flush();
        }
        memory_protocol controller(dev.raw_mod());
        dev.write(controller);
        dev.write_passwords(controller, passwords);

        comm::datfile in(comm::datfile::filename(folder, 42));
        EXPECT_EQ(in.identify(), dev.raw_mod());
        EXPECT_EQ(in.identify().front(), 0x51);
        bytes image(memory_protocol::MEMORY_SIZE);
        in.read_mem(0, image);
        ASSERT_EQ(image, controller.memory);
        bytes pass(16);
        in.read_mem(memory_map::PASSWORDS, pass);
        EXPECT_EQ(pass, bytes({'a', 'd', 'm', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

        orven47 back;
        in.set_dev(&back);
        back.read(in);
        // Compared as a whole: a difference in texts this long would take the test framework minutes to show.
        EXPECT_TRUE(saved(back) == saved(dev));
        // A configuration just read verifies against its file.
        EXPECT_NO_THROW(back.verify(in));
        device::passwords read_passwords;
        back.read_passwords(in, read_passwords);
        EXPECT_EQ(read_passwords, passwords);
    }
}
