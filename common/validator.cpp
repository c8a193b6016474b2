/*
 * Keeps the findings in a deque: both forms of check and add append at its end, and errors counts
 * over whatever is held when it is called. Appending leaves references to earlier records valid,
 * but not iterators.
 */
#include "common/validator.hpp"

#include <algorithm>
#include <utility>

validator::record::record(type_t type, std::wstring descr, unit const* source, int cause)
    : m_type(type)
    , m_descr(std::move(descr))
    , m_source(source)
    , m_cause(cause)
{
}

validator::record::~record() = default;

validator::validator(device const& dev)
    : m_dev(dev)
{
}

validator::~validator() = default;

bool validator::check(bool cond, std::wstring const& text, unit const* source, int cause, type_t type)
{
    if (!cond)
        m_records.emplace_back(type, text, source, cause);
    return cond;
}

bool validator::check(bool cond, boost::wformat const& fmt, unit const* source, int cause, type_t type)
{
    std::wstring const text = fmt.str();
    return check(cond, text, source, cause, type);
}

void validator::add(record const& r)
{
    m_records.push_back(r);
}

validator::record const& validator::operator[](std::size_t pos) const
{
    return m_records.at(pos);
}

// Walks the whole deque at each call; a kind other than error, even a value outside the
// enumeration, is not counted.
unsigned validator::errors() const
{
    return static_cast<unsigned>(
        std::count_if(m_records.begin(), m_records.end(), [](record const& r) { return r.type() == record::error; }));
}
