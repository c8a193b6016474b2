#pragma once

#include "kavro5/application.hpp"
#include "kavro5/main_window.hpp"
#include "kavro5/unit_clipboard.hpp"

#include "uishared/filters.hpp"

#include "common/device.hpp"

#include <QApplication>

#include <functional>

namespace bench {

// The program started as main.cpp starts it, less the crash reporter, its application object of class
// App (the program's own or one derived from it): set_up is given the application after its tool-tip
// filter and before the window, made the window before it is shown, and the event loop runs.
template <class App = application>
int as_the_program(int argc, char** argv, std::function<void(application&)> const& set_up,
                   std::function<void(main_window*)> const& made = {})
{
    device::factory_runtime modules;
    unit_clipboard::release_guard clipboard;
    App app(argc, argv);
    install_tooltip_filter(app);
    set_up(app);
    auto* window = new main_window();
    if (made)
        made(window);
    window->show();
    return QApplication::exec();
}

} // namespace bench
