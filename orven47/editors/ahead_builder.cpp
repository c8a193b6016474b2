#include "orven47/editors/ahead_builder.hpp"

#include "orven47/editors/depth_guard.hpp"
#include "orven47/editors/staged_page.hpp"

#include "uishared/editor.hpp"

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Lays the widget out as its first showing does, hidden as it stays: its layout, then those of its
// widgets that show with it (not hidden themselves), each after its parent's, which gave it its size.
// Each layout measures its widgets (their fonts, texts and styles) and places them; the showing then
// places them again only where a size changed since.
void lay_out(QWidget& top)
{
    std::vector<QWidget*> order{&top};
    for (std::size_t k = 0; k < order.size(); ++k)
        for (QObject* child : order[k]->children())
            if (auto* const w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !w->isHidden())
                order.push_back(w);
    for (QWidget* const w : order)
        if (QLayout* const layout = w->layout())
            layout->activate();
}

} // namespace

ahead_builder::ahead_builder(client& host, QTabWidget* tabs, QObject* parent)
    : QObject(parent)
    , host(host)
    , tabs(tabs)
{
}

ahead_builder::~ahead_builder()
{
    stop();
}

void ahead_builder::start()
{
    after_paint();
}

void ahead_builder::stop()
{
    awaiting_paint = false;
    if (turns)
        turns->stop();
}

void ahead_builder::visited(std::size_t i)
{
    of(i).next.reset();
    if (turns && turns->isActive()) {
        turns->stop();
        after_paint();
    }
}

void ahead_builder::tab_painted()
{
    // The first turn is asked for within the paint; it comes once the painting pass is over. So does the
    // next turn after a tab switch: the page shown is painted first.
    if (!awaiting_paint)
        return;
    awaiting_paint = false;
    next_turn(0);
}

void ahead_builder::after_paint()
{
    awaiting_paint = true;
}

void ahead_builder::next_turn(int delay_ms)
{
    // A visit may have finished the last page on its way.
    if (!next_page())
        return;
    if (!turns) {
        turns = new QTimer(this);
        turns->setSingleShot(true);
        connect(turns, &QTimer::timeout, this, &ahead_builder::on_turn);
    }
    turns->start(delay_ms);
}

void ahead_builder::on_turn()
{
    // A turn of zero delay runs when the event loop has nothing else to do (Qt runs such timers after the
    // input and the posted events), so a click waiting meanwhile goes first. A dialog or a menu open, or a
    // page being built (a turn met in a loop the build runs), holds the building until they are gone.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || host.busy_with_page() || stepping()) {
        next_turn(250);
        return;
    }
    try {
        if (step())
            next_turn(0);
    } catch (std::exception const&) {
        // A page that cannot be built stops the building ahead: its tab tells the user why when clicked.
    }
}

bool ahead_builder::step()
{
    depth_guard const busy(in_step);
    std::optional<std::size_t> const left = next_page();
    if (!left)
        return false;
    std::size_t const i = *left;
    if (!host.page_built(i)) {
        host.make_page(i);
        of(i) = progress{stage::parts};
        return true;
    }
    editor const* const page = host.page_built(i);
    std::optional<stage> after;
    try {
        after = prepare(i, *of(i).next);
    } catch (std::exception const&) {
        // The page stands; its visit refreshes it again and shows what fails there.
    }
    if (i < host.page_total() && host.page_built(i) == page) {
        of(i).next = after;
        if (!after)
            host.seat_page(i);
    }
    return true;
}

ahead_builder::progress& ahead_builder::of(std::size_t i)
{
    if (steps.size() <= i)
        steps.resize(i + 1);
    return steps[i];
}

ahead_builder::progress const* ahead_builder::of(std::size_t i) const
{
    return i < steps.size() ? &steps[i] : nullptr;
}

std::optional<std::size_t> ahead_builder::next_page() const
{
    editor const* const current = host.page_shown();
    auto const waits = [&](std::size_t i) {
        editor const* const page = host.page_built(i);
        progress const* const p = of(i);
        return !page || (p && p->next && page != current);
    };
    std::size_t const count = host.page_total();
    int const pointed = pointed_tab();
    if (pointed >= 0 && static_cast<std::size_t>(pointed) < count && waits(static_cast<std::size_t>(pointed)))
        return static_cast<std::size_t>(pointed);
    // By place, the pages without one last; in tab order among equals.
    auto const rank = [this](std::size_t i) {
        int const place = host.page_place(i);
        return place > 0 ? place : std::numeric_limits<int>::max();
    };
    std::optional<std::size_t> next;
    for (std::size_t i = 0; i < count; ++i)
        if (waits(i) && (!next || rank(i) < rank(*next)))
            next = i;
    return next;
}

int ahead_builder::pointed_tab() const
{
    QTabBar const* const bar = tabs->tabBar();
    // Asked of the window system only while the pointer is over the tab bar.
    if (!bar || !bar->underMouse())
        return -1;
    return bar->tabAt(bar->mapFromGlobal(QCursor::pos()));
}

std::optional<ahead_builder::stage> ahead_builder::prepare(std::size_t i, stage at)
{
    // A page visited meanwhile was refreshed, styled and drawn by its visit.
    editor* const page = host.page_built(i);
    if (!page || page == host.page_shown())
        return std::nullopt;
    auto* const widget = dynamic_cast<QWidget*>(page);
    switch (at) {
    case stage::parts:
        if (auto* staged = dynamic_cast<staged_page*>(page); staged && staged->make_next_part())
            return stage::parts;
        [[fallthrough]];
    case stage::refresh:
        // Shown the device as a visit shows it; the visit keeps what this showed while nothing changes.
        host.show_device(i);
        if (!widget)
            return std::nullopt;
        return stage::polish;
    case stage::polish:
        // The styles of all its widgets, and the size its tab gives it (that of the page shown).
        if (QWidget const* shown = tabs->currentWidget())
            widget->resize(shown->size());
        widget->ensurePolished();
        return stage::layout;
    case stage::layout:
        // Laid out unseen, where it stays: the sizes of its widgets and its fonts' measures are made now
        // rather than at the click.
        lay_out(*widget);
        return std::nullopt;
    }
    return std::nullopt;
}
