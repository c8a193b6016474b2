/*
 * Writes a crash record in two forms and reads both back: a short note sent through a file
 * descriptor, and a dump file made of a header and blocks that carry a kind and a length. Both
 * hold the note in the same layout, so put_note() and parse_note() serve the two. A dump starts
 * with the note, followed by registers and stack bytes when they are at hand, then frame addresses
 * and the memory map. Reading a dump returns the note and the map and steps over other blocks by
 * their length.
 */
#include "kavro5/crashrpt/crash_dump.hpp"

#include "kavro5/crashrpt/fd_writer.hpp"

#include <boost/stacktrace/safe_dump_to.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace crashrpt {

namespace {

// The layouts below are written in the machine's byte order; both machines we build for are
// little-endian.
constexpr char DUMP_MAGIC[8] = {'K', 'A', 'V', 'R', 'O', 'D', 'M', 'P'};
constexpr std::uint32_t DUMP_VERSION = 1;
constexpr char NOTE_MAGIC[8] = {'K', 'A', 'V', 'R', 'O', 'N', 'T', '1'};

// These numbers are stored in dump files, so a kind must keep its value. read_minidump() skips
// kinds it does not handle, so a new one does not disturb it.
enum block_kind : std::uint32_t {
    block_note = 1,
    block_registers = 2,
    block_stack = 3,
    block_frames = 4,
    block_maps = 5,
};

// Enough for the frames of the failing function and its callers; more only repeats the event loop.
constexpr std::size_t STACK_BYTES = 64 * 1024;
constexpr std::size_t MAX_FRAMES = 128;
// A note must fit into a pipe's buffer, so that the failing process never blocks on writing it.
constexpr std::uint32_t MAX_TYPE_LENGTH = 1024;
// With the 56-byte header, the largest note is 56 + 1024 + 8192 = 9272 bytes.
constexpr std::uint32_t MAX_WHAT_LENGTH = 8192;

struct dump_header
{
    char magic[8];
    std::uint32_t version;
    std::uint32_t reserved;
};

// Copied as raw bytes both ways, so the order and widths of the fields are the format. Each field
// falls on its natural alignment, which leaves no padding. The type text and then the what text
// follow, without terminators.
struct note_header
{
    char magic[8];
    std::uint32_t signal;
    std::int32_t code;
    std::uint64_t fault_address;
    std::uint64_t instruction_pointer;
    std::uint64_t stack_pointer;
    std::uint32_t has_exception;
    std::uint32_t type_length;
    std::uint32_t what_length;
    std::uint32_t flags; // NOTE_DURING_WRITE; notes of earlier versions hold 0
};

constexpr std::uint32_t NOTE_DURING_WRITE = 1;

// Machine numbers of the ELF headers, naming the register layout that follows.
#if defined(__x86_64__)
constexpr std::uint32_t REGISTERS_MACHINE = 62; // EM_X86_64: the 23 registers of gregset_t
#elif defined(__aarch64__)
constexpr std::uint32_t REGISTERS_MACHINE = 183; // EM_AARCH64: x0-x30, sp, pc, pstate
#else
// On other machines the register block holds just this zero and the zero word after it.
constexpr std::uint32_t REGISTERS_MACHINE = 0;
#endif

// Counts bytes, not characters, so a cut may split a multi-byte character. A text of 9000 bytes
// with a limit of 8192 gives 8192.
std::uint32_t cut_length(char const* text, std::uint32_t limit)
{
    if (!text)
        return 0;
    std::size_t const length = std::strlen(text);
    return length > limit ? limit : std::uint32_t(length);
}

void put_note(fd_writer& out, raw_note const& note)
{
    note_header header{};
    std::memcpy(header.magic, NOTE_MAGIC, sizeof header.magic);
    header.signal = note.signal;
    header.code = note.code;
    header.fault_address = note.fault_address;
    header.instruction_pointer = note.instruction_pointer;
    header.stack_pointer = note.stack_pointer;
    // The type pointer alone decides this; a what text without a type is still written.
    header.has_exception = note.exception_type ? 1 : 0;
    header.type_length = cut_length(note.exception_type, MAX_TYPE_LENGTH);
    header.what_length = cut_length(note.exception_what, MAX_WHAT_LENGTH);
    header.flags = note.during_write ? NOTE_DURING_WRITE : 0;
    out.put(&header, sizeof header);
    out.put(note.exception_type, header.type_length);
    out.put(note.exception_what, header.what_length);
}

void put_registers(fd_writer& out, ucontext_t const& context)
{
    // The two words take eight bytes, which keeps the 64-bit registers after them aligned within
    // the block.
    std::uint32_t const machine[2] = {REGISTERS_MACHINE, 0};
    out.put(machine, sizeof machine);
#if defined(__x86_64__)
    out.put(context.uc_mcontext.gregs, sizeof context.uc_mcontext.gregs);
#elif defined(__aarch64__)
    out.put(context.uc_mcontext.regs, sizeof context.uc_mcontext.regs);
    out.put(&context.uc_mcontext.sp, sizeof context.uc_mcontext.sp);
    out.put(&context.uc_mcontext.pc, sizeof context.uc_mcontext.pc);
    out.put(&context.uc_mcontext.pstate, sizeof context.uc_mcontext.pstate);
#else
    (void)context;
#endif
}

// The declared lengths are checked against the limits and the bytes present before the texts are
// cut out, so substr() never starts past the end. Bytes after the texts are ignored; a note
// shorter than it declares gives nothing.
std::optional<crash_note> parse_note(std::string_view bytes)
{
    note_header header;
    if (bytes.size() < sizeof header)
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, NOTE_MAGIC, sizeof header.magic) != 0 || header.type_length > MAX_TYPE_LENGTH
        || header.what_length > MAX_WHAT_LENGTH
        || bytes.size() < sizeof header + header.type_length + header.what_length)
        return std::nullopt;
    crash_note note;
    note.signal = header.signal;
    note.code = header.code;
    note.fault_address = header.fault_address;
    note.instruction_pointer = header.instruction_pointer;
    note.stack_pointer = header.stack_pointer;
    note.has_exception = header.has_exception != 0;
    note.during_write = (header.flags & NOTE_DURING_WRITE) != 0;
    note.exception_type = std::string(bytes.substr(sizeof header, header.type_length));
    note.exception_what = std::string(bytes.substr(sizeof header + header.type_length, header.what_length));
    return note;
}

} // namespace

std::uint64_t instruction_pointer_of(ucontext_t const& context)
{
#if defined(__x86_64__)
    return std::uint64_t(context.uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return context.uc_mcontext.pc;
#else
    (void)context;
    return 0;
#endif
}

std::uint64_t stack_pointer_of(ucontext_t const& context)
{
#if defined(__x86_64__)
    return std::uint64_t(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return context.uc_mcontext.sp;
#else
    (void)context;
    // A note with a stack pointer of 0 makes write_minidump() leave out the stack block.
    return 0;
#endif
}

bool write_note(int fd, raw_note const& note)
{
    fd_writer out(fd);
    put_note(out, note);
    return out.ok();
}

std::optional<crash_note> read_note(int fd)
{
    std::string bytes;
    char buffer[4096];
    std::size_t const limit = sizeof(note_header) + MAX_TYPE_LENGTH + MAX_WHAT_LENGTH;
    // A pipe may deliver the note in several reads. The size is checked before each one, so up to
    // 4095 bytes past the limit can be taken.
    while (bytes.size() < limit) {
        ssize_t const n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a real error ends the loop, and parse_note() judges whatever has arrived.
        if (n <= 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    return parse_note(bytes);
}

bool write_minidump(char const* path, raw_note const& note, ucontext_t const* context)
{
    ::unlink(path);
    // O_EXCL refuses a path that exists, which is why an older dump is unlinked first.
    int const fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600); // whatever the umask

    fd_writer out(fd);
    dump_header header{};
    std::memcpy(header.magic, DUMP_MAGIC, sizeof header.magic);
    header.version = DUMP_VERSION;
    out.put(&header, sizeof header);

    // The note goes first because read_minidump() refuses a dump without one; a file cut short in
    // a later block can still be read.
    std::uint64_t block = out.begin_block(block_note);
    put_note(out, note);
    out.end_block(block);

    if (context) {
        block = out.begin_block(block_registers);
        put_registers(out, *context);
        out.end_block(block);
    }

    if (note.stack_pointer) {
        block = out.begin_block(block_stack);
        out.put(&note.stack_pointer, sizeof note.stack_pointer);
        // The stack grows towards lower addresses, so copying upwards from the stack pointer takes
        // the failing function's frame and then its callers'. The address stored in front tells
        // where the bytes belong.
        out.copy_memory(reinterpret_cast<void const*>(std::uintptr_t(note.stack_pointer)), STACK_BYTES);
        out.end_block(block);
    }

    // Unwinding through the signal frame reaches the failing function and its callers.
    void* frames[MAX_FRAMES + 1];
    // The dump ends with a null address, which the count includes.
    std::size_t const dumped = boost::stacktrace::safe_dump_to(0, frames, sizeof frames);
    // Of 129 entries dumped, 128 are addresses. A result of 0 is kept apart because subtracting 1
    // from it would wrap round to a huge count.
    std::size_t const count = dumped > 0 ? dumped - 1 : 0;
    block = out.begin_block(block_frames);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t const address = std::uint64_t(reinterpret_cast<std::uintptr_t>(frames[i]));
        out.put(&address, sizeof address);
    }
    out.end_block(block);

    block = out.begin_block(block_maps);
    // Load addresses can differ from run to run, so the raw frame addresses need this map to be
    // matched to their modules.
    out.copy_file("/proc/self/maps");
    out.end_block(block);

    ::close(fd);
    return true;
}

std::optional<dump_contents> read_minidump(std::filesystem::path const& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    // A file that cannot be opened reads as empty and is refused by the size check.
    std::ifstream in(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view const all(bytes);

    dump_header header;
    if (all.size() < sizeof header)
        return std::nullopt;
    std::memcpy(&header, all.data(), sizeof header);
    if (std::memcmp(header.magic, DUMP_MAGIC, sizeof header.magic) != 0 || header.version != DUMP_VERSION)
        return std::nullopt;

    std::optional<crash_note> note;
    std::string maps;
    std::size_t at = sizeof header;
    // The clamped length below keeps at from passing the end; otherwise this unsigned subtraction
    // would wrap round.
    while (all.size() - at >= sizeof(block_header)) {
        block_header block;
        std::memcpy(&block, all.data() + at, sizeof block);
        at += sizeof block;
        // A dump cut short keeps its last block up to where it ends.
        std::size_t const length = std::size_t(std::min<std::uint64_t>(block.length, all.size() - at));
        std::string_view const payload = all.substr(at, length);
        if (block.kind == block_note)
            note = parse_note(payload);
        else if (block.kind == block_maps)
            maps = std::string(payload);
        // A block declaring 65544 bytes with 1000 left moves on by 1000, which ends the loop.
        at += length;
    }
    if (!note)
        return std::nullopt;
    return dump_contents{std::move(*note), std::move(maps)};
}

} // namespace crashrpt
