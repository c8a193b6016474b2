#pragma once

#include "orven47/model/msch.hpp"
#include "orven47/model/msch_slots.hpp"

#include "common/unit.hpp"

#include <cstddef>
#include <string>

// The pop-up windows of the schemes (up to MAX_SCREENS, slots 0 to size() - 1 in use), numbered like
// the scheme list's slots. The windows travel to and from a controller with the scheme list, whose
// exchange carries the whole scheme area; this list only verifies, saves, loads and validates.
class msch_face_list : public unit
{
public:
    static constexpr std::size_t MAX_SCREENS = 80;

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

    std::size_t size() const { return m_slots.size(); }
    bool empty() const { return m_slots.size() == 0; }
    // Slot i, in use or not; i below MAX_SCREENS (std::out_of_range otherwise).
    msch_face& operator[](std::size_t i) { return m_slots.at(i); }
    msch_face const& operator[](std::size_t i) const { return m_slots.at(i); }
    msch_face* begin() { return m_slots.begin(); }
    msch_face* end() { return m_slots.end(); }
    msch_face const* begin() const { return m_slots.begin(); }
    msch_face const* end() const { return m_slots.end(); }

    // As msch_list: at most MAX_SCREENS, slots coming into use start as default windows.
    void resize(std::size_t n) { m_slots.resize(n); }
    void erase(std::size_t i) { m_slots.erase(i); }
    void swap_by_id(std::size_t i, std::size_t j) { m_slots.swap_by_id(i, j); }
    std::size_t total_elems() const { return m_slots.total_elems(); }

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
    // The windows of the node replace those in use (at most MAX_SCREENS). Into a copy: a node that
    // fails leaves the list as it was.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:

    msch_slots<msch_face, MAX_SCREENS> m_slots;
};

inline void swap(msch_face_list& a, msch_face_list& b)
{
    a.swap(b);
}
