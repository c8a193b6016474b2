/*
 * Moves the controller's eight regulators between this list, the controller and configuration
 * files. Reading, writing and verifying exchange one block of 8 * 128 = 1024 bytes, cut into
 * records that the regulators pack and unpack themselves. The position in the array is the
 * regulator's number, and the cascade tests rely on it by pairing an odd regulator with the even
 * one before it. Verification uses that pairing to decide whether a disabled regulator still
 * counts and whose name the error carries.
 */
#include "orven47/model/logic/regulator_list.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

constexpr std::size_t BLOCK_SIZE = regulator_list::MAX_REGULATORS * regulator::RECORD_SIZE;

// The trend colour of a fresh regulator: the two loops of a cascade pair get different colours.
unsigned default_color(unsigned i)
{
    return (i % 2) * 2;
}

} // namespace

regulator_list::regulator_list()
{
    number();
    for (unsigned i = 0; i < MAX_REGULATORS; ++i)
        m_regs[i].set_chan_color(default_color(i));
}

regulator_list::regulator_list(regulator_list const& other)
    : unit(other)
    , m_regs(other.m_regs)
{
    number();
}

regulator_list& regulator_list::operator=(regulator_list const& other)
{
    unit::operator=(other);
    // Element by element: each regulator keeps its number.
    for (unsigned i = 0; i < MAX_REGULATORS; ++i)
        m_regs[i] = other.m_regs[i];
    return *this;
}

regulator_list::~regulator_list() = default;

void regulator_list::number()
{
    for (unsigned i = 0; i < MAX_REGULATORS; ++i)
        m_regs[i].set_num(i);
}

bool regulator_list::is_cascade_partner(unsigned i) const
{
    // An odd i is at least 1, so i - 1 cannot wrap, and the range test stops an index such as 9
    // before it reaches the array.
    return i < MAX_REGULATORS && i % 2 == 1 && m_regs[i - 1].schema() == schema_type_definition::cascad;
}

bool regulator_list::is_ext_loop(unsigned i) const
{
    return is_cascade_partner(i) && m_regs[i - 1].is_enabled();
}

std::wstring regulator_list::name() const
{
    return L"Регуляторы";
}

void regulator_list::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE);
    // The whole block arrives before the first unpack, so a read that throws leaves the regulators
    // as they were.
    p.read_mem(memory_map::REGULATORS, block);
    const_record const all(block);
    for (unsigned i = 0; i < MAX_REGULATORS; ++i)
        m_regs[i].unpack(all.sub(i * regulator::RECORD_SIZE, regulator::RECORD_SIZE));
}

void regulator_list::do_write(protocol& p) const
{
    // Zeroed because pack expects it: bytes that a regulator does not fill go out as 0.
    bytes block(BLOCK_SIZE, 0);
    record const all(block);
    for (unsigned i = 0; i < MAX_REGULATORS; ++i)
        m_regs[i].pack(all.sub(i * regulator::RECORD_SIZE, regulator::RECORD_SIZE));
    p.write_mem(memory_map::REGULATORS, block);
}

void regulator_list::do_verify(protocol& p) const
{
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::REGULATORS, block);
    const_record const all(block);
    for (unsigned i = 0; i < MAX_REGULATORS; ++i) {
        regulator const& ours = m_regs[i];
        // Starts as a copy of ours, so fields that unpack leaves alone are equal on both sides and
        // cannot cause a mismatch.
        regulator theirs(ours);
        theirs.unpack(all.sub(i * regulator::RECORD_SIZE, regulator::RECORD_SIZE));
        // A disabled regulator matters only as the external loop of the cascade before it; whether
        // it is one is a question for this configuration on both sides.
        bool const ext_loop = is_ext_loop(i);
        if (!ours.is_enabled() && !theirs.is_enabled() && !ext_loop)
            continue;
        if (same_record(ours, theirs))
            continue;
        // An external loop has an odd i, so i - 1 is its cascade: a difference in regulator 1 is
        // reported under "Регулятор 1", the name of number 0.
        if (ext_loop)
            throw verify_error(*this, boost::wformat(L"%s внешний контур не совпадает") % regulator::name(i - 1));
        throw verify_error(*this, mismatch_text(regulator::name(i)));
    }
}

void regulator_list::do_save(s11n::storage& node) const
{
    for (regulator const& reg : m_regs)
        node.put(L"regulator", reg);
}

void regulator_list::do_load(s11n::storage const& node)
{
    // Into a copy: a broken regulator leaves the list as it was.
    regulator_list loaded(*this);
    // Counts regulators loaded, not children seen, so children with other names shift nothing.
    // With fewer than eight in the file the remaining ones keep their settings; a ninth is
    // ignored.
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        if (next == MAX_REGULATORS)
            break;
        if (child.name() == L"regulator")
            loaded.m_regs[next++].load(child);
    }
    *this = loaded;
}

void regulator_list::do_validate(validator& v) const
{
    for (regulator const& reg : m_regs)
        reg.validate(v);
}

bool has_enabled_regulator(orven47 const& dev)
{
    regulator_list const& regs = dev.regs();
    for (unsigned i = 0; i < regs.size(); ++i)
        if (regs[i].is_enabled())
            return true;
    return false;
}
