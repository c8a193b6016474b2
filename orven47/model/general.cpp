#include "orven47/model/general.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/get_within.hpp"

#include "common/protocol.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// Where the general settings lie in the general block; the network settings fill their own bytes.
constexpr std::size_t FLAGS = 4;        // bits 0-2 locks, 5-6 shift length code, 7 time wrap
constexpr std::size_t LIGHT_DELAY = 5;  // backlight delay code
constexpr std::size_t LIGHT_LEVEL = 6;  // brightness / 10 - 1
constexpr std::size_t SHIFT_START = 12;
constexpr std::size_t RECALC = 13;      // bit 0
constexpr std::size_t STYLE = 14;       // bit 0 classic, 1 real, 2 thick trends, 3-4 trend count code
constexpr std::size_t ACK_CHAN = 16;    // 16 bits
constexpr std::size_t SOUND_CHAN = 20;  // channel - 440, 0 for none

// Shift lengths by their code; code 3 stands for none of them.
constexpr std::array<unsigned, 3> SHIFT_LENGTHS = {6, 8, 12};
constexpr unsigned NO_CODE = 3;
constexpr unsigned DEFAULT_SHIFT_LEN = 8;
constexpr unsigned DEFAULT_LIGHT_DELAY = 4;
constexpr unsigned LIGHT_STEP = 10;
constexpr unsigned FIRST_SOUND_CHAN = general::SOUND_CHAN_BASE + 1;
constexpr unsigned LAST_SOUND_CHAN = general::SOUND_CHAN_BASE + 160;

bool is_shift_len(unsigned hours)
{
    for (unsigned len : SHIFT_LENGTHS)
        if (len == hours)
            return true;
    return false;
}

unsigned shift_len_code(unsigned hours)
{
    for (unsigned code = 0; code < SHIFT_LENGTHS.size(); ++code)
        if (SHIFT_LENGTHS[code] == hours)
            return code;
    return NO_CODE;
}

// The position of a trend count in its table; NO_CODE for a count the table lacks.
unsigned trend_count_code(unsigned count)
{
    auto const& range = tagged_enum_traits<trend_count_definition>::entries();
    unsigned code = 0;
    for (auto const* e = range.first; e != range.second; ++e, ++code)
        if (static_cast<unsigned>(e->value) == count)
            return code;
    return NO_CODE;
}

// The codes that no value stands for (a shift length of code 3, a backlight delay of code 5 or
// more) read back as a value of the table, so decoded settings cannot tell them apart: the codes
// themselves are compared.
bool same_codes(const_record const& a, const_record const& b)
{
    return a.get_bits(FLAGS, 5, 2) == b.get_bits(FLAGS, 5, 2) && a.get_u8(LIGHT_DELAY) == b.get_u8(LIGHT_DELAY);
}

bytes read_block(protocol& p)
{
    bytes block(memory_map::GENERAL_SIZE);
    p.read_mem(memory_map::GENERAL, block);
    return block;
}

} // namespace

general::general() = default;
general::general(general const& other) = default;
general::general(general&& other) = default;
general& general::operator=(general const& other) = default;
general& general::operator=(general&& other) = default;
general::~general() = default;

std::uint32_t general::pass_addr(modif::version const&)
{
    return memory_map::PASSWORDS;
}

std::uint32_t general::mnemo_count_addr()
{
    return memory_map::MNEMO_COUNT;
}

std::uint32_t general::iface_count_addr()
{
    return mnemo_count_addr();
}

std::wstring general::shift_start_text(unsigned steps)
{
    int const minutes = static_cast<int>(steps) * 10 - 720;
    wchar_t const sign = minutes < 0 ? L'-' : minutes > 0 ? L'+' : L' ';
    int const span = std::abs(minutes);
    return (boost::wformat(L"%c%02d:%02d") % sign % (span / 60) % (span % 60)).str();
}

std::wstring general::name() const
{
    return L"Общие настройки";
}

bool general::same_in_block(general const& other) const
{
    return m_shift_start == other.m_shift_start && m_shift_len == other.m_shift_len
        && m_time_wrap == other.m_time_wrap && m_stat_recalc == other.m_stat_recalc && m_real == other.m_real
        && m_allow_block == other.m_allow_block && m_change_reg == other.m_change_reg
        && m_clear_block == other.m_clear_block && m_thick_trends == other.m_thick_trends
        && m_light_level == other.m_light_level && m_light_delay == other.m_light_delay
        && m_schema == other.m_schema && m_ack_chan == other.m_ack_chan && m_sound_chan == other.m_sound_chan;
}

bool operator==(general const& a, general const& b)
{
    return a.same_in_block(b) && a.m_key_sound_off == b.m_key_sound_off && a.m_blocks == b.m_blocks
        && a.m_blocks_confirm == b.m_blocks_confirm && a.m_real_measure == b.m_real_measure
        && a.m_double_msch == b.m_double_msch && a.m_net == b.m_net;
}

void general::pack(record const& block, orven47 const& dev) const
{
    m_net.pack(block, dev.params());
    block.put_bit(FLAGS, 0, m_allow_block);
    block.put_bit(FLAGS, 1, m_clear_block);
    block.put_bit(FLAGS, 2, m_change_reg);
    block.put_bits(FLAGS, 5, 2, shift_len_code(m_shift_len));
    block.put_bit(FLAGS, 7, m_time_wrap);
    block.put_u8(LIGHT_DELAY, static_cast<std::uint8_t>(m_light_delay));
    block.put_u8(LIGHT_LEVEL, static_cast<std::uint8_t>(m_light_level / LIGHT_STEP - 1));
    block.put_u8(SHIFT_START, static_cast<std::uint8_t>(m_shift_start));
    block.put_bit(RECALC, 0, m_stat_recalc);
    block.put_bit(STYLE, 0, m_schema == schema_definition::classic);
    block.put_bit(STYLE, 1, m_real);
    block.put_bit(STYLE, 2, m_thick_trends);
    block.put_bits(STYLE, 3, 2, trend_count_code(static_cast<unsigned>(dev.trends().count().value())));
    // The interface groups write their counts again after this block; it carries them as well, so the
    // block alone never tells the panel of groups that are not there.
    iface_groups const& groups = dev.ifaces();
    auto const put_count = [&](std::uint32_t address, unsigned count) {
        block.put_u8(address - memory_map::GENERAL, static_cast<std::uint8_t>(count));
    };
    put_count(memory_map::TREND_IFACE_COUNT, groups.trends().size());
    put_count(memory_map::BAR_IFACE_COUNT, groups.bars().size());
    put_count(memory_map::ANALOG_IFACE_COUNT, groups.analogs().size());
    put_count(memory_map::STATE_IFACE_COUNT, groups.states().size());
    block.put_u16(ACK_CHAN, static_cast<std::uint16_t>(m_ack_chan));
    block.put_u8(SOUND_CHAN, m_sound_chan != 0 ? static_cast<std::uint8_t>(m_sound_chan - SOUND_CHAN_BASE) : 0);
}

void general::unpack(const_record const& block, orven47 const& dev)
{
    m_net.unpack(block, dev.params());

    m_shift_start = block.get_u8(SHIFT_START);
    // Code 3 is what a length outside the table was written as; no length can be read from it.
    unsigned const shift_code = block.get_bits(FLAGS, 5, 2);
    if (shift_code < SHIFT_LENGTHS.size())
        m_shift_len = SHIFT_LENGTHS[shift_code];
    else if (!is_shift_len(m_shift_len))
        m_shift_len = DEFAULT_SHIFT_LEN;
    m_time_wrap = block.get_bit(FLAGS, 7);
    m_stat_recalc = block.get_bit(RECALC, 0);
    m_allow_block = block.get_bit(FLAGS, 0);
    m_clear_block = block.get_bit(FLAGS, 1);
    m_change_reg = block.get_bit(FLAGS, 2);
    m_thick_trends = block.get_bit(STYLE, 2);
    m_real = block.get_bit(STYLE, 1);

    // Whoever shows the delay looks its code up in the table of five; a code beyond it is not taken.
    unsigned const delay = block.get_u8(LIGHT_DELAY);
    if (delay < LIGHT_DELAY_CODES)
        m_light_delay = delay;
    else if (m_light_delay >= LIGHT_DELAY_CODES)
        m_light_delay = DEFAULT_LIGHT_DELAY;
    m_light_level = (block.get_u8(LIGHT_LEVEL) + 1u) * LIGHT_STEP;
    m_schema = schema_type(static_cast<std::int32_t>(block.get_bits(STYLE, 0, 1)));
    m_ack_chan = block.get_u16(ACK_CHAN);
    unsigned const sound = block.get_u8(SOUND_CHAN);
    m_sound_chan = sound != 0 ? sound + SOUND_CHAN_BASE : 0;
}

tagged_enum<trend_count_definition> general::trend_count(const_record const& block)
{
    auto const& range = tagged_enum_traits<trend_count_definition>::entries();
    std::size_t const code = block.get_bits(STYLE, 3, 2);
    if (code < static_cast<std::size_t>(range.second - range.first))
        return range.first[code].value;
    return tagged_enum<trend_count_definition>();
}

void general::do_read(protocol& p)
{
    orven47& dev = device_of(p);
    bytes const block = read_block(p);
    unpack(const_record(block), dev);
    // The trends that follow are read for the count the controller runs.
    dev.trends().set_count(trend_count(const_record(block)));
}

void general::do_write(protocol& p) const
{
    bytes block(memory_map::GENERAL_SIZE, 0);
    pack(record(block), device_of(p));
    p.write_mem(memory_map::GENERAL, block);
}

void general::do_verify(protocol& p) const
{
    orven47 const& dev = device_of(p);
    // The controller's block is read over a copy of these settings, so what the block does not keep
    // (the device address and the serial port of the exchange parameters, the file-only flags) is
    // ours on both sides; both are then packed again and compared byte for byte, the network
    // settings' bytes first. A code no setting stands for cannot be packed again: it differs from
    // ours. A verification never changes the configuration: the trend count the block carries is
    // compared with the trend list's, not taken.
    bytes const controller = read_block(p);
    general theirs(*this);
    theirs.unpack(const_record(controller), dev);
    auto const net_of = [&dev](general const& g) {
        bytes block(memory_map::GENERAL_SIZE, 0);
        g.m_net.pack(record(block), dev.params());
        return block;
    };
    auto const block_of = [&dev](general const& g) {
        bytes block(memory_map::GENERAL_SIZE, 0);
        g.pack(record(block), dev);
        return block;
    };
    auto const or_none = [](auto const& make) {
        try {
            return make();
        } catch (std::out_of_range const&) {
            return bytes();
        }
    };
    if (or_none([&] { return net_of(theirs); }) != net_of(*this))
        throw verify_error(m_net, std::wstring());
    bytes const own = block_of(*this);
    if (or_none([&] { return block_of(theirs); }) != own || !same_codes(const_record(controller), const_record(own))
        || trend_count(const_record(controller)) != dev.trends().count())
        throw verify_error(*this, std::wstring());
}

void general::do_save(s11n::storage& node) const
{
    node.put(L"shift_start", m_shift_start);
    node.put(L"shift_len", m_shift_len);
    node.put(L"time_wrap", m_time_wrap);
    node.put(L"stat_recalc", m_stat_recalc);
    node.put(L"key_sound_off", m_key_sound_off);
    node.put(L"light_level", m_light_level);
    node.put(L"light_delay", m_light_delay);
    node.put(L"blocks", m_blocks);
    node.put(L"blocks_confirm", m_blocks_confirm);
    node.put(L"real_measure", m_real_measure);
    node.put(L"double_msch", m_double_msch);
    node.put(L"ack_chan", m_ack_chan);
    // The trailing underscore is part of the key as files carry it.
    node.put(L"sound_chan_", m_sound_chan);
    node.put(L"real", m_real);
    node.put(L"schema", m_schema);
    node.put(L"allow_block", m_allow_block);
    node.put(L"change_reg", m_change_reg);
    node.put(L"clear_block", m_clear_block);
    node.put(L"thick_trend", m_thick_trends);
    m_net.save(node);
}

void general::do_load(s11n::storage const& node)
{
    // Loaded into a copy: a broken key leaves the settings as they were.
    general loaded(*this);
    // A byte of the general block, which older files may write signed ("-1", kept as 0xFFFFFFFF and
    // saved as 4294967295): both forms read as before.
    s11n::storage::const_iterator shift_start;
    if (node.find(L"shift_start", false, shift_start)) {
        long long v = 0;
        convert_within(*shift_start, v, INT8_MIN, UINT32_MAX);
        if (v > UINT8_MAX && v <= UINT32_MAX + INT8_MIN)
            get_within_detail::check_range<long long>(*shift_start, v, INT8_MIN, UINT8_MAX);
        loaded.m_shift_start = static_cast<unsigned>(v);
    }
    get_within(node, L"shift_len", loaded.m_shift_len, false, 0, UINT8_MAX);
    node.get(L"time_wrap", loaded.m_time_wrap, false);
    node.get(L"stat_recalc", loaded.m_stat_recalc, false);
    node.get(L"key_sound_off", loaded.m_key_sound_off, false);
    get_within(node, L"light_level", loaded.m_light_level, false, 0u, (UINT8_MAX + 1u) * LIGHT_STEP);
    get_within(node, L"light_delay", loaded.m_light_delay, false, 0u, UINT8_MAX);
    node.get(L"blocks", loaded.m_blocks, false);
    node.get(L"blocks_confirm", loaded.m_blocks_confirm, false);
    node.get(L"real_measure", loaded.m_real_measure, false);
    node.get(L"double_msch", loaded.m_double_msch, false);
    get_within(node, L"ack_chan", loaded.m_ack_chan, false, 0u, UINT16_MAX);
    get_within(node, L"sound_chan_", loaded.m_sound_chan, false, 0u, SOUND_CHAN_BASE + UINT8_MAX);
    node.get(L"real", loaded.m_real, false);
    node.get(L"schema", loaded.m_schema, false);
    node.get(L"allow_block", loaded.m_allow_block, false);
    node.get(L"change_reg", loaded.m_change_reg, false);
    node.get(L"clear_block", loaded.m_clear_block, false);
    node.get(L"thick_trend", loaded.m_thick_trends, false);
    loaded.m_net.load(node);
    *this = loaded;
}

void general::do_validate(validator& v) const
{
    // Each field also has to fit the block: a value between the steps the block holds would be
    // changed by writing it, and every later verification would fail.
    if (scale(10.0f, 100.0f).check(*this, v, static_cast<float>(m_light_level), L"Значение яркости индикатора", 0,
                                   validator::record::error))
        check(v, m_light_level % LIGHT_STEP == 0, L"Значение яркости индикатора должно быть кратно 10", 0);
    if (scale(0.0f, 60.0f).check(*this, v, static_cast<float>(m_light_delay), L"Время отключения подсветки индикатора",
                                 1, validator::record::error))
        check(v, m_light_delay < LIGHT_DELAY_CODES,
              L"Время отключения подсветки индикатора должно быть 1, 5, 10, 30 или 60 мин", 1);
    check(v, is_shift_len(m_shift_len), L"Продолжительность смены должна быть 6, 8 или 12 часов", 4);
    check(v, m_shift_start <= SHIFT_START_MAX, L"Начало смены должно быть в пределах от -12:00 до +12:00", 5);

    m_net.validate(v);

    // An input that disconnects itself from polling cannot stand for the acknowledgement key.
    auto const* dev = dynamic_cast<orven47 const*>(&v.dev());
    if (m_ack_chan != 0 && dev) {
        channel const key(static_cast<int>(m_ack_chan) - 1);
        input const* ack = key.check_exists(*this, v, 2, L"Канал, дублирующий кнопку квитирования: ") ? key.inp(*dev)
                                                                                                        : nullptr;
        if (ack && ack->is_dsc(false))
            check(v, !ack->is_self(),
                  boost::wformat(L"Для канала %s, дублирующего кнопку квитирования, установлен флаг "
                                 L"\"Самоотключение от опроса\"")
                      % ack->name(),
                  2);
    }

    if (m_sound_chan != 0) {
        // Only a discrete output fits the byte that keeps the channel.
        check(v, m_sound_chan >= FIRST_SOUND_CHAN && m_sound_chan <= LAST_SOUND_CHAN,
              L"Канал, дублирующий пьезоизлучатель, должен быть дискретным выходом", 3);
        // The controller drives that output itself: it must neither be inverted nor have programs.
        output const* buzzer = dev ? channel(static_cast<int>(m_sound_chan) - 1).out(*dev) : nullptr;
        if (buzzer) {
            std::wstring const prefix =
                (boost::wformat(L"Для канала %s, дублирующего пьезоизлучатель, ") % buzzer->name()).str();
            check(v, !buzzer->is_invers(), prefix + L"установлен флаг \"Инверсия\"", 3);
            // Two blanks, as the outputs page names the field.
            check(v, buzzer->is_program_empty(0), prefix + L"задано поле \"Формула  срабатывания\"", 3);
            // Only a discrete-regulation output has a switch-off program; another type keeps a former
            // one unseen and never writes it.
            if (buzzer->programs() > 1)
                check(v, buzzer->is_program_empty(1), prefix + L"задано поле \"Формула отключения\"", 3);
        }
    }
}
