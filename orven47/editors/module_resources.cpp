/*
 * Registers the module's Qt resource bundle with the resource system.
 */
#include "orven47/editors/module_resources.hpp"

#include <QtGlobal>

void init_module_resources()
{
    // The macro does not work inside a namespace.
    Q_INIT_RESOURCE(orven47);
}
