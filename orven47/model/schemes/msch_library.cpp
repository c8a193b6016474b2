/*
 * Works out which elements would be left naming a picture that leaves the library, and carries the
 * removal out. Both entry points begin with the names carried solely by the entries at the given
 * indices; when there are none, no element is searched. The query returns pointers into the
 * device's own lists, so they hold just while those stay in place. The removal shrinks the library
 * first, then clears names and cached copies.
 */
#include "orven47/model/schemes/msch_library.hpp"

#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"

#include <set>
#include <string>
#include <utility>

namespace {

using names = std::set<std::wstring>;

// The names of the pictures at indices that no other picture of the library carries; an empty name
// is no reference to a picture.
names lost_names(msch_list::images_type const& images, std::vector<std::size_t> const& indices)
{
    std::vector<bool> going(images.size(), false);
    for (std::size_t i : indices)
        if (i < images.size())
            going[i] = true;
    names lost;
    names kept;
    // A name found on both sides lands in both sets and is struck from lost below: entries "a",
    // "b", "a" with indices 0 and 1 give lost {a, b} and kept {a}, so just "b" is returned.
    for (std::size_t i = 0; i < images.size(); ++i)
        (going[i] ? lost : kept).insert(images[i].name);
    for (std::wstring const& name : kept)
        lost.erase(name);
    lost.erase(std::wstring());
    return lost;
}

bool shows_any(msch_element const& e, names const& lost)
{
    bool shows = false;
    msch_list::for_each_picture(e, [&](std::wstring const& name, msch_image_data const&) {
        shows = shows || lost.count(name) != 0;
    });
    return shows;
}

// Only an element that shows one is touched: the others keep reading the shared default records.
bool forget(msch_element& e, names const& lost)
{
    if (!shows_any(std::as_const(e), lost))
        return false;
    msch_list::for_each_picture(e, [&](std::wstring& name, msch_image_data& picture) {
        if (lost.count(name) != 0) {
            name.clear();
            picture = msch_image_data();
        }
    });
    return true;
}

template <class List>
void collect_users(List const& list, names const& lost, std::vector<msch_picture_user>& users)
{
    for (msch const& scheme : list)
        for (std::size_t i = 0; i < scheme.element_count(); ++i)
            if (shows_any(scheme.element(i), lost))
                users.push_back({&scheme, &scheme.element(i)});
}

template <class List>
bool forget_in(List& list, names const& lost)
{
    bool changed = false;
    for (msch& scheme : list) {
        // forget stands left of ||, so it still runs for the elements after the first one changed.
        for (std::size_t i = 0; i < scheme.element_count(); ++i)
            changed = forget(scheme.element(i), lost) || changed;
        scheme.history().for_each_element([&lost](msch_element& e) { forget(e, lost); });
    }
    return changed;
}

} // namespace

std::vector<msch_picture_user> library_removal_users(orven47 const& dev, std::vector<std::size_t> const& indices)
{
    std::vector<msch_picture_user> users;
    names const lost = lost_names(dev.mschs().images(), indices);
    if (lost.empty())
        return users;
    collect_users(dev.mschs(), lost, users);
    collect_users(dev.msch_faces(), lost, users);
    return users;
}

bool remove_library_pictures(orven47& dev, std::vector<std::size_t> const& indices)
{
    msch_list::images_type& images = dev.mschs().images();
    // Has to come before the loop below, which moves entries out of images and leaves their names
    // unspecified.
    names const lost = lost_names(images, indices);
    std::set<std::size_t> const going(indices.begin(), indices.end());
    msch_list::images_type kept;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (going.count(i) == 0)
            kept.push_back(std::move(images[i]));
    images = std::move(kept);
    // The entries are already gone here; false says just that no element had to change.
    if (lost.empty())
        return false;
    // Two separate variables, so that the windows are cleared even when a scheme has changed
    // already.
    bool const in_schemes = forget_in(dev.mschs(), lost);
    bool const in_windows = forget_in(dev.msch_faces(), lost);
    return in_schemes || in_windows;
}
