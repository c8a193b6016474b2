/*
 * Answers the editor calls with values the test has set and writes a tagged line for nearly each
 * of them to a log it does not own, so a test can check which calls arrived and in what order.
 * paste_replaces() alone leaves no line.
 */
#include "probe_page.hpp"

#include "test_unit.hpp"

probe_page::probe_page(orven47&, QWidget* parent)
    : QWidget(parent)
{
}

probe_page::~probe_page()
{
    // The log has to outlive the page, since this last line goes through the raw pointer.
    note("destroyed");
}

void probe_page::note(std::string const& what) const
{
    if (log)
        log->push_back(tag + ":" + what);
}

QObject* probe_page::aux_object()
{
    note("aux_object");
    return nullptr;
}

bool probe_page::is_modified()
{
    note("is_modified");
    return modified;
}

void probe_page::update()
{
    if (on_update)
        on_update();
    note(is_readonly() ? "update ro" : "update");
}

void probe_page::apply()
{
    note("apply");
}

bool probe_page::can_copy()
{
    note("can_copy");
    return copyable;
}

std::unique_ptr<unit> probe_page::copy()
{
    note("copy");
    return std::make_unique<test_unit>(copy_caption, 0, true);
}

bool probe_page::can_paste(unit const* u)
{
    note("can_paste");
    return u && u == own;
}

std::wstring probe_page::paste_replaces(unit const&)
{
    return std::wstring();
}

bool probe_page::paste(unit const* u)
{
    note("paste " + std::string(u == own ? "own" : "other"));
    return true;
}

bool probe_page::navigate(validator::record const& record)
{
    // With own unset nothing is accepted, even a record whose source is null.
    bool const accepted = own && record.source() == own;
    note(accepted ? "navigate yes" : "navigate no");
    return accepted;
}
