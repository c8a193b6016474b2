/*
 * Pairs an exception's message with a 32-bit result code kept beside it; given the code alone, the
 * message is looked up from that code.
 */
#include "common/com_exception.hpp"

#include "common/win32_exception.hpp"

com_exception::com_exception(std::int32_t hr)
    : exception(win32_exception::error_descr(static_cast<unsigned>(hr)))
    , m_hr(hr)
{
}

com_exception::com_exception(std::wstring const& text, std::int32_t hr)
    : exception(text)
    , m_hr(hr)
{
}

com_exception::com_exception(boost::wformat const& fmt, std::int32_t hr)
    : exception(fmt)
    , m_hr(hr)
{
}

com_exception::~com_exception() = default;
