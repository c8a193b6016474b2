/*
 * Passes the work on pop-up windows to the shared slots and, for verification, to the device's
 * scheme list. Reading and writing leave the protocol untouched. Equality is decided here, window
 * by window.
 */
#include "orven47/model/schemes/msch_face_list.hpp"

#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"

#include "common/protocol.hpp"


msch_face_list::msch_face_list()
{
    init_slots(true);
}

msch_face_list::msch_face_list(msch_face_list const& other) = default;
msch_face_list& msch_face_list::operator=(msch_face_list const& other) = default;
msch_face_list::~msch_face_list() = default;

void msch_face_list::swap(msch_face_list& other)
{
    msch_slots::swap(other);
}

bool operator==(msch_face_list const& a, msch_face_list const& b)
{
    // Compared first so that b[i] stays within b's windows in use: 2 windows against 3 are unequal
    // at once.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].verify_eq(nullptr, b[i]))
            return false;
    return true;
}

void msch_face_list::do_read(protocol&)
{
}

void msch_face_list::do_write(protocol&) const
{
}

void msch_face_list::do_verify(protocol& p) const
{
    device_of(p).mschs().verify_area(p, *this, false, true);
}

void msch_face_list::do_save(s11n::storage& node) const
{
    save_slots(node, L"msch_face");
}

void msch_face_list::do_load(s11n::storage const& node)
{
    // Same node name as in do_save; change both together.
    load_slots(node, L"msch_face");
}

void msch_face_list::do_validate(validator& v) const
{
    validate_slots(v);
}
