#pragma once

#include "orven47/model/unit_path.hpp"

#include <cstddef>
#include <functional>

class orven47;
class unit;

// Visits the units of a device depth first, each with its place, until the visitor says it has found
// what it looks for.
class unit_walk
{
public:
    using visitor = std::function<bool(unit_path const&, unit const&)>;

    explicit unit_walk(visitor v);
    bool device(orven47 const& dev);

private:
    template <class Below>
    bool node(unsigned step, unit const& u, Below&& below);
    bool leaf(unsigned step, unit const& u);

    template <class Items>
    bool items(Items const& all, std::size_t count);

    // A list unit and its items.
    template <class List>
    bool list(unsigned step, List const& l, std::size_t count);

    // A list unit whose items are held in a member of it.
    template <class Items>
    bool list(unsigned step, Items const& all, unit const& l, std::size_t count);

    visitor visit_;
    unit_path path_;
};
