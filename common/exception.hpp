#pragma once

#include "common/common_export.hpp"

#include <boost/format.hpp>

#include <stdexcept>
#include <string>

// The core library's failure. Constructed from a wide text; the text is kept as UTF-8, so what()
// returns UTF-8 and whoever shows it converts it back to a wide text (wide_what does that).
class COMMON_EXPORT exception : public std::runtime_error
{
public:
    explicit exception(std::wstring const& text);
    explicit exception(boost::wformat const& fmt);
    exception(exception const&) = default;
    exception(exception&&) = default;
    exception& operator=(exception const&) = default;
    exception& operator=(exception&&) = default;
    ~exception() override;

    // The message as a wide text.
    std::wstring wide_what() const;
};
