// The scheme area of the controller: headers, element records of the schemes then the windows,
// background sizes, the picture table and the pictures; written, read back and verified in memory,
// against the controller simulator and through a data file. Sizes from a controller are never trusted
// further than the area goes, and what the area cannot hold is never written.

#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"

#include "sim_fixture.hpp"
#include "support/memory_protocol.hpp"
#include "support/picture_bomb.hpp"
#include "support/verify_failure.hpp"

#include "common/datfile.hpp"
#include "common/orvbus.hpp"
#include "common/picture_reader.hpp"
#include "common/validator.hpp"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;
using bytes = std::vector<unsigned char>;
using op = memory_protocol::op;

constexpr std::uint32_t COUNT = 0x1F;
constexpr std::uint32_t HEADERS = 0x6EEF8;
constexpr std::uint32_t FACES = 0x6EFB8;
constexpr std::uint32_t ELEMENTS = 0x6F878;
constexpr std::uint32_t BG_SIZES = 0xC7200;
constexpr std::uint32_t TABLE = 0xC7524;
constexpr std::uint32_t PICTURES = 0x200000;
constexpr unsigned RECORD = 204;

bytes png(std::size_t size, unsigned seed, unsigned x, unsigned y)
{
    QByteArray const picture = sized_png(size, seed, int(x), int(y));
    return bytes(picture.begin(), picture.end());
}

// A library picture of x * y pixels, size bytes long.
msch_list::img_type picture(std::wstring const& name, std::size_t size, unsigned x, unsigned y)
{
    msch_list::img_type img;
    img.name = name;
    img.picture.buf = png(size, x, x, y);
    img.picture.x = x;
    img.picture.y = y;
    return img;
}

// Two schemes of 3 and 2 elements with a background of 10,000 bytes on the first, one window of 4
// elements, and a library of three pictures named as a controller names them, so that everything
// reads back equal. The pictures are PNGs, as an import makes them.
void fill(orven47& dev)
{
    msch_list& schemes = dev.mschs();
    schemes.resize(2);
    schemes[0].set_caption(L"Котёл");
    schemes[0].set_color(msch_color(0x0421));
    schemes[0].set_bg_image(png(10000, 1, 200, 100));
    schemes[0].add_element(kind::value).left = 10;
    msch_element& banner = schemes[0].add_element(kind::banner);
    banner.left = 100;
    banner.banner_items()[1].ipath = L"3";
    schemes[0].add_element(kind::bar).top = 300;
    schemes[1].add_element(kind::gauge).left = 50;
    schemes[1].add_element(kind::time).left = 70;

    msch_face_list& faces = dev.msch_faces();
    faces.resize(1);
    faces[0].set_caption(L"Насос");
    faces[0].set_face_size_x(300);
    faces[0].set_face_size_y(200);
    for (kind::value_type k : {kind::stream, kind::param, kind::cvalue, kind::command})
        faces[0].add_element(k).left = 20;
    faces[0].element(3).channel = channel::FIRST_COMMAND + 2;

    schemes.images() = {picture(L"1", 1000, 10, 20), picture(L"2", 2000, 30, 40), picture(L"3", 300, 255, 1)};
    // As the editor does when a picture is chosen.
    msch_list::refresh_images(banner, schemes.images());
}

// The device filled as above and changed by put, its schemes written into q.
void write_filled(orven47& source, std::function<void(orven47&)> const& put, memory_protocol& q)
{
    fill(source);
    put(source);
    q.set_dev(&source);
    source.mschs().write(q);
}

// Both lists read back from p into a fresh device.
orven47 read_back(protocol& p)
{
    orven47 back;
    p.set_dev(&back);
    back.mschs().read(p);
    return back;
}

// What a verification would report of the scheme against the other.
std::vector<std::wstring> differences(msch const& a, msch const& b, orven47 const& dev)
{
    validator v(dev);
    a.verify_eq(&v, b);
    std::vector<std::wstring> texts;
    for (validator::record const& r : v)
        texts.push_back(r.descr());
    return texts;
}

void expect_same_schemes(orven47 const& back, orven47 const& dev)
{
    ASSERT_EQ(back.mschs().size(), dev.mschs().size());
    for (std::size_t i = 0; i < dev.mschs().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(differences(back.mschs()[i], dev.mschs()[i], dev), std::vector<std::wstring>());
        EXPECT_EQ(back.mschs()[i].caption(), dev.mschs()[i].caption());
    }
    ASSERT_EQ(back.msch_faces().size(), dev.msch_faces().size());
    EXPECT_EQ(differences(back.msch_faces()[0], dev.msch_faces()[0], dev), std::vector<std::wstring>());
    EXPECT_EQ(back.msch_faces()[0].caption(), dev.msch_faces()[0].caption());
    ASSERT_EQ(back.mschs().images().size(), dev.mschs().images().size());
    for (std::size_t i = 0; i < dev.mschs().images().size(); ++i) {
        EXPECT_EQ(back.mschs().images()[i].name, dev.mschs().images()[i].name);
        EXPECT_EQ(back.mschs().images()[i].picture.buf, dev.mschs().images()[i].picture.buf);
        EXPECT_EQ(back.mschs().images()[i].picture.x, dev.mschs().images()[i].picture.x);
    }
}

class msch_area : public ::testing::Test
{
protected:
    orven47 dev;
    memory_protocol p;

    msch_area() { p.set_dev(&dev); }

    bytes mem(std::uint32_t address, std::size_t length) const
    {
        return bytes(p.memory.begin() + address, p.memory.begin() + address + length);
    }
    const_record rec(std::uint32_t address, std::size_t length) const
    {
        return const_record(p.memory.data() + address, length);
    }
};

TEST_F(msch_area, without_schemes_the_area_is_cleared)
{
    for (std::uint32_t at : {COUNT, FACES, ELEMENTS + 5 * RECORD, BG_SIZES, TABLE, PICTURES})
        p.memory[at] = 0xEE;
    dev.mschs().write(p);
    for (std::uint32_t at : {COUNT, FACES, ELEMENTS + 5 * RECORD, BG_SIZES, TABLE})
        EXPECT_EQ(p.memory[at], 0) << at;
    // No picture is written at all.
    EXPECT_EQ(p.memory[PICTURES], 0xEE);
    for (memory_protocol::entry const& e : p.blocks())
        EXPECT_NE(e.address, HEADERS);
}

TEST_F(msch_area, records_follow_the_schemes_then_the_windows_and_read_back_alike)
{
    fill(dev);
    dev.mschs().write(p);
    EXPECT_EQ(p.memory[COUNT], 2);
    EXPECT_EQ(rec(HEADERS, 48).get_text(0, 19), L"Котёл");
    EXPECT_EQ(rec(HEADERS, 48).get_u16(20), 0x0421);
    EXPECT_EQ(rec(HEADERS, 48).get_u16(22), 3);
    EXPECT_EQ(rec(HEADERS, 48).get_u16(24 + 22), 2);
    EXPECT_EQ(rec(FACES, 28).get_u16(22), 4);
    EXPECT_EQ(rec(FACES, 28).get_u16(24), 300);
    EXPECT_EQ(rec(FACES, 28).get_u16(26), 200);
    std::vector<int> kinds;
    for (unsigned i = 0; i < 10; ++i)
        kinds.push_back(p.memory[ELEMENTS + i * RECORD + 2]);
    EXPECT_EQ(kinds,
              (std::vector<int>{kind::value, kind::banner, kind::bar, kind::gauge, kind::time, kind::stream,
                                kind::param, kind::cvalue, kind::command, 0}));
    EXPECT_EQ(p.memory[ELEMENTS + RECORD + 197], 3); // the banner's second item: the third picture

    // The backgrounds, then the library, each as the table sizes it.
    EXPECT_EQ(rec(BG_SIZES, 32).get_u32(0), 10000u);
    EXPECT_EQ(rec(BG_SIZES, 32).get_u32(4), 0u);
    EXPECT_EQ(mem(TABLE, 12), (bytes{0xE8, 0x03, 10, 20, 0xD0, 0x07, 30, 40, 0x2C, 0x01, 255, 1}));
    EXPECT_EQ(mem(PICTURES + 10000, 1000), dev.mschs().images()[0].picture.buf);
    EXPECT_EQ(mem(PICTURES + 11000, 2000), dev.mschs().images()[1].picture.buf);
    EXPECT_EQ(mem(PICTURES + 13000, 300), dev.mschs().images()[2].picture.buf);
    EXPECT_EQ(p.memory[PICTURES + 13300], 0);

    orven47 const back = read_back(p);
    expect_same_schemes(back, dev);
    EXPECT_EQ(back.mschs()[0].bg_image(), dev.mschs()[0].bg_image());
    // The banner's item has the picture it names.
    EXPECT_EQ(back.mschs()[0].element(1).banner_items()[1].image.buf, dev.mschs().images()[2].picture.buf);
    EXPECT_NO_THROW(dev.mschs().verify(p));
}

TEST_F(msch_area, pictures_are_named_by_their_place_when_read)
{
    dev.mschs().resize(1);
    dev.mschs().images() = {picture(L"a", 100, 1, 1), picture(L"b", 100, 1, 1), picture(L"насос", 120, 2, 2)};
    dev.mschs()[0].add_element(kind::banner).banner_items()[0].ipath = L"насос";
    dev.mschs().write(p);
    orven47 const back = read_back(p);
    ASSERT_EQ(back.mschs().images().size(), 3u);
    EXPECT_EQ(back.mschs().images()[2].name, L"3");
    EXPECT_EQ(back.mschs()[0].element(0).banner_items()[0].ipath, L"3");
    EXPECT_EQ(back.mschs()[0].element(0).banner_items()[0].image.x, 2u);
    // Which verifies against the same controller, and the configuration verifies too.
    EXPECT_NO_THROW(back.mschs().verify(p));
    p.set_dev(&dev);
    EXPECT_NO_THROW(dev.mschs().verify(p));
}

// No record holds a picture's name. Read into the open configuration, a library picture keeps the name
// its place has there only where the controller holds the very picture; another picture at that place
// is named as a read into a new configuration names it, never by a name another place keeps. An
// element showing a picture renamed so names the controller's picture by its new name, and the
// configuration read verifies against the controller.
TEST_F(msch_area, a_read_into_the_configuration_keeps_a_picture_name_only_for_the_same_picture)
{
    struct
    {
        char const* label;
        std::vector<std::wstring> ours; // the configuration's library: picture k made from seed k + 1
        std::vector<unsigned> theirs;   // the controller's, by seed
        std::vector<std::wstring> read;
    } const cases[] = {
        {"the same pictures", {L"насос.png", L"клапан.png"}, {1, 2}, {L"насос.png", L"клапан.png"}},
        {"another picture in the first place", {L"насос.png", L"клапан.png"}, {7, 2}, {L"1", L"клапан.png"}},
        {"the place's name kept by another place", {L"насос.png", L"1"}, {7, 2}, {L"1 (2)", L"1"}},
        {"the pictures swapped", {L"насос.png", L"клапан.png"}, {2, 1}, {L"1", L"2"}},
        {"one past the library", {L"насос.png"}, {1, 3}, {L"насос.png", L"2"}},
    };
    auto const made = [](unsigned seed) { return png(300 + seed, seed, 10 + seed, 10); };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        orven47 open;
        open.mschs().resize(1);
        msch_list::images_type& library = open.mschs().images();
        for (std::size_t k = 0; k < c.ours.size(); ++k) {
            library.emplace_back();
            library.back().name = c.ours[k];
            library.back().picture.buf = made(unsigned(k) + 1);
            library.back().picture.x = 10 + unsigned(k) + 1;
            library.back().picture.y = 10;
        }
        msch_element& banner = open.mschs()[0].add_element(kind::banner);
        for (std::size_t k = 0; k < c.ours.size(); ++k)
            banner.banner_items()[k].ipath = c.ours[k];
        msch_list::refresh_images(banner, library);

        // The controller holds the same scheme, over its own pictures.
        orven47 controller = open;
        msch_list::images_type& held = controller.mschs().images();
        held.resize(c.theirs.size());
        for (std::size_t k = 0; k < c.theirs.size(); ++k) {
            held[k].name = std::to_wstring(k + 1) + L"-й";
            held[k].picture.buf = made(c.theirs[k]);
            held[k].picture.x = 10 + c.theirs[k];
            held[k].picture.y = 10;
            controller.mschs()[0].element(0).banner_items()[k].ipath = held[k].name;
        }
        msch_list::refresh_images(controller.mschs()[0].element(0), held);
        p.set_dev(&controller);
        controller.mschs().write(p);

        p.set_dev(&open);
        open.mschs().read(p);
        std::vector<std::wstring> names;
        for (msch_list::img_type const& img : library)
            names.push_back(img.name);
        EXPECT_EQ(names, c.read);
        ASSERT_EQ(library.size(), held.size());
        for (std::size_t k = 0; k < held.size(); ++k) {
            EXPECT_EQ(library[k].picture.buf, held[k].picture.buf) << k;
            msch_status_item const& item = open.mschs()[0].element(0).banner_items()[k];
            EXPECT_EQ(item.ipath, c.read[k]) << k;
            EXPECT_EQ(item.image.buf, held[k].picture.buf) << k;
        }
        EXPECT_NO_THROW(open.mschs().verify(p));
    }
}

TEST_F(msch_area, reading_takes_what_the_headers_count_within_the_area)
{
    // A window header without a size is a free slot.
    record(p.memory.data() + FACES, 2240).put_u16(28 * 2 + 24, 100);
    // Records of no known kind are counted but make no element; a scheme takes 800 at most and the
    // next one continues after all it counts.
    p.memory[COUNT] = 2;
    record headers(p.memory.data() + HEADERS, 48);
    headers.put_u16(22, 802);
    headers.put_u16(24 + 22, 1);
    for (unsigned i = 0; i < 803; ++i)
        p.memory[ELEMENTS + i * RECORD + 2] = kind::bar;
    p.memory[ELEMENTS + 2] = 99;
    p.memory[ELEMENTS + 802 * RECORD + 2] = kind::gauge;

    orven47 const back = read_back(p);
    ASSERT_EQ(back.mschs().size(), 2u);
    EXPECT_EQ(back.mschs()[0].element_count(), 800u);
    ASSERT_EQ(back.mschs()[1].element_count(), 1u);
    EXPECT_EQ(back.mschs()[1].element(0).type, kind::gauge);
    EXPECT_EQ(back.msch_faces().size(), 1u);

    // Records past the area's 1,600 are never read.
    headers.put_u16(22, 0xFFFF);
    EXPECT_EQ(read_back(p).mschs()[0].element_count(), 800u);
    EXPECT_EQ(read_back(p).mschs()[1].element_count(), 0u);
}

TEST_F(msch_area, picture_sizes_past_the_area_are_a_read_error)
{
    fill(dev);
    dev.mschs().write(p);
    orven47 back;
    p.set_dev(&back);
    back.mschs().read(p);

    struct size_case
    {
        std::uint32_t address;
        bytes value;
    };
    for (size_case const& c :
         {size_case{BG_SIZES + 4, {0xFF, 0xFF, 0xFF, 0xFF}}, size_case{BG_SIZES, {0x01, 0x00, 0x20, 0x00}}}) {
        memory_protocol broken;
        broken.memory = p.memory;
        std::copy(c.value.begin(), c.value.end(), broken.memory.begin() + c.address);
        broken.set_dev(&back);
        EXPECT_THROW(back.mschs().read(broken), unit::read_error);
        // Nothing was taken from it, and no picture was asked for.
        expect_same_schemes(back, dev);
        for (memory_protocol::entry const& e : broken.blocks())
            EXPECT_LT(e.address, PICTURES);
    }
}

TEST_F(msch_area, what_the_area_cannot_hold_is_refused_before_a_byte_is_written)
{
    struct refusal
    {
        char const* what;
        void (*spoil)(orven47&);
    };
    refusal const cases[] = {
        {"a picture of 65,536 bytes", [](orven47& d) { d.mschs().images().push_back(picture(L"big", 65536, 1, 1)); }},
        {"a picture 256 pixels wide", [](orven47& d) { d.mschs().images().push_back(picture(L"wide", 200, 256, 1)); }},
        {"201 pictures", [](orven47& d) { d.mschs().images().resize(201, picture(L"p", 100, 1, 1)); }},
        {"more picture bytes than the area",
         [](orven47& d) {
             d.mschs().resize(4);
             for (std::size_t i = 0; i < 4; ++i)
                 d.mschs()[i].set_bg_image(bytes(557056, 1));
         }},
        {"1,601 element records",
         [](orven47& d) {
             d.mschs().resize(1);
             d.msch_faces().resize(2);
             for (msch* s :
                  {&d.mschs()[0], static_cast<msch*>(&d.msch_faces()[0]), static_cast<msch*>(&d.msch_faces()[1])}) {
                 s->set_element_count(800);
                 // Apart, so that validation has no overlaps to go through.
                 for (int i = 0; i < 800; ++i) {
                     s->element(static_cast<std::size_t>(i)).left = i % 40 * 25;
                     s->element(static_cast<std::size_t>(i)).top = i / 40 * 35;
                 }
             }
             d.msch_faces()[1].set_element_count(1);
         }},
    };
    for (refusal const& c : cases) {
        SCOPED_TRACE(c.what);
        orven47 d;
        c.spoil(d);
        memory_protocol q;
        q.set_dev(&d);
        EXPECT_THROW(d.mschs().write(q), unit::write_error);
        EXPECT_TRUE(q.blocks().empty());
        validator v(d);
        d.validate(v);
        EXPECT_GT(v.errors(), 0u);
    }
}

using msch_area_sim = sim_fixture;

TEST_F(msch_area_sim, a_device_with_schemes_writes_reads_and_verifies)
{
    orven47 dev;
    fill(dev);
    orven47 const back = write_and_read_back(dev);
    expect_same_schemes(back, dev);

    auto p = protocol::make(dev, nullptr);
    EXPECT_EQ(static_cast<comm::orvbus&>(*p).block_size(), comm::orvbus::DEFAULT_BLOCK_SIZE);
    EXPECT_NO_THROW(dev.msch_faces().verify(*p));

    // The first difference names the scheme or window and the element by their own names.
    struct difference
    {
        std::uint32_t address;
        bytes value;
        wchar_t const* text;
    };
    difference const cases[] = {
        {ELEMENTS + 2 * RECORD + 8, {11, 0}, L"Мнемосхема 1 - Котёл: Барграф [3]: Лево не совпадает"},
        {ELEMENTS + 7 * RECORD + 8, {0, 0}, L"Всплывающее окно 1 - Насос: Комплексное значение [3]: Лево не совпадает"},
        {HEADERS + 24 + 22, {1, 0}, L"Мнемосхема 2: size не совпадает"},
        {HEADERS, {'X'}, L"Мнемосхема 1 - Котёл: caption не совпадает"},
        {PICTURES + 5, {0}, L"Мнемосхема 1 - Котёл: bg_image не совпадает"},
        {PICTURES + 10000 + 3, {0}, L"Мнемосхемы: images не совпадает"},
        {FACES + 24, {0, 0, 0, 0}, L"Всплывающие окна: size не совпадает"},
        {COUNT, {1}, L"Мнемосхемы: размер не совпадает"},
    };
    for (difference const& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        bytes const kept = sim.memory(c.address, static_cast<std::uint32_t>(c.value.size()));
        sim.set_memory(c.address, c.value);
        verify_failure const failure(dev, *p);
        EXPECT_EQ(failure.text, c.text);
        EXPECT_EQ(failure.unit_name, L"Мнемосхемы");
        sim.set_memory(c.address, kept);
    }
    EXPECT_NO_THROW(dev.verify(*p));
}

TEST(msch_area_file, a_data_file_carries_the_schemes)
{
    QTemporaryDir dir;
    std::wstring const folder = dir.path().toStdWString();
    orven47 dev;
    fill(dev);
    {
        comm::datfile out(folder, 42, dev.raw_mod());
        out.set_dev(&dev);
        dev.mschs().write(out);
        out.flush();
    }
    comm::datfile in(folder, 42);
    orven47 const back = read_back(in);
    expect_same_schemes(back, dev);
    in.set_dev(&dev);
    EXPECT_NO_THROW(dev.mschs().verify(in));
}

} // namespace

// A picture whose header states more than the panel shows, or whose data would cost past its size, is
// refused by a read before anything is taken, naming the scheme or the library picture: the scheme
// page would decode it into gigabytes, or for a minute. A verification against such a controller
// refuses it alike.
TEST_F(msch_area, a_picture_larger_than_the_panel_is_a_read_error)
{
    fill(dev);
    QByteArray const bomb = picture_bomb("PNG");
    struct
    {
        char const* label;
        std::function<void(orven47&)> put;
        std::wstring text;
    } const cases[] = {
        {"background", [&](orven47& d) { d.mschs()[1].set_bg_image(bytes(bomb.begin(), bomb.end())); },
         L"Мнемосхема 2: подложка - 16384x16384 точек больше, чем показывает панель, - 1024x718 точек"},
        {"library", [&](orven47& d) { d.mschs().images()[1].picture.buf = bytes(bomb.begin(), bomb.end()); },
         L"Библиотека изображений: картинка 2 - 16384x16384 точек больше, чем показывает панель, - 255x255 точек"},
        // Within the panel as their readers tell it, and costing a gigabyte or a minute all the same.
        {"GIF screen", [&](orven47& d) {
             QByteArray const gif = gif_picture(16000, 16000, 1);
             d.mschs()[0].set_bg_image(bytes(gif.begin(), gif.end()));
         },
         L"Мнемосхема 1: подложка - 16000x16000 точек больше, чем показывает панель, - 1024x718 точек"},
        {"PNG data past its rows", [&](orven47& d) {
             QByteArray const png = png_data_bomb();
             d.mschs().images()[0].picture.buf = bytes(png.begin(), png.end());
         },
         L"Библиотека изображений: картинка 1 - данные точек распаковываются больше допустимого для 16x16 точек - "
         L"4880 байт"},
        {"JPEG scans", [&](orven47& d) {
             QByteArray const jpeg = jpeg_scan_bomb(300);
             d.mschs().images()[1].picture.buf = bytes(jpeg.begin(), jpeg.end());
         },
         L"Библиотека изображений: картинка 2 - 301 сканов JPEG больше допустимого - 256 сканов"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        orven47 source;
        memory_protocol q;
        write_filled(source, c.put, q);
        orven47 back;
        fill(back);
        q.set_dev(&back);
        try {
            back.mschs().read(q);
            ADD_FAILURE() << "read";
        } catch (unit::read_error const& e) {
            EXPECT_EQ(e.wide_what(), c.text);
        }
        expect_same_schemes(back, dev);
        q.set_dev(&dev);
        try {
            dev.mschs().verify(q);
            ADD_FAILURE() << "verify";
        } catch (unit::read_error const& e) {
            EXPECT_EQ(e.wide_what(), c.text);
        }
    }
}

// A verification of a controller that holds the very area the configuration would write unpacks none
// of its pictures: nothing of that area is taken. One picture that differs has them all looked at.
TEST_F(msch_area, a_verification_looks_at_the_pictures_only_of_an_area_that_differs)
{
    fill(dev);
    memory_protocol q;
    q.set_dev(&dev);
    dev.mschs().write(q);
    std::uint64_t const before = picture_reader::unpacked_so_far().checks;
    EXPECT_NO_THROW(dev.mschs().verify(q));
    EXPECT_EQ(picture_reader::unpacked_so_far().checks, before);

    orven47 other;
    write_filled(other, [](orven47& d) { d.mschs().images()[0].picture.buf = png(1000, 9, 10, 20); }, q);
    q.set_dev(&dev);
    EXPECT_EQ(verify_failure(dev.mschs(), q).text, L"Мнемосхемы: images не совпадает");
    // Four PNGs: the background and the three library pictures.
    EXPECT_EQ(picture_reader::unpacked_so_far().checks, before + 4);
}

// Bytes of no format read, whatever a picture's name says, are refused by a read from a controller or
// a data file as a configuration file holding them is, naming the scheme or the library picture, before
// anything is taken: taken, they would be saved into a file that does not open again. A verification
// only compares them, and tells the difference.
TEST_F(msch_area, a_picture_of_no_format_read_is_refused_by_a_read_and_told_as_a_difference_by_a_verification)
{
    fill(dev);
    auto const as_bytes = [](QByteArray const& b) { return bytes(b.begin(), b.end()); };
    std::wstring const not_read = L"не удалось прочитать как изображение: программа читает изображения PNG, JPEG, "
                                  L"BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM";
    struct
    {
        char const* label;
        std::function<void(orven47&)> put;
        std::wstring text;
        std::wstring difference;
    } const cases[] = {
        {"SVG background", [&](orven47& d) { d.mschs()[1].set_bg_image(as_bytes(svg_picture())); },
         L"Мнемосхема 2: подложка - " + not_read, L"Мнемосхема 2: bg_image не совпадает"},
        {"WebP library picture", [&](orven47& d) { d.mschs().images()[1].picture.buf = as_bytes(webp_picture()); },
         L"Библиотека изображений: картинка 2 - " + not_read, L"Мнемосхемы: images не совпадает"},
        {"bytes of no picture", [&](orven47& d) { d.mschs().images()[0].picture.buf = bytes(1000, 0x5A); },
         L"Библиотека изображений: картинка 1 - " + not_read, L"Мнемосхемы: images не совпадает"},
    };
    QTemporaryDir dir;
    std::wstring const folder = dir.path().toStdWString();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        orven47 source;
        memory_protocol q;
        write_filled(source, c.put, q);
        {
            comm::datfile out(folder, 42, source.raw_mod());
            out.set_dev(&source);
            source.mschs().write(out);
            out.flush();
        }
        comm::datfile in(folder, 42);
        for (protocol* from : {static_cast<protocol*>(&q), static_cast<protocol*>(&in)}) {
            orven47 back;
            fill(back);
            from->set_dev(&back);
            try {
                back.mschs().read(*from);
                ADD_FAILURE() << "read";
            } catch (unit::read_error const& e) {
                EXPECT_EQ(e.wide_what(), c.text);
            }
            expect_same_schemes(back, dev);
            EXPECT_EQ(back.mschs()[1].bg_image(), dev.mschs()[1].bg_image());
        }
        q.set_dev(&dev);
        EXPECT_EQ(verify_failure(dev.mschs(), q).text, c.difference);
    }
}
