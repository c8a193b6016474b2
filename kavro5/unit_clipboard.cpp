/*
 * Keeps the single copied unit in one static pointer shared by all the functions.
 */
#include "kavro5/unit_clipboard.hpp"

#include "common/unit.hpp"

#include <utility>

namespace {

std::unique_ptr<unit>& held()
{
    static std::unique_ptr<unit> u;
    return u;
}

} // namespace

unit const* unit_clipboard::get()
{
    return held().get();
}

void unit_clipboard::set(std::unique_ptr<unit> u)
{
    // The former unit is destroyed here, so pointers from get() end with it.
    held() = std::move(u);
}

void unit_clipboard::clear()
{
    held().reset();
}

unit_clipboard::release_guard::~release_guard()
{
    clear();
}
