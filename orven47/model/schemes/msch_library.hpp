#pragma once

#include <cstddef>
#include <vector>

class msch;
class msch_element;
class orven47;

// Who shows the pictures of the device's library, and taking pictures out of it. Elements name a
// library picture by its exact name, and the controller gets a picture number for that name, or none
// when the library holds no picture of it: an element left naming a picture gone would show nothing
// on the panel while the program still draws its copy.

// An element that shows a library picture: the scheme or pop-up window holding it, and the element.
struct msch_picture_user
{
    msch const* scheme = nullptr;
    msch_element const* element = nullptr;
};

// The elements of the schemes and pop-up windows in use that would lose a picture if the library
// pictures at indices were taken out: each shows a name (msch_list::for_each_picture) no picture left
// in the library would carry. Schemes first, then windows, each in element order and each element
// once. Indices past the library are ignored.
std::vector<msch_picture_user> library_removal_users(orven47 const& dev, std::vector<std::size_t> const& indices);

// Takes the library pictures at indices out of the device's library, the others keeping their order.
// Every element that showed a name no picture left carries loses that name and its copy of the
// picture: in the schemes and pop-up windows, and in their undo histories, so that an undo brings
// no such name back either. Whether an element in use changed.
bool remove_library_pictures(orven47& dev, std::vector<std::size_t> const& indices);
