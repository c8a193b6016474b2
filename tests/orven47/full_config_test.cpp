// The largest configuration there is, whole: it validates without an error, goes through a file
// unchanged, and through a controller and a USB data file to come back equal and verify clean.

#include "sim_fixture.hpp"
#include "support/full_config.hpp"
#include "support/storage_text.hpp"

#include "common/datfile.hpp"
#include "common/storage.hpp"
#include "common/unicode.hpp"
#include "common/validator.hpp"
#include "common/xml.hpp"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string saved(device const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    return xml_of(root);
}

// The validation errors, one "<source>: <text>" line each. Warnings are left out: ten elements in a
// pop-up window cannot help overlapping, and the stages need no start or stop event.
std::string errors(orven47 const& dev)
{
    validator v(dev);
    dev.validate(v);
    std::string lines;
    for (validator::record const& r : v)
        if (r.type() == validator::record::error)
            lines += unicode_utf16_to_utf8(r.source() ? r.source()->name() + L": " + r.descr() : r.descr()) + "\n";
    return lines;
}

// A configuration read from a controller names the exchange the way the device that read it does.
void expect_same(orven47 const& back, orven47 const& dev)
{
    std::string const want = saved(dev);
    std::string const got = saved(back);
    // Compared as a whole: a difference in texts this long would take the test framework minutes to show.
    EXPECT_TRUE(got == want);
    if (got != want) {
        std::size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at])
            ++at;
        ADD_FAILURE() << "first difference at " << at << ":\n  read " << got.substr(at > 200 ? at - 200 : 0, 400)
                      << "\n  kept " << want.substr(at > 200 ? at - 200 : 0, 400);
    }
}

} // namespace

TEST(full_config, fills_every_list_up_to_the_controller_limits_without_a_validation_error)
{
    orven47 const dev = full_config();
    EXPECT_EQ(errors(dev), "");

    // Every slot but the one of the output board, whose channels are calculated ones.
    EXPECT_EQ(dev.inps().occupied(), input_modules::MODULE_COUNT - 1);
    EXPECT_EQ(dev.mschs().size(), msch_list::MAX_COUNT);
    EXPECT_EQ(dev.msch_faces().size(), msch_face_list::MAX_SCREENS);
    EXPECT_EQ(dev.mschs().total_elems() + dev.msch_faces().total_elems(), msch_list::MAX_RECORDS);
    EXPECT_EQ(dev.mschs().images().size(), msch_list::MAX_IMAGES);
    // The picture area is full but for a few kilobytes.
    double const room = dev.mschs().free_memory(true);
    EXPECT_GE(room, 0.0);
    EXPECT_LT(room, 16.0 * 1024);
}

TEST(full_config, saved_loaded_and_saved_again_gives_the_same_file)
{
    std::string const text = saved(full_config());
    s11n::storage read;
    std::istringstream in(text);
    s11n::xml::read(in, read);
    orven47 loaded;
    loaded.load(read);
    // Compared as a whole: see expect_same.
    EXPECT_TRUE(saved(loaded) == text);
    EXPECT_EQ(errors(loaded), "");
}

// The bounds a configuration file is refused beyond stand well above what the largest configuration
// takes, in bytes and in elements, also with comments at their full width.
TEST(full_config, its_file_lies_well_inside_the_bounds_of_a_configuration_file)
{
    std::string const text = saved(full_config());
    std::size_t elements = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
        if (at + 1 < text.size() && text[at + 1] != '/' && text[at + 1] != '?')
            ++elements;
    std::cout << "largest configuration: " << text.size() << " bytes, " << elements << " elements\n";
    EXPECT_LT(static_cast<std::int64_t>(text.size()) * 3, s11n::xml::MAX_DOCUMENT_BYTES);
    EXPECT_LT(elements * 3, s11n::xml::MAX_ELEMENTS);
}

TEST(full_config, a_data_file_gives_it_back_equal_and_verifying_clean)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::wstring const folder = dir.path().toStdWString();
    orven47 dev = full_config(false);
    {
        comm::datfile out(folder, 7, dev.raw_mod());
        out.set_dev(&dev);
        dev.write(out);
        out.flush();
    }
    comm::datfile in(comm::datfile::filename(folder, 7));
    orven47 back;
    in.set_dev(&back);
    back.read(in);
    expect_same(back, dev);
    EXPECT_NO_THROW(back.verify(in));
    in.set_dev(&dev);
    EXPECT_NO_THROW(dev.verify(in));
}

using full_config_sim = sim_fixture;

TEST_F(full_config_sim, a_controller_gives_it_back_equal_and_verifying_clean)
{
    orven47 dev = full_config(false);
    orven47 const back = write_and_read_back(dev);
    expect_same(back, dev);
}
