#include "kavro5/table_tab_exit.hpp"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QWidget>

namespace {

// The table the widget is, or is shown in.
QTableView* table_of(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* table = qobject_cast<QTableView*>(w))
            return table;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// The first or last row or column shown by the header.
int end_section(QHeaderView const* header, bool last)
{
    int const count = header->count();
    for (int i = 0; i < count; ++i) {
        int const visual = last ? count - 1 - i : i;
        int const logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

// Whether Tab (forward) or Shift+Tab would go round from this cell.
bool at_end(QTableView const* table, bool forward)
{
    QModelIndex const current = table->currentIndex();
    if (!current.isValid())
        return false;
    return current.row() == end_section(table->verticalHeader(), forward)
           && current.column() == end_section(table->horizontalHeader(), forward);
}

// The next widget Tab reaches outside the table, in the direction; null when there is none.
QWidget* beyond(QTableView* table, bool forward)
{
    QWidget* w = table;
    while (true) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == table)
            return nullptr;
        if (table->isAncestorOf(w) || w->window() != table->window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    }
}

} // namespace

table_tab_exit::table_tab_exit(QObject* parent)
    : QObject(parent)
{
    // The key goes to the cell's field as well as to the table: only the application sees both first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool table_tab_exit::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // Reached by Tab or Shift+Tab, a table shows its current cell, where the keys go on from.
        auto const reason = static_cast<QFocusEvent const*>(e)->reason();
        auto* table = qobject_cast<QTableView*>(watched);
        if (table && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && table->currentIndex().isValid())
            table->scrollTo(table->currentIndex());
        return QObject::eventFilter(watched, e);
    }
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, e);
    auto const* key = static_cast<QKeyEvent const*>(e);
    Qt::KeyboardModifiers const mods = key->modifiers() & ~Qt::KeypadModifier;
    bool const tab = key->key() == Qt::Key_Tab && mods == Qt::NoModifier;
    bool const back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
    if (!tab && !back)
        return QObject::eventFilter(watched, e);
    QTableView* table = table_of(static_cast<QWidget*>(watched));
    if (!table || !table->tabKeyNavigation() || !at_end(table, tab))
        return QObject::eventFilter(watched, e);
    QWidget* next = beyond(table, tab);
    if (!next)
        return QObject::eventFilter(watched, e);
    // Moved by a key, the focus is drawn.
    next->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    next->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
