// Feeds arbitrary data files to the data-file reader and the device that reads its configuration from
// them. The first byte picks the form:
//   even: the rest is the file as it stands on the stick, header and check sums included;
//   odd:  the rest is an identification (a length byte, then its bytes) and memory chunks, each a
//         3-byte address, a 2-byte length and that many bytes, laid into a well-formed file as a
//         data-file writer lays them (lay_out), so that the device's unpacking of every area is
//         reached.
//
// A refusal must come as our exception. A configuration that was read must verify against the file it
// came from or say why not (a file can hold codes no setting stands for, which a read replaces).
//
// The checks through the configuration's XML cost far more than the read: the configuration of a new
// device alone writes about 1.9 MB of it, a second or so under AddressSanitizer against milliseconds
// for the read. They run for one input in XML_SHARE (picked by the input's bytes, so that a finding
// reproduces from its file alone), or for every input with FUZZ_DATFILE_XML=all in the environment:
// a read that fails must leave the configuration as it was, a configuration that was read must read
// the same a second time, and it must save, load and save again to the same file text. The same
// inputs have the data-file writer lay out their structured form too, which must give the same file.
//
// Each run leaves its devices as it found them, set back to a new device's configuration, so that no
// run sees what an earlier one read and the memory a run takes it also gives back (the leak check
// then has nothing to look into).
#include "orven47/model/orven47.hpp"

#include "common/datfile.hpp"
#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

namespace {

using bytes = std::vector<unsigned char>;

// A folder of its own, in memory where the system has a file system there: a file a run, each
// written whole and synced to the disk by the writer, would otherwise make most of a run's time.
// It goes when the process ends normally.
std::string const& folder()
{
    static std::string const dir = [] {
        std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm/fuzz_datfile_XXXXXX" : "/tmp/fuzz_datfile_XXXXXX";
        if (!mkdtemp(name.data()))
            std::abort();
        // The handler runs after the string is gone, so it keeps names of its own.
        static char file[64];
        static char made[64];
        std::snprintf(file, sizeof file, "%s/eepr0001.dat", name.c_str());
        std::snprintf(made, sizeof made, "%s", name.c_str());
        std::atexit([] {
            std::remove(file);
            rmdir(made);
        });
        return name;
    }();
    return dir;
}

std::wstring wide(std::string const& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string xml_text(device const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    std::ostringstream out;
    s11n::xml::write(out, root);
    return out.str();
}

constexpr std::uint32_t XML_SHARE = 1024;

// A device fresh from its constructor, made once, and its configuration text.
orven47 const& pristine()
{
    static orven47 const dev;
    return dev;
}

std::string const& pristine_text()
{
    static std::string const text = xml_text(pristine());
    return text;
}

// Devices kept from run to run, each as the pristine one between runs: a new device each run costs
// its megabytes of fixed tables in fresh pages, an assignment reuses their memory.
orven47& scratch(std::size_t i)
{
    static std::unique_ptr<orven47> devs[3];
    if (!devs[i])
        devs[i] = std::make_unique<orven47>(pristine());
    return *devs[i];
}

// Sets the devices a run used back to the pristine one when the run ends, however it ends.
class set_back
{
public:
    set_back() = default;
    set_back(set_back const&) = delete;
    set_back& operator=(set_back const&) = delete;
    ~set_back()
    {
        for (std::size_t i = 0; i < m_used; ++i)
            scratch(i) = pristine();
    }

    orven47& use(std::size_t i)
    {
        m_used = std::max(m_used, i + 1);
        return scratch(i);
    }

private:
    std::size_t m_used = 0;
};

bool xml_checks(std::uint8_t const* data, std::size_t size)
{
    static bool const all = [] {
        char const* mode = std::getenv("FUZZ_DATFILE_XML");
        return mode && std::string(mode) == "all";
    }();
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return all || hash % XML_SHARE == 0;
}

void put16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t crc(unsigned char const* p, std::size_t n)
{
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), p, n));
}

// The bytes of the structured form's file, as a data-file writer makes them of the identification
// and the chunks (header layout in docs/exchange.md), in a buffer kept from run to run: a writer
// builds a new image of up to 4 MiB for every file, and under AddressSanitizer every block that
// large comes in fresh pages, which cost more than the rest of writing. False when the input has no
// identification. check_writer (on the inputs that get the text checks) also has the writer lay the
// file out and stops when the two differ.
bool lay_out(std::uint8_t const* data, std::size_t size, bytes& file, bool check_writer)
{
    if (size < 1)
        return false;
    std::size_t const ident_len = 1 + data[0] % comm::datfile::IDENT_SIZE;
    if (size < 1 + ident_len)
        return false;
    bytes const ident(data + 1, data + 1 + ident_len);
    std::size_t at = 1 + ident_len;
    file.assign(comm::datfile::IMAGE_OFFSET, 0);
    auto const put = [&file](std::uint32_t address, unsigned char const* from, std::size_t length) {
        std::size_t const end = comm::datfile::IMAGE_OFFSET + std::size_t(address) + length;
        if (file.size() < end)
            file.resize(end, 0);
        std::copy(from, from + length, file.begin() + static_cast<std::ptrdiff_t>(end - length));
    };
    std::unique_ptr<comm::datfile> writer;
    if (check_writer)
        writer = std::make_unique<comm::datfile>(wide(folder()), 2, ident);
    while (at + 5 <= size) {
        std::uint32_t const address = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % comm::datfile::MAX_IMAGE;
        std::size_t length = data[at + 3] | data[at + 4] << 8;
        at += 5;
        length = std::min({length, size - at, static_cast<std::size_t>(comm::datfile::MAX_IMAGE - address)});
        if (length > 0) {
            put(address, data + at, length);
            if (writer)
                writer->write(address, data + at, static_cast<unsigned>(length));
        }
        at += length;
    }
    // An image must hold something; the identification alone makes a file of an empty image.
    unsigned char const zero = 0;
    put(0, &zero, 1);

    unsigned char* const head = file.data();
    std::copy(ident.begin(), ident.end(), head);
    unsigned char const magic[4] = {'O', 'R', 'V', 'D'};
    std::copy(magic, magic + 4, head + 32);
    put16(head + 36, 1);
    put16(head + 38, static_cast<std::uint16_t>(ident_len));
    put16(head + 40, 1);
    std::size_t const image = file.size() - comm::datfile::IMAGE_OFFSET;
    put32(head + 44, static_cast<std::uint32_t>(image));
    put32(head + 48, crc(head + comm::datfile::IMAGE_OFFSET, image));
    put32(head + 52, crc(head, 52));

    if (writer) {
        writer->write(0, &zero, 1);
        writer->flush();
        std::wstring const made = comm::datfile::filename(wide(folder()), 2);
        std::ifstream in(std::string(made.begin(), made.end()), std::ios::binary);
        bytes const theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::remove(std::string(made.begin(), made.end()).c_str());
        // The serial is the file's own: the writer's is 2, ours 1.
        // The serial (bytes 40-41) is the file's own, and the header's sum (52-55) covers it.
        auto const same = [&](std::size_t from, std::size_t to) {
            return std::equal(theirs.begin() + static_cast<std::ptrdiff_t>(from), theirs.begin() + static_cast<std::ptrdiff_t>(to),
                              file.begin() + static_cast<std::ptrdiff_t>(from));
        };
        if (theirs.size() != file.size() || !same(0, 40) || !same(42, 52) || !same(56, file.size()))
            __builtin_trap();
    }
    return true;
}

} // namespace

// AddressSanitizer keeps 30 frames of the stack of every allocation; a run allocates thousands of
// blocks, and recording their stacks was a tenth of its time. Four frames still name the unit that
// allocated a block a report is about.
extern "C" char const* __asan_default_options()
{
    return "malloc_context_size=4";
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::wstring const path = comm::datfile::filename(wide(folder()), 1);
    bool const xml = xml_checks(data, size);
    {
        static bytes laid_out;
        std::uint8_t const* from = data + 1;
        std::size_t length = size - 1;
        try {
            if (data[0] & 1) {
                if (!lay_out(data + 1, size - 1, laid_out, xml))
                    return 0;
                from = laid_out.data();
                length = laid_out.size();
            }
        } catch (exception const&) {
            return 0;
        }
        std::FILE* const file = std::fopen(std::string(path.begin(), path.end()).c_str(), "wb");
        if (!file || std::fwrite(from, 1, length, file) != length || std::fclose(file) != 0)
            std::abort();
    }

    std::unique_ptr<comm::datfile> in;
    try {
        in = std::make_unique<comm::datfile>(path);
    } catch (exception const&) {
        return 0;
    }

    set_back devices;
    orven47& back = devices.use(0);
    try {
        in->set_dev(&back);
        back.read(*in);
    } catch (exception const&) {
        if (xml && xml_text(back) != pristine_text())
            __builtin_trap();
        return 0;
    }

    std::string const first = xml ? xml_text(back) : std::string();
    try {
        in->set_dev(&back);
        back.verify(*in);
    } catch (exception const&) {
    }
    if (!xml)
        return 0;

    orven47& again_read = devices.use(1);
    in->set_dev(&again_read);
    again_read.read(*in);
    if (xml_text(again_read) != first)
        __builtin_trap();

    std::istringstream again(first);
    s11n::storage tree;
    s11n::xml::read(again, tree);
    orven47& loaded = devices.use(2);
    loaded.load(tree);
    if (xml_text(loaded) != first)
        __builtin_trap();
    return 0;
}
