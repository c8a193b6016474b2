#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"

#include <string>

// A failure reported by the operating system as a Windows error code (the exchange and the files
// keep these codes so that the texts users and support know stay the same on every platform).
class COMMON_EXPORT win32_exception : public exception
{
public:
    // The message is error_descr(code).
    explicit win32_exception(unsigned code);
    win32_exception(win32_exception const&) = default;
    win32_exception& operator=(win32_exception const&) = default;
    ~win32_exception() override;

    unsigned code() const { return m_code; }

    // A Russian description of a Windows error code; "Код ошибки N" for a code without one.
    // A result code that wraps a Windows error (0x8007xxxx) is described as that error.
    static std::wstring error_descr(unsigned code);

private:
    unsigned m_code;
};
