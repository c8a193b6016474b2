// Every kind of unit written to a controller or to a USB data file and read back comes back as it was
// written, but for what the controller does not hold: read into a new configuration, that is as a new
// configuration has it; read into the configuration written, that stays as it was. Compared field by
// field through the saved configurations, not through the records, which may agree where the fields
// read from them do not.

#include "held_fields.hpp"
#include "sim_fixture.hpp"
#include "support/tree_diff.hpp"
#include "support/varied_config.hpp"

#include "common/datfile.hpp"
#include "common/storage.hpp"
#include "common/unicode.hpp"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Keys that keep one value in every configuration: nothing in the program sets them otherwise. A key
// stands for the keys below it too.
std::set<std::wstring> const FIXED = {
    L"device",
    // The exchange parameters: the ones of a new configuration here.
    L"exchange",
    // One software version, one kind of controller.
    L"modif.version.sign",
    L"modif.version.type",
    L"modif.version.verpo",
    L"modif.version.modpo",
    // No board has user buttons or contact inputs of another kind.
    L"inputs.module.input.dtype",
    L"inputs.module.input.is_tumbler",
    L"inputs.module.input.dsc.dtype",
    L"inputs.module.input.dsc.is_tumbler",
    // The scheme editor sizes pop-up windows only, sets only the two colours of a fan's states, and
    // an element's own set-point option nowhere (a read gives a banner its first item's).
    L"msch_list.msch.face_size_x",
    L"msch_list.msch.face_size_y",
    L"msch_list.msch.element.fan_states.blocked_type",
    L"msch_list.msch.element.fan_states.fan_states.items.ipath",
    L"msch_list.msch.element.fan_states.fan_states.items.text",
    L"msch_list.msch.element.fan_states.fan_states.items.x",
    L"msch_list.msch.element.fan_states.fan_states.items.y",
    L"msch_list.msch.element.limits",
    L"msch_faces.msch_face.element.fan_states.blocked_type",
    L"msch_faces.msch_face.element.fan_states.fan_states.items.ipath",
    L"msch_faces.msch_face.element.fan_states.fan_states.items.text",
    L"msch_faces.msch_face.element.fan_states.fan_states.items.x",
    L"msch_faces.msch_face.element.fan_states.fan_states.items.y",
    L"msch_faces.msch_face.element.limits",
};

s11n::storage tree_of(orven47 const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    return root;
}

std::string lines(std::vector<std::wstring> const& texts)
{
    std::string out;
    for (std::wstring const& t : texts)
        out += "\n  " + unicode_utf16_to_utf8(t);
    return out;
}

// The fields of back that differ from written, but for those the controller does not hold.
std::vector<std::wstring> read_differences(orven47 const& written, orven47 const& back)
{
    return tree_differences(tree_of(written), tree_of(back), not_held(written));
}

// The configuration read from p into a new configuration, and into the one written.
void expect_read_back(orven47 const& written, protocol& p, std::string const& what)
{
    orven47 fresh;
    fresh.set_params(written.params());
    p.set_dev(&fresh);
    fresh.read(p);
    std::vector<std::wstring> const differences = read_differences(written, fresh);
    EXPECT_TRUE(differences.empty()) << what << ", read into a new configuration:" << lines(differences);
    EXPECT_NO_THROW(fresh.verify(p)) << what;

    orven47 same = written;
    p.set_dev(&same);
    same.read(p);
    std::vector<std::wstring> const changed = tree_differences(tree_of(written), tree_of(same), made_anew(written));
    EXPECT_TRUE(changed.empty()) << what << ", read into the configuration written:" << lines(changed);
    EXPECT_NO_THROW(same.verify(p)) << what;
}

TEST(round_trip, the_varied_configurations_move_every_field_from_its_default)
{
    leaf_values values;
    for (unsigned v = 0; v < VARIED_CONFIGS; ++v)
        values.add(tree_of(varied_config(v)));
    std::set<std::wstring> skipped = FIXED;
    // A command keeps whether each set point starts it, no value.
    for (std::wstring const kind : {L"LL", L"L", L"LT", L"HT", L"H", L"HH", L"LS", L"HS"})
        for (std::wstring const field : {L".edit", L".value"})
            skipped.insert(L"commands.command.limits." + kind + field);
    auto const fixed = [&skipped](std::wstring const& key) {
        for (std::size_t dot = key.find(L'.'); dot != std::wstring::npos; dot = key.find(L'.', dot + 1))
            if (skipped.count(key.substr(0, dot)))
                return true;
        return skipped.count(key) != 0;
    };
    EXPECT_EQ(lines(values.single_valued(fixed)), "");
}

TEST(round_trip, every_unit_comes_back_from_a_data_file_as_written)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::wstring const folder = dir.path().toStdWString();
    for (unsigned v = 0; v < VARIED_CONFIGS; ++v) {
        SCOPED_TRACE(v);
        orven47 dev = varied_config(v);
        {
            comm::datfile out(folder, 9, dev.raw_mod());
            out.set_dev(&dev);
            dev.write(out);
            out.flush();
        }
        comm::datfile in(comm::datfile::filename(folder, 9));
        expect_read_back(dev, in, "data file of variant " + std::to_string(v));
    }
}

// A read into the configuration written shows that it keeps a field no record holds only where the
// field holds something other than a read would make of it: every such field, in one variant at
// least, differs from what a read into a new configuration gives it.
TEST(round_trip, what_no_record_holds_is_set_otherwise_than_a_read_makes_it)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::wstring const folder = dir.path().toStdWString();
    // The keys of the fields no record holds, and those set otherwise than a read makes them.
    std::set<std::wstring> not_held_keys;
    std::set<std::wstring> set_otherwise;
    for (unsigned v = 0; v < VARIED_CONFIGS; ++v) {
        orven47 dev = varied_config(v);
        {
            comm::datfile out(folder, 10 + v, dev.raw_mod());
            out.set_dev(&dev);
            dev.write(out);
            out.flush();
        }
        comm::datfile in(comm::datfile::filename(folder, 10 + v));
        orven47 fresh;
        fresh.set_params(dev.params());
        in.set_dev(&fresh);
        fresh.read(in);
        s11n::storage const written = tree_of(dev);
        s11n::storage const read = tree_of(fresh);
        not_held const rule(dev);
        std::vector<std::wstring> skipped;
        tree_differences(written, read, [&](std::wstring const& path) {
            if (!rule(path))
                return false;
            skipped.push_back(path);
            return true;
        });
        std::vector<std::wstring> const differing = tree_differences(written, read, {}, 1000000);
        std::set<std::wstring> differing_paths;
        for (std::wstring const& line : differing)
            differing_paths.insert(line.substr(0, line.find(L": ")));
        for (std::wstring const& path : skipped) {
            // The exchange parameters are the program's, not the configuration's.
            if (path == L"exchange")
                continue;
            not_held_keys.insert(key_of(path));
            auto const below = differing_paths.lower_bound(path);
            if (below != differing_paths.end() && below->compare(0, path.size(), path) == 0)
                set_otherwise.insert(key_of(path));
        }
    }
    std::vector<std::wstring> never;
    for (std::wstring const& key : not_held_keys)
        if (!set_otherwise.count(key))
            never.push_back(key);
    EXPECT_EQ(lines(never), "");
}

using round_trip_sim = sim_fixture;

TEST_F(round_trip_sim, every_unit_comes_back_from_a_controller_as_written)
{
    for (unsigned v = 0; v < VARIED_CONFIGS; ++v) {
        SCOPED_TRACE(v);
        orven47 dev = varied_config(v);
        connect_to_sim(dev);
        sim.set_ident(dev.raw_mod());
        auto p = protocol::make(dev, nullptr);
        dev.write(*p);
        EXPECT_NO_THROW(dev.verify(*p));
        expect_read_back(dev, *p, "controller, variant " + std::to_string(v));
    }
}

} // namespace
