#pragma once

#include <cstddef>
#include <cstdint>

namespace crashrpt {

// The frame of each block of a dump: begin_block writes it, end_block fills in its length.
struct block_header
{
    std::uint32_t kind;
    std::uint32_t reserved;
    std::uint64_t length; // bytes after this header
};

// Appends to a file descriptor with system calls only, keeping count of the offset.
class fd_writer
{
public:
    explicit fd_writer(int fd);

    bool ok() const { return ok_; }
    std::uint64_t offset() const { return offset_; }

    void put(void const* data, std::size_t size) { write_out(data, size, false); }

    // Copies memory of this process that may end in an unmapped page: the kernel refuses to read
    // such a page (EFAULT) instead of faulting, and the copy stops there. The stack is copied whole,
    // so the write goes straight to the kernel: a memory checker's write() would refuse its own
    // guard zones between the variables.
    void copy_memory(void const* from, std::size_t size) { write_out(from, size, true); }

    void copy_file(char const* path);

    std::uint64_t begin_block(std::uint32_t kind);

    // The length goes back into the block's header once the payload is out.
    void end_block(std::uint64_t at);

private:
    void write_out(void const* data, std::size_t size, bool may_end_unmapped);

    int fd_;
    std::uint64_t offset_ = 0;
    bool ok_ = true;
};

} // namespace crashrpt
