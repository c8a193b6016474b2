#pragma once

#include <QStatusBar>

// The host window's status bar, installed for the editor pages (set_status_bar) for as long as the
// object lives, as the program installs its own before it builds the device editor.
class host_status_bar
{
public:
    host_status_bar();
    ~host_status_bar();

    QStatusBar bar;
};
