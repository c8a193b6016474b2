#pragma once

#include "host_status_bar.hpp"
#include "host_window.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/model/comm/ip_address.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <QString>
#include <QTabWidget>

class QAbstractButton;
class QComboBox;
class QGroupBox;

#include <memory>

// A configuration file of tests/orven47_editors/data opened as the program opens it, with the device
// editor the device makes over a shown tab widget: the pages as the user meets them. A page of the
// roster not built yet has no tab.
class device_pages
{
public:
    explicit device_pages(char const* config_file);
    device_pages(device_pages const&) = delete;
    device_pages& operator=(device_pages const&) = delete;
    ~device_pages();

    orven47& dev() { return *device; }
    device_editor& editor() { return *ed; }

    // The index of the tab with this caption; -1 when the roster built no such page.
    int tab_of(QString const& caption) const;
    // The page of the tab with this caption, null when there is none or it is of another class. A page
    // not built yet is built now, as the device editor builds it for a validation record.
    template <class Page>
    Page* page(QString const& caption) const
    {
        int const index = tab_of(caption);
        return index < 0 ? nullptr : dynamic_cast<Page*>(ed->page_at(index));
    }
    // Clicks the tab with this caption: the device editor applies the page left and updates this one.
    void enter(QString const& caption);
    // Clicks another enabled tab: the device editor applies the page left.
    void leave();
    // Tells the device editor of a change the test made to the device by hand, as the page that makes
    // such a change tells it: the pages show the device anew at their next visit.
    void changed();

    QTabWidget tabs;

private:
    void click_tab(int index);

    // As in the program: the status bar is installed before the editor is made and outlives it.
    host_status_bar status;
    std::unique_ptr<orven47> device;
    host_window host;
    std::unique_ptr<device_editor> ed;
};

// A page of a configuration file twice, each in an editor of its own: one made whole by a click on its
// tab, the other built as the device editor builds a page ahead and not shown yet, its parts left for
// the test to make.
template <class Page>
struct page_twins
{
    page_twins(char const* config_file, QString const& caption)
        : whole_pages(config_file)
        , ahead(config_file)
    {
        whole_pages.enter(caption);
        whole = whole_pages.page<Page>(caption);
        staged = ahead.page<Page>(caption);
    }

    device_pages whole_pages;
    device_pages ahead;
    Page* whole = nullptr;
    Page* staged = nullptr;
};

// Input as the user gives it to a page's fields.
// Replaces what a line edit or spin box holds by typing keys (ASCII), then Return.
void type_over(QWidget* field, QString const& keys);
// Picks a combo item with the keyboard, from the first item down to the one with this text.
void pick(QComboBox* combo, QString const& text);
// Clicks a radio button or check box on its indicator.
void click(QAbstractButton* button);
// Clicks a checkable group box on its own check box.
void click_group(QGroupBox* group);

// An address from its dotted text.
ip_address ip(char const* text);
