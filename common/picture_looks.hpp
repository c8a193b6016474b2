#pragma once

#include "common/common_export.hpp"
#include "common/picture_reader.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace s11n {
class storage;
}

// The pictures of a configuration file looked at beside its reading. Checking a picture (unpacking a
// PNG's pixel data to count them, say) needs nothing but its bytes, and the reader has more than a
// picture's worth of text still to parse after each one: so the reader hands each picture's bytes over
// as it meets them and reads on, while one worker thread looks at them, and waits for the worker before
// it returns. What was found goes with the tree read, and the first load of the tree takes it:
// picture_reader::look, asked during that load for bytes equal to a picture looked at, answers what was
// found and makes then what a look makes beside its answer (the unpacking counted, a sound PNG kept for
// its decoding), so the load refuses what it refused and in the same order, and leaves what it left.
class COMMON_EXPORT picture_looks
{
public:
    picture_looks();
    // Whatever is still waiting is left, and the worker joined: a reader that stops at a fault of the
    // file leaves no thread behind.
    ~picture_looks();
    picture_looks(picture_looks const&) = delete;
    picture_looks& operator=(picture_looks const&) = delete;

    // Shares the bytes when they are of a format read, to be looked at on the worker, started at the
    // first; anything else is left for the load to look at. The worker reads them where they are: they
    // are never changed, and it holds them as long as it may read them.
    void add(std::shared_ptr<picture_reader::bytes const> const& bytes);
    // Waits until every picture handed over is looked at: the worker is gone after.
    void finish();

    // While one lives, a load on this thread takes the looks of the tree it reads from: made around
    // every load of a unit, it takes effect for the outermost one whose tree has looks. What that load
    // did not take goes when it ends: a second load of the tree looks for itself.
    class COMMON_EXPORT taking
    {
    public:
        explicit taking(s11n::storage const& node);
        ~taking();
        taking(taking const&) = delete;
        taking& operator=(taking const&) = delete;

    private:
        picture_looks* looks_ = nullptr;
    };

    // The look made ahead of bytes equal to these, when the load on this thread has one not taken yet:
    // its effects made, it is taken. False otherwise.
    static bool take(unsigned char const* data, std::size_t size, picture_reader::looked& seen);

private:
    struct entry
    {
        std::shared_ptr<picture_reader::bytes const> bytes;
        picture_reader::looked seen;
        picture_reader::look_effects effects;
        bool made = false;
        bool taken = false;
    };

    void work();
    void stop(bool leave_waiting);
    bool take_here(unsigned char const* data, std::size_t size, picture_reader::looked& seen);
    void drop();

    std::mutex mutex_;
    std::condition_variable wake_;
    // Each entry stays where it is while more are added: the worker looks at one outside the lock.
    std::deque<entry> entries_;
    std::size_t next_ = 0;     // the first entry the worker has not begun
    bool idle_ = false;        // the worker waits to be woken
    bool closing_ = false;     // nothing more is added
    bool leave_waiting_ = false;
    bool failed_ = false;      // no thread could be had: nothing is taken over
    bool done_ = false;        // the worker is gone: what it found stays as it is
    std::thread worker_;
};
