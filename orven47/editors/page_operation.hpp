#pragma once

#include <functional>

class QWidget;

// Runs a page's operation f (storing or showing a unit); a std::exception it throws is shown over the
// page (default title, critical icon) and gives false.
bool run_showing_error(QWidget* page, std::function<void()> const& f);
