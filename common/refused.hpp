#pragma once

#include "common/refusal.hpp"

#include <string>
#include <utility>

namespace s11n {

// The standard exception E (made of the arguments after the text) carrying the refusal's text.
template <class E>
class refused final : public E, public refusal
{
public:
    template <class... Args>
    explicit refused(std::wstring text, Args&&... args)
        : E(std::forward<Args>(args)...)
        , refusal(std::move(text))
    {
    }
};

} // namespace s11n
