/*
 * Holds the run's scratch folder and switches the locale around a call.
 */
#include "support/test_env.hpp"

#include <QTemporaryDir>

#include <clocale>
#include <string>

namespace test_env {

QString scratch_dir()
{
    // Made on the first call, removed at normal exit.
    static QTemporaryDir dir;
    return dir.path();
}

bool with_russian_locale(void (*fn)())
{
    // Copied, since the next setlocale may overwrite the string.
    std::string const saved = std::setlocale(LC_ALL, nullptr);
    for (char const* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_RU.CP1251", "ru_RU"}) {
        if (std::setlocale(LC_ALL, name)) {
            fn();
            std::setlocale(LC_ALL, saved.c_str());
            return true;
        }
    }
    return false;
}

} // namespace test_env
