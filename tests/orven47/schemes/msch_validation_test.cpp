// Scheme validation: the rules of each element, overlaps, the canvas of schemes and windows, the named
// values a scheme has room for, and the limits of the whole scheme set.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;
using list_kind = msch_list_type_definition;
using texts = std::vector<std::wstring>;

// "E"/"W", the cause and the text of each record.
texts records_of(validator const& v)
{
    texts result;
    for (validator::record const& r : v)
        result.push_back(std::wstring(r.type() == validator::record::error ? L"E " : L"W ") + std::to_wstring(r.cause())
                         + L" " + r.descr());
    return result;
}

// One scheme in use; calculated channel 320 (AO06.01) enabled, set by hand, scaled 0 to 100 and
// starting at 1.
class msch_validation : public ::testing::Test
{
protected:
    orven47 dev;
    // Bound before the constructor body calls resize(1), so the fixture relies on the list handing
    // out slot 0 beforehand and not moving it on the resize. It must also stay declared after dev.
    msch& scheme = dev.mschs()[0];

    msch_validation()
    {
        dev.mschs().resize(1);
        // Indices count from 0 and the channel's name from 1: group 5, item 0 is AO06.01.
        calc_input& c = dev.calcs()[5][0];
        c.set_enabled(true);
        c.set_type(calc_type_definition::hand);
        c.set_sc(scale(0.0f, 100.0f));
        c.set_init_value(1.0f);
    }

    // The position keeps elements apart where a test is not about overlaps, since an overlap would
    // add a warning. Size and other fields stay at the defaults of the kind.
    msch_element& add(kind::value_type k, int chan, int left = 0, int top = 0)
    {
        msch_element& e = scheme.add_element(k);
        e.channel = chan;
        e.left = left;
        e.top = top;
        return e;
    }

    // Checks on the way that each record has the scheme itself as its source, also when it
    // concerns an element; the element is found through the record's cause.
    texts validated(msch const& s)
    {
        validator v(dev);
        s.validate(v);
        for (validator::record const& r : v)
            EXPECT_TRUE(r.source() == &s) << r.source();
        return records_of(v);
    }
    texts validated() { return validated(scheme); }
};

TEST_F(msch_validation, a_fresh_scheme_only_misses_its_elements)
{
    // A cause of -1 means the scheme as a whole. Records about one element carry its index from 0,
    // while the texts count from 1.
    EXPECT_EQ(validated(), texts{L"W -1 No any elements"});
}

TEST_F(msch_validation, overlapping_elements_and_the_canvas)
{
    auto const bar = [&](int left, int top, unsigned w, unsigned h) {
        msch_element& e = add(kind::bar, 320, left, top);
        e.width = w;
        e.height = h;
    };
    bar(10, 10, 20, 20);
    bar(10, 10, 5, 5); // same corner: reported once, the lower index first
    bar(100, 10, 20, 20);
    bar(120, 10, 20, 20); // only touches the one before
    // 994 + 30 = 1024 still fits and 995 + 30 = 1025 on the next line does not. The two stand at
    // different heights so that they do not overlap as well.
    bar(994, 500, 30, 10); // right edge at 1024
    bar(995, 600, 30, 10);
    // Without any size, this bar leaves the canvas only by its left edge at -1.
    bar(-1, 650, 0, 0);
    bar(300, 300, 50, 50);
    bar(320, 320, 100, 10); // its top-left corner lies inside the one before
    // Overlap warnings come first, then the canvas errors, each group in element order. The cause
    // of an overlap is the lower index of the pair.
    EXPECT_EQ(validated(),
              (texts{L"W 0 Барграф [1] и Барграф [2] пересекаются", L"W 7 Барграф [8] и Барграф [9] пересекаются",
                     L"E 5 Барграф [6] out of canvas", L"E 6 Барграф [7] out of canvas"}));

    // A window checks the size of its elements against its own, wherever they stand.
    msch_face_list& faces = dev.msch_faces();
    faces.resize(1);
    faces[0].set_face_size_x(200);
    faces[0].set_face_size_y(100);
    msch_element& fits = faces[0].add_element(kind::bar);
    fits.channel = 320;
    // Far beyond the window's width of 200, yet no error: the position is not looked at.
    fits.left = 900;
    // The window is 100 high, but the tallest element it takes is 60; 61 below is refused.
    fits.height = 60;
    msch_element& tall = faces[0].add_element(kind::bar);
    tall.channel = 320;
    tall.left = 950;
    tall.height = 61;
    EXPECT_EQ(validated(faces[0]), texts{L"E 1 Барграф [2] out of canvas"});
}

TEST_F(msch_validation, a_value_needs_the_digits_of_its_scale)
{
    struct digits_case
    {
        float low, high;
        unsigned digits;
        bool enough;
    };
    // The digits needed are those of the whole part of the scale's bounds: 1000 takes 4 and 50
    // takes 2, with no digit for the minus sign of -50. Scales that end at 0.001 or 0.5 pass with
    // 0 digits.
    for (digits_case const& c :
         {digits_case{0, 1000, 3, false}, digits_case{0, 1000, 4, true}, digits_case{0, 0.001f, 0, true},
          digits_case{-50, 50, 2, true}, digits_case{-50, 50, 1, false}, digits_case{0, 0.5f, 0, true}}) {
        SCOPED_TRACE(c.high);
        dev.calcs()[5][0].set_sc(scale(c.low, c.high));
        // Keeps the initial value on the new scale, as the fixture's 1 lies above 0.001 and 0.5,
        // so that only the digits are in question.
        dev.calcs()[5][0].set_init_value(c.low);
        // Starts again from an empty scheme, so that the element is number 1 in each round and
        // nothing overlaps.
        scheme.set_element_count(0);
        add(kind::value, 320).digits = c.digits;
        EXPECT_EQ(validated(),
                  c.enough ? texts() : texts{L"E 0 Screen element Значение [1] must has at least digits as in scale"});
    }
}

TEST_F(msch_validation, lists_of_values_on_a_hand_set_channel)
{
    // Replaces the scheme's contents with a single radio list of the given values and returns its
    // records, so the calls do not affect each other. What they share is the state of channel 320.
    auto const radio = [&](std::vector<std::wstring> const& values) {
        scheme.set_element_count(0);
        msch_element& e = add(kind::radio, 320);
        e.value_items().count = static_cast<unsigned>(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            e.value_items().names[i].value = values[i];
        return validated();
    };
    // The initial value 3 is missing from 1, 2, 2, which adds a second record. The repeated 2
    // counts as a duplicate and not as a break in the order.
    dev.calcs()[5][0].set_init_value(3.0f);
    EXPECT_EQ(radio({L"1", L"2", L"2"}),
              (texts{L"E 0 Screen element Список единичного выбора [1] value 2 dublicated",
                     L"E 0 Screen element Список единичного выбора [1] channel AO06.01 init value 3 not in list"}));
    // Back to 1, which is in each of the following lists, so that the initial value adds no record
    // of its own.
    dev.calcs()[5][0].set_init_value(1.0f);
    EXPECT_EQ(radio({L"2", L"1"}),
              texts{L"E 0 Screen element Список единичного выбора [1] name values must be in ascend order"});
    // The scale ends at 100, so 200 and 300,5 are each reported, with the same text. The list
    // itself is ascending.
    EXPECT_EQ(radio({L"1", L"200", L"300,5"}),
              (texts{L"E 0 Screen element Список единичного выбора [1] channel AO06.01 out of scale",
                     L"E 0 Screen element Список единичного выбора [1] channel AO06.01 out of scale"}));
    // Only the values in use count; a channel set by a formula has no list to check.
    EXPECT_EQ(radio({L"1", L"0,5"}).size(), 1u);
    dev.calcs()[5][0].set_type(calc_type_definition::fml);
    // The same descending list that gave an error on the hand-set channel passes here.
    EXPECT_EQ(radio({L"2", L"1"}), texts());

    // A list of numbers of a complex value, on a channel not set by a formula.
    dev.calcs()[5][0].set_type(calc_type_definition::hand);
    scheme.set_element_count(0);
    msch_element& numbers = add(kind::cvalue, 320);
    // Selects the numbers array instead of the names. The same rule of ascending order applies,
    // with the same text, so 5 before 1 is an error.
    numbers.value_items().type = list_kind::number;
    numbers.value_items().count = 2;
    numbers.value_items().numbers[0] = L"5";
    numbers.value_items().numbers[1] = L"1";
    EXPECT_EQ(validated(), texts{L"E 0 Screen element Комплексное значение [1] name values must be in ascend order"});
}

TEST_F(msch_validation, buttons_that_open_windows_need_them_on_the_canvas)
{
    msch_element& button = add(kind::button, 440);
    button.mnemo_button = true;
    // The window number counts from 0: with three windows the last is 2, so 3 does not exist until
    // there are four.
    button.butt_mnemo_num = 3;
    button.mnemo_x = 600;
    dev.msch_faces().resize(3);
    // The position 600 is already too far right, but a missing window has no size to check, so
    // this is the only record.
    EXPECT_EQ(validated(), texts{L"E 0 Screen element Кнопка [1] mnemo num not exist"});
    dev.msch_faces().resize(4);
    EXPECT_EQ(validated(), texts{L"E 0 Screen element Кнопка [1] face right side out of canvas"});
    // A window is 512 wide by default: at 600 it would end at 1112, at 512 it ends at 1024,
    // exactly on the canvas edge.
    button.mnemo_x = 512;
    // 360 plus the default height of 359 puts the lower edge at 719, beyond the canvas.
    button.mnemo_y = 360;
    EXPECT_EQ(validated(), texts{L"E 0 Screen element Кнопка [1] bottom side out of canvas"});
    // A window the button reads from a channel is not known beforehand.
    button.is_ref_num = true;
    button.ref_chan = channel(320);
    EXPECT_EQ(validated(), texts());
}

// A name the library holds no picture of reaches the controller as no picture: an error, each name
// once per element, for every kind that shows pictures; the cause leads to the element.
TEST_F(msch_validation, pictures_must_be_in_the_library_by_their_exact_name)
{
    msch_list::img_type img;
    img.name = L"насос";
    dev.mschs().images().push_back(img);
    msch_element& banner = add(kind::banner, 320);
    banner.banner_items()[0].ipath = L"насос";
    // Differs from the library's name only in the capital letter. It is used by two items of the
    // banner but gives one record.
    banner.banner_items()[2].ipath = L"Насос";
    banner.banner_items()[3].ipath = L"Насос";
    msch_element& button = add(kind::button, 320, 100);
    // The trailing space alone makes this another name; it shows up as the double space in the
    // expected text.
    button.button_states().items[3].ipath = L"насос ";
    // What a kind does not show is not asked for.
    button.banner_items()[0].ipath = L"red.bmp";
    msch_element& image = add(kind::image, 320, 200);
    image.image_states()[0].ipath = L"насос";
    // The second picture of a state is checked like the first, and in the later states too.
    image.image_states()[6].ipath2 = L"red.bmp";
    EXPECT_EQ(validated(), (texts{L"E 0 Screen element Транспарант [1] image Насос not in library",
                                  L"E 1 Screen element Кнопка [2] image насос  not in library",
                                  L"E 2 Screen element Изображение [3] image red.bmp not in library"}));

    // A pop-up window's elements alike.
    dev.msch_faces().resize(1);
    msch_face& window = dev.msch_faces()[0];
    msch_element& on_window = window.add_element(kind::button);
    on_window.channel = 320;
    on_window.button_states().items[0].ipath = L"red.bmp";
    texts const found = validated(window);
    // Looks for this one record instead of comparing the whole list, so other records about the
    // button on this window do not matter here.
    EXPECT_NE(std::find(found.begin(), found.end(), L"E 0 Screen element Кнопка [1] image red.bmp not in library"),
              found.end())
        << testing::PrintToString(found);
}

TEST_F(msch_validation, edit_channels_parameters_and_outputs)
{
    output& pwm = dev.outs()[0][1];
    pwm.set_enabled(true);
    pwm.set_type(out_type_definition::pwm);
    // The name is taken from the model, so the expected texts follow however it names the channel;
    // 441 is the output set up just above.
    std::wstring const pwm_name = channel(441).name(dev);

    // Shown and edited channel are the same, which is a warning and not an error.
    add(kind::value, 320).edit_chan = channel(320);
    // Editing through a button on a PWM output gives two records, a warning about the output type
    // and an error about PWM.
    add(kind::button, 441, 100).edit = true;
    add(kind::param, 441, 200).param_type = msch_param_type_definition::scale;
    // The cast to a reference throws if this input is not an analog one, which ends the test
    // instead of letting it check something else.
    analog_input& ai = dynamic_cast<analog_input&>(dev.inps()[0][0]);
    ai.set_enabled(true);
    // Gives the analog input a discrete part. From then on a parameter element may not show its
    // scale, while its name, used by the last element, gives no record.
    ai.set_dsc(std::make_unique<discrete_input>());
    add(kind::param, 0, 300).param_type = msch_param_type_definition::scale;
    add(kind::param, 0, 400).param_type = msch_param_type_definition::name;
    EXPECT_EQ(validated(),
              (texts{L"W 0 Element Значение [1] chan matching edit chan",
                     L"W 1 Элемент Кнопка [2] канал " + pwm_name + L" должен быть типа Дискретное регулирование",
                     L"E 1 Screen element Кнопка [2] channel " + pwm_name + L" can't be RIM or PWM",
                     L"E 2 Элемент Параметр канала [3] - тип параметра может быть Шкала только для каналов AI или AO "
                     L"или внешнего аналогового",
                     L"E 2 Элемент Параметр канала [3] - тип параметра дожен быть Наименование для DO и внешнего DO",
                     L"E 2 Screen element Параметр канала [3] channel " + pwm_name + L" can't be RIM or PWM",
                     L"E 3 Элемент Параметр канала [4] - тип параметра не может быть Шкала для AI с эмуляцией"}));
}

TEST_F(msch_validation, a_scheme_has_room_for_1500_extra_names)
{
    // On a channel set by a formula, so that the lists themselves pass.
    dev.calcs()[5][0].set_type(calc_type_definition::fml);
    for (int i = 0; i < 100; ++i) {
        // Ten columns 100 apart and ten rows 30 apart, so that no overlap is reported; the last
        // element is at 900, 270.
        msch_element& e = add(kind::value, 320, i % 10 * 100, i / 10 * 30);
        e.value_items().type = list_kind::names;
        e.value_items().count = 24;
    }
    EXPECT_EQ(validated(), texts{L"E -1 Extra string counts exceeded"});
    // 93 lists of 24 are 2232 names and pass a limit of 1500, so not every name in a list counts
    // as an extra one.
    scheme.set_element_count(93);
    EXPECT_EQ(validated(), texts());
}

// The limits of the whole set: records of the list (or of the scheme at fault), then each scheme's own.
class msch_set_validation : public ::testing::Test
{
protected:
    orven47 dev;
    msch_list& list = dev.mschs();

    texts validated()
    {
        validator v(dev);
        list.validate(v);
        texts result;
        for (validator::record const& r : v)
            if (r.descr() != L"No any elements")
                result.push_back(
                    (r.source() == &list ? L"list: " : L"scheme " + std::to_wstring(r.source()->num()) + L": ")
                    + r.descr());
        return result;
    }

    // Replaces the whole library with equal pictures. The byte count and the dimensions are set
    // independently, so each limit can be crossed on its own.
    void pictures(std::size_t count, std::size_t size, unsigned side = 10)
    {
        msch_list::img_type img;
        img.picture.buf.assign(size, 1);
        img.picture.x = side;
        img.picture.y = 1;
        list.images().assign(count, img);
    }

    // count elements apart from each other, of no kind and on no channel.
    static void fill(msch& s, std::size_t count)
    {
        s.set_element_count(count);
        for (std::size_t i = 0; i < count; ++i) {
            msch_element& e = s.element(i);
            // Assigning a new bar first clears whatever an earlier fill left in the slot; channel
            // and position must therefore be set after it.
            e = msch_element(kind::bar);
            e.channel = 320;
            // Forty columns 25 apart and rows 30 apart: element 799 comes to 975, 570, so even a
            // full scheme stays on the canvas without overlaps.
            e.left = static_cast<int>(i % 40 * 25);
            e.top = static_cast<int>(i / 40 * 30);
        }
    }

    // The bars that fill places are on channel 320, which has to be enabled or each of them could
    // add records of its own.
    msch_set_validation() { dev.calcs()[5][0].set_enabled(true); }
};

TEST_F(msch_set_validation, backgrounds_and_pictures_within_the_memory)
{
    list.resize(2);
    list[0].set_bg_image(std::vector<unsigned char>(300000, 1));
    list[1].set_bg_image(std::vector<unsigned char>(200000, 1));
    // 300000 + 200000 + 32 * 50000 = 2100000 bytes, just over the 2097152 allowed. Library
    // pictures count towards the total although the text speaks of backgrounds.
    pictures(32, 50000);
    EXPECT_EQ(validated(),
              texts{L"list: Общий размер подложек всех мнемосхем - 2100000 байт превышает максимум - 2097152 байт"});

    pictures(200, 1);
    // Both values sit exactly on their limits, 200 pictures and 557056 bytes, and pass. One more
    // of each below gives two records, with the scheme as the source for its background and the
    // list for the pictures.
    list[1].set_bg_image(std::vector<unsigned char>(557056, 1));
    EXPECT_EQ(validated(), texts());
    pictures(201, 1);
    list[1].set_bg_image(std::vector<unsigned char>(557057, 1));
    EXPECT_EQ(validated(),
              (texts{L"scheme 1: Размер подложки - 557057 байт превышает максимум - 557056 байт",
                     L"list: Количество картинок превышает максимальное - 200"}));

    // What the picture table cannot describe.
    list[1].set_bg_image({});
    pictures(1, 65536, 256);
    // The name goes into the text of the record. The picture breaks two separate limits, 65536
    // bytes against 65535 and a side of 256 against 255, and each is reported.
    list.images()[0].name = L"фон";
    EXPECT_EQ(validated(),
              (texts{L"list: Размер картинки фон - 65536 байт превышает максимум - 65535 байт",
                     L"list: Размер картинки фон - 256x1 точек превышает максимум - 255x255 точек"}));
}

TEST_F(msch_set_validation, element_records_of_all_schemes_and_windows)
{
    list.resize(3);
    fill(list[0], 500);
    // 500 + 300 is exactly the 800 allowed for all schemes together.
    fill(list[1], 300);
    EXPECT_EQ(validated(), texts());
    fill(list[1], 200);
    // 500 + 200 + 200 = 900. The total is still 700 after the second scheme and passes 800 in the
    // third, so the record belongs to that one.
    fill(list[2], 200);
    EXPECT_EQ(validated(), texts{L"scheme 2: Количество элементов на всех мнемосхемах превышает максимальное 800"});

    // Windows and schemes share the area's 1,600 records.
    list.resize(1);
    fill(list[0], 800);
    dev.msch_faces().resize(2);
    fill(dev.msch_faces()[0], 800);
    // 800 + 800 + 1 = 1601, one record too many. The windows do not count towards the schemes' own
    // limit of 800, which the first scheme fills exactly, and the source is the list even though
    // the surplus is on a window.
    fill(dev.msch_faces()[1], 1);
    EXPECT_EQ(validated(),
              texts{L"list: Количество элементов на всех мнемосхемах и всплывающих окнах превышает максимальное 1600"});
}

} // namespace
