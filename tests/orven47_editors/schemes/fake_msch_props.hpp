#pragma once

#include "orven47/editors/schemes/msch_props_link.hpp"

#include <functional>
#include <utility>
#include <vector>

class msch_element;
class unit;

// Stands in for the scheme property editor beside the canvas: records what the canvas shows in it.
class fake_msch_props : public msch_props_link
{
public:
    void set_object(unit* obj) override { objects.push_back(obj); }
    void update_geometry(msch_element const& e) override { geometries.push_back(&e); }
    void on_edit(std::function<void(msch_edit)> handler) override { edited = std::move(handler); }

    std::vector<unit*> objects;
    std::vector<msch_element const*> geometries;
    std::function<void(msch_edit)> edited;
};
