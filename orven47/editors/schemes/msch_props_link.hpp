#pragma once

#include <functional>

class msch_element;
class unit;

// What the scheme canvas needs of the property editor beside it: show a scheme or an element, refresh
// an element's position and size, and tell the canvas after every value it wrote into the model (so the
// canvas can take an undo snapshot). The property editor implements it; tests fake it.
class msch_props_link
{
public:
    virtual ~msch_props_link() = default;

    // obj is the shown scheme or window, or one of its elements.
    virtual void set_object(unit* obj) = 0;
    // Left, top, width and height (and a button's window position) into the browser.
    virtual void update_geometry(msch_element const& e) = 0;
    // Called after the editor applied a value change.
    virtual void on_value_changed(std::function<void()> handler) = 0;
};
