#include "orven47/model/panel/statistica.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <QCoreApplication>
#include <QString>

#include <boost/format.hpp>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

constexpr std::uint32_t BLOCK_SIZE = statistica::MAX_ITEMS * statistica::RECORD_SIZE;
// One record: the channel's low 16 bits, then the kind in bits 0-2.
constexpr std::size_t CHANNEL = 0;
constexpr std::size_t KIND = 2;

// The English source texts of the checks, translated in the context "validator" (each call site
// marks its text for the translation tools).
boost::wformat translated(char const* text)
{
    return boost::wformat(QCoreApplication::translate("validator", text).toStdWString());
}

#define VALIDATOR_TEXT(text) translated(QT_TRANSLATE_NOOP("validator", text))

void put_item(record const& r, statistica::item const& it)
{
    r.put_u16(CHANNEL, static_cast<std::uint16_t>(it.chan.number()));
    r.put_bits(KIND, 0, 3, static_cast<std::uint32_t>(it.kind.value()));
}

statistica::item get_item(const_record const& r)
{
    statistica::item it;
    it.kind = statistica::kind_type(static_cast<std::int32_t>(r.get_bits(KIND, 0, 3)));
    it.chan = channel(r.get_u16(CHANNEL));
    return it;
}

} // namespace

bool statistica::item::is_significant() const
{
    return kind != stat_definition::no && is_stat_channel(chan);
}

statistica::statistica() = default;

statistica::statistica(statistica const& other)
    : unit(other)
    , m_items(other.m_items)
    , m_count(other.m_count)
{
}

statistica& statistica::operator=(statistica const& other) = default;
statistica::~statistica() = default;

void statistica::set_count(unsigned n)
{
    m_count = std::min(n, MAX_ITEMS);
}

bool statistica::is_stat_channel(channel ch)
{
    return ch.is_ai() || ch.is_ao() || ch.is_ext();
}

std::wstring statistica::name() const
{
    return L"Хозучетная статистика";
}

void statistica::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::STATISTICS, block);
    const_record const all(block);
    int last = -1;
    for (unsigned i = 0; i < MAX_ITEMS; ++i) {
        item const read = get_item(all.sub(i * RECORD_SIZE, RECORD_SIZE));
        // Records that hold nothing usable leave their items as they were.
        if (read.is_significant()) {
            m_items[i] = read;
            last = static_cast<int>(i);
        }
    }
    m_count = static_cast<unsigned>(last + 1);
}

void statistica::do_write(protocol& p) const
{
    // All 72 items, whatever the count: the controller finds its entries by kind and channel.
    bytes block(BLOCK_SIZE, 0);
    record const all(block);
    for (unsigned i = 0; i < MAX_ITEMS; ++i)
        put_item(all.sub(i * RECORD_SIZE, RECORD_SIZE), m_items[i]);
    p.write_mem(memory_map::STATISTICS, block);
}

void statistica::do_verify(protocol& p) const
{
    // All 72 records, whatever the count, as a write leaves them: the controller keeps every entry
    // whose kind and channel it can keep. An entry of use on either side is compared as the records
    // hold it; one of no use on both (no kind, or no channel a statistic is kept for) takes no part.
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::STATISTICS, block);
    const_record const all(block);
    bytes ours(RECORD_SIZE);
    bytes theirs(RECORD_SIZE);
    for (unsigned i = 0; i < MAX_ITEMS; ++i) {
        item const& mine = m_items[i];
        item const read = get_item(all.sub(i * RECORD_SIZE, RECORD_SIZE));
        if (!mine.is_significant() && !read.is_significant())
            continue;
        std::fill(ours.begin(), ours.end(), 0);
        std::fill(theirs.begin(), theirs.end(), 0);
        put_item(record(ours), mine);
        put_item(record(theirs), read);
        if (ours != theirs)
            throw verify_error(*this, mismatch_text(L"Параметр"));
    }
}

void statistica::do_save(s11n::storage& node) const
{
    for (unsigned i = 0; i < m_count; ++i) {
        s11n::storage& child = node.put_child(L"item");
        child.put(L"type", m_items[i].kind);
        child.put(L"chan", m_items[i].chan);
    }
}

void statistica::do_load(s11n::storage const& node)
{
    // Into a copy: a broken item leaves the list as it was.
    statistica loaded(*this);
    loaded.m_count = static_cast<unsigned>(std::min<std::size_t>(node.size(), MAX_ITEMS));
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        if (next == MAX_ITEMS)
            break;
        if (child.name() != L"item")
            continue;
        item& it = loaded.m_items[next++];
        child.get(L"type", it.kind, false);
        child.get(L"chan", it.chan, false);
    }
    *this = loaded;
}

void statistica::do_validate(validator& v) const
{
    std::set<std::pair<int, int>> seen;
    for (unsigned b = 0; b < m_count; ++b) {
        item const& it = m_items[b];
        int const cause = static_cast<int>(b);
        std::wstring const what = (VALIDATOR_TEXT("Stat channel %d:") % (b + 1)).str();
        check_input_ref(v, it.chan, *this, what, cause);
        // A number outside the numbering names no channel to say more of.
        if (!it.chan.is_numbered())
            continue;
        if (it.kind == stat_definition::no)
            v.check(false, VALIDATOR_TEXT("Stat channel %s is not set type") % it.chan.global_name(), this, cause,
                    validator::record::warning);
        // One statistic of a kind per channel; the first entry wins.
        if (!seen.insert({it.chan.number(), static_cast<int>(it.kind.value())}).second)
            v.check(false,
                    VALIDATOR_TEXT("Stat item %s type %s duplication") % it.chan.global_name() % it.kind.caption(),
                    this, cause, validator::record::error);
    }
}
