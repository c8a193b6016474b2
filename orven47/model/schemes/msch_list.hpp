#pragma once

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_slots.hpp"
#include "orven47/model/schemes/msch_element_data.hpp"

#include "common/unit.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class msch_face_list;
class orven47;

// The mnemonic schemes of the device (up to MAX_COUNT, slots 0 to size() - 1 in use) and the picture
// library that banner items, button states and image elements name by their ipath. The controller
// keeps the library in its picture area right after the scheme backgrounds; together they may take
// total_memory bytes.
//
// Slot i is always unit number i. Slots are never created or destroyed: the count says which are in
// use, and a slot coming into use, or freed at the end by erase, starts again as a default scheme.
//
// The list is the device's exchange of the whole scheme area: its read and write carry the schemes,
// the pop-up windows of the device's msch_face_list, every element record, the backgrounds and the
// library (layout in docs/mnemo_schemes.md).
class msch_list : public unit, public msch_slots<msch, 8>
{
public:
    // One library picture: its name (elements refer to it by this exact text) and the picture, whose
    // bytes the controller sizes in 16 bits and whose width and height in one byte each.
    struct img_type
    {
        img_type();

        std::wstring name;
        msch_image_data picture;
    };
    using images_type = std::vector<img_type>;

    static constexpr std::size_t MAX_COUNT = CAPACITY;
    // Schemes kept when double-size schemes are switched on in the general settings.
    static constexpr std::size_t MAX_MSCH_LARGE = 2;
    static constexpr std::size_t MAX_MSCH_SMALL = 4;
    // The controller's picture area, bytes: the backgrounds, then the library.
    static constexpr std::uint32_t total_memory = 0x200000;
    // What the controller has room for.
    static constexpr std::size_t MAX_IMAGES = 200;
    static constexpr std::size_t MAX_BACKGROUND = 0x88000;
    static constexpr std::size_t MAX_IMAGE_BYTES = 0xFFFF;
    static constexpr unsigned MAX_IMAGE_SIDE = 0xFF;
    // Elements of all schemes together, and element records of schemes and windows together.
    static constexpr std::size_t MAX_SCHEME_ELEMENTS = 800;
    static constexpr std::size_t MAX_RECORDS = 1600;

    static wchar_t const* text() { return L"Мнемосхемы"; }
    static wchar_t const* class_name() { return L"msch"; }

    // No scheme in use; slot i captioned "Мнемосхема i + 1"; an empty library.
    msch_list();
    // The slots, the count and the library; the slots of a copy are numbered 0 to 7 again.
    msch_list(msch_list const& other);
    // By copy and exchange: the target keeps its numbers.
    msch_list& operator=(msch_list const& other);
    ~msch_list() override;

    void swap(msch_list& other);

    std::wstring name() const override { return text(); }

    // size, empty, operator[], begin, end, resize, erase, swap_by_id and total_elems: those of the
    // slots.

    // The picture bytes in use (library and backgrounds of the schemes in use), counted wide.
    std::uint64_t used_memory() const;
    // With bytes set, the room left in the picture area: negative when it is over-full. Otherwise
    // the part in use, in percent.
    double free_memory(bool bytes) const;

    images_type const& images() const { return m_images; }
    images_type& images() { return m_images; }
    // The 1-based place of the first library picture named path, 0 for an empty path or none.
    unsigned image_number(std::wstring const& path) const;

    // Copies into the items of e the library pictures they name (banners and buttons: each item that
    // names one; images: both pictures of each state that names any). Names compare exactly; the
    // last picture of a name wins.
    static void refresh_images(msch_element& e, images_type const& library);

    // Calls f(name, picture) for each library picture name of e that its kind shows and its record
    // carries, with the copy of the picture the item holds: a banner's four items, a button's four
    // states, both pictures of an image's eight states, empty names included. Other kinds show none,
    // whatever their records hold. For a non-const e the records become the element's own first.
    template <class Element, class F>
    static void for_each_picture(Element& e, F&& f);

    // Whether the controller holds this configuration's schemes (with windows set, also its pop-up
    // windows): the area is read into scratch lists and compared with what writing this
    // configuration would leave there. The first difference fails with unit::verify_error raised
    // for failing. The protocol's device is the configuration (an orven47).
    void verify_area(protocol& p, unit const& failing, bool schemes, bool windows) const;

protected:
    // The whole scheme area, the windows going into the msch_face_list of the protocol's device.
    void do_read(protocol& p) override;
    // The whole scheme area, the windows taken from the msch_face_list of the protocol's device. A
    // configuration the area cannot hold (more than MAX_RECORDS element records or MAX_IMAGES
    // pictures, a picture too large for its entry, more picture bytes than total_memory) is refused
    // with unit::write_error before anything is written.
    void do_write(protocol& p) const override;
    // The schemes, then the pop-up windows of the protocol's device.
    void do_verify(protocol& p) const override;
    // "msch" per scheme in use, "images_count", then "images" with one "image" per picture.
    void do_save(s11n::storage& node) const override;
    // The schemes of the node replace those in use; the library is rebuilt from "images" (required,
    // s11n::storage::no_child), with "images_count" entries. Each entry needs its picture: a count
    // past the pictures the node holds, or a picture emptied, fails with load_error naming the
    // picture. A node that fails leaves the list as it was.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    struct area;

    // The blocks of the scheme area for this list and faces.
    area build_area(msch_face_list const& faces, orven47 const& dev) const;
    // unit::write_error with the first thing the area cannot hold.
    void check_writable(msch_face_list const& faces) const;
    void read_area(protocol& p, msch_face_list& faces);
    // The blocks as the controller holds them, refused with unit::read_error where their pictures
    // could not be taken: a picture the scheme page would decode into gigabytes, and, when they are
    // taken (a read, not a verification, which only compares them), one of no format read.
    area read_blocks(protocol& p, bool taken) const;
    // The blocks as the controller holds them, the pictures not looked at yet; refuse_pictures then
    // refuses them as read_blocks does.
    area read_held(protocol& p) const;
    void refuse_pictures(area const& a, bool taken) const;
    // Takes the blocks into this list and faces. Read into the configuration dev (this list and faces
    // are its own), what no record holds stays as the configuration has it: a library picture keeps
    // the name its place has there where the bytes are the configuration's at that place, and an
    // element whose record is the one the configuration's element in its place would write, showing
    // no picture renamed, stays that element whole.
    void apply_area(area const& a, msch_face_list& faces, orven47 const* dev = nullptr);

    images_type m_images;
};

template <class Element, class F>
void msch_list::for_each_picture(Element& e, F&& f)
{
    switch (e.type.value()) {
    case msch_element_definition::banner:
        for (auto& item : e.banner_items())
            f(item.ipath, item.image);
        break;
    case msch_element_definition::button:
        for (auto& state : e.button_states().items)
            f(state.ipath, state.image);
        break;
    case msch_element_definition::image:
        for (auto& state : e.image_states()) {
            f(state.ipath, state.image);
            f(state.ipath2, state.image2);
        }
        break;
    default:
        break;
    }
}

inline void swap(msch_list& a, msch_list& b)
{
    a.swap(b);
}
