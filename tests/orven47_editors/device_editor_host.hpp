#pragma once

#include "host_status_bar.hpp"
#include "host_window.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <QTabWidget>

#include <memory>

// The real device editor over a device of its own, in a shown tab widget as the main window gives it,
// with a host window and status bar. The editor goes before the tabs and the device it works on.
class device_editor_host
{
public:
    ~device_editor_host() { made.reset(); }

    // The editor made over the device; fails the test when the device makes no device editor.
    void open(std::unique_ptr<orven47> configuration)
    {
        dev = std::move(configuration);
        tabs.resize(1000, 750);
        tabs.show();
        made = device_editor::make(*dev, &host, &tabs);
        ed = dynamic_cast<device_editor*>(made.get());
        ASSERT_NE(ed, nullptr);
    }

    host_status_bar status;
    host_window host;
    QTabWidget tabs;
    std::unique_ptr<orven47> dev;
    std::unique_ptr<editor> made;
    device_editor* ed = nullptr;
};
