/*
 * Supplies what editors share: the optional operations answer no or do nothing until a page
 * overrides them, and the read-only flag is kept here. It also reads the application property that
 * governs building ahead.
 */
#include "uishared/editor.hpp"

#include <QCoreApplication>
#include <QVariant>

bool building_ahead_on()
{
    // Without an application object the variant stays invalid, which counts as unset and gives
    // true.
    QVariant const wanted = qApp ? qApp->property(BUILD_AHEAD_PROPERTY) : QVariant();
    return !wanted.isValid() || wanted.toBool();
}

editor::editor(editor const& other)
    : readonly_(other.readonly_)
{
}

editor& editor::operator=(editor const& other)
{
    readonly_ = other.readonly_;
    return *this;
}

editor::~editor() = default;

bool editor::has_content() const
{
    return true;
}

bool editor::apply_edits()
{
    // Reports success whatever apply() did, so a page that can refuse values must override this.
    apply();
    return true;
}

bool editor::navigate(validator::record const&)
{
    return false;
}

bool editor::can_append_item() const
{
    return false;
}

void editor::append_item()
{
}

bool editor::can_remove_item() const
{
    return false;
}

void editor::remove_item()
{
}

bool editor::in_poll_state() const
{
    return false;
}

bool editor::is_busy() const
{
    return false;
}

bool editor::is_readonly() const
{
    return readonly_;
}

void editor::set_readonly(bool readonly)
{
    readonly_ = readonly;
}
