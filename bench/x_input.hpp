#pragma once

#include <string>

// Input put into the X server's queue, as a user's mouse and keyboard put it there: the program gets it
// from the server whenever its event loop next reads, whatever it is doing meanwhile. Through the XTest
// extension, its library loaded at run time (libXtst.so.6; only the library need be on the machine).
// An object is for the thread that made it: it has a display connection of its own.
class x_input
{
public:
    x_input();
    ~x_input();
    x_input(x_input const&) = delete;
    x_input& operator=(x_input const&) = delete;

    // Empty when the input can be given; otherwise why not.
    std::string const& error() const { return error_; }

    // The pointer to a point of the screen, in its coordinates.
    void move_to(int x, int y);
    // The left button pressed, or released.
    void button(bool press);
    // The key of the keysym (X11/keysym.h) pressed, or released.
    void key(unsigned long keysym, bool press);
    // What was given so far on its way to the server.
    void flush();

private:
    struct library;
    library* x = nullptr;
    std::string error_;
};
