#pragma once

#include <functional>

class msch_element;
class unit;

// How far an edit the property editor applied has come, for the canvas's undo history.
enum class msch_edit
{
    // A value applied whole (a box ticked, an entry picked, a value brought by another): a step of its own.
    done,
    // A value applied while it is still typed or stepped in its editor: it and the next ones of that editor
    // make one step, up to the commit.
    typing,
    // The value being typed is committed (Enter, or its editor left); nothing changed.
    committed,
};

// What the scheme canvas needs of the property editor beside it: show a scheme or an element, refresh
// an element's position and size, and tell the canvas of every value it wrote into the model (so the
// canvas can take an undo snapshot). The property editor implements it; tests fake it.
class msch_props_link
{
public:
    virtual ~msch_props_link() = default;

    // obj is the shown scheme or window, or one of its elements.
    virtual void set_object(unit* obj) = 0;
    // Left, top, width and height (and a button's window position) into the browser.
    virtual void update_geometry(msch_element const& e) = 0;
    // Called after the editor applied a value change, and when a value typed is committed.
    virtual void on_edit(std::function<void(msch_edit)> handler) = 0;
};
