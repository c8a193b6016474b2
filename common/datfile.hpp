#pragma once

#include "common/common_export.hpp"
#include "common/protocol.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace comm {

// A data file standing in for a controller: the controller's memory image, as a USB stick carries it
// to the controller, behind the protocol's block operations (layout in docs/exchange.md).
//
// Reading: the constructor loads and checks the whole file; a missing, short, damaged or foreign file
// is refused there with an exception. Reads past the end of the image give zeros; writes are refused.
// Writing: the image is built in memory and reaches the disk only through flush(), which writes a
// temporary file beside the target and renames it over the target, so the old file stays whole
// when anything fails. A writer destroyed with unsaved writes saves them quietly, unless it is
// destroyed by an exception unwinding (a half-written image then never replaces a good file).
//
// The controller's services have no file counterpart: they do nothing, read_analogs and read_states
// give nothing, the clock reads as the computer's local time.
class COMMON_EXPORT datfile : public protocol
{
public:
    // Room for the identification bytes at the head of the file.
    static constexpr unsigned IDENT_SIZE = 32;
    // Offset of controller address 0 in the file.
    static constexpr unsigned IMAGE_OFFSET = 64;
    // The controller's address space: nothing beyond it is written.
    static constexpr std::uint32_t MAX_IMAGE = 0x400000;

    // The data file of controller serial in folder: folder/eeprNNNN.dat, NNNN the serial in four
    // digits. A serial above 9999 throws exception.
    static std::wstring filename(std::wstring const& folder, std::uint16_t serial);
    // The serial a data file's name carries: the four digits of the first "eepr" followed by four
    // digits (case-sensitive, anywhere in the name); none when there is no such part.
    static std::optional<std::uint16_t> serial_in_name(std::wstring const& name);

    // Reads the data file at path, whatever its name (a copy renamed by the user is read as it is).
    explicit datfile(std::wstring const& path);
    // Reads filename(folder, serial).
    datfile(std::wstring const& folder, std::uint16_t serial);
    // Writes filename(folder, serial), identifying as ident (model byte first, at most IDENT_SIZE bytes).
    datfile(std::wstring const& folder, std::uint16_t serial, bytes const& ident);
    ~datfile() override;

    std::wstring const& path() const { return m_path; }
    bool is_writer() const { return m_writer; }
    // Saves the image written so far; throws exception when the file cannot be written (the old
    // file is then left as it was). Does nothing when nothing is unsaved.
    void flush();

    bytes identify() override;
    void write_clock(timestamp const& time) override;
    timestamp read_clock() override;
    void read(std::uint32_t address, unsigned char* buffer, unsigned length) override;
    void write(std::uint32_t address, unsigned char const* buffer, unsigned length) override;
    void reinit_trends(unsigned char const* mask, unsigned length) override;
    void reinit_cyclo() override;
    void set_modif() override;
    void clear_events() override;
    void clear_stat(unsigned value) override;
    void set_prog_mode(bool on, bool flag) override;
    std::vector<float> read_analogs(bool flag) override;

private:
    void load();
    void yield_hook();

    std::wstring m_path;
    std::uint16_t m_serial;
    bool m_writer;
    bool m_dirty = false;
    int m_uncaught;
    bytes m_ident;
    bytes m_image;
};

} // namespace comm
