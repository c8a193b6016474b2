#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"

#include <boost/format.hpp>

#include <cstdint>
#include <string>

// A failure carrying a 32-bit result code (negative for failures).
class COMMON_EXPORT com_exception : public exception
{
public:
    // The message is win32_exception::error_descr of the code.
    explicit com_exception(std::int32_t hr);
    com_exception(std::wstring const& text, std::int32_t hr);
    com_exception(boost::wformat const& fmt, std::int32_t hr);
    com_exception(com_exception const&) = default;
    com_exception& operator=(com_exception const&) = default;
    ~com_exception() override;

    std::int32_t hr() const { return m_hr; }

private:
    std::int32_t m_hr;
};
