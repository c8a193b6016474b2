#pragma once

#include "common/msch_color.hpp"

#include <QColor>

// A scheme colour as Qt draws it: opaque, its components as the controller's 16 bits give them.
inline QColor to_qcolor(msch_color c)
{
    return QColor(c.red(), c.green(), c.blue(), 255);
}
