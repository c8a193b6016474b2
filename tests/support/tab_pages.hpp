#pragma once

// The pages of the device editor's tabs: each tab's widget is the page's holder, which lays out the page
// once it is ready to be shown there.

#include <QLayout>
#include <QTabWidget>
#include <QWidget>

// The page tab index shows, or null while the tab holds none yet (or index is no tab).
inline QWidget* page_in_tab(QTabWidget const& tabs, int index)
{
    QWidget const* const holder = tabs.widget(index);
    QLayout const* const laid_out = holder ? holder->layout() : nullptr;
    return laid_out && laid_out->count() > 0 ? laid_out->itemAt(0)->widget() : nullptr;
}

// The page of tab index is made, whether or not it is shown there yet.
inline bool page_made_in_tab(QTabWidget const* tabs, int index)
{
    QWidget const* const holder = tabs ? tabs->widget(index) : nullptr;
    return holder && holder->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// The page of the current tab, or null.
inline QWidget* current_page_in_tab(QTabWidget const& tabs)
{
    return page_in_tab(tabs, tabs.currentIndex());
}

// The tab that shows page, or -1.
inline int tab_of_page(QTabWidget const& tabs, QWidget const* page)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (page && page_in_tab(tabs, i) == page)
            return i;
    return -1;
}

inline QWidget* page_in_tab(QTabWidget const* tabs, int index)
{
    return tabs ? page_in_tab(*tabs, index) : nullptr;
}

inline QWidget* current_page_in_tab(QTabWidget const* tabs)
{
    return tabs ? current_page_in_tab(*tabs) : nullptr;
}

inline int tab_of_page(QTabWidget const* tabs, QWidget const* page)
{
    return tabs ? tab_of_page(*tabs, page) : -1;
}
