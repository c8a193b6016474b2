#include "kavro5/application.hpp"

#include "kavro5/critical_box.hpp"
#include "kavro5/instance_markers.hpp"

#include "common/exception.hpp"
#include "uishared/message_box.hpp"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <new>

namespace {

// Where a translation file is looked for.
enum class place { qt, app, app_then_current };

struct translation
{
    char const* prefix; // followed by the locale name
    place where;
    bool install_when_missing;
};

// Attributes Qt reads while the application object is made.
int& before_construction(int& argc)
{
    // The program draws no OpenGL: its windows need not be able to take an OpenGL child, which would
    // load the display's OpenGL libraries when the first window is made.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    return argc;
}

} // namespace

application::application(int& argc, char** argv)
    : QApplication(before_construction(argc), argv)
{
    create_instance_mutexes(INSTANCE_ID);

    setOrganizationName(QStringLiteral("IC Lumetra"));
    setOrganizationDomain(QStringLiteral("lumetra.example.org"));
    setApplicationName(QStringLiteral("kavro5"));
    setApplicationVersion(QStringLiteral("1.0.0"));

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    install_translators(*this, QLocale().name());
}

application::~application() = default;

void application::create_instance_mutexes(std::wstring const& identifier)
{
    markers_ = std::make_unique<instance_markers>(QString::fromStdWString(identifier));
}

void application::install_translators(QCoreApplication& app, QString const& locale_name)
{
    static translation const rows[] = {
        {"qt_", place::qt, true},
        {"qtbase_", place::qt, false},
        {"qt_help_", place::qt, false},
        {"kavro100_", place::app_then_current, true},
        {"kavro5_", place::app_then_current, true},
        {"qt_", place::app, true},
        {"qtbase_", place::app, false},
        {"qt_help_", place::app, false},
    };
    QString const qt_dir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    QString const app_dir = QCoreApplication::applicationDirPath();
    for (translation const& row : rows) {
        auto* tr = new QTranslator(&app);
        QString const name = QString::fromLatin1(row.prefix) + locale_name;
        bool loaded = tr->load(name, row.where == place::qt ? qt_dir : app_dir);
        if (!loaded && row.where == place::app_then_current)
            loaded = tr->load(name);
        if (loaded || row.install_when_missing)
            QCoreApplication::installTranslator(tr);
        else
            delete tr;
    }
}

bool application::notify(QObject* receiver, QEvent* event)
{
    return run_guarded([&] { return QApplication::notify(receiver, event); });
}

bool application::run_guarded(std::function<bool()> const& call)
{
    try {
        return call();
    } catch (exception const& e) {
        critical_box(activeWindow(), tr("An error occurred"), QString::fromUtf8(e.what()));
    } catch (std::bad_alloc const&) {
        // Never the library's bare "std::bad_alloc": the user is told what ran out.
        critical_box(activeWindow(), tr("An error occurred"), QString::fromStdWString(out_of_memory_text()));
    } catch (std::exception const& e) {
        critical_box(activeWindow(), tr("An error occurred"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        critical_box(activeWindow(), tr("An unexpected error occurred"), tr("Uknown exception."));
    }
    return false;
}
