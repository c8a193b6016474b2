// The heap touched ahead while the window waits for the file's reader: whole blocks, as many as allowed
// or until the wait is over, and kept in the heap once given back.

#include "kavro5/heap_warmup.hpp"

#include <gtest/gtest.h>

#include <cstddef>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr std::size_t BLOCK = heap_warmup::BLOCK;

TEST(heap_warmup_test, touches_whole_blocks_until_the_wait_is_over_or_the_most_is_reached)
{
    struct row
    {
        std::size_t most;
        int asks_before_over; // negative: never over
        std::size_t touched;  // the kept last block not counted
    } const rows[] = {
        {4 * BLOCK, 0, 0},                // over at once: nothing touched, nothing kept
        {4 * BLOCK, -1, 3 * BLOCK},       // never over: the most allowed
        {4 * BLOCK + 100, -1, 3 * BLOCK}, // whole blocks only
        {BLOCK - 1, -1, 0},               // not a block's worth
        {BLOCK, -1, 0},                   // one block, the one kept
        {10 * BLOCK, 3, 2 * BLOCK},       // over after three blocks
    };
    for (row const& r : rows) {
        int asks = 0;
        heap_warmup const warmup(r.most, [&] { return r.asks_before_over >= 0 && asks++ >= r.asks_before_over; });
        EXPECT_EQ(warmup.touched(), r.touched) << "most " << r.most << ", over after " << r.asks_before_over;
    }
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// What is touched stays in the heap for what the program takes next: freed, it would otherwise join the
// top of the heap and go back to the system at once.
TEST(heap_warmup_test, the_memory_touched_stays_in_the_heap_until_trimmed)
{
    std::size_t const free_before = mallinfo2().fordblks;
    // More than the heap has free, so that the heap grows by at least the excess.
    std::size_t const excess = 8 * 1024 * 1024;
    {
        heap_warmup const warmup(free_before + excess + BLOCK, [] { return false; });
        EXPECT_GE(mallinfo2().fordblks, free_before + excess - BLOCK);
    }
    ::malloc_trim(0);
}
#endif

} // namespace
