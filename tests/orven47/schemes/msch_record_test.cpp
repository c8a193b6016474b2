// The 204-byte controller record of a scheme element: the fields of each kind at their offsets, the
// texts cut to their slots, the channels stored with their offsets, and what a record reads back as.

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"

#include "orven47/model/record.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;
using bytes = std::vector<unsigned char>;
using list_kind = msch_list_type_definition;

bytes packed(msch_element const& e, orven47 const& dev)
{
    bytes r(msch_element::RECORD_SIZE, 0);
    e.pack(r.data(), msch_element::RECORD_SIZE, dev);
    return r;
}

msch_element unpacked(bytes const& r)
{
    msch_element e(static_cast<kind::value_type>(r[2]));
    e.unpack(r.data(), msch_element::RECORD_SIZE);
    return e;
}

std::uint16_t u16(bytes const& r, std::size_t offset)
{
    return const_record(r).get_u16(offset);
}

msch_element with_channel(kind::value_type k, int chan)
{
    msch_element e(k);
    e.channel = chan;
    return e;
}

// A device whose calculated channel 320 (module 5, channel 1) the operator sets by hand.
orven47 with_hand_channel()
{
    orven47 dev;
    calc_input& c = dev.calcs()[5][0];
    c.set_enabled(true);
    c.set_type(calc_type_definition::hand);
    return dev;
}

TEST(msch_record, channels_are_stored_from_the_first_of_their_range)
{
    orven47 const dev;
    struct chan_case
    {
        kind::value_type k;
        int chan;
        std::uint16_t stored;
    };
    for (chan_case const& c :
         {chan_case{kind::control, 728, 0}, chan_case{kind::control, 735, 7}, chan_case{kind::cyclo, 1134, 0},
          chan_case{kind::command, 1174, 0}, chan_case{kind::command, 1373, 199}, chan_case{kind::value, 323, 323},
          chan_case{kind::bar, -1, 0xFFFF}}) {
        SCOPED_TRACE(c.chan);
        bytes const r = packed(with_channel(c.k, c.chan), dev);
        EXPECT_EQ(r[2], static_cast<unsigned char>(c.k));
        EXPECT_EQ(u16(r, 0), c.stored);
        EXPECT_EQ(unpacked(r).channel, c.chan);
    }

    // The edit and hiding channels less 439, 0 for none; a calculated channel below the offset comes
    // back too.
    msch_element value = with_channel(kind::value, 300);
    EXPECT_EQ(u16(packed(value, dev), 192), 0);
    EXPECT_EQ(u16(packed(value, dev), 194), 0);
    EXPECT_FALSE(unpacked(packed(value, dev)).edit_chan.is_valid());
    EXPECT_FALSE(unpacked(packed(value, dev)).hide_elems.is_valid());
    value.edit_chan = channel(440);
    value.hide_elems = channel(281);
    bytes const r = packed(value, dev);
    EXPECT_EQ(u16(r, 192), 1);
    EXPECT_EQ(unpacked(r).edit_chan, channel(440));
    EXPECT_EQ(unpacked(r).hide_elems, channel(281));

    // A word that would name a channel below the first names none, as a file can keep it; the first
    // channel still comes back.
    for (std::uint16_t const word : {std::uint16_t(0xFE18), std::uint16_t(0xFE48), std::uint16_t(0x8000)}) {
        SCOPED_TRACE(word);
        bytes below = r;
        record(below).put_u16(192, word);
        record(below).put_u16(194, word);
        EXPECT_FALSE(unpacked(below).edit_chan.is_valid());
        EXPECT_FALSE(unpacked(below).hide_elems.is_valid());
    }
    bytes first = r;
    record(first).put_u16(194, static_cast<std::uint16_t>(-439));
    EXPECT_EQ(unpacked(first).hide_elems, channel(0));
}

TEST(msch_record, the_common_fields_and_the_element_text)
{
    orven47 const dev;
    msch_element bar(kind::bar);
    bar.left = -5;
    bar.top = 718;
    bar.width = 30;
    bar.height = 400;
    bar.color = msch_color(0x1234);
    bar.bgcolor = msch_color(0xABCD);
    bar.transparent = true;
    bar.set_banner_text(L"Двадцать знаков текст");
    bytes const r = packed(bar, dev);
    EXPECT_EQ(u16(r, 8), 0xFFFB);
    EXPECT_EQ(u16(r, 10), 718);
    EXPECT_EQ(u16(r, 14), 400);
    EXPECT_EQ(u16(r, 16), 0x1234);
    EXPECT_EQ(u16(r, 24), 0xABCD);
    EXPECT_EQ(r[4] & 0x80, 0x80);
    // Fourteen characters, then the end.
    EXPECT_NE(r[45], 0);
    EXPECT_EQ(r[46], 0);
    msch_element const back = unpacked(r);
    EXPECT_EQ(back.left, -5);
    EXPECT_EQ(back.width, 30u);
    EXPECT_EQ(back.bgcolor, msch_color(0xABCD));
    EXPECT_EQ(back.banner_text, bar.banner_text.substr(0, 14));

    // An empty text ends at the second byte of its slot.
    bar.set_banner_text(L"");
    bytes empty = packed(bar, dev);
    EXPECT_EQ(bytes(empty.begin() + 32, empty.begin() + 34), (bytes{0, 0}));
}

TEST(msch_record, a_value_element_keeps_its_list_and_shown_width)
{
    orven47 const dev;
    msch_element value(kind::value);
    value.digits = 6;
    value.font_size = 5;
    value.value_prec = msch_value_prec_definition::max;
    msch_value_items& items = value.value_items();
    items.type = list_kind::number;
    items.count = 3;
    items.numbers[0] = L"2,5";
    items.numbers[1] = L"-1";
    items.numbers[23] = L"100";
    bytes r = packed(value, dev);
    EXPECT_EQ(u16(r, 12), 7);
    EXPECT_EQ(r[4] & 7, 5);
    EXPECT_EQ((r[5] >> 3) & 3, 1);
    EXPECT_EQ(r[6], 3);
    EXPECT_EQ(const_record(r).get_float(32), 2.5f);
    EXPECT_EQ(const_record(r).get_float(32 + 4 * 23), 100.0f);
    msch_element back = unpacked(r);
    EXPECT_EQ(back.digits, 6u);
    EXPECT_EQ(back.width, 30u);
    EXPECT_EQ(back.value_items().numbers[0], L"2,5");
    EXPECT_EQ(back.value_items().numbers[1], L"-1");
    EXPECT_EQ(back.value_items().numbers[2], L"0");

    // A controller's NaN reads as the 0 it is verified against afterwards.
    record(r).put_float(32, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(unpacked(r).value_items().numbers[0], L"0");

    // Named values: the widest of the names in use (an empty one counts 1) stands for the width.
    items.type = list_kind::names;
    items.names[0].name = L"A";
    items.names[1].name = L"Бв";
    items.names[2].name = L"";
    items.names[2].value = L"7";
    items.names[3].name = L"Не в списке";
    r = packed(value, dev);
    EXPECT_EQ(u16(r, 12), 2);
    EXPECT_EQ(r[32], 'A');
    EXPECT_EQ(r[33], 0);
    EXPECT_EQ(bytes(r.begin() + 72, r.begin() + 74), (bytes{0, 0}));
    EXPECT_EQ(const_record(r).get_float(72 + 16), 7.0f);
    // Only the names in use are written.
    EXPECT_EQ(r[92], 0);
    back = unpacked(r);
    EXPECT_EQ(back.value_items().names[1].name, L"Бв");
    EXPECT_EQ(back.value_items().names[2].value, L"7");
}

TEST(msch_record, edit_bits_follow_what_the_panel_may_set)
{
    orven47 const plain;
    orven47 const hand = with_hand_channel();
    msch_element value = with_channel(kind::value, 320);
    value.edit = true;
    EXPECT_EQ(packed(value, plain)[4] & 0x08, 0);
    EXPECT_EQ(packed(value, hand)[4] & 0x08, 0x08);
    value.edit = false;
    EXPECT_EQ(packed(value, hand)[4] & 0x08, 0);

    // A jump button may always be edited; the edit bit of a button is bit 5.
    msch_element button = with_channel(kind::button, 440);
    button.edit = true;
    EXPECT_EQ(packed(button, plain)[4] & 0x20, 0);
    button.move_button = true;
    EXPECT_EQ(packed(button, plain)[4] & 0x20, 0x20);

    // A cyclogram face plate stores its flag as it is.
    msch_element cyclo = with_channel(kind::cyclo, 1134);
    cyclo.edit = true;
    EXPECT_EQ(packed(cyclo, plain)[4] & 1, 1);
    EXPECT_TRUE(unpacked(packed(cyclo, plain)).edit);
}

TEST(msch_record, a_hand_channel_with_a_list_of_points_sizes_by_the_longest_point)
{
    orven47 dev = with_hand_channel();
    calc_const points = dev.calcs()[5][0].c_const();
    points.set_list_only(true);
    dev.calcs()[5][0].set_const(points);
    msch_element control = with_channel(kind::control, 320);
    control.digits = 9;
    EXPECT_EQ(u16(packed(control, dev), 12), 1 + points.get_max_name());
    control.channel = 321;
    EXPECT_EQ(u16(packed(control, dev), 12), 10);
    EXPECT_EQ(unpacked(packed(control, dev)).digits, 9u);
}

TEST(msch_record, icons_banners_and_times)
{
    orven47 const dev;
    msch_element valve(kind::icon);
    valve.icon = msch_icon_definition::value_type::valve;
    valve.dir = msch_dir_definition::right;
    valve.width = 25;
    valve.height = 40;
    bytes r = packed(valve, dev);
    EXPECT_EQ(u16(r, 12), 40);
    EXPECT_EQ(u16(r, 14), 25);
    EXPECT_EQ(unpacked(r).width, 25u);
    EXPECT_EQ(unpacked(r).height, 40u);

    // A fan shows its status the other way round; the sensor picture reads back as a pump.
    msch_element fan(kind::icon);
    fan.icon = msch_icon_definition::value_type::fan;
    fan.fan_states().items[1].color = msch_color(0x0F0F);
    r = packed(fan, dev);
    EXPECT_EQ(r[4] & 0x40, 0x40);
    EXPECT_EQ(u16(r, 18), 0x0F0F);
    EXPECT_EQ(unpacked(r).status, fan.status);
    EXPECT_EQ(unpacked(r).fan_states().items[1].color, msch_color(0x0F0F));
    msch_element sensor(kind::icon);
    sensor.icon = msch_icon_definition::value_type::sensor;
    EXPECT_EQ(unpacked(packed(sensor, dev)).icon, msch_icon_definition::value_type::pump);

    msch_element banner = with_channel(kind::banner, 600);
    banner.banner_items()[1].status_type = msch_status_definition::work;
    banner.banner_items()[0].status_type = msch_status_definition::normal;
    banner.banner_items()[0].lims = 3;
    banner.banner_items()[2].text1 = L"Авария";
    banner.banner_items()[2].text2 = L"";
    r = packed(banner, dev);
    EXPECT_EQ(bytes(r.begin() + 192, r.begin() + 196), (bytes{0, 0x7F, 0x7F, 0x7F}));
    EXPECT_EQ(r[112], 0xC0); // "А" in the panel's code
    EXPECT_EQ(r[118], 0);
    EXPECT_EQ(r[132], 0);
    banner.channel = 5;
    EXPECT_EQ(packed(banner, dev)[192], 3);
    banner.channel = -1;
    EXPECT_EQ(packed(banner, dev)[192], 0);
    msch_element const back = unpacked(r);
    EXPECT_EQ(back.banner_items()[2].text1, L"Авария");
    EXPECT_EQ(back.banner_items()[1].status_type, msch_status_definition::work);

    msch_element time(kind::time);
    time.time_format = msch_time_format_definition::hhmmss;
    EXPECT_EQ(u16(packed(time, dev), 12), 8);
    EXPECT_EQ(unpacked(packed(time, dev)).width, 8u);
    time.time_format = msch_time_format_definition::mmss;
    EXPECT_EQ(u16(packed(time, dev), 12), 5);
    EXPECT_EQ(unpacked(packed(time, dev)).time_format, msch_time_format_definition::mmss);
}

TEST(msch_record, buttons_trends_and_library_pictures)
{
    orven47 dev;
    msch_list::img_type img;
    for (wchar_t const* name : {L"a", L"b", L"насос"}) {
        img.name = name;
        dev.mschs().images().push_back(img);
    }

    msch_element button = with_channel(kind::button, 440);
    button.butt_mode = msch_button_mode_definition::button;
    button.mnemo_button = true;
    button.butt_mnemo_num = 5;
    button.mnemo_x = 100;
    button.mnemo_y = 40;
    button.is_ref_num = true;
    button.ref_chan = channel(300);
    button.button_states().items[1].text = L"Стоп";
    button.button_states().items[3].ipath = L"насос";
    bytes r = packed(button, dev);
    EXPECT_EQ(u16(r, 0), 300);
    EXPECT_EQ(r[5] & 0x80, 0x80);
    EXPECT_EQ(r[7] & 0x04, 0x04);
    EXPECT_EQ(r[6], 5);
    EXPECT_EQ(u16(r, 172), 100);
    EXPECT_EQ(u16(r, 174), 40);
    EXPECT_EQ(r[199], 3);
    // An empty state text ends at the second byte of its slot.
    EXPECT_EQ(bytes(r.begin() + 32, r.begin() + 34), (bytes{0, 0}));
    msch_element back = unpacked(r);
    EXPECT_EQ(back.ref_chan, channel(300));
    EXPECT_EQ(back.butt_mnemo_num, 5u);
    EXPECT_EQ(back.mnemo_x, 100u);
    EXPECT_EQ(back.button_states().items[1].text, L"Стоп");
    EXPECT_EQ(back.button_states().items[3].ipath, L"3");

    // A jump button's number takes the same byte.
    button.mnemo_button = false;
    button.move_button = true;
    button.butt_move_num = 9;
    back = unpacked(packed(button, dev));
    EXPECT_EQ(back.butt_move_num, 9u);
    EXPECT_EQ(back.butt_mnemo_num, 0u);

    // Trend pens are stored plus one, the first over the channel, the others over the text.
    msch_element trend(kind::trend);
    trend.trend().chans[0].chan = 280;
    trend.trend().chans[2].chan = 5;
    trend.trend().chans[3].color = msch_color(0x00FF);
    r = packed(trend, dev);
    EXPECT_EQ(u16(r, 0), 281);
    EXPECT_EQ(u16(r, 32), 0);
    EXPECT_EQ(u16(r, 34), 6);
    EXPECT_EQ(u16(r, 58), 0x00FF);
    back = unpacked(r);
    EXPECT_EQ(back.trend().chans[0].chan, 280u);
    EXPECT_EQ(back.trend().chans[1].chan, 0xFFFFFFFFu);
    EXPECT_EQ(back.trend().chans[2].chan, 5u);

    // An image element names both pictures of a state; a name the library lacks is 0.
    msch_element image(kind::image);
    image.image_states()[7].ipath = L"b";
    image.image_states()[7].ipath2 = L"нет";
    image.image_states()[7].value = L"0,25";
    r = packed(image, dev);
    EXPECT_EQ(r[172 + 14], 2);
    EXPECT_EQ(r[173 + 14], 0);
    EXPECT_EQ(r[6], 9);
    back = unpacked(r);
    EXPECT_EQ(back.image_states()[7].ipath, L"2");
    EXPECT_EQ(back.image_states()[7].ipath2, L"");
    EXPECT_EQ(back.image_states()[7].value, L"0,25");
}

// Every kind with fields off their defaults survives its record as the verification compares it.
TEST(msch_record, every_kind_reads_back_as_it_compares)
{
    orven47 const dev = with_hand_channel();
    msch scheme;
    scheme.set_num(0);
    for (int k = 0; k <= 17; ++k) {
        SCOPED_TRACE(k);
        msch_element e(static_cast<kind::value_type>(k));
        e.channel = k == 8 ? 729 : k == 16 ? 1135 : k == 17 ? 1180 : 320;
        e.left = 11 + k;
        e.top = 7;
        e.color = msch_color(0x1111 * (k % 15 + 1));
        e.transparent = false;
        e.font_size = 1;
        e.edit = true;
        e.edit_chan = channel(441);
        e.hide_elems = channel(442);
        e.dir = msch_dir_definition::down;
        e.value_items().count = 2;
        e.value_items().type = k == 13 ? list_kind::names : list_kind::number;
        e.value_items().numbers[1] = L"3,5";
        e.value_items().names[1].name = L"Вкл";
        e.value_items().names[1].value = L"1";
        e.button_states().items[0].color = msch_color(0x2222);
        e.banner_items()[1].text1 = L"Текст";
        e.cmd_states()[2].back_color = msch_color(0x3333);
        e.trend().chans[1].chan = 12;
        e.image_states()[3].value = L"4";
        e.cm_is_control = true;
        e.confirm_button = true;
        // What the record does not keep: a complex value's font size, a command's own colours
        // (those of its first state stand in their place).
        if (k == 12)
            e.font_size = 0;
        if (k == 17) {
            e.color = e.cmd_states()[0].color;
            e.bgcolor = e.cmd_states()[0].back_color;
        }
        msch_element const back = unpacked(packed(e, dev));
        EXPECT_EQ(back.type, e.type);
        validator v(dev);
        e.verify_eq(&v, back, scheme);
        std::vector<std::wstring> differences;
        for (validator::record const& rec : v)
            differences.push_back(rec.descr());
        EXPECT_EQ(differences, std::vector<std::wstring>());
    }
}

} // namespace
