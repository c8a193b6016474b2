#include "kavro5/heap_warmup.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::size_t page_size()
{
    long const size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

// Brings in the system's pages of a block and writes a byte into each. Mapping the block's whole pages
// in one call first, where the system offers it, costs half as much as a write trapping into each: on
// a virtual machine a page mapped so still costs the other half at its first write, which the writes
// then pay here rather than in a click.
void bring_in(char* block, std::size_t size, std::size_t page, bool& mapping_offered)
{
    auto const begin = reinterpret_cast<std::uintptr_t>(block);
    std::uintptr_t const first = (begin + page - 1) / page * page;
    std::uintptr_t const end = (begin + size) / page * page;
#ifdef MADV_POPULATE_WRITE
    if (mapping_offered && end > first
        && ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) != 0)
        mapping_offered = false;
#else
    mapping_offered = false;
#endif
    // Written, not read first: a read would map the system's shared page of zeros, and the write then
    // copy it.
    for (std::size_t at = 0; at < size; at += page)
        static_cast<char volatile*>(block)[at] = 0;
}

} // namespace

heap_warmup::heap_warmup(std::size_t most, std::function<bool()> const& over)
{
    std::size_t const page = page_size();
    bool mapping_offered = true;
    std::vector<char*> blocks;
    blocks.reserve(most / BLOCK);
    while (blocks.size() < most / BLOCK && !over()) {
        auto* const block = static_cast<char*>(std::malloc(BLOCK));
        if (!block)
            break;
        bring_in(block, BLOCK, page, mapping_offered);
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
