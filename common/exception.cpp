/*
 * Carries a wide message through std::runtime_error as UTF-8 and widens it again on request;
 * formats are expanded first.
 */
#include "common/exception.hpp"

#include "common/unicode.hpp"

exception::exception(std::wstring const& text)
    : std::runtime_error(unicode_utf16_to_utf8(text))
{
}

exception::exception(boost::wformat const& fmt)
    : exception(fmt.str())
{
}

exception::~exception() = default;

std::wstring exception::wide_what() const
{
    return unicode_utf8_to_utf16(what());
}
