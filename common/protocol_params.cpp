/*
 * Holds the tables of the exchange enumerations and the parameters that say how a controller is
 * reached. Each table entry joins a value to a key, the form in which settings keep a choice, and
 * to a caption for the user. The parameters start from the constructor's values and then travel
 * two ways: whole, into and out of a configuration node, and in part, into and out of the user's
 * settings. The TCP host is an address object in memory and text in both stores, so both ways
 * share one pair of converters.
 */
#include "common/protocol_params.hpp"

#include "common/storage.hpp"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <boost/system/error_code.hpp>

#include <iterator>
#include <string>

// ---- enumeration tables ----

protocol_type_definition::range_type protocol_type_definition::all()
{
    // Static, as in the other tables, because the returned range points into it. The order
    // matters: serial() picks its entries by position.
    static entry_type const table[] = {
        {orvbus, {L"orvbus", L"ОРВБАС"}},
        {modbus, {L"modbus", L"MODBUS"}},
    };
    return range_type(std::begin(table), std::end(table));
}

protocol_type_definition::range_type protocol_type_definition::serial(unsigned kind)
{
    // The table holds ORVBUS then MODBUS, so every offered set is a slice of it.
    range_type const whole = all();
    // Mask 1 gives the slice with the first entry alone, mask 2 the slice from the second entry to
    // the end.
    bool const orv = (kind & 1) != 0;
    bool const mod = (kind & 2) != 0;
    if (orv && !mod)
        return range_type(whole.first, whole.first + 1);
    if (mod && !orv)
        return range_type(whole.first + 1, whole.second);
    // Reached with both bits set or with neither, so 3, 0 and 4 all give both entries.
    return whole;
}

protocol_baud_definition::range_type protocol_baud_definition::all()
{
    // The keys are what the settings store, so changing one would make defaults already saved
    // under it unreadable.
    static entry_type const table[] = {
        {b1200, {L"1200", L"1200"}},     {b2400, {L"2400", L"2400"}},     {b4800, {L"4800", L"4800"}},
        {b9600, {L"9600", L"9600"}},     {b19200, {L"19200", L"19200"}},  {b38400, {L"38400", L"38400"}},
        {b57600, {L"57600", L"57600"}},  {b115200, {L"115200", L"115200"}},
    };
    return range_type(std::begin(table), std::end(table));
}

unsigned protocol_baud_definition::rate(value_type value)
{
    switch (value) {
    case b1200: return 1200;
    case b2400: return 2400;
    case b4800: return 4800;
    case b9600: return 9600;
    case b19200: return 19200;
    case b38400: return 38400;
    case b57600: return 57600;
    case b115200: return 115200;
    }
    // Only a number outside the enumeration gets here, since the switch covers each named value;
    // it is taken as the fastest speed.
    return 115200;
}

protocol_parity_definition::range_type protocol_parity_definition::all()
{
    static entry_type const table[] = {
        {none, {L"none", L"Нет"}},
        {even, {L"even", L"Чётность"}},
        {odd, {L"odd", L"Нечётность"}},
    };
    return range_type(std::begin(table), std::end(table));
}

protocol_stopbits_definition::range_type protocol_stopbits_definition::all()
{
    static entry_type const table[] = {
        {one, {L"1", L"1"}},
        {two, {L"2", L"2"}},
    };
    return range_type(std::begin(table), std::end(table));
}

protocol_byteorder_definition::range_type protocol_byteorder_definition::all()
{
    static entry_type const table[] = {
        {abcd, {L"abcd", L"1-2-3-4 (старшим байтом вперёд)"}},
        {cdab, {L"cdab", L"3-4-1-2 (младшим регистром вперёд)"}},
        {badc, {L"badc", L"2-1-4-3 (перестановка байт в регистрах)"}},
        {dcba, {L"dcba", L"4-3-2-1 (младшим байтом вперёд)"}},
    };
    return range_type(std::begin(table), std::end(table));
}

protocol_byteorder_definition::range_type protocol_byteorder_definition::normal()
{
    // The same keys and values as the first two entries of all(), captioned by register order
    // alone.
    static entry_type const table[] = {
        {abcd, {L"abcd", L"Старшим регистром вперёд"}},
        {cdab, {L"cdab", L"Младшим регистром вперёд"}},
    };
    return range_type(std::begin(table), std::end(table));
}

protocol_byteorder_definition::range_type protocol_byteorder_definition::_float()
{
    // The captions of all() already describe four bytes, so its table serves as it is.
    return all();
}

protocol_byteorder_definition::range_type protocol_byteorder_definition::_double()
{
    // Keys and values agree with all(); only the captions are drawn out to eight bytes. For cdab
    // the four registers go in reverse, 7-8 first and 1-2 last, while the two bytes inside each
    // register keep their order.
    static entry_type const table[] = {
        {abcd, {L"abcd", L"1-2-3-4-5-6-7-8 (старшим байтом вперёд)"}},
        {cdab, {L"cdab", L"7-8-5-6-3-4-1-2 (младшим регистром вперёд)"}},
        {badc, {L"badc", L"2-1-4-3-6-5-8-7 (перестановка байт в регистрах)"}},
        {dcba, {L"dcba", L"8-7-6-5-4-3-2-1 (младшим байтом вперёд)"}},
    };
    return range_type(std::begin(table), std::end(table));
}

// ---- exchange parameters ----

namespace {

// Turns text into an address without throwing; text that is no IPv4 address gives the default
// address, 0.0.0.0.
boost::asio::ip::address_v4 parse_address(std::wstring const& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // Checked before the cast, which would keep only the low byte of a wide character: U+0131
        // would turn into 0x31, the digit 1, and a wrong text could pass as an address.
        if (c < 0x20 || c > 0x7E)
            return boost::asio::ip::address_v4();
        narrow.push_back(static_cast<char>(c));
    }
    boost::system::error_code ec;
    // The form with an error code is used because the one without it throws on bad text.
    auto const address = boost::asio::ip::make_address_v4(narrow, ec);
    return ec ? boost::asio::ip::address_v4() : address;
}

std::wstring address_text(boost::asio::ip::address_v4 const& address)
{
    std::string const narrow = address.to_string();
    // The dotted form holds only digits and dots, so widening it character by character loses
    // nothing.
    return std::wstring(narrow.begin(), narrow.end());
}

// Settings hold texts and whole numbers; a value that does not read leaves the field alone, so a
// hand-edited settings file never stops a device from being made.
template <class Def>
void settings_enum(QSettings const& s, QString const& key, tagged_enum<Def>& out)
{
    QVariant const v = s.value(key);
    if (!v.isValid())
        return;
    // A key missing from the table ends in the exception before the assignment takes place, so out
    // keeps its value.
    try {
        out = tagged_enum<Def>(tagged_enum_traits<Def>::from_key(v.toString().toStdWString()));
    } catch (std::out_of_range const&) {
    }
}

// Reads a whole number no larger than max. The caller must pass a max that fits T, as the cast at
// the end does not check again.
template <class T>
void settings_uint(QSettings const& s, QString const& key, T& out, unsigned long long max)
{
    QVariant const v = s.value(key);
    if (!v.isValid())
        return;
    bool ok = false;
    // Parsed in 64 bits, so a number too large for the field is still seen whole and compared with
    // max instead of wrapping first.
    qulonglong const n = v.toString().toULongLong(&ok);
    if (ok && n <= max)
        out = static_cast<T>(n);
}

void settings_bool(QSettings const& s, QString const& key, bool& out)
{
    QVariant const v = s.value(key);
    if (!v.isValid())
        return;
    // Case and outer spaces do not count: " TRUE " reads as true. Any other word, such as "yes",
    // matches neither branch and leaves out as it was.
    QString const t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        out = true;
    else if (t == QLatin1String("false") || t == QLatin1String("0"))
        out = false;
}

} // namespace

// A new object describes a serial ORVBUS channel at 115200 baud, 8N1, with TCP neither available
// nor chosen. The folder starts empty.
protocol::params::params()
    : m_type(protocol_type_definition::orvbus)
    , m_avail_types(AVAIL_SERIAL)
    , m_addr(0)
    , m_portname(L"ttyS0")
    , m_baud(protocol_baud_definition::b115200)
    , m_parity(protocol_parity_definition::none)
    , m_stopbits(protocol_stopbits_definition::one)
    , m_byteorder(protocol_byteorder_definition::abcd)
    , m_timeout(1000)
    , m_ethernet_timeout(3000)
    , m_serial(0)
    , m_is_tcp_avail(false)
    , m_use_tcp(false)
    , m_tcp_host(boost::asio::ip::make_address_v4("192.168.0.10"))
{
}

protocol::params::~params() = default;

// The names written here must match those load() asks for: a name changed on one side alone would
// leave its field unchanged on loading.
void protocol::params::save(s11n::storage& node) const
{
    node.put(L"type", m_type);
    node.put(L"avail_types", m_avail_types);
    node.put(L"addr", static_cast<unsigned>(m_addr));
    node.put(L"portname", m_portname, true);
    node.put(L"baud", m_baud);
    node.put(L"parity", m_parity);
    node.put(L"stopbits", m_stopbits);
    node.put(L"byteorder", m_byteorder);
    node.put(L"timeout", m_timeout);
    node.put(L"ethernet_timeout", m_ethernet_timeout);
    node.put(L"serial", static_cast<unsigned>(m_serial));
    node.put(L"path", m_path, true);
    node.put(L"is_tcp_avail", m_is_tcp_avail);
    node.put(L"use_tcp", m_use_tcp);
    node.put(L"tcp_host", address_text(m_tcp_host), true);
}

void protocol::params::load(s11n::storage const& node)
{
    node.get(L"type", m_type, false);
    node.get(L"avail_types", m_avail_types, false);
    node.get(L"addr", m_addr, false);
    node.get(L"portname", m_portname, false);
    node.get(L"baud", m_baud, false);
    node.get(L"parity", m_parity, false);
    node.get(L"stopbits", m_stopbits, false);
    node.get(L"byteorder", m_byteorder, false);
    node.get(L"timeout", m_timeout, false);
    node.get(L"ethernet_timeout", m_ethernet_timeout, false);
    node.get(L"serial", m_serial, false);
    node.get(L"path", m_path, false);
    node.get(L"is_tcp_avail", m_is_tcp_avail, false);
    node.get(L"use_tcp", m_use_tcp, false);
    // The node holds the host as text, so it is read into a local first and the field is set only
    // when the child was there.
    std::wstring host;
    if (node.get(L"tcp_host", host, false))
        m_tcp_host = parse_address(host);
}

// The defaults carry only what the user chooses for reaching a controller. What the device can do
// (type, available kinds, Ethernet possible) and what names one controller's data files (serial,
// folder) stay with the device.
void protocol::params::load_as_default()
{
    // The names and the group must be the same as in save_as_default(), or the two would use
    // different settings.
    QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    s.beginGroup(QStringLiteral("exchange"));
    auto key = [](char const* name) { return QString::fromLatin1(name); };

    // The port name is taken as it stands, even when empty; type_str() then says that no port is
    // chosen.
    QVariant const port = s.value(key("portname"));
    if (port.isValid())
        m_portname = port.toString().toStdWString();
    settings_enum(s, key("baud"), m_baud);
    settings_enum(s, key("parity"), m_parity);
    settings_enum(s, key("stopbits"), m_stopbits);
    settings_uint(s, key("timeout"), m_timeout, 0xFFFFFFFFull);
    settings_uint(s, key("ethernet_timeout"), m_ethernet_timeout, 0xFFFFFFFFull);
    // The limit is the range of the one-byte field: 300 is ignored, where a bare cast would have
    // made it 44.
    settings_uint(s, key("addr"), m_addr, 0xFFull);
    settings_bool(s, key("use_tcp"), m_use_tcp);
    QVariant const host = s.value(key("tcp_host"));
    if (host.isValid())
        m_tcp_host = parse_address(host.toString().toStdWString());
}

// Writes the same nine keys that load_as_default() reads, each as text, which is the form its
// helpers parse.
void protocol::params::save_as_default() const
{
    QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    s.beginGroup(QStringLiteral("exchange"));
    s.setValue(QStringLiteral("portname"), QString::fromStdWString(m_portname));
    // The key is stored rather than the enumeration's number, because settings_enum() looks the
    // value up by key.
    s.setValue(QStringLiteral("baud"), QString::fromStdWString(m_baud.key()));
    s.setValue(QStringLiteral("parity"), QString::fromStdWString(m_parity.key()));
    s.setValue(QStringLiteral("stopbits"), QString::fromStdWString(m_stopbits.key()));
    s.setValue(QStringLiteral("timeout"), QString::number(m_timeout));
    s.setValue(QStringLiteral("ethernet_timeout"), QString::number(m_ethernet_timeout));
    // The one-byte address is promoted to int here, so it is written as a number, not as a
    // character.
    s.setValue(QStringLiteral("addr"), QString::number(m_addr));
    // These are words that settings_bool() accepts.
    s.setValue(QStringLiteral("use_tcp"), m_use_tcp ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("tcp_host"), QString::fromStdWString(address_text(m_tcp_host)));
    s.endGroup();
    // Writes the changes to permanent storage now, not at some later flush.
    s.sync();
}

std::wstring protocol::params::type_str(bool details) const
{
    // Both flags are needed: the shared defaults can switch use_tcp on for a device without
    // Ethernet, and such a device must still be named by its port.
    if (m_is_tcp_avail && m_use_tcp)
        return L"IP " + address_text(m_tcp_host);
    std::wstring text = m_portname.empty() ? std::wstring(L"порт не выбран") : m_portname;
    // Without a port name the speed and frame would describe nothing, so they are left out even
    // when details are asked for.
    if (details && !m_portname.empty()) {
        wchar_t parity = L'N';
        if (m_parity == protocol_parity_definition::even)
            parity = L'E';
        else if (m_parity == protocol_parity_definition::odd)
            parity = L'O';
        // The eight data bits are fixed text. At 9600 baud with even parity and two stop bits,
        // ttyS0 gives "ttyS0, 9600 бод, 8E2".
        text += L", " + m_baud.caption() + L" бод, 8" + parity
            + (m_stopbits == protocol_stopbits_definition::two ? L"2" : L"1");
    }
    return text;
}

// Compares every field, including those not in use: two objects with the same TCP host but
// different serial speeds are unequal. A field added to the class must be added here by hand.
bool operator==(protocol::params const& a, protocol::params const& b)
{
    return a.m_type == b.m_type && a.m_avail_types == b.m_avail_types && a.m_addr == b.m_addr
        && a.m_portname == b.m_portname && a.m_baud == b.m_baud && a.m_parity == b.m_parity
        && a.m_stopbits == b.m_stopbits && a.m_byteorder == b.m_byteorder && a.m_timeout == b.m_timeout
        && a.m_ethernet_timeout == b.m_ethernet_timeout && a.m_serial == b.m_serial && a.m_path == b.m_path
        && a.m_is_tcp_avail == b.m_is_tcp_avail && a.m_use_tcp == b.m_use_tcp && a.m_tcp_host == b.m_tcp_host;
}
