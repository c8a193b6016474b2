#include "common/picture_looks.hpp"

#include "common/storage.hpp"

#include <cstring>
#include <new>
#include <system_error>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace {

// The looks the load on this thread takes, while a taking lives.
thread_local picture_looks* taken_here = nullptr;

} // namespace

picture_looks::picture_looks() = default;

picture_looks::~picture_looks()
{
    stop(true);
}

void picture_looks::add(std::shared_ptr<picture_reader::bytes const> const& bytes)
{
    if (!bytes || !picture_reader::of_format_read(bytes->data(), bytes->size()))
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (failed_ || closing_)
        return;
    entries_.emplace_back().bytes = bytes;
    if (worker_.joinable()) {
        if (idle_)
            wake_.notify_one();
        return;
    }
    try {
        worker_ = std::thread([this] { work(); });
    } catch (std::system_error const&) {
        // No thread to be had: the load looks at every picture itself, as it would without this.
        failed_ = true;
        entries_.clear();
    }
}

void picture_looks::finish()
{
    stop(false);
}

void picture_looks::stop(bool leave_waiting)
{
    {
        std::lock_guard<std::mutex> const lock(mutex_);
        closing_ = true;
        if (leave_waiting)
            leave_waiting_ = true;
        wake_.notify_one();
    }
    if (worker_.joinable())
        worker_.join();
    std::lock_guard<std::mutex> const lock(mutex_);
    done_ = true;
}

void picture_looks::work()
{
#ifdef __linux__
    // Where the worker shares a core with the reader, it waits for the reader's turn on the core to
    // end rather than taking the core at every picture handed over: a batch thread does not preempt
    // the thread that woke it. It still has its fair share, and a core of its own where one is free.
    sched_param const batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (leave_waiting_)
            return;
        if (next_ == entries_.size()) {
            if (closing_)
                return;
            idle_ = true;
            wake_.wait(lock);
            idle_ = false;
            continue;
        }
        entry& e = entries_[next_++];
        lock.unlock();
        // The look answers from the bytes alone; what it would do beside its answer is noted for the
        // load that takes it. A look that cannot be made here is left to the load.
        bool made = false;
        try {
            e.seen = picture_reader::look_aside(e.bytes->data(), e.bytes->size(), e.effects);
            made = e.effects.whole;
        } catch (std::bad_alloc const&) {
        } catch (std::exception const&) {
        }
        lock.lock();
        e.made = made;
    }
}

bool picture_looks::take(unsigned char const* data, std::size_t size, picture_reader::looked& seen)
{
    return taken_here && taken_here->take_here(data, size, seen);
}

bool picture_looks::take_here(unsigned char const* data, std::size_t size, picture_reader::looked& seen)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Taken once the reader is through with it: a tree is loaded after it was read.
    if (!done_)
        return false;
    for (entry& e : entries_) {
        if (e.taken || !e.made || e.bytes->size() != size)
            continue;
        // The load mostly asks for the very bytes the reader shared with it.
        unsigned char const* const held = e.bytes->data();
        if (size != 0 && held != data && std::memcmp(held, data, size) != 0)
            continue;
        e.taken = true;
        seen = e.seen;
        picture_reader::look_effects const effects = std::move(e.effects);
        std::shared_ptr<picture_reader::bytes const> const bytes = std::move(e.bytes);
        lock.unlock();
        // The PNGs found sound are kept by sharing the bytes looked at, equal to these.
        picture_reader::make_effects(bytes, effects);
        return true;
    }
    return false;
}

void picture_looks::drop()
{
    std::lock_guard<std::mutex> const lock(mutex_);
    if (done_)
        entries_.clear();
}

picture_looks::taking::taking(s11n::storage const& node)
{
    if (taken_here)
        return;
    looks_ = node.looks_ahead();
    taken_here = looks_;
}

picture_looks::taking::~taking()
{
    if (!looks_)
        return;
    taken_here = nullptr;
    looks_->drop();
}
