#include "kavro5/heap_warmup.hpp"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::size_t page_size()
{
    long const size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

} // namespace

heap_warmup::heap_warmup(std::size_t most, std::function<bool()> const& over)
{
    std::size_t const page = page_size();
    std::vector<char*> blocks;
    blocks.reserve(most / BLOCK);
    while (blocks.size() < most / BLOCK && !over()) {
        auto* const block = static_cast<char*>(std::malloc(BLOCK));
        if (!block)
            break;
        // A write to each page rather than asking the system to map them ahead (MADV_POPULATE_WRITE): on
        // a virtual machine a page mapped so still costs half the price at its first write.
        for (std::size_t at = 0; at < BLOCK; at += page)
            static_cast<char volatile*>(block)[at] = 0;
        blocks.push_back(block);
    }
    if (blocks.empty())
        return;
    // The last block taken lies nearest the top of the heap: shrunk in place, it keeps the others from
    // joining the top when they are freed.
    char* const last = blocks.back();
    blocks.pop_back();
    kept = std::realloc(last, 16);
    if (!kept)
        kept = last;
    for (char* block : blocks)
        std::free(block);
    touched_ = blocks.size() * BLOCK;
}

heap_warmup::~heap_warmup()
{
    std::free(kept);
}
