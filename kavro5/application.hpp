#pragma once

#include <QApplication>

#include <functional>
#include <memory>
#include <string>

class instance_markers;

// The program's application object: names, the Russian default locale, the translators and the
// markers of a running instance; notify() is the last line of defence for failures thrown by event
// handlers.
class application : public QApplication
{
    Q_OBJECT

public:
    // The identifier of the running-instance markers.
    static constexpr wchar_t const* INSTANCE_ID = L"kavro5-ic-lumetra-instance";

    application(int& argc, char** argv);
    ~application() override;

    // QApplication::notify, with a failure shown in a critical box instead of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs call; a failure it throws is shown in a critical box (the active window as parent) and gives
    // false: the core library's exception with its UTF-8 text, another std::exception with its text in
    // the local 8-bit encoding, anything else as "An unexpected error occurred".
    static bool run_guarded(std::function<bool()> const& call);

    // Installs the Qt and program translators for the locale name (rows in the order Qt must consult
    // them, the last installed first) into app.
    static void install_translators(QCoreApplication& app, QString const& locale_name);

private:
    void create_instance_mutexes(std::wstring const& identifier);

    std::unique_ptr<instance_markers> markers_;
};
