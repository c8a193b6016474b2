/*
 * Takes over the user's text and defines the virtual destructor out of line.
 */
#include "common/refusal.hpp"

#include <utility>

namespace s11n {

refusal::refusal(std::wstring text)
    : text_(std::move(text))
{
}

refusal::~refusal() = default;

} // namespace s11n
