/*
 * Streams bytes to a descriptor with system calls and frames them in blocks. Payload goes through
 * write_out, which advances offset_; a hard failure clears ok_ for good, and later writes do
 * nothing. A caller hands the offset from begin_block to end_block once the payload is out.
 */
#include "kavro5/crashrpt/fd_writer.hpp"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace crashrpt {

fd_writer::fd_writer(int fd)
    : fd_(fd)
{
}

void fd_writer::copy_file(char const* path)
{
    int const in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t const n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        put(buffer, std::size_t(n));
    }
    ::close(in);
}

std::uint64_t fd_writer::begin_block(std::uint32_t kind)
{
    std::uint64_t const at = offset_;
    block_header const header{kind, 0, 0};
    put(&header, sizeof header);
    return at;
}

void fd_writer::end_block(std::uint64_t at)
{
    if (!ok_)
        return;
    // With at = 100 and 40 payload bytes, offset_ is 156, so 40 is stored at 108. pwrite leaves
    // the file position alone, so writing goes on at the end.
    std::uint64_t const length = offset_ - at - sizeof(block_header);
    off_t const where = off_t(at + offsetof(block_header, length));
    if (::pwrite(fd_, &length, sizeof length, where) != ssize_t(sizeof length))
        ok_ = false;
}

void fd_writer::write_out(void const* data, std::size_t size, bool may_end_unmapped)
{
    auto const* p = static_cast<char const*>(data);
    while (ok_ && size > 0) {
        ssize_t const n = may_end_unmapped ? ssize_t(::syscall(SYS_write, fd_, p, size)) : ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A partial copy is accepted: ok_ stays true, and end_block records the shorter length.
        if (n < 0 && errno == EFAULT && may_end_unmapped)
            return;
        if (n <= 0) {
            ok_ = false;
            return;
        }
        p += n;
        size -= std::size_t(n);
        offset_ += std::uint64_t(n);
    }
}

} // namespace crashrpt
