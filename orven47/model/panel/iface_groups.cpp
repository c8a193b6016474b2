/*
 * Joins the four kinds of panel groups into one unit and passes each operation on to them in a
 * fixed order: trends, bars, analogs, states. Exchanges and validation go straight to the members,
 * while loading works on a copy that replaces the unit only once each kind has loaded.
 */
#include "orven47/model/panel/iface_groups.hpp"

#include "common/storage.hpp"

namespace {

// A kind loads from its child when the node has one and keeps its groups otherwise.
void load_kind(s11n::storage const& node, wchar_t const* key, unit& kind)
{
    s11n::storage::const_iterator it;
    if (node.find(key, false, it))
        kind.load(*it);
}

} // namespace

std::wstring iface_groups::name() const
{
    return L"Интерфейсные группы";
}

bool operator==(iface_groups const& a, iface_groups const& b)
{
    return a.m_trends == b.m_trends && a.m_bars == b.m_bars && a.m_analogs == b.m_analogs
        && a.m_states == b.m_states;
}

void iface_groups::do_read(protocol& p)
{
    m_trends.read(p);
    m_bars.read(p);
    m_analogs.read(p);
    m_states.read(p);
}

void iface_groups::do_write(protocol& p) const
{
    m_trends.write(p);
    m_bars.write(p);
    m_analogs.write(p);
    m_states.write(p);
}

void iface_groups::do_verify(protocol& p) const
{
    m_trends.verify(p);
    m_bars.verify(p);
    m_analogs.verify(p);
    m_states.verify(p);
}

void iface_groups::do_save(s11n::storage& node) const
{
    node.put(L"trends", m_trends);
    node.put(L"nimo", m_bars);
    // The bar groups are stored under "nimo"; do_load() looks for the same key, and changing it
    // would make existing files load without their bar groups.
    node.put(L"analog", m_analogs);
    node.put(L"state", m_states);
}

void iface_groups::do_load(s11n::storage const& node)
{
    // Into a copy: a broken kind leaves every kind as it was.
    iface_groups loaded(*this);
    // As the copy starts from the current state, a kind absent from the node keeps its present
    // groups.
    load_kind(node, L"trends", loaded.m_trends);
    load_kind(node, L"nimo", loaded.m_bars);
    load_kind(node, L"analog", loaded.m_analogs);
    load_kind(node, L"state", loaded.m_states);
    *this = loaded;
}

void iface_groups::do_validate(validator& v) const
{
    m_trends.validate(v);
    m_bars.validate(v);
    m_analogs.validate(v);
    m_states.validate(v);
}
