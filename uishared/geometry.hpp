#pragma once

#include "uishared/uishared_export.hpp"

#include <QRect>

class QSettings;

// A window's rectangle in the current group of settings, under the keys "x", "y", "w" and "h".

// True when all four keys are there.
UISHARED_EXPORT bool has_geometry(QSettings const& s);
// The stored rectangle, kept on screen: left and top at least 50 (the far edges stay where they were),
// then width and height at least 100. Missing keys read as 0.
UISHARED_EXPORT QRect load_geometry_settings(QSettings const& s);
UISHARED_EXPORT void save_geometry_settings(QSettings& s, QRect const& r);
