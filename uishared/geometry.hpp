#pragma once

#include "uishared/uishared_export.hpp"

#include <QRect>
#include <QSize>

class QSettings;
class QWidget;

// A window's rectangle in the current group of settings, under the keys "x", "y", "w" and "h".

// True when all four keys are there.
UISHARED_EXPORT bool has_geometry(QSettings const& s);
// The stored rectangle, kept on screen: left and top at least 50 (the far edges stay where they were),
// then width and height at least 100. Missing keys read as 0.
UISHARED_EXPORT QRect load_geometry_settings(QSettings const& s);
UISHARED_EXPORT void save_geometry_settings(QSettings& s, QRect const& r);

// The part of the widget's screen that windows may take: the screen without the desktop's panels.
UISHARED_EXPORT QRect available_area(QWidget const* widget);
// The area available_area gives in place of any screen's, for tests; a null rectangle gives the screens'
// own again.
UISHARED_EXPORT void set_available_area(QRect const& area);

// How much larger the widget's fonts are than those the program's windows are laid out for (1.2 with
// fonts at 125 %, 120 dots per inch); never less than 1.
UISHARED_EXPORT qreal font_scale(QWidget const* widget);

// Keeps a top-level window, frame included, within the available area of its screen: its minimum size
// is least, bounded by that area, and a window larger than the area is made smaller. This holds from
// now on: when the window is shown, when its frame becomes known, when it goes to another screen and
// when the area changes. With default_size the window now takes least grown by the fonts' scale, so
// that what fits at the usual fonts fits at larger ones. A maximized or full-screen window keeps the
// size the desktop gives it.
UISHARED_EXPORT void keep_within_screen(QWidget* window, QSize least, bool default_size);
