/*
 * Keeps a controller's memory, clock and states in plain members and answers the protocol calls
 * from them. The operations here pass through enter(), which logs the call, lets the hook
 * interrupt and throws if a failure is set; only after that is the controller's state read or
 * changed, so a failed call leaves it as it was.
 */
#include "support/memory_protocol.hpp"

#include "common/exception.hpp"
#include "common/process_hook.hpp"
#include "common/unit.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

memory_protocol::memory_protocol(bytes ident_bytes)
    : ident(std::move(ident_bytes))
    , memory(MEMORY_SIZE, 0)
{
}

memory_protocol::~memory_protocol() = default;

std::vector<memory_protocol::entry> memory_protocol::blocks() const
{
    std::vector<entry> result;
    std::copy_if(m_log.begin(), m_log.end(), std::back_inserter(result),
                 [](entry const& e) { return e.kind == op::read || e.kind == op::write; });
    return result;
}

// Replaces an earlier failure of the same operation. A count of 0 acts like -1, since only a
// positive count runs down.
void memory_protocol::fail(op kind, std::wstring const& text, int fail_count)
{
    m_failures[kind] = failure{text, fail_count};
}

void memory_protocol::enter(op kind, std::uint32_t address, unsigned length)
{
    // Logged first, so a call that fails below still shows in the log.
    m_log.push_back(entry{kind, address, length});
    if (hook())
        hook()->yield();
    auto const it = m_failures.find(kind);
    if (it == m_failures.end())
        return;
    // Copied because the erase below destroys the stored text. With a count of 2, the second call
    // brings it to 0, removes the entry and still throws; the third goes through.
    std::wstring const text = it->second.text;
    if (it->second.remaining > 0 && --it->second.remaining == 0)
        m_failures.erase(it);
    if (kind == op::read)
        throw unit::read_error(text);
    if (kind == op::write)
        throw unit::write_error(text);
    throw exception(text);
}

protocol::bytes memory_protocol::identify()
{
    enter(op::identify);
    return ident;
}

void memory_protocol::write_clock(timestamp const& time)
{
    enter(op::write_clock);
    clock = time;
}

timestamp memory_protocol::read_clock()
{
    enter(op::read_clock);
    return clock;
}

void memory_protocol::read(std::uint32_t address, unsigned char* buffer, unsigned length)
{
    enter(op::read, address, length);
    // Added in 64 bits, as a high address plus the length could wrap round in 32 bits and pass the
    // check.
    if (static_cast<std::uint64_t>(address) + length > MEMORY_SIZE)
        throw unit::read_error(boost::wformat(L"Ошибка чтения памяти контроллера по адресу 0x%06X: нет такого адреса") % address);
    if (length)
        std::memcpy(buffer, memory.data() + address, length);
}

void memory_protocol::write(std::uint32_t address, unsigned char const* buffer, unsigned length)
{
    enter(op::write, address, length);
    if (static_cast<std::uint64_t>(address) + length > MEMORY_SIZE)
        throw unit::write_error(boost::wformat(L"Ошибка записи памяти контроллера по адресу 0x%06X: нет такого адреса") % address);
    if (length)
        std::memcpy(memory.data() + address, buffer, length);
}

protocol::bytes memory_protocol::read_states()
{
    enter(op::read_states);
    return states;
}

void memory_protocol::reinit_trends(unsigned char const* mask, unsigned length)
{
    enter(op::reinit_trends);
    trend_mask.assign(mask, mask + length);
}

void memory_protocol::reinit_cyclo()
{
    enter(op::reinit_cyclo);
}

void memory_protocol::set_modif()
{
    enter(op::set_modif);
}

void memory_protocol::clear_events()
{
    enter(op::clear_events);
}

void memory_protocol::clear_stat(unsigned value)
{
    enter(op::clear_stat);
    stat_cleared = value;
}

void memory_protocol::set_prog_mode(bool on, bool flag)
{
    // Recorded before enter(), so a switch that fails still shows here while prog_mode keeps its
    // value.
    prog_mode_calls.emplace_back(on, flag);
    enter(on ? op::prog_mode_on : op::prog_mode_off);
    prog_mode = on;
}

std::vector<float> memory_protocol::read_analogs(bool)
{
    enter(op::read_analogs);
    return analogs;
}
