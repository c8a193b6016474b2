// The scheme area of the controller: the scheme count, the scheme and window headers, the element
// records of all schemes and then all windows, the background sizes, the picture table and the
// pictures themselves (backgrounds, then the library). Layout in docs/mnemo_schemes.md.

#include "orven47/model/schemes/msch_list.hpp"

#include "orven47/model/schemes/add_prefixed_error.hpp"
#include "orven47/model/memory_map.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"

#include "common/mismatch_text.hpp"
#include "common/orvbus.hpp"
#include "common/protocol.hpp"
#include "common/validator.hpp"
#include "uishared/translate.hpp"

#include <QSize>
#include <QtGlobal>

#include <boost/format.hpp>

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>

namespace {

using bytes = std::vector<unsigned char>;

constexpr std::size_t HEADER = 24;
constexpr std::size_t FACE_HEADER = 28;
constexpr unsigned CAPTION = msch::CAPTION_WIDTH;
constexpr std::size_t IMAGE_ENTRY = 4;
constexpr unsigned PICTURE_BLOCK = 256;

// The field bus moves the picture data in larger blocks; the block size comes back however the
// transfer ends.
class picture_blocks
{
public:
    explicit picture_blocks(protocol& p)
        : m_bus(dynamic_cast<comm::orvbus*>(&p))
    {
        if (m_bus)
            m_bus->set_block_size(PICTURE_BLOCK);
    }
    picture_blocks(picture_blocks const&) = delete;
    picture_blocks& operator=(picture_blocks const&) = delete;
    ~picture_blocks()
    {
        if (m_bus)
            m_bus->set_block_size(comm::orvbus::DEFAULT_BLOCK_SIZE);
    }

private:
    comm::orvbus* m_bus;
};

void put_header(record const& r, msch const& scheme)
{
    r.put_text(0, CAPTION, scheme.caption());
    r.put_u16(20, scheme.color().value());
    r.put_u16(22, static_cast<std::uint16_t>(scheme.element_count()));
}

bool same_images(msch_list::images_type const& a, msch_list::images_type const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](msch_list::img_type const& x, msch_list::img_type const& y) {
                          return x.name == y.name && x.picture.buf == y.picture.buf && x.picture.x == y.picture.x
                              && x.picture.y == y.picture.y;
                      });
}

// The caption of the first element of a whose record differs from that of b's element in the same
// place; empty when none does. The elements both schemes have are looked at.
std::wstring differing_record(msch const& a, msch const& b, orven47 const& dev)
{
    bytes ours(msch_element::RECORD_SIZE);
    bytes theirs(msch_element::RECORD_SIZE);
    for (std::size_t e = 0; e < std::min(a.element_count(), b.element_count()); ++e) {
        std::fill(ours.begin(), ours.end(), 0);
        std::fill(theirs.begin(), theirs.end(), 0);
        a.element(e).pack(ours.data(), msch_element::RECORD_SIZE, dev);
        b.element(e).pack(theirs.data(), msch_element::RECORD_SIZE, dev);
        if (ours != theirs)
            return a.element(e).caption();
    }
    return std::wstring();
}

bool face_in_use(const_record const& header)
{
    return header.get_u16(24) != 0 || header.get_u16(26) != 0;
}

} // namespace

// The blocks as they lie in the controller.
struct msch_list::area
{
    std::uint8_t count = 0;
    bytes headers = bytes(memory_map::MSCH_FACES - memory_map::MSCH_HEADERS, 0);
    bytes faces = bytes(memory_map::MSCH_ELEMENTS - memory_map::MSCH_FACES, 0);
    bytes elements = bytes(MAX_RECORDS * msch_element::RECORD_SIZE, 0);
    bytes bg_sizes = bytes(MAX_COUNT * 4, 0);
    bytes table = bytes(MAX_IMAGES * IMAGE_ENTRY, 0);
    // The backgrounds of the schemes, then the library pictures.
    bytes pictures;

    friend bool operator==(area const& x, area const& y)
    {
        return x.count == y.count && x.headers == y.headers && x.faces == y.faces && x.elements == y.elements
            && x.bg_sizes == y.bg_sizes && x.table == y.table && x.pictures == y.pictures;
    }
};

msch_list::area msch_list::build_area(msch_face_list const& faces, orven47 const& dev) const
{
    area a;
    a.count = static_cast<std::uint8_t>(size());
    // The pictures are gathered into one block of the size they take together, with no copy of the
    // block as it grows.
    std::size_t picture_bytes = 0;
    for (std::size_t i = 0; i < size(); ++i)
        picture_bytes += (*this)[i].bg_image().size();
    for (img_type const& img : m_images)
        picture_bytes += img.picture.buf.size();
    a.pictures.reserve(picture_bytes);
    record const elements(a.elements);
    std::size_t next = 0;
    auto const pack_elements = [&](msch const& scheme) {
        for (std::size_t i = 0; i < scheme.element_count(); ++i, ++next)
            scheme.element(i).pack(elements.sub(next * msch_element::RECORD_SIZE, msch_element::RECORD_SIZE).data(),
                                   msch_element::RECORD_SIZE, dev);
    };

    record const headers(a.headers);
    record const bg_sizes(a.bg_sizes);
    for (std::size_t i = 0; i < size(); ++i) {
        msch const& scheme = (*this)[i];
        put_header(headers.sub(i * HEADER, HEADER), scheme);
        bg_sizes.put_u32(4 * i, static_cast<std::uint32_t>(scheme.bg_image().size()));
        a.pictures.insert(a.pictures.end(), scheme.bg_image().begin(), scheme.bg_image().end());
        pack_elements(scheme);
    }
    record const face_headers(a.faces);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        record const header = face_headers.sub(i * FACE_HEADER, FACE_HEADER);
        put_header(header, faces[i]);
        header.put_u16(24, static_cast<std::uint16_t>(faces[i].face_size_x()));
        header.put_u16(26, static_cast<std::uint16_t>(faces[i].face_size_y()));
        pack_elements(faces[i]);
    }
    record const table(a.table);
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        msch_image_data const& picture = m_images[i].picture;
        table.put_u16(IMAGE_ENTRY * i, static_cast<std::uint16_t>(picture.buf.size()));
        table.put_u8(IMAGE_ENTRY * i + 2, static_cast<std::uint8_t>(picture.x));
        table.put_u8(IMAGE_ENTRY * i + 3, static_cast<std::uint8_t>(picture.y));
        a.pictures.insert(a.pictures.end(), picture.buf.begin(), picture.buf.end());
    }
    return a;
}

void msch_list::do_write(protocol& p) const
{
    orven47 const& dev = device_of(p);
    msch_face_list const& faces = dev.msch_faces();
    check_writable(faces);
    area const a = build_area(faces, dev);

    p.write_mem(memory_map::MNEMO_COUNT, bytes{a.count});
    if (a.count != 0)
        p.write_mem(memory_map::MSCH_HEADERS, a.headers);
    p.write_mem(memory_map::MSCH_FACES, a.faces);
    p.write_mem(memory_map::MSCH_ELEMENTS, a.elements);
    p.write_mem(memory_map::MSCH_BACKGROUND_SIZES, a.bg_sizes);
    p.write_mem(memory_map::MSCH_IMAGE_TABLE, a.table);
    if (!a.pictures.empty()) {
        picture_blocks const blocks(p);
        p.write_mem(memory_map::MSCH_IMAGES, a.pictures);
    }
}

void msch_list::do_read(protocol& p)
{
    read_area(p, device_of(p).msch_faces());
}

void msch_list::read_area(protocol& p, msch_face_list& faces)
{
    apply_area(read_blocks(p, true), faces, &device_of(p));
}

msch_list::area msch_list::read_blocks(protocol& p, bool taken) const
{
    area a = read_held(p);
    refuse_pictures(a, taken);
    return a;
}

msch_list::area msch_list::read_held(protocol& p) const
{
    area a;
    bytes count(1, 0);
    p.read_mem(memory_map::MNEMO_COUNT, count);
    p.read_mem(memory_map::MSCH_ELEMENTS, a.elements);
    // The count once more, as the controller's own reader takes it.
    p.read_mem(memory_map::MNEMO_COUNT, count);
    a.count = static_cast<std::uint8_t>(std::min<std::size_t>(count[0], MAX_COUNT));
    if (a.count != 0) {
        bytes headers(a.count * HEADER, 0);
        p.read_mem(memory_map::MSCH_HEADERS, headers);
        std::copy(headers.begin(), headers.end(), a.headers.begin());
    }
    p.read_mem(memory_map::MSCH_FACES, a.faces);
    p.read_mem(memory_map::MSCH_BACKGROUND_SIZES, a.bg_sizes);
    p.read_mem(memory_map::MSCH_IMAGE_TABLE, a.table);

    // Sizes from the controller are summed wide and must fit the picture area before anything is
    // allocated for them.
    const_record const bg_sizes(a.bg_sizes);
    const_record const table(a.table);
    std::uint64_t backgrounds = 0;
    for (std::size_t i = 0; i < MAX_COUNT; ++i)
        backgrounds += bg_sizes.get_u32(4 * i);
    std::uint64_t library = 0;
    for (std::size_t i = 0; i < MAX_IMAGES; ++i)
        library += table.get_u16(IMAGE_ENTRY * i);
    if (backgrounds + library > total_memory)
        throw read_error(*this,
                         boost::wformat(L"Размер картинок мнемосхем в приборе - %d байт превышает максимум - %d "
                                        L"байт")
                             % (backgrounds + library) % total_memory);

    picture_blocks const blocks(p);
    // Both parts are read where they lie in the area: two reads, as the controller's own reader makes.
    a.pictures.resize(static_cast<std::size_t>(backgrounds + library));
    if (backgrounds != 0)
        p.read(memory_map::MSCH_IMAGES, a.pictures.data(), static_cast<unsigned>(backgrounds));
    if (library != 0)
        p.read(memory_map::MSCH_IMAGES + static_cast<std::uint32_t>(backgrounds),
               a.pictures.data() + backgrounds, static_cast<unsigned>(library));
    return a;
}

void msch_list::refuse_pictures(area const& a, bool taken) const
{
    const_record const bg_sizes(a.bg_sizes);
    const_record const table(a.table);
    // A picture larger than the panel shows is refused before anything takes it: the scheme page would
    // decode it into gigabytes. One of no format read is refused as a configuration file holding it is:
    // taken, it would be saved into a file that does not open again.
    // Each picture is looked at where it lies, with no copy of its own; the names are made only for
    // a picture refused.
    auto const picture_at = [&a](std::size_t offset) { return a.pictures.data() + offset; };
    std::size_t offset = 0;
    std::size_t const schemes = std::min<std::size_t>(a.count, MAX_COUNT);
    for (std::size_t i = 0; i < MAX_COUNT; ++i) {
        std::uint32_t const bg = bg_sizes.get_u32(4 * i);
        // No picture is never too large.
        std::wstring const refused = i < schemes && bg != 0
            ? msch_picture::refused(picture_at(offset), bg, msch_picture::background_bound(),
                                    [&] { return (*this)[i].short_name() + L": подложка"; }, taken)
            : std::wstring();
        if (!refused.empty())
            throw read_error(*this, refused);
        offset += bg;
    }
    for (std::size_t i = 0; i < MAX_IMAGES; ++i) {
        std::uint16_t const bytes_used = table.get_u16(IMAGE_ENTRY * i);
        std::wstring const refused = msch_picture::refused(
            picture_at(offset), bytes_used, msch_picture::library_bound(),
            [i] { return (boost::wformat(L"Библиотека изображений: картинка %d") % (i + 1)).str(); }, taken);
        if (!refused.empty())
            throw read_error(*this, refused);
        offset += bytes_used;
    }
}

void msch_list::apply_area(area const& a, msch_face_list& faces, orven47 const* dev)
{
    const_record const table(a.table);
    const_record const bg_sizes(a.bg_sizes);
    std::size_t backgrounds = 0;
    for (std::size_t i = 0; i < MAX_COUNT; ++i)
        backgrounds += bg_sizes.get_u32(4 * i);
    const_record const pictures(a.pictures);

    // The library's names first: the elements name their pictures by them. No record holds a name:
    // read into a configuration, a picture keeps the name its place has there where the controller
    // holds the very picture the configuration has at that place. Any other is named by its place, or,
    // where that name is taken already, by its place and a count.
    std::size_t entries = 0;
    for (std::size_t i = 0; i < MAX_IMAGES; ++i)
        if (table.get_u16(IMAGE_ENTRY * i) != 0)
            entries = i + 1;
    // By the places of the table's entries, which the records' picture numbers count; the names kept
    // first, so that no name made from a place takes one of them.
    std::vector<std::wstring> names(entries);
    std::vector<bool> kept(entries, false);
    for (std::size_t i = 0, offset = backgrounds; i < entries; ++i) {
        std::uint16_t const bytes_used = table.get_u16(IMAGE_ENTRY * i);
        if (dev && i < m_images.size() && bytes_used != 0) {
            bytes const& ours = m_images[i].picture.buf;
            kept[i] = ours.size() == bytes_used
                && std::equal(ours.begin(), ours.end(), pictures.sub(offset, bytes_used).data());
        }
        if (kept[i])
            names[i] = m_images[i].name;
        offset += bytes_used;
    }
    for (std::size_t i = 0; i < entries; ++i) {
        if (kept[i])
            continue;
        std::wstring name = std::to_wstring(i + 1);
        for (unsigned n = 2; std::find(names.begin(), names.end(), name) != names.end(); ++n)
            name = std::to_wstring(i + 1) + L" (" + std::to_wstring(n) + L")";
        names[i] = name;
    }
    // Whether every library picture e shows by name is still called so at the place its record's
    // number points at (the number the configuration's library gives the name).
    auto const names_kept = [&](msch_element const& e) {
        bool same = true;
        for_each_picture(e, [&](std::wstring const& name, msch_image_data const&) {
            unsigned const k = image_number(name);
            same = same && (k == 0 || (k <= names.size() && names[k - 1] == name));
        });
        return same;
    };

    const_record const elements(a.elements);
    std::size_t next = 0;
    // The n records from the next one unused: records of no known kind, past the area's end or
    // beyond the scheme's slots are passed over. An element the configuration has in the slot, which
    // would write the very record read, is kept as it is (its record is packed with this library
    // still in place, as a write would pack it).
    std::vector<unsigned char> ours(msch_element::RECORD_SIZE);
    auto const writes = [&](msch_element const& e, unsigned char const* record) {
        std::fill(ours.begin(), ours.end(), 0);
        try {
            e.pack(ours.data(), msch_element::RECORD_SIZE, *dev);
        } catch (std::exception const&) {
            // An element no write could take writes no record.
            return false;
        }
        return std::equal(ours.begin(), ours.end(), record);
    };
    auto const take = [&](msch& scheme, std::uint16_t n) {
        std::vector<msch_element> before;
        if (dev)
            for (std::size_t i = 0; i < scheme.element_count(); ++i)
                before.push_back(scheme.element(i));
        scheme.set_element_count(0);
        for (std::size_t k = 0; k < n; ++k, ++next) {
            if (next >= MAX_RECORDS || scheme.element_count() == msch::MAX_ELEMENTS)
                continue;
            const_record const rec = elements.sub(next * msch_element::RECORD_SIZE, msch_element::RECORD_SIZE);
            // A code of no kind reads as none.
            msch_element::kind_type const kind(static_cast<std::int32_t>(rec.get_u8(2)));
            if (kind == msch_element_definition::none)
                continue;
            std::size_t const slot = scheme.element_count();
            if (slot < before.size() && before[slot].type == kind && writes(before[slot], rec.data())
                && names_kept(before[slot])) {
                scheme.add_element(kind) = before[slot];
                continue;
            }
            scheme.add_element(kind).unpack(rec.data(), msch_element::RECORD_SIZE, names);
        }
    };
    auto const read_header = [&](msch& scheme, const_record const& header) {
        scheme.set_caption(unit::orvstr(header.get_text(0, CAPTION)));
        scheme.set_color(msch_color::from_value(header.get_u16(20)));
        return header.get_u16(22);
    };

    resize(a.count);
    const_record const headers(a.headers);
    for (std::size_t i = 0; i < size(); ++i) {
        msch& scheme = (*this)[i];
        take(scheme, read_header(scheme, headers.sub(i * HEADER, HEADER)));
    }

    const_record const face_headers(a.faces);
    std::size_t windows = 0;
    for (std::size_t i = 0; i < msch_face_list::MAX_SCREENS; ++i)
        if (face_in_use(face_headers.sub(i * FACE_HEADER, FACE_HEADER)))
            ++windows;
    faces.resize(windows);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const_record const header = face_headers.sub(i * FACE_HEADER, FACE_HEADER);
        msch_face& face = faces[i];
        std::uint16_t const n = read_header(face, header);
        face.set_face_size_x(header.get_u16(24));
        face.set_face_size_y(header.get_u16(26));
        take(face, n);
    }

    m_images.clear();
    std::size_t offset = backgrounds;
    for (std::size_t i = 0; i < MAX_IMAGES; ++i) {
        std::uint16_t const bytes_used = table.get_u16(IMAGE_ENTRY * i);
        if (bytes_used == 0)
            continue;
        img_type img;
        img.name = names[i];
        img.picture.x = table.get_u8(IMAGE_ENTRY * i + 2);
        img.picture.y = table.get_u8(IMAGE_ENTRY * i + 3);
        img.picture.buf = pictures.get_bytes(offset, bytes_used);
        offset += bytes_used;
        m_images.push_back(std::move(img));
    }
    for (msch& scheme : *this)
        for (std::size_t i = 0; i < scheme.element_count(); ++i)
            refresh_images(scheme.element(i), m_images);
    for (msch_face& face : faces)
        for (std::size_t i = 0; i < face.element_count(); ++i)
            refresh_images(face.element(i), m_images);

    offset = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        std::uint32_t const bg = bg_sizes.get_u32(4 * i);
        (*this)[i].set_bg_image(pictures.get_bytes(offset, bg));
        offset += bg;
    }
}

// Verification: what the controller holds against what writing this configuration leaves there, both
// read the same way, so a value a record keeps coarser (a cut text, a number as a float, a picture by
// its number) never fails a verification right after a write. The schemes and windows are compared
// property by property, for the texts that name what differs, and their elements also as records, so
// nothing an element's record holds passes unseen.

void msch_list::do_verify(protocol& p) const
{
    // The windows are written with the schemes; a verification that passed over them would call a
    // controller with other windows equal.
    verify_area(p, *this, true, true);
}

void msch_list::verify_area(protocol& p, unit const& failing, bool schemes, bool windows) const
{
    orven47 const& dev = device_of(p);
    msch_face_list const& faces = dev.msch_faces();
    try {
        check_writable(faces);
    } catch (write_error const& e) {
        throw verify_error(failing, e.wide_what());
    }
    area const written = build_area(faces, dev);
    msch_list controller;
    area const held = controller.read_held(p);
    // The very bytes writing would leave read as the same schemes: only an area that differs is
    // taken apart on both sides and compared. Its pictures are looked at first, as a read looks at
    // them; an area equal to ours is not taken apart, and the look (a picture's pixel data unpacked,
    // some 20 MB in a full area) would tell nothing of what it holds.
    if (held == written)
        return;
    controller.refuse_pictures(held, false);
    msch_list expected;
    msch_face_list expected_faces;
    expected.apply_area(written, expected_faces);
    msch_face_list controller_faces;
    controller.apply_area(held, controller_faces);

    validator v(dev);
    add_prefixed_error const ctx(&v, failing, std::wstring());
    std::wstring first;
    auto const note = [&first](std::wstring const& text) {
        if (first.empty())
            first = text;
    };
    std::wstring const caption = unit_translate("msch_list", QT_TRANSLATE_NOOP("msch_list", "caption"));
    // The first difference names the scheme when it is about one; the records of an element's own
    // data name their scheme themselves.
    auto const compare = [&](auto const& ours, auto const& theirs, auto const& config, wchar_t const* title,
                             std::wstring const& size_label) {
        if (!ctx.check(ours.size() == theirs.size(), size_label))
            note(std::wstring(title) + L": " + size_label);
        for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
            // The header carries the caption too, though the scheme's own comparison leaves it out.
            if (!ctx.check(ours[i].caption() == theirs[i].caption(), caption))
                note(config[i].name() + L": " + caption);
            std::size_t const from = v.size();
            if (!ours[i].verify_eq(&v, theirs[i]) && v.size() != from) {
                validator::record const& r = v[from];
                note(dynamic_cast<msch const*>(r.source()) ? config[i].name() + L": " + r.descr() : r.descr());
                continue;
            }
            // What the comparison of elements passes over (the height of a value, say) still differs
            // where their records do.
            std::wstring const element = differing_record(ours[i], theirs[i], dev);
            if (!element.empty())
                note(config[i].name() + L": " + element);
        }
    };
    if (schemes) {
        compare(expected, controller, *this, text(), L"размер");
        // The pictures are written with the schemes: a library the controller holds otherwise differs
        // even where every element names its pictures alike.
        std::wstring const images = unit_translate("msch_list", QT_TRANSLATE_NOOP("msch_list", "images"));
        if (!ctx.check(same_images(expected.images(), controller.images()), images))
            note(std::wstring(text()) + L": " + images);
    }
    if (windows)
        compare(expected_faces, controller_faces, faces, msch_face_list::text(),
                unit_translate("msch_list", QT_TRANSLATE_NOOP("msch_list", "size")));
    if (!first.empty())
        throw verify_error(failing, mismatch_text(first));
}
