/*
 * Keeps the picture library beside the scheme slots, counts the bytes they take together, hands
 * elements their copies of library pictures, and saves, loads and checks the whole. Loading parses
 * schemes and pictures into locals and takes them over at the end. The size limits are tested
 * twice from the same helpers and texts: validation records what it finds in a validator, while
 * the check before a write throws at the first excess. Both rest on the byte count over library
 * and backgrounds, so a change to that count moves both.
 */
#include "orven47/model/schemes/msch_list.hpp"

#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/orven47.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <utility>

namespace {

using s11n::storage;

// The bytes of the library's pictures.
std::uint64_t images_bytes(msch_list::images_type const& images)
{
    std::uint64_t total = 0;
    for (msch_list::img_type const& img : images)
        total += img.picture.buf.size();
    return total;
}

bool fits_entry_bytes(msch_list::img_type const& img)
{
    return img.picture.buf.size() <= msch_list::MAX_IMAGE_BYTES;
}

bool fits_entry_size(msch_list::img_type const& img)
{
    return img.picture.x <= msch_list::MAX_IMAGE_SIDE && img.picture.y <= msch_list::MAX_IMAGE_SIDE;
}

// What the controller's scheme area cannot hold, as validation and a refused write say it.

std::wstring too_many_images()
{
    return (boost::wformat(L"Количество картинок превышает максимальное - %d") % msch_list::MAX_IMAGES).str();
}

std::wstring image_too_large(msch_list::img_type const& img)
{
    return (boost::wformat(L"Размер картинки %s - %d байт превышает максимум - %d байт") % img.name
            % img.picture.buf.size() % msch_list::MAX_IMAGE_BYTES)
        .str();
}

std::wstring image_too_wide(msch_list::img_type const& img)
{
    return (boost::wformat(L"Размер картинки %s - %dx%d точек превышает максимум - %dx%d точек") % img.name
            % img.picture.x % img.picture.y % msch_list::MAX_IMAGE_SIDE % msch_list::MAX_IMAGE_SIDE)
        .str();
}

std::wstring pictures_too_large(std::uint64_t used)
{
    return (boost::wformat(L"Общий размер подложек всех мнемосхем - %d байт превышает максимум - %d байт") % used
            % msch_list::total_memory)
        .str();
}

std::wstring too_many_records()
{
    return (boost::wformat(L"Количество элементов на всех мнемосхемах и всплывающих окнах превышает максимальное %d")
            % msch_list::MAX_RECORDS)
        .str();
}

} // namespace

msch_list::img_type::img_type()
{
    // A library entry has a size from the start, unlike an item that has not yet cached its picture.
    picture.x = 0;
    picture.y = 0;
}

msch_list::msch_list()
{
    init_slots(true);
}

msch_list::msch_list(msch_list const& other) = default;
msch_list& msch_list::operator=(msch_list const& other) = default;
msch_list::~msch_list() = default;

void msch_list::swap(msch_list& other)
{
    msch_slots::swap(other);
    m_images.swap(other.m_images);
}

// Entries are not merged: two library entries with identical pictures count twice, just as each is
// laid out separately in the picture area. Pop-up windows add nothing.
std::uint64_t msch_list::used_memory() const
{
    std::uint64_t used = images_bytes(m_images);
    for (msch const& scheme : *this)
        used += scheme.bg_image().size();
    return used;
}

// With 524288 of the 2097152 bytes used, the result is 1572864 with bytes set and 25.0 without.
// The subtraction is done in double because an unsigned one would wrap to a huge value once the
// area is over-full.
double msch_list::free_memory(bool bytes) const
{
    auto const used = static_cast<double>(used_memory());
    if (bytes)
        return static_cast<double>(total_memory) - used;
    return used * 100.0 / total_memory;
}

unsigned msch_list::image_number(std::wstring const& path) const
{
    if (path.empty())
        return 0;
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i].name == path)
            return static_cast<unsigned>(i + 1);
    return 0;
}

void msch_list::refresh_images(msch_element& e, images_type const& library)
{
    // A path without a match leaves picture untouched, so a banner item or button state keeps the
    // copy it had; the image case empties its buffers beforehand instead. There is no break on a
    // match, which is what lets a later entry of the same name win.
    auto const fetch = [&library](std::wstring const& path, msch_image_data& picture) {
        for (img_type const& img : library)
            if (img.name == path)
                picture = img.picture;
    };
    switch (e.type.value()) {
    case msch_element_definition::banner:
        for (msch_status_item& item : e.banner_items())
            if (!item.ipath.empty())
                fetch(item.ipath, item.image);
        break;
    case msch_element_definition::button:
        for (msch_button_state& state : e.button_states().items)
            if (!state.ipath.empty())
                fetch(state.ipath, state.image);
        break;
    case msch_element_definition::image:
        // One name is enough to empty both buffers of a state; a state with neither name is passed
        // over and keeps what it holds.
        for (msch_image_state& state : e.image_states()) {
            if (state.ipath.empty() && state.ipath2.empty())
                continue;
            // A name that matches nothing leaves no stale picture behind.
            state.image.buf.clear();
            state.image2.buf.clear();
            fetch(state.ipath, state.image);
            fetch(state.ipath2, state.image2);
        }
        break;
    default:
        break;
    }
}

// Storage.

void msch_list::do_save(storage& node) const
{
    save_slots(node, L"msch");
    // do_load sizes the library by this number, so it has to agree with the "image" children
    // written below.
    node.put(L"images_count", static_cast<unsigned>(m_images.size()));
    storage& images = node.put_child(L"images");
    for (img_type const& img : m_images) {
        storage& image = images.put_child(L"image");
        image.put(L"name", img.name, true);
        image.put(L"x", img.picture.x);
        image.put(L"y", img.picture.y);
        image.put(L"image", img.picture.buf, true);
    }
}

void msch_list::do_load(storage const& node)
{
    // Everything is read apart before anything is taken: a node that fails leaves the list as it was.
    auto schemes = parse_slots(node, L"msch");

    unsigned count = 0;
    node.get(L"images_count", count, false);
    storage const& images = node.get_child(L"images");
    // Entries the count promises that the file does not hold would be pictures missing as an emptied
    // one is: refused before anything is allocated for them.
    auto const held = static_cast<std::size_t>(
        std::count_if(images.begin(), images.end(), [](storage const& child) { return child.name() == L"image"; }));
    // Just the shortfall is refused. A count below the children present is accepted, and the loop
    // below stops once it is reached: a count of 2 with 3 children loads the first two.
    if (count > held)
        throw load_error(*this, (boost::wformat(L"Библиотека изображений: картинок в файле - %d, а images_count - %d")
                                 % held % count)
                                    .str());
    images_type library(count, img_type());

    std::size_t i = 0;
    for (storage const& child : images) {
        if (i == library.size())
            break;
        if (child.name() != L"image")
            continue;
        // The increment here makes i the 1-based number of the picture in the messages below, and
        // the name is read before them so that they can quote it.
        img_type& img = library[i++];
        child.get(L"name", img.name, false);
        child.get(L"x", img.picture.x, false);
        child.get(L"y", img.picture.y, false);
        child.get(L"image", img.picture.buf, false);
        std::wstring const what = (boost::wformat(L"Библиотека изображений: картинка %d \"%s\"") % i % img.name).str();
        std::wstring const refused = msch_picture::oversize(img.picture.buf, msch_picture::library_bound(), what);
        if (!refused.empty())
            throw load_error(*this, refused);
        // No save writes a library entry without a picture (the library takes only pictures read):
        // one a file holds emptied, or without its picture, would leave the controller's table a
        // picture short, and every element naming it with nothing to show.
        if (img.picture.buf.empty())
            throw load_error(*this, msch_picture::emptied(what));
    }
    // The point of no return: each check that can refuse a picture has passed by now. The old
    // library leaves with the local variable.
    adopt_slots(std::move(schemes));
    m_images.swap(library);
}

// Validation of the scheme set; each scheme checks itself after it.

void msch_list::do_validate(validator& v) const
{
    for (msch const& scheme : *this)
        scheme.check(v, scheme.bg_image().size() <= MAX_BACKGROUND,
                     boost::wformat(L"Размер подложки - %d байт превышает максимум - %d байт")
                         % scheme.bg_image().size() % MAX_BACKGROUND);
    check(v, m_images.size() <= MAX_IMAGES, too_many_images());
    for (img_type const& img : m_images) {
        check(v, fits_entry_bytes(img), image_too_large(img));
        check(v, fits_entry_size(img), image_too_wide(img));
    }
    std::uint64_t const used = used_memory();
    // The limits on single pictures do not imply this one: four backgrounds of the full 557056
    // bytes each pass their own check, yet come to 2228224, above the 2097152 of the area.
    check(v, used <= total_memory, pictures_too_large(used));

    // A running sum, so the error falls on the scheme that crosses the limit, and the break keeps
    // later schemes from repeating it. With 120 elements in each scheme, the seventh brings the
    // sum to 840 and is the one reported.
    std::size_t elements = 0;
    for (msch const& scheme : *this) {
        elements += scheme.element_count();
        if (!scheme.check(v, elements <= MAX_SCHEME_ELEMENTS,
                          boost::wformat(L"Количество элементов на всех мнемосхемах превышает максимальное %d")
                              % MAX_SCHEME_ELEMENTS))
            break;
    }
    // The windows' records follow the schemes' in the same area.
    auto const& dev = dynamic_cast<orven47 const&>(v.dev());
    check(v, total_elems() + dev.msch_faces().total_elems() <= MAX_RECORDS, too_many_records());

    validate_slots(v);
}

// Has to run before build_area, which relies on these limits: it stores a picture's length in 16
// bits and its sides in 8, and packs the records into a block of MAX_RECORDS. A picture of 65536
// bytes would otherwise go into the table with length 0. do_write lets the write_error through,
// while verify_area turns it into a verify_error for the unit being verified.
void msch_list::check_writable(msch_face_list const& faces) const
{
    // Throws, so nothing after a call to it runs and the order of the tests decides which excess
    // is named.
    auto const refuse = [this](std::wstring const& text) { throw write_error(*this, text); };
    if (m_images.size() > MAX_IMAGES)
        refuse(too_many_images());
    for (img_type const& img : m_images) {
        if (!fits_entry_bytes(img))
            refuse(image_too_large(img));
        if (!fits_entry_size(img))
            refuse(image_too_wide(img));
    }
    if (total_elems() + faces.total_elems() > MAX_RECORDS)
        refuse(too_many_records());
    std::uint64_t const used = used_memory();
    if (used > total_memory)
        refuse(pictures_too_large(used));
}
