#include "orven47/model/panel/trend.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/record_text.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <array>
#include <cstddef>

namespace {

// Where the fields lie in a trend's record.
constexpr std::size_t FLAGS = 0;   // bit 0 enabled, bits 3-5 sample
constexpr std::size_t TIMING = 1;  // bits 0-3 period, bits 4-7 length
constexpr std::size_t CHANNEL = 2; // 16 bits, 0 for a disabled trend
constexpr std::size_t LOW = 4;
constexpr std::size_t HIGH = 8;
constexpr std::size_t POS = 12;

// The controller reserves archive room by its own calendar (a month of 31 days, a year of 366) and
// counts time in half-seconds, not by the seconds of the enumerations.
constexpr std::array<std::int32_t, 11> DAYS = {1, 2, 3, 4, 5, 10, 31, 62, 93, 186, 366};
constexpr std::array<std::int32_t, 8> HALF_SECONDS = {1, 2, 4, 10, 20, 60, 120, 600};
constexpr std::int32_t HALF_SECONDS_PER_DAY = 172800;
constexpr std::int32_t SAMPLE_BYTES = 2;
constexpr std::uint32_t BLOCK_BYTES = 2044;
constexpr unsigned GROUP_BLOCKS = 64;

} // namespace

void trend::set_pos(std::wstring const& v)
{
    m_pos = orvstr(v);
}

std::wstring trend::name() const
{
    return L"Тренд " + std::to_wstring(num() + 1);
}

unsigned trend::memory_blocks() const
{
    std::int32_t const days = DAYS[static_cast<std::size_t>(m_length.value())];
    std::int32_t const step = HALF_SECONDS[static_cast<std::size_t>(m_period.value())];
    std::int32_t const samples = days * HALF_SECONDS_PER_DAY / step;
    std::uint32_t const blocks = static_cast<std::uint32_t>(samples * SAMPLE_BYTES) / BLOCK_BYTES;
    unsigned n = blocks + 1;
    if (n % GROUP_BLOCKS != 0)
        n += GROUP_BLOCKS - n % GROUP_BLOCKS;
    // The controller keeps the figure in 16 bits.
    return static_cast<std::uint16_t>(n + GROUP_BLOCKS);
}

double trend::memory_used() const
{
    return memory_blocks() * 100.0 / MEMORY_BLOCKS;
}

void trend::pack(void* buffer, unsigned size) const
{
    record const r(static_cast<unsigned char*>(buffer), size);
    r.put_u8(FLAGS, 0);
    r.put_bit(FLAGS, 0, m_enabled);
    r.put_bits(FLAGS, 3, 3, static_cast<std::uint32_t>(m_sample.value()));
    r.put_bits(TIMING, 0, 4, static_cast<std::uint32_t>(m_period.value()));
    r.put_bits(TIMING, 4, 4, static_cast<std::uint32_t>(m_length.value()));
    r.put_u16(CHANNEL, m_enabled ? static_cast<std::uint16_t>(m_chan) : 0);
    r.put_float(LOW, m_sc.low.rounded());
    r.put_float(HIGH, m_sc.high.rounded());
    r.put_text(POS, POS_WIDTH, m_pos);
}

void trend::unpack(void const* buffer, unsigned size)
{
    const_record const r(static_cast<unsigned char const*>(buffer), size);
    m_enabled = r.get_bit(FLAGS, 0);
    m_sample = sample_type(static_cast<std::int32_t>(r.get_bits(FLAGS, 3, 3)));
    m_period = period_type(static_cast<std::int32_t>(r.get_bits(TIMING, 0, 4)));
    m_length = length_type(static_cast<std::int32_t>(r.get_bits(TIMING, 4, 4)));
    // Signed, so the controller's 0xFFFF comes back as the empty channel. A trend not in use goes
    // without its channel, which stays as it is.
    if (m_enabled)
        m_chan = static_cast<unsigned>(static_cast<int>(r.get_i16(CHANNEL)));
    m_sc.low = r.get_float(LOW);
    m_sc.high = r.get_float(HIGH);
    set_pos(r.get_text(POS, POS_WIDTH));
}

bool operator==(trend const& a, trend const& b)
{
    return a.m_enabled == b.m_enabled && a.m_pos == b.m_pos && a.m_chan == b.m_chan && a.m_period == b.m_period
        && a.m_length == b.m_length && a.m_sample == b.m_sample && a.m_sc == b.m_sc;
}

// The list moves the block of all trends.
void trend::do_read(protocol&) {}
void trend::do_write(protocol&) const {}
void trend::do_verify(protocol&) const {}

void trend::do_save(s11n::storage& node) const
{
    node.put(L"enabled", m_enabled);
    node.put(L"pos", m_pos, true);
    node.put(L"chan", m_chan);
    node.put(L"scale", m_sc);
    node.put(L"period", m_period);
    node.put(L"length", m_length);
    node.put(L"sample", m_sample);
}

void trend::do_load(s11n::storage const& node)
{
    // Into a copy: a broken key leaves the trend as it was.
    trend loaded(*this);
    node.get(L"enabled", loaded.m_enabled, false);
    node.get(L"pos", loaded.m_pos, false);
    node.get(L"chan", loaded.m_chan, false);
    node.get(L"scale", loaded.m_sc, false);
    node.get(L"period", loaded.m_period, false);
    node.get(L"length", loaded.m_length, false);
    node.get(L"sample", loaded.m_sample, false);
    *this = loaded;
}

void trend::do_validate(validator& v) const
{
    if (!m_enabled)
        return;
    check_record_text(v, *this, L"Наименование", m_pos, POS_WIDTH, CAUSE_POS);
    channel const ch(static_cast<int>(m_chan));
    ch.check(*this, v, CAUSE_CHAN, std::wstring(), validator::record::warning, 0);
    // A discrete signal is drawn as on and off; it has no range to check.
    if (!ch.is_dsc(dynamic_cast<orven47 const&>(v.dev())))
        m_sc.check(*this, v, CAUSE_LOW, CAUSE_HIGH);
}
