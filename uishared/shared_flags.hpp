#pragma once

#include "uishared/uishared_export.hpp"

#include <functional>
#include <string>

// Process-wide values that the program sets and the device modules read.

// The main window's channel filter: true when pages hide their inactive channels. False at start.
UISHARED_EXPORT void set_filter_disabled(bool disabled);
UISHARED_EXPORT bool is_filter_disabled();

// How a page changes the main window's title: the main window stores a function that shows the given
// text, or its default title for an empty text. Calling with nothing stored does nothing.
UISHARED_EXPORT void set_title_updater(std::function<void(std::wstring const&)> const& f);
UISHARED_EXPORT void call_title_updater(std::wstring const& text);

// Whether the title wants updating. False at start.
UISHARED_EXPORT void allow_title_update(bool allow);
UISHARED_EXPORT bool title_update_needed();
