// Schemes and pop-up windows: defaults, names, the element slots and their order, the configuration
// node, and the comparison with a copy read back from a controller.

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face.hpp"
#include "orven47/model/orven47.hpp"

#include "support/picture_bomb.hpp"
#include "support/storage_text.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;
using s11n::storage;
using texts = std::vector<std::wstring>;

// Saves into a root node without a parent, so that a test can inspect, alter or reload the result.
// The XML of two such nodes is the strict comparison here, because operator== on schemes passes
// over some of the stored fields.
storage saved(msch const& scheme)
{
    storage node(nullptr, L"msch");
    scheme.save(node);
    return node;
}

// The kinds of the elements in use, bottom first.
std::vector<kind::value_type> kinds(msch const& scheme)
{
    std::vector<kind::value_type> result;
    for (std::size_t i = 0; i < scheme.element_count(); ++i)
        result.push_back(scheme.element(i).type.value());
    return result;
}

// Walks all 800 slots, not just those in use: an element's number must equal its slot index even
// past the count, whatever was copied, moved or loaded into the slot.
bool slots_numbered(msch const& scheme)
{
    for (std::size_t i = 0; i < msch::MAX_ELEMENTS; ++i)
        if (scheme.element(i).num() != i)
            return false;
    return true;
}

// A scheme with something in every field that is stored.
msch filled_scheme()
{
    msch scheme;
    scheme.set_caption(L"Котельная");
    scheme.set_color(msch_color(0x1F1F));
    // The bytes are copied out of the QByteArray into the scheme's own byte container.
    QByteArray const background = small_picture("PNG");
    scheme.set_bg_image(msch::bytes(background.begin(), background.end()));
    scheme.set_bg_image_name(L"фон.png");
    scheme.set_show_borders(true);
    scheme.set_off_x(-3);
    scheme.set_off_y(4);
    scheme.set_grid(true);
    scheme.set_magnete(true);
    scheme.set_step_x(8);
    scheme.set_step_y(9);
    scheme.set_grid_color(msch_grid_color_definition::blue);
    scheme.set_grid_style(msch_grid_style_definition::solid);
    scheme.set_locked(true);
    scheme.set_face_size_x(300);
    scheme.set_face_size_y(200);
    // Other tests rely on these positions: the value with left 10 in slot 0, the button in slot 1
    // and the trend on channel 280 in slot 2.
    scheme.add_element(kind::value).left = 10;
    scheme.add_element(kind::button).value_items().count = 4;
    scheme.add_element(kind::trend).trend().chans[0].chan = 280;
    return scheme;
}

TEST(msch, fresh_scheme)
{
    msch const scheme;
    EXPECT_EQ(scheme.num(), unit::INVALID_NUM);
    EXPECT_EQ(scheme.caption(), L"");
    EXPECT_EQ(scheme.color(), msch_color(255, 255, 255));
    EXPECT_EQ(scheme.off_x(), 10);
    EXPECT_EQ(scheme.off_y(), 10);
    EXPECT_FALSE(scheme.is_grid());
    EXPECT_FALSE(scheme.is_magnete());
    EXPECT_EQ(scheme.grid_width(), 5u);
    EXPECT_EQ(scheme.step_x(), 25u);
    EXPECT_EQ(scheme.step_y(), 25u);
    EXPECT_EQ(scheme.grid_color(), msch_grid_color_definition::black);
    EXPECT_EQ(scheme.grid_style(), msch_grid_style_definition::dot);
    EXPECT_FALSE(scheme.locked());
    EXPECT_FALSE(scheme.show_borders());
    EXPECT_EQ(scheme.face_size_x(), 512u);
    EXPECT_EQ(scheme.face_size_y(), 359u);
    EXPECT_TRUE(scheme.bg_image().empty());
    EXPECT_TRUE(scheme.bg_image_name().empty());
    EXPECT_EQ(scheme.element_count(), 0u);
    EXPECT_TRUE(slots_numbered(scheme));
    // Access is checked against the capacity of 800, not against the count: the last slot of an
    // empty scheme can be read and has no kind, while index 800 throws.
    EXPECT_EQ(scheme.element(799).type, kind::none);
    EXPECT_THROW(scheme.element(800), std::out_of_range);
    EXPECT_FALSE(scheme.is_face());
    EXPECT_TRUE(msch_face().is_face());
}

TEST(msch, names_and_kinds)
{
    msch scheme;
    // Numbers start at 0 and names count from 1, so number 0 is shown as 1 here and number 4 as 5
    // below.
    scheme.set_num(0);
    scheme.set_caption(L"Котельная");
    EXPECT_EQ(scheme.full_name(), L"Мнемосхема 1 - Котельная");
    EXPECT_EQ(scheme.name(), scheme.full_name());
    EXPECT_EQ(scheme.short_name(), L"Мнемосхема 1");
    EXPECT_EQ(scheme.compare_tag(), L"MSCH1");

    msch_face window;
    window.set_num(4);
    EXPECT_EQ(window.full_name(), L"Всплывающее окно 5");
    EXPECT_EQ(window.short_name(), L"Всплывающее окно 5");
    // A window's tag has the same MSCH prefix as a scheme's, so the tag alone does not tell the
    // two apart.
    EXPECT_EQ(window.compare_tag(), L"MSCH5");

    // Handed a unit, the scheme editor tells schemes, windows and elements apart by type.
    std::vector<unit const*> const units{&scheme, &window, &window.element(3)};
    // A window is derived from msch, so this cast alone would not separate a scheme from a window;
    // the cast to msch_face does that.
    EXPECT_NE(dynamic_cast<msch const*>(units[0]), nullptr);
    EXPECT_EQ(dynamic_cast<msch_face const*>(units[0]), nullptr);
    EXPECT_NE(dynamic_cast<msch_face const*>(units[1]), nullptr);
    EXPECT_EQ(dynamic_cast<msch const*>(units[2]), nullptr);
    EXPECT_NE(dynamic_cast<msch_element const*>(units[2]), nullptr);
    EXPECT_EQ(dynamic_cast<msch_element const*>(units[0]), nullptr);
}

// Whether its slot is new or held an element before, an added element is a new one of its kind,
// numbered by its slot.
TEST(msch, an_added_element_is_new_of_its_kind_in_a_new_or_a_used_slot)
{
    msch scheme;
    for (char const* round : {"new slots", "slots used before"}) {
        SCOPED_TRACE(round);
        msch_element& button = scheme.add_element(kind::button);
        // The reference to the button stays usable after this second addition, because reaching a
        // later slot does not move an earlier one.
        msch_element& banner = scheme.add_element(kind::banner);
        EXPECT_EQ(button, msch_element(kind::button));
        EXPECT_EQ(banner, msch_element(kind::banner));
        // The numbers are checked apart from equality: both elements equal a standalone one of
        // their kind although they sit in slots 0 and 1.
        EXPECT_EQ(button.num(), 0u);
        EXPECT_EQ(banner.num(), 1u);
        EXPECT_EQ(button.preview_state, 0u);
        EXPECT_EQ(scheme.element_count(), 2u);
        EXPECT_TRUE(slots_numbered(scheme));
        // Leaves marks in plain fields and in the nested lists. Setting the count to 0 does not
        // wipe the slots, so in the second round add_element itself must clear them or the
        // equality checks fail.
        button.left = 5;
        button.preview_state = 2;
        button.button_states().items[0].text = L"Пуск";
        banner.banner_items()[0].text1 = L"Авария";
        scheme.set_element_count(0);
    }
}

TEST(msch, element_order)
{
    msch scheme;
    scheme.add_element(kind::value);
    msch_element& gauge = scheme.add_element(kind::gauge);
    EXPECT_EQ(gauge.num(), 1u);
    // The lookup goes by address, not by content. Slot 2 belongs to the scheme but lies past the
    // count of 2, so it gives -1, just like an element outside the scheme.
    EXPECT_EQ(scheme.element_index(&gauge), 1);
    EXPECT_EQ(scheme.element_index(&scheme.element(2)), -1);
    msch_element const outsider(kind::bar);
    EXPECT_EQ(scheme.element_index(&outsider), -1);

    // Inserting at the bottom moves the others up by one: value, gauge becomes icon, value, gauge.
    scheme.insert_element_front(msch_element(kind::icon));
    EXPECT_EQ(kinds(scheme), (std::vector<kind::value_type>{kind::icon, kind::value, kind::gauge}));
    // One of the scheme's own elements to the bottom.
    scheme.insert_element_front(scheme.element(2));
    // The argument refers to slot 2, which the shift itself overwrites with the value. The gauge
    // must therefore be taken before anything moves, or a value would land at the bottom. It is
    // copied, so the gauge now appears twice.
    EXPECT_EQ(kinds(scheme), (std::vector<kind::value_type>{kind::gauge, kind::icon, kind::value, kind::gauge}));

    // Exchanges the contents of slots 0 and 2 and leaves the rest: gauge, icon, value, gauge
    // becomes value, icon, gauge, gauge. The numbers stay with the slots.
    scheme.swap_elements(0, 2);
    EXPECT_EQ(kinds(scheme), (std::vector<kind::value_type>{kind::value, kind::icon, kind::gauge, kind::gauge}));
    EXPECT_THROW(scheme.swap_elements(0, 800), std::out_of_range);
    EXPECT_TRUE(slots_numbered(scheme));

    // A full scheme keeps 800: the topmost goes, the new one is at the bottom.
    scheme.set_element_count(0);
    // Slots 0 to 798 get bars and slot 799 a trend. The different kind on top shows which element
    // the insertion below drops: afterwards slot 799 holds the bar that was in slot 798.
    for (std::size_t i = 0; i < msch::MAX_ELEMENTS; ++i)
        scheme.add_element(i + 1 == msch::MAX_ELEMENTS ? kind::trend : kind::bar);
    // Adding on top of a full scheme is refused with an exception, unlike inserting at the bottom,
    // which makes room by dropping the topmost element.
    EXPECT_THROW(scheme.add_element(kind::value), std::length_error);
    EXPECT_THROW(scheme.set_element_count(801), std::length_error);
    scheme.insert_element_front(msch_element(kind::time));
    EXPECT_EQ(scheme.element_count(), 800u);
    EXPECT_EQ(scheme.element(0).type, kind::time);
    EXPECT_EQ(scheme.element(799).type, kind::bar);
    EXPECT_TRUE(slots_numbered(scheme));
}

TEST(msch, copy_assignment_and_swap_keep_numbers)
{
    msch a = filled_scheme();
    a.set_num(3);
    msch const copy(a);
    // A copy starts without a number, as it has no place in a list yet.
    EXPECT_EQ(copy.num(), unit::INVALID_NUM);
    EXPECT_TRUE(slots_numbered(copy));
    // The XML is equal although one scheme has number 3 and the other none, so the number is not
    // part of what is stored.
    EXPECT_EQ(xml_of(saved(copy)), xml_of(saved(a)));

    msch b;
    b.set_num(5);
    // Assignment replaces the contents but keeps the target's number: b stays 5 and does not
    // become 3.
    b = a;
    EXPECT_EQ(b.num(), 5u);
    EXPECT_TRUE(slots_numbered(b));
    EXPECT_EQ(xml_of(saved(b)), xml_of(saved(a)));

    msch c;
    c.set_num(7);
    c.add_element(kind::cyclo);
    // The contents change places and the numbers do not: c stays 7 with the filled contents, b
    // stays 5 with the single cyclo element.
    c.swap(b);
    EXPECT_EQ(c.num(), 7u);
    EXPECT_EQ(b.num(), 5u);
    EXPECT_EQ(kinds(b), (std::vector<kind::value_type>{kind::cyclo}));
    EXPECT_EQ(c.caption(), L"Котельная");
    EXPECT_TRUE(slots_numbered(b));
    EXPECT_TRUE(slots_numbered(c));

    // A copy's elements are its own.
    c.element(0).left = 99;
    EXPECT_EQ(a.element(0).left, 10);
}

// Slots take memory only once reached, which must show nowhere: a slot past the count keeps what was
// in it (copies and swaps included), and a slot stays where it is while later ones are reached, so
// that an editor holding an element keeps holding it.
TEST(msch, slots_past_the_count_and_slot_addresses)
{
    msch scheme;
    msch_element* const first = &scheme.add_element(kind::gauge);
    // Takes the address of a slot that is still past the count, to check that it is the same slot
    // once an element is added there.
    msch_element const* const third = &scheme.element(2);
    // Sets left to the slot index, so that a later check can tell which slot a bar came from: slot
    // 699 holds 699.
    for (std::size_t i = 1; i < 700; ++i)
        scheme.add_element(kind::bar).left = static_cast<int>(i);
    EXPECT_EQ(&scheme.element(0), first);
    EXPECT_EQ(&scheme.element(2), third);
    EXPECT_EQ(first->type, kind::gauge);

    // Only the count drops to 1. Slots 1 to 699 keep their bars, the copy takes them along, and
    // raising its count to 700 brings them back. Slot 700 was never filled and has no kind.
    scheme.set_element_count(1);
    msch copy(scheme);
    copy.set_element_count(700);
    EXPECT_EQ(copy.element(699).left, 699);
    EXPECT_EQ(copy.element(699).type, kind::bar);
    EXPECT_EQ(copy.element(700).type, kind::none);

    // A swap with a scheme that reached fewer slots exchanges contents and keeps every address.
    msch fresh;
    fresh.add_element(kind::time);
    // One side has filled 700 slots and the other a single one. Afterwards the scheme's slot 0
    // holds the time element at its old address, and its slot 699 must read as empty rather than
    // keep the old bar.
    scheme.swap(fresh);
    EXPECT_EQ(&scheme.element(0), first);
    EXPECT_EQ(first->type, kind::time);
    EXPECT_EQ(scheme.element(699).type, kind::none);
    fresh.set_element_count(700);
    EXPECT_EQ(fresh.element(699).left, 699);
    EXPECT_TRUE(slots_numbered(scheme));
    EXPECT_TRUE(slots_numbered(fresh));

    // A scheme loaded over one holding elements past the node's count keeps those.
    msch loaded = copy;
    // The node brings three elements for slots 0 to 2. Once the count is raised again, slot 2 is
    // the loaded trend and slot 3 still the old bar with left 3.
    loaded.load(saved(filled_scheme()));
    loaded.set_element_count(700);
    EXPECT_EQ(loaded.element(2).type, kind::trend);
    EXPECT_EQ(loaded.element(3).left, 3);
}

TEST(msch, storage)
{
    msch const empty;
    // The order of the children is checked as well as their names. An empty scheme writes no
    // background, no background name and no elements.
    EXPECT_EQ(child_names(saved(empty)),
              (texts{L"caption", L"color", L"off_x", L"off_y", L"is_grid", L"is_magnete", L"step_x", L"step_y",
                     L"grid_color", L"grid_style", L"show_borders", L"locked", L"face_size_x", L"face_size_y"}));

    msch const scheme = filled_scheme();
    storage const node = through_xml(saved(scheme));
    // Each element is a child of its own, placed between the background name and off_x.
    EXPECT_EQ(child_names(node),
              (texts{L"caption", L"color", L"bg_image", L"bg_image_name", L"element", L"element", L"element",
                     L"off_x", L"off_y", L"is_grid", L"is_magnete", L"step_x", L"step_y", L"grid_color",
                     L"grid_style", L"show_borders", L"locked", L"face_size_x", L"face_size_y"}));
    // A scheme's node also loads into a window, which keeps its own number 1.
    msch_face back;
    back.set_num(1);
    back.load(node);
    EXPECT_EQ(back.num(), 1u);
    EXPECT_EQ(xml_of(saved(back)), xml_of(saved(scheme)));
    EXPECT_EQ(back.element(2).trend().chans[0].chan, 280u);
    EXPECT_TRUE(slots_numbered(back));

    // A node without keys empties the element list and the background and keeps everything else.
    msch kept = filled_scheme();
    kept.load(storage(nullptr, L"msch"));
    EXPECT_EQ(kept.element_count(), 0u);
    EXPECT_TRUE(kept.bg_image().empty());
    EXPECT_TRUE(kept.bg_image_name().empty());
    EXPECT_EQ(kept.caption(), L"Котельная");
    EXPECT_EQ(kept.grid_style(), msch_grid_style_definition::solid);
    EXPECT_EQ(kept.face_size_y(), 200u);
    // The slots past the count keep what they held; a loaded element lands on what its slot holds.
    EXPECT_EQ(kept.element(1).type, kind::button);
    storage one(nullptr, L"msch");
    // The element names no type, so slot 0 stays the value it held and only its left goes from 10
    // to 1. The child with an unfamiliar name is passed over and does not raise the count.
    one.put_child(L"element").put(L"left", 1);
    one.put_child(L"other");
    kept.load(one);
    EXPECT_EQ(kinds(kept), (std::vector<kind::value_type>{kind::value}));
    EXPECT_EQ(kept.element(0).left, 1);
}

TEST(msch, broken_node_changes_nothing)
{
    msch scheme = filled_scheme();
    std::string const before = xml_of(saved(scheme));
    msch other = filled_scheme();
    // The node must differ from the scheme in valid fields too; otherwise a load that stopped
    // halfway would leave no trace in the comparison.
    other.set_caption(L"Насосная");
    other.element(0).left = 500;
    // The color stands before the elements in the node, step_x and grid_color after them, so the
    // unreadable value is met on either side of the elements.
    for (wchar_t const* key : {L"grid_color", L"step_x", L"color"}) {
        storage node = saved(other);
        node.get_child(key).set_value(L"сиреневый");
        SCOPED_TRACE(key);
        EXPECT_ANY_THROW(scheme.load(node));
        EXPECT_EQ(xml_of(saved(scheme)), before);
    }
    storage bad_element = saved(other);
    // The children are caption, color, bg_image, bg_image_name and then the elements, so index 5
    // is the second element. The first one is valid and has left 500, which must not reach the
    // scheme either.
    std::next(bad_element.begin(), 5)->get_child(L"type").set_value(L"lamp");
    EXPECT_THROW(scheme.load(bad_element), std::out_of_range);
    EXPECT_EQ(xml_of(saved(scheme)), before);
}

TEST(msch, at_most_800_elements_load)
{
    storage node(nullptr, L"msch");
    // One element more than fits. Loading drops the surplus without an exception, unlike
    // set_element_count(801), and left 799 in the last slot shows that it is the last child that
    // goes.
    for (int i = 0; i < 801; ++i)
        node.put_child(L"element").put(L"left", i);
    msch scheme;
    scheme.load(node);
    EXPECT_EQ(scheme.element_count(), 800u);
    EXPECT_EQ(scheme.element(799).left, 799);
}

texts records_of(validator const& v)
{
    texts result;
    for (validator::record const& r : v)
        result.push_back(r.descr());
    return result;
}

TEST(msch, comparison_with_a_copy)
{
    orven47 const dev;
    msch scheme = filled_scheme();
    scheme.set_num(0);

    // What a controller does not hold takes no part.
    msch other(scheme);
    other.set_caption(L"другая");
    other.set_bg_image_name(L"");
    other.set_grid(false);
    other.set_step_x(1);
    other.set_locked(false);
    other.set_off_x(0);
    other.set_show_borders(false);
    other.set_face_size_x(1);
    // These fields are stored in the configuration node but left out of equality, so equal schemes
    // may still save differently.
    EXPECT_EQ(scheme, other);

    other.set_color(msch_color(0));
    other.set_bg_image({1});
    other.element(0).left = 11;
    // A fourth element against three. It is reported once, as the size, and does not stop the
    // comparison of the elements both schemes have.
    other.add_element(kind::bar);
    validator v(dev);
    // The comparison does not stop at the first difference but adds a record for each: left 11
    // against 10 is named by the element's kind, its number counted from 1, and the field.
    EXPECT_FALSE(scheme.verify_eq(&v, other));
    EXPECT_EQ(records_of(v), (texts{L"color", L"bg_image", L"size", L"Значение [1]: Лево"}));
    // The source is the scheme verify_eq was called on, also for a difference inside an element.
    for (validator::record const& r : v)
        EXPECT_EQ(r.source(), &scheme);
    EXPECT_NE(scheme, other);

    // Windows: no background, but their size.
    msch_face window;
    window.set_face_size_x(300);
    msch_face other_window(window);
    // This difference must give no record, whereas for a scheme the same one does. The sizes,
    // ignored for schemes above, are reported here.
    other_window.set_bg_image({1});
    other_window.set_face_size_x(301);
    other_window.set_face_size_y(1);
    validator wv(dev);
    EXPECT_FALSE(window.verify_eq(&wv, other_window));
    EXPECT_EQ(records_of(wv), (texts{L"face size x", L"face size y"}));
}

} // namespace
