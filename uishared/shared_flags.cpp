/*
 * Keeps two flags and one replaceable function for the whole process; the setters only store, so a
 * reader learns of a changed flag by asking again.
 */
#include "uishared/shared_flags.hpp"

namespace {

bool filter_disabled = false;
bool title_update = false;

std::function<void(std::wstring const&)>& title_updater()
{
    // Built at the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static std::function<void(std::wstring const&)> f;
    return f;
}

} // namespace

void set_filter_disabled(bool disabled)
{
    filter_disabled = disabled;
}

bool is_filter_disabled()
{
    return filter_disabled;
}

void set_title_updater(std::function<void(std::wstring const&)> const& f)
{
    title_updater() = f;
}

void call_title_updater(std::wstring const& text)
{
    // A copy: the updater may replace itself while it runs.
    if (auto const f = title_updater())
        f(text);
}

void allow_title_update(bool allow)
{
    title_update = allow;
}

bool title_update_needed()
{
    return title_update;
}
