/*
 * Turns a failed condition into an error record on the owner, headed by the caption, and hands the
 * condition back to the caller.
 */
#include "orven47/model/schemes/add_prefixed_error.hpp"

#include "common/validator.hpp"

#include <utility>

add_prefixed_error::add_prefixed_error(validator* v, unit const& owner, std::wstring caption)
    : m_validator(v)
    , m_owner(&owner)
    , m_caption(std::move(caption))
{
}

bool add_prefixed_error::check(bool cond, std::wstring const& text) const
{
    // Past this point cond is false and a validator is present.
    if (cond || !m_validator)
        return cond;
    std::wstring const descr = m_caption.empty() ? text : m_caption + L": " + text;
    return m_validator->check(cond, descr, m_owner, 0, validator::record::error);
}
