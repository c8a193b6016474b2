#pragma once

#include "orven47/model/schemes/msch_face.hpp"
#include "orven47/model/schemes/msch_slots.hpp"

#include "common/unit.hpp"

#include <cstddef>
#include <string>

// The pop-up windows of the schemes (up to MAX_SCREENS, slots 0 to size() - 1 in use), numbered like
// the scheme list's slots. The windows travel to and from a controller with the scheme list, whose
// exchange carries the whole scheme area; this list only verifies, saves, loads and validates.
class msch_face_list : public unit, public msch_slots<msch_face, 80>
{
public:
    static constexpr std::size_t MAX_SCREENS = CAPACITY;

    static wchar_t const* text() { return L"Всплывающие окна"; }
    static wchar_t const* class_name() { return L"face"; }

    // No window in use; slot i captioned "Всплывающее окно i + 1".
    msch_face_list();
    msch_face_list(msch_face_list const& other);
    msch_face_list& operator=(msch_face_list const& other);
    ~msch_face_list() override;

    void swap(msch_face_list& other);

    // "Faceplate", as the list has always called itself.
    std::wstring name() const override { return L"Faceplate"; }

    // size, empty, operator[], begin, end, resize, erase, swap_by_id and total_elems: those of the
    // slots, as for the scheme list.

    // Equal counts and every window in use equal as a controller holds it.
    friend bool operator==(msch_face_list const& a, msch_face_list const& b);
    friend bool operator!=(msch_face_list const& a, msch_face_list const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // The windows against the controller's scheme area, read through the device's scheme list.
    void do_verify(protocol& p) const override;
    // One "msch_face" per window in use.
    void do_save(s11n::storage& node) const override;
    // The windows of the node replace those in use (at most MAX_SCREENS). A node that fails
    // leaves the list as it was.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
};

inline void swap(msch_face_list& a, msch_face_list& b)
{
    a.swap(b);
}
