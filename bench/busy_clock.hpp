#pragma once

// The GUI thread's work as its event loop hands it out. Each event the loop delivers is a piece of work,
// timed from the start to the end of its delivery; an event sent while another is handled (a paint
// within a window's update, a key passed from the window to its focus widget) belongs to that piece.
// Between pieces the loop waits, or does the little work of its own that comes before the next event.

#include <QEvent>
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace bench {

// Nanoseconds of the steady clock, which every thread and process of the machine shares.
inline std::int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double to_ms(std::int64_t ns)
{
    return static_cast<double>(ns) / 1e6;
}

struct busy_clock
{
    // For other threads: the end of the last piece, the time of all pieces so far, and whether a piece
    // is under way.
    std::atomic<std::int64_t> last_end{0};
    std::atomic<std::int64_t> busy{0};
    std::atomic<bool> working{false};

    // Called on the GUI thread: with every event before its delivery (the pieces' inner events too), and
    // at the end of every piece with its start and end.
    std::function<void(QObject*, QEvent*)> on_event;
    std::function<void(std::int64_t begun, std::int64_t ended)> on_piece;

    // How deep the GUI thread is in delivering events, and when the piece under way began.
    int depth = 0;
    std::int64_t begun = 0;

    static busy_clock& instance()
    {
        static busy_clock clock;
        return clock;
    }
};

// An application class (QApplication, or the program's application) that times its pieces of work on
// the busy_clock.
template <class Application>
class clocked : public Application
{
public:
    clocked(int& argc, char** argv)
        : Application(argc, argv)
    {
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        busy_clock& c = busy_clock::instance();
        if (c.depth++ == 0) {
            c.begun = now_ns();
            c.working = true;
        }
        struct piece_end
        {
            busy_clock& c;
            ~piece_end()
            {
                if (--c.depth != 0)
                    return;
                std::int64_t const ended = now_ns();
                c.busy += ended - c.begun;
                c.last_end = ended;
                c.working = false;
                if (c.on_piece)
                    c.on_piece(c.begun, ended);
            }
        } const end{c};
        if (c.on_event)
            c.on_event(receiver, event);
        return Application::notify(receiver, event);
    }
};

} // namespace bench
