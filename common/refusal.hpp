#pragma once

#include "common/common_export.hpp"

#include <string>

namespace s11n {

// A node's value that a load refuses with a standard exception, such as an enumeration's look-up
// (std::out_of_range) or a time text's conversion (boost::bad_lexical_cast): the exception keeps its
// type and its what(), and tells a user, through text(), which node holds what and what it may hold.
// A box that shows a failure asks for it (dynamic_cast from the exception).
class COMMON_EXPORT refusal
{
public:
    refusal(refusal const&) = default;
    refusal& operator=(refusal const&) = default;
    virtual ~refusal();

    std::wstring const& text() const { return text_; }

protected:
    explicit refusal(std::wstring text);

private:
    std::wstring text_;
};

} // namespace s11n
