// The scheme and window lists: fixed slots and the count in use, the picture library with its memory
// figure, the configuration nodes, the pictures elements take from the library, and the editor's undo
// history.

#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_history.hpp"
#include "orven47/model/schemes/msch_library.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"
#include "../opening_refusal.hpp"

#include "support/picture_bomb.hpp"
#include "support/storage_text.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;
using s11n::storage;
using bytes = std::vector<unsigned char>;

msch_list::img_type picture(std::wstring const& name, std::size_t size, unsigned x = 10, unsigned y = 20)
{
    msch_list::img_type img;
    img.name = name;
    img.picture.buf.assign(size, static_cast<unsigned char>(size));
    img.picture.x = x;
    img.picture.y = y;
    return img;
}

storage saved(unit const& u, wchar_t const* key)
{
    storage node(nullptr, key);
    u.save(node);
    return node;
}

TEST(msch_list, a_new_device_has_no_scheme_window_or_picture)
{
    orven47 const dev;
    msch_list const& schemes = dev.mschs();
    msch_face_list const& faces = dev.msch_faces();
    EXPECT_TRUE(schemes.empty());
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(schemes[0].caption(), L"Мнемосхема 1");
    EXPECT_EQ(schemes[7].num(), 7u);
    EXPECT_EQ(faces[79].caption(), L"Всплывающее окно 80");
    EXPECT_EQ(faces[79].num(), 79u);
    EXPECT_THROW(schemes[8], std::out_of_range);
    EXPECT_TRUE(schemes.images().empty());
    EXPECT_EQ(schemes.free_memory(true), 2097152.0);
    EXPECT_EQ(schemes.free_memory(false), 0.0);
    EXPECT_EQ(schemes.name(), L"Мнемосхемы");
    EXPECT_EQ(faces.name(), L"Faceplate");
}

TEST(msch_list, slots_come_into_use_as_default_schemes_and_leave_it_keeping_their_contents)
{
    msch_list list;
    list.resize(3);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].caption(), L"");
    EXPECT_EQ(list[2].num(), 2u);
    list.resize(20);
    EXPECT_EQ(list.size(), 8u);

    list[1].set_caption(L"Котёл");
    list[1].add_element(kind::value);
    list.resize(1);
    EXPECT_EQ(list[1].caption(), L"Котёл");
    EXPECT_EQ(list.total_elems(), 0u);
    list.resize(2);
    EXPECT_EQ(list[1].caption(), L"");
    EXPECT_EQ(list[1].element_count(), 0u);
}

TEST(msch_list, erase_moves_the_later_schemes_down_and_swap_needs_both_in_use)
{
    msch_list list;
    list.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        list[i].set_caption(std::to_wstring(i));
    list[2].add_element(kind::bar);

    list.erase(1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].caption(), L"2");
    EXPECT_EQ(list[1].num(), 1u);
    EXPECT_EQ(list[1].element_count(), 1u);
    EXPECT_EQ(list[2].caption(), L"");
    EXPECT_EQ(list[2].element_count(), 0u);
    list.erase(5);
    EXPECT_EQ(list.size(), 2u);

    list.swap_by_id(0, 2);
    EXPECT_EQ(list[0].caption(), L"0");
    list.swap_by_id(0, 1);
    EXPECT_EQ(list[0].caption(), L"2");
    EXPECT_EQ(list[0].num(), 0u);
    EXPECT_EQ(list[1].caption(), L"0");
    EXPECT_EQ(list.total_elems(), 1u);

    msch_face_list faces;
    faces.resize(100);
    EXPECT_EQ(faces.size(), 80u);
    faces[3].set_face_size_x(200);
    faces.erase(2);
    EXPECT_EQ(faces[2].face_size_x(), 200u);
    EXPECT_EQ(faces.size(), 79u);
}

TEST(msch_list, the_memory_figure_counts_the_library_and_the_backgrounds_in_use)
{
    orven47 dev;
    msch_list& list = dev.mschs();
    list.images().push_back(picture(L"a", 1000));
    list.resize(2);
    list[1].set_bg_image(bytes(48576, 1));
    // A background of a scheme out of use takes nothing.
    list[5].set_bg_image(bytes(500000, 1));
    EXPECT_EQ(list.free_memory(true), 2097152.0 - 49576);
    EXPECT_NEAR(list.free_memory(false), 49576 * 100.0 / 2097152, 1e-9);
    EXPECT_EQ(dev.msch_images_size_curr(), 49576u);
    EXPECT_EQ(dev.msch_images_size_max(), 2097152u);

    // An over-full area has negative room, not four gigabytes of it.
    list[0].set_bg_image(bytes(2097152, 1));
    EXPECT_EQ(list.free_memory(true), -49576.0);
    EXPECT_EQ(dev.msch_images_size_curr(), 2097152u + 49576);
}

TEST(msch_list, the_configuration_node_holds_the_schemes_then_the_library)
{
    msch_list list;
    list.resize(2);
    list[0].set_caption(L"Котёл");
    list[1].add_element(kind::gauge);
    QByteArray const png = small_picture("PNG");
    QByteArray const bmp = small_picture("BMP");
    list.images() = {picture(L"насос", 0), picture(L"", 0, 0, 0)};
    list.images()[0].picture.buf.assign(png.begin(), png.end());
    list.images()[1].picture.buf.assign(bmp.begin(), bmp.end());

    storage const node = through_xml(saved(list, L"msch_list"));
    EXPECT_EQ(child_names(node), (std::vector<std::wstring>{L"msch", L"msch", L"images_count", L"images"}));
    EXPECT_EQ(child_names(node.get_child(L"images")), (std::vector<std::wstring>{L"image", L"image"}));
    EXPECT_EQ(child_names(*std::next(node.get_child(L"images").begin())),
              (std::vector<std::wstring>{L"name", L"x", L"y", L"image"}));

    msch_list back;
    back.load(node);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].caption(), L"Котёл");
    EXPECT_EQ(back[1].element_count(), 1u);
    ASSERT_EQ(back.images().size(), 2u);
    EXPECT_EQ(back.images()[0].name, L"насос");
    EXPECT_EQ(back.images()[0].picture.buf, bytes(png.begin(), png.end()));
    EXPECT_EQ(back.images()[0].picture.x, 10u);
    EXPECT_EQ(back.images()[1].name, L"");
    EXPECT_EQ(back.images()[1].picture.buf, bytes(bmp.begin(), bmp.end()));

    // An empty library still writes its node.
    storage const empty = saved(msch_list(), L"msch_list");
    EXPECT_EQ(empty.get_child(L"images_count").value(), L"0");
    EXPECT_EQ(child_names(empty.get_child(L"images")), std::vector<std::wstring>());
}

TEST(msch_list, a_library_count_from_a_file_is_trusted_only_as_far_as_it_goes)
{
    QByteArray const png = small_picture("PNG");
    storage node(nullptr, L"msch_list");
    node.put(L"images_count", 2u);
    storage& images = node.put_child(L"images");
    storage& image = images.put_child(L"image");
    image.put(L"name", std::wstring(L"один"), true);
    image.put(L"image", bytes(png.begin(), png.end()), true);

    // An entry the file does not hold would be a picture missing: the load fails, the list as it was.
    msch_list list;
    list.images().push_back(picture(L"прежняя", 10));
    try {
        list.load(node);
        ADD_FAILURE() << "loaded";
    } catch (unit::load_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Библиотека изображений: картинок в файле - 1, а images_count - 2");
    }
    ASSERT_EQ(list.images().size(), 1u);
    EXPECT_EQ(list.images()[0].name, L"прежняя");

    // A count of four thousand million is refused before anything is allocated for it.
    node.get_child(L"images_count").set_value(L"4000000000");
    EXPECT_THROW(list.load(node), unit::load_error);
    EXPECT_EQ(list.images().size(), 1u);

    // A count below the pictures held takes the first ones.
    images.put_child(L"image").put(L"image", bytes(png.begin(), png.end()), true);
    node.get_child(L"images_count").set_value(L"1");
    list.load(node);
    ASSERT_EQ(list.images().size(), 1u);
    EXPECT_EQ(list.images()[0].name, L"один");

    // Without the library node the load fails, the list as it was.
    storage broken(nullptr, L"msch_list");
    broken.put_child(L"msch");
    EXPECT_THROW(list.load(broken), s11n::storage::no_child);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.images()[0].name, L"один");
}

TEST(msch_list, the_window_list_keeps_at_most_eighty_windows)
{
    storage node(nullptr, L"msch_faces");
    for (int i = 0; i < 82; ++i)
        node.put_child(i == 0 ? L"other" : L"msch_face").put(L"face_size_x", 100u + i);
    msch_face_list faces;
    faces.load(node);
    ASSERT_EQ(faces.size(), 80u);
    EXPECT_EQ(faces[0].face_size_x(), 101u);
    EXPECT_EQ(faces[79].caption(), L"Всплывающее окно 80");
    EXPECT_EQ(child_names(saved(faces, L"msch_faces")).size(), 80u);

    msch_face_list copy(faces);
    EXPECT_EQ(copy, faces);
    EXPECT_EQ(copy[79].num(), 79u);
    copy[3].set_face_size_y(1);
    EXPECT_NE(copy, faces);
}

TEST(msch_list, elements_take_the_pictures_their_items_name)
{
    msch_list::images_type const library
        = {picture(L"насос", 4, 1, 2), picture(L"клапан", 5), picture(L"насос", 6, 3, 4)};
    msch_element banner(kind::banner);
    banner.banner_items()[2].ipath = L"насос";
    banner.banner_items()[3].ipath = L"Насос";
    banner.banner_items()[3].image.buf = {9};
    msch_list::refresh_images(banner, library);
    // Of two pictures of a name the last one counts; names compare exactly.
    EXPECT_EQ(banner.banner_items()[2].image.buf, bytes(6, 6));
    EXPECT_EQ(banner.banner_items()[2].image.x, 3u);
    EXPECT_EQ(banner.banner_items()[3].image.buf, bytes{9});

    msch_element button(kind::button);
    button.button_states().items[0].ipath = L"клапан";
    button.fan_states().items[0].ipath = L"клапан";
    msch_list::refresh_images(button, library);
    EXPECT_EQ(button.button_states().items[0].image.buf, bytes(5, 5));
    EXPECT_TRUE(button.fan_states().items[0].image.buf.empty());

    msch_element image(kind::image);
    image.image_states()[1].ipath = L"клапан";
    image.image_states()[1].ipath2 = L"нет такой";
    image.image_states()[1].image2.buf = {7};
    msch_list::refresh_images(image, library);
    EXPECT_EQ(image.image_states()[1].image.buf, bytes(5, 5));
    EXPECT_TRUE(image.image_states()[1].image2.buf.empty());
}

// Taking pictures out of the library: the elements that show a name no picture left carries, in the
// schemes and the pop-up windows, are named, then lose the name and their copy of the picture, in
// their undo histories too; a name another picture still carries, and what a kind does not show, stay.
TEST(msch_list, pictures_taken_out_of_the_library_leave_no_element_naming_them)
{
    orven47 dev;
    dev.mschs().resize(2);
    dev.msch_faces().resize(1);
    auto& library = dev.mschs().images();
    library = {picture(L"насос", 4), picture(L"клапан", 5), picture(L"клапан", 6), picture(L"лампа", 7)};
    msch& first = dev.mschs()[0];
    msch& second = dev.mschs()[1];
    msch_face& window = dev.msch_faces()[0];

    first.add_element(kind::bar);
    msch_element& banner = first.add_element(kind::banner);
    banner.banner_items()[3].ipath = L"насос";
    banner.banner_items()[3].image = library[0].picture;
    // A button shows its states, not the banner items its record also holds.
    msch_element& button = second.add_element(kind::button);
    button.button_states().items[1].ipath = L"насос";
    button.button_states().items[1].image = library[0].picture;
    button.button_states().items[2].ipath = L"лампа";
    msch_element& hidden = second.add_element(kind::button);
    hidden.banner_items()[0].ipath = L"насос";
    msch_element& image = window.add_element(kind::image);
    image.image_states()[5].ipath = L"клапан";
    image.image_states()[7].ipath2 = L"насос";
    image.image_states()[7].image2 = library[0].picture;
    second.history().push({button, hidden}, {0});

    using users = std::vector<std::pair<msch const*, msch_element const*>>;
    auto const named = [&dev](std::vector<std::size_t> const& indices) {
        users out;
        for (msch_picture_user const& u : library_removal_users(dev, indices))
            out.emplace_back(u.scheme, u.element);
        return out;
    };
    EXPECT_EQ(named({0}), (users{{&first, &banner}, {&second, &button}, {&window, &image}}));
    EXPECT_EQ(named({0, 3}), (users{{&first, &banner}, {&second, &button}, {&window, &image}}));
    EXPECT_EQ(named({1}), users()) << "the other picture of the name stays";
    EXPECT_EQ(named({1, 2}), (users{{&window, &image}}));
    EXPECT_EQ(named({9}), users());

    // One picture of two of a name: nothing to ask, no element touched.
    EXPECT_FALSE(remove_library_pictures(dev, {2}));
    ASSERT_EQ(library.size(), 3u);
    EXPECT_EQ(library[1].picture.buf, bytes(5, 5));
    EXPECT_EQ(image.image_states()[5].ipath, L"клапан");

    EXPECT_TRUE(remove_library_pictures(dev, {0}));
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[0].name, L"клапан");
    EXPECT_EQ(library[1].name, L"лампа");
    EXPECT_EQ(banner.banner_items()[3].ipath, L"");
    EXPECT_TRUE(banner.banner_items()[3].image.buf.empty());
    EXPECT_EQ(banner.banner_items()[3].image.x, msch_image_data::UNSET);
    EXPECT_EQ(button.button_states().items[1].ipath, L"");
    EXPECT_TRUE(button.button_states().items[1].image.buf.empty());
    EXPECT_EQ(button.button_states().items[2].ipath, L"лампа");
    EXPECT_EQ(hidden.banner_items()[0].ipath, L"насос");
    EXPECT_EQ(image.image_states()[7].ipath2, L"");
    EXPECT_TRUE(image.image_states()[7].image2.buf.empty());
    EXPECT_EQ(image.image_states()[5].ipath, L"клапан");
    // What an undo brings back names no picture gone either.
    msch_element const& restored = second.history().snapshots().back().front();
    EXPECT_EQ(restored.button_states().items[1].ipath, L"");
    EXPECT_EQ(restored.button_states().items[2].ipath, L"лампа");
    // Nothing left to lose.
    EXPECT_FALSE(remove_library_pictures(dev, {}));
    EXPECT_EQ(library.size(), 2u);
}

TEST(msch_list, a_device_copy_keeps_the_library_and_the_undo_history)
{
    orven47 dev;
    dev.mschs().resize(1);
    QByteArray const png = small_picture("PNG");
    dev.mschs().images().push_back(picture(L"a", 0));
    dev.mschs().images()[0].picture.buf.assign(png.begin(), png.end());
    msch& scheme = dev.mschs()[0];
    scheme.add_element(kind::value);
    scheme.history().push({scheme.element(0)}, {0});

    orven47 copy(dev);
    EXPECT_EQ(copy.mschs().images().size(), 1u);
    EXPECT_EQ(copy.mschs()[0].history().current(), 0);

    // Loading a configuration goes through a copy that is swapped in: the history stays.
    storage root(nullptr, L"kavro");
    dev.save(root);
    dev.load(root);
    EXPECT_EQ(dev.mschs()[0].history().snapshots().size(), 1u);
    EXPECT_EQ(dev.mschs().images().size(), 1u);
}

// Snapshots that differ by the left of their single element.
std::vector<msch_element> snapshot(int left)
{
    msch_element e(kind::bar);
    e.left = left;
    return {e};
}

TEST(msch_history, undo_and_redo_move_between_the_snapshots)
{
    msch_history h;
    h.undo();
    h.redo();
    EXPECT_EQ(h.current(), -1);

    h.push(snapshot(0), {0});
    h.undo();
    EXPECT_EQ(h.current(), 0);
    EXPECT_EQ(h.depth(), 0);
    // The same elements and selection again store nothing; another selection does.
    h.push(snapshot(0), {0});
    EXPECT_EQ(h.snapshots().size(), 1u);
    h.push(snapshot(1), {});
    h.undo();
    EXPECT_EQ(h.current(), 0);
    EXPECT_EQ(h.depth(), -1);
    h.undo();
    EXPECT_EQ(h.current(), 0);
    h.redo();
    EXPECT_EQ(h.current(), 1);
    EXPECT_EQ(h.depth(), 0);
    h.redo();
    EXPECT_EQ(h.current(), 1);

    // Something new after an undo drops what was undone.
    h.push(snapshot(2), {});
    h.undo();
    h.push(snapshot(3), {-1});
    ASSERT_EQ(h.snapshots().size(), 3u);
    EXPECT_EQ(h.snapshots()[2][0].left, 3);
    EXPECT_EQ(h.selections()[2], std::vector<int>{-1});
}

TEST(msch_history, the_ring_holds_fifty_snapshots_and_never_steps_past_the_oldest)
{
    msch_history h;
    for (int i = 0; i < 51; ++i)
        h.push(snapshot(i), {});
    ASSERT_EQ(h.snapshots().size(), 50u);
    EXPECT_EQ(h.current(), 0);
    EXPECT_EQ(h.snapshots()[0][0].left, 50);

    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        int const before = h.current();
        h.undo();
        steps += h.current() != before;
    }
    EXPECT_EQ(steps, 49);
    EXPECT_EQ(h.snapshots()[h.current()][0].left, 1);
    for (int i = 0; i < 60; ++i)
        h.redo();
    EXPECT_EQ(h.snapshots()[h.current()][0].left, 50);

    // Undone snapshots of a wrapped ring go as well: after two undo steps and a new snapshot, undo
    // reaches back to the oldest snapshot and never to one undone.
    h.undo();
    h.undo();
    h.push(snapshot(100), {});
    EXPECT_EQ(h.snapshots()[h.current()][0].left, 100);
    std::vector<int> seen;
    for (int i = 0; i < 60; ++i) {
        int const before = h.current();
        h.undo();
        if (h.current() != before)
            seen.push_back(h.snapshots()[h.current()][0].left);
    }
    ASSERT_EQ(seen.size(), 48u);
    EXPECT_EQ(seen.front(), 48);
    EXPECT_EQ(seen.back(), 1);
}

// The left of the single element of every snapshot, from the oldest the undo steps reach to the current.
std::vector<int> lefts_back(msch_history h)
{
    std::vector<int> lefts{h.snapshots()[std::size_t(h.current())][0].left};
    for (int before = -2; before != h.current();) {
        before = h.current();
        h.undo();
        if (h.current() != before)
            lefts.insert(lefts.begin(), h.snapshots()[std::size_t(h.current())][0].left);
    }
    return lefts;
}

// A value typed key by key is one step: each open push replaces the open step, up to its close; a push
// that is not open, an undo or a redo closes it as well.
TEST(msch_history, the_open_pushes_of_a_value_typed_make_one_step_up_to_its_close)
{
    msch_history h;
    h.push(snapshot(100), {0});
    h.push(snapshot(5), {0}, {}, true);
    h.push(snapshot(50), {0}, {}, true);
    EXPECT_TRUE(h.is_open());
    EXPECT_EQ(lefts_back(h), (std::vector<int>{100, 50}));
    h.close();
    h.push(snapshot(51), {0}, {}, true);
    EXPECT_EQ(lefts_back(h), (std::vector<int>{100, 50, 51})) << "typed on after the commit: an edit of its own";

    h.push(snapshot(60), {0});
    h.push(snapshot(61), {0}, {}, true);
    h.push(snapshot(62), {0});
    EXPECT_FALSE(h.is_open());
    EXPECT_EQ(lefts_back(h), (std::vector<int>{100, 50, 51, 60, 61, 62}));

    h.push(snapshot(70), {0}, {}, true);
    h.undo();
    EXPECT_FALSE(h.is_open());
    EXPECT_EQ(h.snapshots()[std::size_t(h.current())][0].left, 62);
    h.push(snapshot(71), {0}, {}, true);
    h.push(snapshot(72), {0}, {}, true);
    EXPECT_EQ(lefts_back(h), (std::vector<int>{100, 50, 51, 60, 61, 62, 72})) << "the undone step is gone";

    // A key that changes nothing opens no step: the next key must not replace the edit before it.
    h.close();
    h.push(snapshot(72), {0}, {}, true);
    EXPECT_FALSE(h.is_open());
    h.push(snapshot(73), {0}, {}, true);
    EXPECT_EQ(lefts_back(h), (std::vector<int>{100, 50, 51, 60, 61, 62, 72, 73}));
}

// Typed back to what was there, the value is no edit: its step goes, and an undo takes back the edit
// before it; keys typed after that are a step of their own. So in a ring that has wrapped.
TEST(msch_history, a_value_typed_back_to_the_one_before_leaves_no_step)
{
    for (int pushed : {3, 60}) {
        SCOPED_TRACE(pushed);
        msch_history h;
        for (int i = 1; i <= pushed; ++i)
            h.push(snapshot(i), {});
        std::vector<int> before = lefts_back(h);
        h.push(snapshot(1000), {}, {}, true);
        h.push(snapshot(pushed), {}, {}, true);
        EXPECT_FALSE(h.is_open());
        // A full ring gave its oldest step to the one typed.
        if (before.size() == msch_history::MAX_SNAPSHOTS)
            before.erase(before.begin());
        EXPECT_EQ(lefts_back(h), before);
        h.push(snapshot(1001), {}, {}, true);
        h.undo();
        EXPECT_EQ(h.snapshots()[std::size_t(h.current())][0].left, pushed);
        h.undo();
        EXPECT_EQ(h.snapshots()[std::size_t(h.current())][0].left, pushed - 1);
        for (int i = 0; i < 3; ++i)
            h.redo();
        EXPECT_EQ(h.snapshots()[std::size_t(h.current())][0].left, 1001);
    }
}

// A step holds the scheme's own settings too: the same elements with another name are another step. A
// background is held once by the steps that show it, and compared by its bytes.
TEST(msch_history, a_step_holds_the_schemes_settings_and_shares_its_background)
{
    msch s;
    s.set_bg_image(bytes{1, 2, 3});
    s.set_caption(L"Котёл");
    s.add_element(kind::bar).left = 7;
    msch_history h;
    auto const push = [&](bool open = false) { h.push({s.element(0)}, {0}, s.settings(), open); };
    push();
    s.set_caption(L"Котёл 2");
    push(true);
    s.set_grid(true);
    push();
    ASSERT_EQ(h.snapshots().size(), 3u);
    EXPECT_EQ(h.settings()[0].caption, L"Котёл");
    EXPECT_EQ(h.settings()[1].caption, L"Котёл 2");
    EXPECT_TRUE(h.settings()[2].is_grid);
    EXPECT_EQ(h.settings()[0].bg_image, h.settings()[2].bg_image) << "one copy of the picture";
    EXPECT_EQ(s.settings().bg_image, h.settings()[2].bg_image) << "the scheme's own copy";
    EXPECT_EQ(h.settings()[2].background(), (bytes{1, 2, 3}));

    // The same bytes read anew are the same step.
    s.set_bg_image(bytes{1, 2, 3});
    h.push({s.element(0)}, {0}, s.settings(), false);
    EXPECT_EQ(h.snapshots().size(), 3u);

    // What a step holds is what an undo puts back.
    msch other;
    other.set_settings(h.settings()[1]);
    EXPECT_EQ(other.caption(), L"Котёл 2");
    EXPECT_FALSE(other.is_grid());
    EXPECT_EQ(other.bg_image(), (bytes{1, 2, 3}));
    EXPECT_TRUE(other.settings() == h.settings()[1]);
    other.set_settings(msch_settings{});
    EXPECT_TRUE(other.bg_image().empty());
    EXPECT_EQ(other.color(), msch::default_color()) << "the defaults are a new scheme's";
    EXPECT_TRUE(other.settings() == msch().settings());
}

} // namespace

// Both lists read every scheme before they take any: a bad element in the last scheme of the node
// leaves the schemes loaded before it, and their elements, as they were.
template <class List>
void expect_failed_load_keeps(List& list, wchar_t const* key, bool library)
{
    list.resize(2);
    list[0].set_caption(L"первая");
    list[0].add_element(kind::value).left = 7;
    list[1].set_caption(L"вторая");

    storage node(nullptr, L"list");
    storage& first = node.put_child(key);
    first.put(L"caption", std::wstring(L"новая"), true);
    first.put_child(L"element").put(L"left", 40);
    first.put_child(L"element").put(L"left", 41);
    storage& second = node.put_child(key);
    second.put_child(L"element").put(L"left", std::wstring(L"zz"), true);
    if (library)
        node.put_child(L"images");

    EXPECT_THROW(list.load(node), s11n::storage::cast_error);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].caption(), L"первая");
    EXPECT_EQ(list[0].element_count(), 1u);
    EXPECT_EQ(list[0].element(0).left, 7);
    EXPECT_EQ(list[1].caption(), L"вторая");

    // Without the bad key the same node loads whole.
    second.get_child(L"element").get_child(L"left").set_value(L"42");
    list.load(node);
    EXPECT_EQ(list[0].caption(), L"новая");
    ASSERT_EQ(list[0].element_count(), 2u);
    EXPECT_EQ(list[0].element(1).left, 41);
    EXPECT_EQ(list[1].element(0).left, 42);
}

TEST(msch_list, a_failed_load_leaves_every_scheme_as_it_was)
{
    msch_list schemes;
    expect_failed_load_keeps(schemes, L"msch", true);
    msch_face_list windows;
    expect_failed_load_keeps(windows, L"msch_face", false);
}

// A picture whose header states more than the panel shows is refused by the load, naming where it is,
// and the device keeps what it had: the scheme page would decode it into gigabytes, or for a minute.
// So is a picture of a format read that does not read, and bytes of no format read, as the import
// refuses them, whatever the picture's name says. A BMP stored top down is read at its true size.
TEST(msch_list, a_picture_larger_than_the_panel_refuses_the_load)
{
    auto const as_bytes = [](QByteArray const& b) { return bytes(b.begin(), b.end()); };
    struct
    {
        char const* label;
        std::function<void(orven47&)> put;
        std::wstring text; // empty: it loads
    } const cases[] = {
        {"scheme background", [&](orven47& d) { d.mschs()[0].set_bg_image(as_bytes(picture_bomb("PNG"))); },
         L"Мнемосхема 1 - Котёл: подложка - 16384x16384 точек больше, чем показывает панель, - 1024x718 точек"},
        {"window background", [&](orven47& d) { d.msch_faces()[1].set_bg_image(as_bytes(picture_bomb("JPEG"))); },
         L"Всплывающее окно 2: подложка - 16384x16384 точек больше, чем показывает панель, - 1024x718 точек"},
        {"icon background", [&](orven47& d) { d.mschs()[0].set_bg_image(as_bytes(picture_bomb("ICO"))); },
         L"Мнемосхема 1 - Котёл: подложка - 16384x16384 точек больше, чем показывает панель, - 1024x718 точек"},
        {"icon in the library", [&](orven47& d) {
             d.mschs().images().push_back(picture(L"bomb.ico", 0));
             d.mschs().images().back().picture.buf = as_bytes(picture_bomb("ICO", 256, 256));
         },
         L"Библиотека изображений: картинка 1 \"bomb.ico\" - 256x256 точек больше, чем показывает панель, - "
         L"255x255 точек"},
        {"one pixel too high", [&](orven47& d) { d.mschs()[0].set_bg_image(as_bytes(picture_bomb("BMP", 1024, 719))); },
         L"Мнемосхема 1 - Котёл: подложка - 1024x719 точек больше, чем показывает панель, - 1024x718 точек"},
        {"library picture", [&](orven47& d) {
             d.mschs().images().push_back(picture(L"bomb.bmp", 0));
             d.mschs().images().back().picture.buf = as_bytes(picture_bomb("BMP"));
         },
         L"Библиотека изображений: картинка 1 \"bomb.bmp\" - 16384x16384 точек больше, чем показывает панель, - "
         L"255x255 точек"},
        {"banner picture", [&](orven47& d) {
             d.mschs()[0].add_element(kind::banner).banner_items()[2].image.buf = as_bytes(picture_bomb("PNG", 256, 10));
         },
         L"Мнемосхема 1 - Котёл: Транспарант [1]: приоритет 3: картинка - 256x10 точек больше, чем показывает панель, - 255x255 точек"},
        {"image state picture", [&](orven47& d) {
             d.msch_faces()[0].add_element(kind::image).image_states()[7].image2.buf = as_bytes(picture_bomb("JPEG"));
         },
         L"Всплывающее окно 1 - Насос: Изображение [1]: состояние 8: картинка 2 - 16384x16384 точек больше, чем показывает панель, - "
         L"255x255 точек"},
        // Within the bound as their readers tell it, and costing a gigabyte or a minute all the same.
        {"GIF screen", [&](orven47& d) { d.mschs()[0].set_bg_image(as_bytes(gif_picture(16000, 16000, 1))); },
         L"Мнемосхема 1 - Котёл: подложка - 16000x16000 точек больше, чем показывает панель, - 1024x718 точек"},
        {"PNG data past its rows", [&](orven47& d) {
             d.mschs().images().push_back(picture(L"rows.png", 0));
             d.mschs().images().back().picture.buf = as_bytes(png_data_bomb());
         },
         L"Библиотека изображений: картинка 1 \"rows.png\" - данные точек распаковываются больше допустимого для "
         L"16x16 точек - 4880 байт"},
        {"JPEG scans", [&](orven47& d) {
             d.mschs()[0].add_element(kind::banner).banner_items()[1].image.buf = as_bytes(jpeg_scan_bomb(300));
         },
         L"Мнемосхема 1 - Котёл: Транспарант [1]: приоритет 2: картинка - 301 сканов JPEG больше допустимого - 256 сканов"},
        // A size its reader cannot tell, and pictures that do not read.
        {"PPM past the panel", [&](orven47& d) {
             d.msch_faces()[1].set_bg_image(as_bytes("P6\n100000 100000\n255\n" + QByteArray(30, '\1')));
         },
         L"Всплывающее окно 2: подложка - 100000x100000 точек больше, чем показывает панель, - 1024x718 точек"},
        {"XPM of more colours than it holds", [&](orven47& d) {
             d.mschs().images().push_back(picture(L"colours.xpm", 0));
             d.mschs().images().back().picture.buf =
                 as_bytes("/* XPM */\nstatic char *x[] = {\n\"2 1 2000000000 1\",\n\"a c #000000\",\n\"aa\"\n};\n");
         },
         L"Библиотека изображений: картинка 1 \"colours.xpm\" - данные изображения повреждены или оборваны"},
        {"icon cut short", [&](orven47& d) {
             d.mschs()[0].set_bg_image(as_bytes(picture_bomb("ICO", 16, 16).left(30)));
         },
         L"Мнемосхема 1 - Котёл: подложка - данные изображения повреждены или оборваны"},
        // What no decoder here reads, as the import tells it; a background by the name of its file.
        {"SVG named as a PNG", [&](orven47& d) {
             d.mschs()[0].set_bg_image(as_bytes(svg_picture()));
             d.mschs()[0].set_bg_image_name(L"фон.png");
         },
         L"Мнемосхема 1 - Котёл: подложка \"фон.png\" - не удалось прочитать как изображение: программа читает "
         L"изображения PNG, JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM"},
        {"WebP in the library", [&](orven47& d) {
             d.mschs().images().push_back(picture(L"photo.png", 0));
             d.mschs().images().back().picture.buf = as_bytes(webp_picture());
         },
         L"Библиотека изображений: картинка 1 \"photo.png\" - не удалось прочитать как изображение: программа читает "
         L"изображения PNG, JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM"},
        {"BMP of 2^32 colours", [&](orven47& d) {
             d.mschs()[0].add_element(kind::banner).banner_items()[0].image.buf = as_bytes(palette_bmp(0xFFFFFFFFu));
         },
         L"Мнемосхема 1 - Котёл: Транспарант [1]: приоритет 1: картинка - данные изображения повреждены или оборваны"},
        {"JPEG of 12 bits", [&](orven47& d) { d.msch_faces()[1].set_bg_image(as_bytes(jpeg_frame(12))); },
         L"Всплывающее окно 2: подложка - точность JPEG 12 бит не поддерживается, программа читает JPEG с точностью 8 "
         L"бит"},
        {"top-down BMP past the panel", [&](orven47& d) {
             d.mschs()[0].set_bg_image(as_bytes(picture_bomb("BMP", 1024, -719)));
         },
         L"Мнемосхема 1 - Котёл: подложка - 1024x719 точек больше, чем показывает панель, - 1024x718 точек"},
        {"top-down BMP", [&](orven47& d) {
             d.mschs()[0].set_bg_image(as_bytes(top_down_bmp(20, 10)));
             d.mschs()[0].set_bg_image_name(L"фон.bmp");
             d.mschs().images().push_back(picture(L"top_down.bmp", 0));
             d.mschs().images().back().picture.buf = as_bytes(top_down_bmp(255, 255));
         },
         L""},
        {"the largest that fits", [&](orven47& d) {
             d.mschs()[0].set_bg_image(as_bytes(encoded(QImage(1024, 718, QImage::Format_RGB32), "PNG")));
             d.mschs()[0].add_element(kind::button).button_states().items[3].image.buf =
                 as_bytes(encoded(QImage(255, 255, QImage::Format_RGB32), "BMP"));
         },
         L""},
        // A header stating the largest that fits over the data of 16 x 16 pixels: the rows past those are
        // missing.
        {"rows missing", [&](orven47& d) {
             d.mschs()[0].add_element(kind::button).button_states().items[3].image.buf = as_bytes(picture_bomb("BMP", 255, 255));
         },
         L"Мнемосхема 1 - Котёл: Кнопка [1]: состояние 4: картинка - данные изображения повреждены или оборваны"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        orven47 source;
        source.mschs().resize(1);
        source.mschs()[0].set_caption(L"Котёл");
        source.msch_faces().resize(2);
        source.msch_faces()[0].set_caption(L"Насос");
        c.put(source);
        s11n::storage root(nullptr, L"kavro");
        source.save(root);

        orven47 dev;
        dev.mschs().resize(3);
        dev.mschs()[2].set_caption(L"прежняя");
        dev.msch_faces().resize(3);
        dev.msch_faces()[2].set_caption(L"прежнее");
        try {
            dev.load(root);
            EXPECT_EQ(c.text, L"") << "loaded";
            EXPECT_EQ(dev.mschs().size(), 1u);
            EXPECT_EQ(dev.msch_faces().size(), 2u);
        } catch (unit::load_error const& e) {
            EXPECT_EQ(e.wide_what(), c.text);
            // The list that holds the picture keeps what it had (the schemes load before the windows).
            EXPECT_EQ(dev.msch_faces().size(), 3u);
            EXPECT_EQ(dev.msch_faces()[2].caption(), L"прежнее");
            if (c.text.rfind(L"Всплывающее", 0) != 0) {
                EXPECT_EQ(dev.mschs().size(), 3u);
                EXPECT_EQ(dev.mschs()[2].caption(), L"прежняя");
                EXPECT_TRUE(dev.mschs().images().empty());
            }
        }
    }
}

// A configuration file of two faults is refused for the one the reading meets first: a fault of the
// text first, wherever it lies (the text is read whole before the device is made of it), then the
// faults of the device's parts in the order they load, a scheme's pictures before the library's
// whatever the file's order, though the pictures are looked at beside the reading of the text. The
// refusal is the one of the winning fault alone; each file is read and loaded as the program does.
TEST(msch_list, a_file_of_two_faults_is_refused_for_the_one_met_first)
{
    auto const as_bytes = [](QByteArray const& b) { return bytes(b.begin(), b.end()); };
    QImage sound_image(30, 20, QImage::Format_RGB32);
    sound_image.fill(Qt::darkGreen);
    bytes const sound = as_bytes(encoded(sound_image, "PNG"));
    bytes const broken = as_bytes(png_data_bomb());
    bytes const cut_short = as_bytes(small_picture("PNG").left(70));

    enum fault { text_first, text_last, scheme_background, second_scheme_element, window_background,
                 library_picture, library_first, value_before, value_after };
    auto const file_of = [&](std::vector<fault> const& faults) {
        auto const has = [&faults](fault f) { return std::find(faults.begin(), faults.end(), f) != faults.end(); };
        orven47 dev;
        dev.mschs().resize(2);
        dev.mschs()[0].set_caption(L"Котёл");
        dev.mschs()[0].set_bg_image(has(scheme_background) ? broken : sound);
        dev.mschs()[1].add_element(kind::banner).banner_items()[0].image.buf = has(second_scheme_element) ? cut_short : sound;
        dev.msch_faces().resize(1);
        dev.msch_faces()[0].set_bg_image(has(window_background) ? cut_short : sound);
        dev.mschs().images().push_back(picture(L"насос.png", 0));
        dev.mschs().images().back().picture.buf = has(library_picture) ? broken : sound;
        storage root(nullptr, L"kavro");
        dev.save(root);
        QByteArray text;
        QBuffer out(&text);
        out.open(QIODevice::WriteOnly);
        s11n::xml::write(out, root);
        if (has(library_first)) {
            // A hand-edited file: the library before the schemes.
            int const list = text.indexOf("<msch_list>") + int(sizeof "<msch_list>") - 1;
            int const from = text.indexOf("<images_count>");
            int const to = text.indexOf("</msch_list>");
            QByteArray const library = text.mid(from, to - from);
            text.remove(from, to - from);
            text.insert(list, library);
        }
        if (has(value_before)) {
            int const addr = text.indexOf("<addr>", text.indexOf("<general>"));
            text.replace(addr, text.indexOf("</addr>", addr) - addr, "<addr>много");
        }
        if (has(value_after)) {
            int const channel = text.indexOf("<channel>", text.indexOf("\n  <net_params>"));
            text.replace(channel, text.indexOf("</channel>", channel) - channel, "<channel>много");
        }
        if (has(text_last))
            text.insert(text.lastIndexOf("</kavro>"), "<zz zz=\"1\"/>");
        if (has(text_first))
            text.insert(text.indexOf("<device"), "<zz zz=\"1\"/>");
        return text;
    };
    ASSERT_EQ(opening_refusal(file_of({})), L"");

    struct
    {
        char const* label;
        fault first; // the one whose refusal is given
        std::vector<fault> then;
    } const cases[] = {
        {"a picture before a fault of the text", text_last, {scheme_background}},
        {"a fault of the text before a picture", text_first, {library_picture}},
        {"two pictures", scheme_background, {library_picture}},
        {"two pictures, the later of a later scheme", scheme_background, {second_scheme_element}},
        {"a scheme's picture and a window's", second_scheme_element, {window_background}},
        {"the library's picture first in the file", second_scheme_element, {library_picture, library_first}},
        {"a value that does not read before a picture", value_before, {scheme_background}},
        {"a picture before a value that does not read", window_background, {value_after}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        std::wstring const first = opening_refusal(file_of({c.first}));
        std::vector<fault> all = c.then;
        all.push_back(c.first);
        std::wstring const given = opening_refusal(file_of(all));
        EXPECT_NE(first, L"");
        EXPECT_EQ(given, first);
        // The faults after it are faults of their own, refused otherwise.
        std::wstring const then = opening_refusal(file_of(c.then));
        EXPECT_NE(then, L"");
        EXPECT_NE(then, first);
    }
}
