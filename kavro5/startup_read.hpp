#pragma once

#include <QString>

#include <memory>

namespace s11n {
class storage;
}

// The configuration file named on the command line, read into a tree in a worker thread while the
// application object and the main window are made; the window takes the tree instead of reading the
// file itself. Only a read that succeeded is ever taken: a file that cannot be opened or read, or is
// not a regular file, is left to the window to read as it always does, so that whatever the user is
// told about it stays the same.
//
// main() holds one for the life of the program, made after the device modules and before the
// application object.
class startup_read
{
public:
    // Starts reading argv[1] when the command line names exactly one argument.
    startup_read(int argc, char** argv);
    startup_read(startup_read const&) = delete;
    startup_read& operator=(startup_read const&) = delete;
    // Waits for the worker and for a tree still being let go.
    ~startup_read();

    // The tree of the file at path when that is the file read at start and the read succeeded,
    // once: later calls, other paths, a failed read and a process without a startup_read give null.
    // Waits for the read to end.
    static std::unique_ptr<s11n::storage> take(QString const& path);
    // Lets a tree taken above go in the background (a large tree takes several milliseconds to free).
    static void discard(std::unique_ptr<s11n::storage> tree);

private:
    struct state;
    std::unique_ptr<state> state_;
};
