/*
 * Implements the common frame around the operations of a configuration unit. The public calls pass
 * to the do_ methods of the derived class; read, write and verify go through as_phase(), which
 * reports begin and end to the protocol's hook. The error classes copy the caption of the failing
 * unit when they are built.
 */
#include "common/unit.hpp"

#include "common/picture_looks.hpp"
#include "common/process_hook.hpp"
#include "common/protocol.hpp"

unit::error_base::error_base(std::wstring const& text)
    : exception(text)
{
}

unit::error_base::error_base(boost::wformat const& fmt)
    : exception(fmt)
{
}

unit::error_base::error_base(unit const& source, std::wstring const& text)
    : exception(text)
    , m_unit_name(source.name())
{
}

unit::error_base::error_base(unit const& source, boost::wformat const& fmt)
    : exception(fmt)
    , m_unit_name(source.name())
{
}

unit::error_base::~error_base() = default;
unit::read_error::~read_error() = default;
unit::write_error::~write_error() = default;
unit::verify_error::~verify_error() = default;
unit::load_error::~load_error() = default;
unit::save_error::~save_error() = default;

unit::unit()
    : m_num(INVALID_NUM)
{
}

// Nothing is taken from the source, not even its number.
unit::unit(unit const&)
    : m_num(INVALID_NUM)
{
}

unit& unit::operator=(unit const&)
{
    return *this;
}

unit::~unit() = default;

void unit::pre_write(protocol&)
{
}

void unit::as_phase(protocol& proto, std::function<void()> const& work) const
{
    if (process_hook* hook = proto.hook())
        hook->begin_phase(name());
    work();
    // The hook is fetched anew, so one that was detached during the work is not called. An
    // exception from work() skips this step.
    if (process_hook* hook = proto.hook())
        hook->end_phase();
}

void unit::read(protocol& proto)
{
    as_phase(proto, [&] { do_read(proto); });
}

void unit::write(protocol& proto) const
{
    as_phase(proto, [&] { do_write(proto); });
}

void unit::verify(protocol& proto) const
{
    as_phase(proto, [&] { do_verify(proto); });
}

void unit::save(s11n::storage& node) const
{
    do_save(node);
}

void unit::load(s11n::storage const& node)
{
    // This local object lives until do_load() has returned or thrown, so it spans the loading of
    // nested units as well.
    picture_looks::taking const looks(node);
    do_load(node);
}

void unit::validate(validator& v) const
{
    do_validate(v);
}

bool unit::check(validator& v, bool cond, std::wstring const& text, int cause, validator::type_t type) const
{
    return v.check(cond, text, this, cause, type);
}

bool unit::check(validator& v, bool cond, boost::wformat const& fmt, int cause, validator::type_t type) const
{
    return v.check(cond, fmt, this, cause, type);
}
