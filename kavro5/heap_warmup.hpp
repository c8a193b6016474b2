#pragma once

#include <cstddef>
#include <functional>

// The memory the program takes once its file is read (the configuration, the window's first page, the
// pages built after the first paint, a page clicked before it was built) the system hands out a page at
// a time, as each is first written: on a virtual machine some ten microseconds a page, in a young
// process a good share of what a click on a page not yet made costs. While the window has nothing to do
// but wait for the file's reader, a warm-up touches heap memory ahead, in blocks, until the wait is over
// or it has touched the most it may, and gives it back to the heap rather than to the system: the last
// block, shrunk to a few bytes and kept, stands between the others and the top of the heap, the only
// part the heap hands back as it frees. The device editor's trim once the pages are built returns what
// is still free then.
class heap_warmup
{
public:
    // The memory is touched in blocks this large, below the size from which the heap maps memory apart.
    static constexpr std::size_t BLOCK = 120 * 1024;

    // Touches whole blocks up to `most` bytes, asking `over` before each block; a heap that runs out
    // ends it early.
    heap_warmup(std::size_t most, std::function<bool()> const& over);
    heap_warmup(heap_warmup const&) = delete;
    heap_warmup& operator=(heap_warmup const&) = delete;
    // Lets the kept block go.
    ~heap_warmup();

    // The bytes touched and given back to the heap, the kept block's not counted.
    std::size_t touched() const { return touched_; }

private:
    void* kept = nullptr;
    std::size_t touched_ = 0;
};
