/*
 * Converts one panel user between its fields in memory, the 128-byte controller record and the
 * children of a configuration node. pack and unpack handle the record through the offsets below,
 * do_save and do_load handle the node, and both halves of a pair have to change together when a
 * field is added. Rights travel as one byte per level, the log-on output as a code counted from
 * the first discrete output. The exchange and validation overrides are empty, since the list of
 * users moves the records in one block and checks them together.
 */
#include "orven47/model/panel/rig.hpp"

#include "orven47/model/record.hpp"
#include "orven47/model/repeated_children.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <cstdint>
#include <utility>

namespace {

// Byte offsets in the record. Each array has to end where the next field starts: 8 rights from 37
// reach 45, 24 from 45 reach 69, 24 from 69 reach 93, 16 from 93 reach 109 and 4 from 109 reach
// 113. Enlarging an array in the header without moving the later offsets would make neighbouring
// rights overwrite each other.
constexpr std::size_t CAPTION = 0;
constexpr std::size_t PASS = 20;
constexpr std::size_t ENABLED = 36; // bit 0
// In the record the bar-graph rights come before the trend rights.
constexpr std::size_t MNEMOS = 37;
constexpr std::size_t NIMO = 45;
constexpr std::size_t TRENDS = 69;
constexpr std::size_t INFOS = 93;
constexpr std::size_t STATES = 109;
constexpr std::size_t REGS = 113;
constexpr std::size_t CYCLE = 114;
constexpr std::size_t CURR_ERR = 115;
constexpr std::size_t HOZ = 116;
constexpr std::size_t LIMS = 117;
constexpr std::size_t TIME = 118;
constexpr std::size_t CALIBR = 119;
constexpr std::size_t TIMEOUT = 120; // 32 bits
// Ends at byte 125. pack does not touch the last two bytes of the record, so they stay as the
// caller prepared them.
constexpr std::size_t LOGON = 124;   // 16 bits

using levels = tagged_enum_traits<attribute_type_definition>;

// The byte of a level; a value outside the table throws std::out_of_range before anything is written.
std::uint8_t level_byte(rig::right r)
{
    // Called only for its exception; the tag it returns is dropped.
    levels::tag(r.value());
    return static_cast<std::uint8_t>(r.value());
}

rig::right level_of(std::uint8_t byte)
{
    return rig::right(static_cast<std::int32_t>(byte));
}

template <class Rights>
void put_levels(record const& r, std::size_t offset, Rights const& rights)
{
    // The array's own size sets how many bytes are written, so the offsets above depend on the
    // MAX_ constants of the class.
    for (std::size_t i = 0; i < rights.size(); ++i)
        r.put_u8(offset + i, level_byte(rights[i]));
}

template <class Rights>
void get_levels(const_record const& r, std::size_t offset, Rights& rights)
{
    for (std::size_t i = 0; i < rights.size(); ++i)
        rights[i] = level_of(r.get_u8(offset + i));
}

} // namespace

std::uint16_t rig::output_code(channel c)
{
    // With the base of 440, output 450 is stored as 10. No output has to bypass the subtraction,
    // which would take it below zero.
    return c.number() == 0 ? 0 : static_cast<std::uint16_t>(c.number() - channel::FIRST_DO);
}

channel rig::output_of_code(std::uint16_t code)
{
    // The way back: code 10 becomes output 450, while 0 gives no output rather than the base
    // itself.
    return channel(code == 0 ? 0 : code + channel::FIRST_DO);
}

rig& rig::operator=(rig const& other)
{
    // Copying the caption can fail on allocation, so it happens here, before any field changes;
    // afterwards the string is only moved. The base class is not assigned, which is what keeps the
    // number. A new field has to be added to this list by hand, or assignment, and do_load which
    // ends with it, would lose the field.
    rig copy(other);
    enabled = copy.enabled;
    caption = std::move(copy.caption);
    pass = copy.pass;
    logon = copy.logon;
    timeout = copy.timeout;
    mnemos = copy.mnemos;
    trends = copy.trends;
    nimo = copy.nimo;
    infos = copy.infos;
    states = copy.states;
    regs = copy.regs;
    cycle = copy.cycle;
    curr_err = copy.curr_err;
    hoz = copy.hoz;
    lims = copy.lims;
    time = copy.time;
    calibr = copy.calibr;
    return *this;
}

rig::~rig() = default;

std::wstring rig::name() const
{
    return (boost::wformat(L"Пользователь %d") % (num() + 1)).str();
}

std::wstring rig::full_name() const
{
    // True for an empty caption too, so the name is never followed by a dash with nothing after
    // it.
    bool const blank = caption.find_first_not_of(L" \t\r\n") == std::wstring::npos;
    return blank ? name() : name() + L" - " + caption;
}

void rig::set_name(std::wstring const& text)
{
    caption = orvstr(text);
}

void rig::pack(void* buffer, unsigned length) const
{
    // A level outside the table throws part way through, with the earlier fields already in the
    // buffer. The buffer should therefore be one the caller can discard, as the block of rig_list
    // is.
    record const r(static_cast<unsigned char*>(buffer), length);
    r.put_text(CAPTION, CAPTION_WIDTH, caption);
    r.put_bytes(PASS, std::vector<unsigned char>(pass.begin(), pass.end()));
    r.put_bit(ENABLED, 0, enabled);
    put_levels(r, MNEMOS, mnemos);
    put_levels(r, NIMO, nimo);
    put_levels(r, TRENDS, trends);
    put_levels(r, INFOS, infos);
    put_levels(r, STATES, states);
    r.put_u8(REGS, level_byte(regs));
    r.put_u8(CYCLE, level_byte(cycle));
    r.put_u8(CURR_ERR, level_byte(curr_err));
    r.put_u8(HOZ, level_byte(hoz));
    r.put_u8(LIMS, level_byte(lims));
    r.put_u8(TIME, level_byte(time));
    r.put_u8(CALIBR, level_byte(calibr));
    r.put_u32(TIMEOUT, timeout);
    r.put_u16(LOGON, output_code(logon));
}

void rig::unpack(void const* buffer, unsigned length)
{
    // Every stored field is overwritten, so nothing of the user's earlier contents remains. The
    // number is not in the record and stays.
    const_record const r(static_cast<unsigned char const*>(buffer), length);
    enabled = r.get_bit(ENABLED, 0);
    std::vector<unsigned char> const bytes = r.get_bytes(PASS, PASS_SIZE);
    std::copy(bytes.begin(), bytes.end(), pass.begin());
    logon = output_of_code(r.get_u16(LOGON));
    timeout = r.get_u32(TIMEOUT);
    set_name(r.get_text(CAPTION, CAPTION_WIDTH));
    get_levels(r, MNEMOS, mnemos);
    get_levels(r, NIMO, nimo);
    get_levels(r, TRENDS, trends);
    get_levels(r, INFOS, infos);
    get_levels(r, STATES, states);
    regs = level_of(r.get_u8(REGS));
    cycle = level_of(r.get_u8(CYCLE));
    curr_err = level_of(r.get_u8(CURR_ERR));
    hoz = level_of(r.get_u8(HOZ));
    lims = level_of(r.get_u8(LIMS));
    time = level_of(r.get_u8(TIME));
    calibr = level_of(r.get_u8(CALIBR));
}

bool operator==(rig const& a, rig const& b)
{
    if (a.enabled != b.enabled)
        return false;
    // The flags are equal here, so this means both users are disabled. Changing the password of a
    // disabled user, for instance, does not make it unequal to its former copy.
    if (!a.enabled)
        return true;
    return unit::string_eq(a.caption, b.caption) && a.pass == b.pass && a.timeout == b.timeout && a.logon == b.logon
        && a.mnemos == b.mnemos && a.trends == b.trends && a.nimo == b.nimo && a.infos == b.infos
        && a.states == b.states && a.regs == b.regs && a.cycle == b.cycle && a.curr_err == b.curr_err
        && a.hoz == b.hoz && a.lims == b.lims && a.time == b.time && a.calibr == b.calibr;
}

// Reading a single user changes nothing: rig_list::do_read fetches the whole block and calls
// unpack for each user.
void rig::do_read(protocol&)
{
}

void rig::do_write(protocol&) const
{
}

void rig::do_verify(protocol&) const
{
}

void rig::do_save(s11n::storage& node) const
{
    node.put(L"enabled", enabled);
    node.put(L"caption", caption, true);
    // Each byte as the signed 8-bit number it is in the controller's encoding.
    for (unsigned char b : pass)
        node.put(L"pass", static_cast<int>(static_cast<signed char>(b)));
    node.put(L"timeout", timeout);
    node.put(L"logon", logon);
    save_repeated(node, L"mnemos", mnemos);
    save_repeated(node, L"trends", trends);
    save_repeated(node, L"nimo", nimo);
    save_repeated(node, L"infos", infos);
    save_repeated(node, L"states", states);
    node.put(L"regs", regs);
    node.put(L"cycle", cycle);
    node.put(L"curr_err", curr_err);
    node.put(L"hoz", hoz);
    node.put(L"lims", lims);
    node.put(L"time", time);
    node.put(L"calibr", calibr);
}

void rig::do_load(s11n::storage const& node)
{
    // Into a copy: a key that does not read leaves the user as it was.
    rig loaded(*this);
    node.get(L"enabled", loaded.enabled, false);
    node.get(L"caption", loaded.caption, false);
    // Signed or not ("-23" and "233" are the same byte): the low eight bits of the number.
    std::array<long long, PASS_SIZE> numbers{};
    // Only as many bytes as were read are replaced: with 4 of them, pass[4] to pass[15] keep their
    // former values.
    unsigned const bytes = load_repeated(node, L"pass", numbers);
    for (unsigned i = 0; i < bytes; ++i)
        loaded.pass[i] = static_cast<unsigned char>(numbers[i]);
    node.get(L"timeout", loaded.timeout, false);
    node.get(L"logon", loaded.logon, false);
    load_repeated(node, L"mnemos", loaded.mnemos);
    load_repeated(node, L"trends", loaded.trends);
    load_repeated(node, L"nimo", loaded.nimo);
    load_repeated(node, L"infos", loaded.infos);
    load_repeated(node, L"states", loaded.states);
    node.get(L"regs", loaded.regs, false);
    node.get(L"cycle", loaded.cycle, false);
    node.get(L"curr_err", loaded.curr_err, false);
    node.get(L"hoz", loaded.hoz, false);
    node.get(L"lims", loaded.lims, false);
    node.get(L"time", loaded.time, false);
    node.get(L"calibr", loaded.calibr, false);
    *this = loaded;
}

// The checks compare users with each other and with the list's log-off output, so
// rig_list::do_validate makes them.
void rig::do_validate(validator&) const
{
}
