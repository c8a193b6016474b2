// The pictures of a configuration file looked at beside its reading: what the first load of the tree
// takes is what a look of its own would have answered and done, and a reader leaves no thread behind.

#include "common/exception.hpp"
#include "common/picture_looks.hpp"
#include "common/picture_reader.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include "support/picture_bomb.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using s11n::storage;

bytes as_bytes(QByteArray const& b)
{
    return bytes(b.begin(), b.end());
}

// A PNG no other test makes, so that no look before this test kept it as sound.
QByteArray fresh_png(int seed)
{
    QImage image(20, 12, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(seed * 37 % 256, seed * 91 % 256, 201));
    image.setPixel(seed % 20, 3, 0xFF000000u);
    return encoded(image, "PNG");
}

QByteArray text_of(storage const& root)
{
    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    s11n::xml::write(out, root);
    return text;
}

storage read_text(QByteArray const& text)
{
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    storage root;
    s11n::xml::read(in, root);
    return root;
}

int threads_now()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The threads of the process once those joined have left it: a join returns as soon as the thread's
// work is over, and the kernel takes the thread off the process's list a moment later. Waits while
// there are more than expected; the bound only ends a hang.
int threads_left(int expected)
{
    for (int wait = 0; wait < 5000 && threads_now() > expected; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return threads_now();
}

} // namespace

// Each picture the reader met is taken once by the first load of its tree, with the answer a look of
// its own gives; the unpacking it counted is counted as the look would count it, and a PNG found sound
// is kept for its decoding as the look keeps it. What no format read starts with is left to the load.
TEST(picture_looks, the_first_load_of_a_tree_takes_each_pictures_look_once_as_the_look_would_make_it)
{
    struct
    {
        char const* label;
        bytes data;
        bool handed_over;
    } const cases[] = {
        {"sound PNG", as_bytes(fresh_png(1)), true},
        {"PNG whose data unpack past its rows", as_bytes(png_data_bomb()), true},
        {"PNG cut short", as_bytes(small_picture("PNG").left(60)), true},
        {"BMP past any panel", as_bytes(picture_bomb("BMP")), true},
        {"JPEG", as_bytes(small_picture("JPEG")), true},
        {"icon holding a sound PNG", as_bytes(icon_holding(fresh_png(2), 20)), true},
        {"no format read", as_bytes(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")), false},
    };

    storage source(nullptr, L"kavro");
    for (auto const& c : cases)
        source.put(L"picture", c.data, true);
    storage const root = read_text(text_of(source));
    ASSERT_NE(root.looks_ahead(), nullptr);

    std::size_t const n = std::size(cases);
    std::vector<picture_reader::looked> taken(n);
    std::vector<std::uint64_t> checks(n);
    {
        picture_looks::taking const load(root);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].label);
            bytes const& data = cases[i].data;
            std::uint64_t const before = picture_reader::unpacked_so_far().checks;
            EXPECT_EQ(picture_looks::take(data.data(), data.size(), taken[i]), cases[i].handed_over);
            checks[i] = picture_reader::unpacked_so_far().checks - before;
            // Once: the same bytes again are looked at anew.
            picture_reader::looked again;
            EXPECT_FALSE(picture_looks::take(data.data(), data.size(), again));
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].label);
        if (!cases[i].handed_over)
            continue;
        bytes const& data = cases[i].data;
        // A picture the take found sound decodes without its PNG being checked again.
        QSize const bound(4096, 4096);
        if (taken[i].fault.empty() && picture_reader::fits(taken[i].size, bound)) {
            std::uint64_t const before = picture_reader::unpacked_so_far().checks;
            EXPECT_FALSE(picture_reader::decode(data, bound).isNull());
            EXPECT_EQ(picture_reader::unpacked_so_far().checks, before);
        }
        std::uint64_t const before = picture_reader::unpacked_so_far().checks;
        picture_reader::looked const own = picture_reader::look(data.data(), data.size());
        EXPECT_EQ(taken[i].size, own.size);
        EXPECT_EQ(taken[i].fault, own.fault);
        EXPECT_EQ(taken[i].format_read, own.format_read);
        EXPECT_EQ(checks[i], picture_reader::unpacked_so_far().checks - before);
    }

    // The load that took them is over: what it left goes with it, and a later load looks for itself.
    picture_looks::taking const later(root);
    picture_reader::looked seen;
    EXPECT_FALSE(picture_looks::take(cases[1].data.data(), cases[1].data.size(), seen));
}

// The loads of a tree's units within the load of the whole take its looks until the whole is loaded;
// a copy of the tree and a tree made in memory have none.
TEST(picture_looks, looks_are_taken_by_the_load_of_the_tree_read_alone)
{
    bytes const png = as_bytes(fresh_png(3));
    storage source(nullptr, L"kavro");
    source.put(L"picture", png, true);
    EXPECT_EQ(source.looks_ahead(), nullptr);
    storage const root = read_text(text_of(source));
    storage const copy = root;
    EXPECT_EQ(copy.looks_ahead(), nullptr);
    EXPECT_EQ(root.get_child(L"picture").looks_ahead(), root.looks_ahead());

    picture_reader::looked seen;
    EXPECT_FALSE(picture_looks::take(png.data(), png.size(), seen)) << "no load";
    {
        picture_looks::taking const of_copy(copy);
        EXPECT_FALSE(picture_looks::take(png.data(), png.size(), seen)) << "a copy";
    }
    picture_looks::taking const whole(root);
    {
        picture_looks::taking const part(root.get_child(L"picture"));
    }
    EXPECT_TRUE(picture_looks::take(png.data(), png.size(), seen));
    EXPECT_TRUE(seen.format_read);
}

// The reader waits for the looks it handed over, whether it reads the file through or stops at a
// fault of the text after the pictures: no thread is left when it returns or throws.
TEST(picture_looks, the_reader_leaves_no_thread_when_it_returns_or_throws)
{
    storage source(nullptr, L"kavro");
    for (int i = 0; i < 20; ++i)
        source.put(L"picture", as_bytes(i % 2 ? png_data_bomb() : fresh_png(10 + i)), true);
    QByteArray const text = text_of(source);
    QByteArray broken = text;
    broken.insert(broken.lastIndexOf("</kavro>"), "<zz zz=\"1\"/>");

    read_text(text); // whatever the first read sets up in the process
    int const threads = threads_now();
    for (int round = 0; round < 3; ++round) {
        EXPECT_NE(read_text(text).looks_ahead(), nullptr);
        EXPECT_LE(threads_left(threads), threads);
        EXPECT_THROW(read_text(broken), exception);
        EXPECT_LE(threads_left(threads), threads);
    }
}

// A picture's bytes are decoded from the file once: the tree read keeps them and hands the same bytes
// to the load and to the look made beside the reading, and the PNGs found sound are kept by sharing
// them, for as long as the cache keeps them and not only as long as the tree lives. A copy of the tree,
// a tree made in memory and a node given another value hold bytes of their own.
TEST(picture_looks, a_tree_read_shares_its_pictures_bytes_with_the_load_and_the_looks)
{
    bytes const png = as_bytes(fresh_png(40));
    bytes const other = as_bytes(QByteArray("not a picture"));
    storage source(nullptr, L"kavro");
    source.put(L"picture", png, true);
    source.put(L"other", other, true);
    EXPECT_EQ(source.get_child(L"picture").shared_bytes(), nullptr) << "made in memory";

    std::shared_ptr<bytes const> shared;
    {
        storage root = read_text(text_of(source));
        shared = root.get_child(L"picture").shared_bytes();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(*shared, png);
        std::shared_ptr<bytes const> got;
        root.get(L"picture", got, true);
        EXPECT_EQ(got, shared) << "the load takes the bytes the tree holds";
        root.get(L"other", got, true);
        EXPECT_EQ(*got, other);
        EXPECT_EQ(got, root.get_child(L"other").shared_bytes());

        storage const copy = root;
        EXPECT_EQ(copy.get_child(L"picture").shared_bytes(), nullptr);
        copy.get(L"picture", got, true);
        EXPECT_NE(got, shared);
        EXPECT_EQ(*got, png);
        EXPECT_TRUE(s11n::same_tree(copy, root));
        EXPECT_EQ(text_of(copy), text_of(source)) << "written back as read";

        {
            picture_looks::taking const load(root);
            picture_reader::looked seen;
            EXPECT_TRUE(picture_looks::take(shared->data(), shared->size(), seen));
            EXPECT_TRUE(seen.fault.empty());
        }
        storage& other_node = root.get_child(L"other");
        other_node.set_value(L"text");
        EXPECT_EQ(other_node.shared_bytes(), nullptr);
        EXPECT_EQ(other_node.value(), L"text");
        // The bytes widened into a text of their own are the value now, and no longer shared.
        storage& picture = root.get_child(L"picture");
        EXPECT_EQ(picture.value().size(), png.size());
        EXPECT_EQ(picture.shared_bytes(), nullptr);
    }
    // The tree is gone; its picture was kept as sound, and is decoded without a check.
    shared.reset();
    std::uint64_t const before = picture_reader::unpacked_so_far().checks;
    EXPECT_FALSE(picture_reader::decode(png, QSize(4096, 4096)).isNull());
    EXPECT_EQ(picture_reader::unpacked_so_far().checks, before);
}
