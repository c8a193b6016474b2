// The program's entry: crash reporter, device modules, application object, main window, event loop.

#include "kavro5/application.hpp"
#include "kavro5/crashrpt/crashrpt.hpp"
#include "kavro5/main_window.hpp"
#include "kavro5/unit_clipboard.hpp"

#include "uishared/filters.hpp"

#include "common/device.hpp"

#include <QPointer>
#include <QString>

#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    // A failed kavro5 starts the program once more to build and show its error report: that run
    // does nothing else.
    if (crashrpt::is_report_process(argc, argv))
        return crashrpt::report_main(argc, argv);

    crashrpt::install();
    device::factory_runtime modules;
    // Objects made by a device module (the clipboard's unit) go before the modules are unloaded.
    unit_clipboard::release_guard clipboard;
    application app(argc, argv);
    install_tooltip_filter(app);
    // The Windows XP font fix ("MS Shell Dlg 2", 8 pt) has no counterpart here: Qt's default font stays.

    try {
        QPointer<main_window> window;
        try {
            window = new main_window();
            window->show();
            int const code = QApplication::exec();
            // The window deletes itself when it closes; one still open goes now, while its module is loaded.
            delete window.data();
            return code;
        } catch (std::exception const& e) {
            std::filesystem::path const copy = crashrpt::temp_config_path();
            std::filesystem::remove(copy);
            if (window)
                window->save_copy(QString::fromLocal8Bit(copy.string().c_str()));
            crashrpt::report(nullptr, &e);
            return 1;
        }
    } catch (std::exception const& e) {
        crashrpt::report(nullptr, &e);
        return 1;
    }
}
