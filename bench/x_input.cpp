/*
 * Loads the XTest functions at run time and gives fake pointer, button and key events to the X
 * server over a connection of the object's own. The constructor does the steps that can fail and
 * leaves the reason in error_; the input methods do nothing unless error_ is empty. Events gather
 * in Xlib's output buffer, so a run of them should end with flush().
 */
#include "x_input.hpp"

#include <X11/Xlib.h>

#include <dlfcn.h>

struct x_input::library
{
    using motion_fn = int (*)(Display*, int, int, int, unsigned long);
    using button_fn = int (*)(Display*, unsigned int, Bool, unsigned long);
    using key_fn = int (*)(Display*, unsigned int, Bool, unsigned long);
    using query_fn = Bool (*)(Display*, int*, int*, int*, int*);

    void* handle = nullptr;
    Display* display = nullptr;
    motion_fn motion = nullptr;
    button_fn button = nullptr;
    key_fn key = nullptr;
};

x_input::x_input()
    : x(new library)
{
    x->handle = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x->handle) {
        error_ = "the XTest library (libXtst.so.6) is not there";
        return;
    }
    x->motion = reinterpret_cast<library::motion_fn>(dlsym(x->handle, "XTestFakeMotionEvent"));
    x->button = reinterpret_cast<library::button_fn>(dlsym(x->handle, "XTestFakeButtonEvent"));
    x->key = reinterpret_cast<library::key_fn>(dlsym(x->handle, "XTestFakeKeyEvent"));
    auto const query = reinterpret_cast<library::query_fn>(dlsym(x->handle, "XTestQueryExtension"));
    // One missing function refuses the whole object, so the methods below call the pointers
    // without checking them.
    if (!x->motion || !x->button || !x->key || !query) {
        error_ = "the XTest library lacks its functions";
        return;
    }
    x->display = XOpenDisplay(nullptr);
    if (!x->display) {
        error_ = "no X display (DISPLAY)";
        return;
    }
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!query(x->display, &event_base, &error_base, &major, &minor))
        error_ = "the X server has no XTest extension";
}

x_input::~x_input()
{
    // The constructor can stop at any stage, so both are checked. The display goes first: closing
    // it runs a hook that the XTest library set on the connection, and that code must still be
    // loaded.
    if (x->display)
        XCloseDisplay(x->display);
    if (x->handle)
        dlclose(x->handle);
    delete x;
}

void x_input::move_to(int to_x, int to_y)
{
    // Screen -1 means the one the pointer is on now.
    if (error_.empty())
        x->motion(x->display, -1, to_x, to_y, CurrentTime);
}

void x_input::button(bool press)
{
    if (error_.empty())
        x->button(x->display, Button1, press ? True : False, CurrentTime);
}

void x_input::key(unsigned long keysym, bool press)
{
    // Only the key itself is sent: a capital letter and its small one share a keycode, so Shift
    // has to be given as a key of its own.
    if (error_.empty())
        x->key(x->display, XKeysymToKeycode(x->display, keysym), press ? True : False, CurrentTime);
}

void x_input::flush()
{
    if (error_.empty())
        XFlush(x->display);
}
