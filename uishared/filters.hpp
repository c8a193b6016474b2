#pragma once

#include "uishared/uishared_export.hpp"

class QApplication;
class QScrollArea;
class QWidget;

// One-call set-up of the forms' common behaviour. The filter objects they create are Qt children of root.

// Every combo box, spin box, double spin box and slider below root takes the focus by click or Tab only,
// and ignores the wheel while it is not focused (Wheelfilter).
UISHARED_EXPORT void install_filter(QWidget* root);
// Every combo box, double spin box, list view, list widget, spin box and time edit below root: as
// install_filter, with Wheel_ignore.
UISHARED_EXPORT void init_scrolling(QWidget* root);
// Every Tab stop below root shows the focus it takes: a scroll area that holds a form is no stop of its
// own (a Tab into it would show nothing; the field Tab reaches in it is scrolled into view all the same),
// and a text edit passes Tab on to the next field rather than typing a tab into its text.
UISHARED_EXPORT void init_tab_stops(QWidget* root);
// The Tab stops of part (a widget made after the rest of its form, with what it holds) follow those of
// before and its children: Tab reaches them where the part stands in the form, not at the window's end,
// where a widget made later joins the Tab order.
UISHARED_EXPORT void place_tab_stops(QWidget* before, QWidget* part);
// Puts the Tab order of the widgets under root in the order they stand in root's tree (each widget's
// children in the order they were made, as a form made in one piece has it): a widget made goes to the
// end of its window's Tab order, so a form whose groups of fields are made in parts after it needs this
// once they are all made.
UISHARED_EXPORT void order_tabs_as_made(QWidget* root);
// Gives the field the focus and shows it in the scroll area its form is in, as a Tab to it would: a
// go-to from a finding lands on a field that may lie below the area's view, or in a group the go-to has
// just shown, whose place the layouts settle after the posted requests; the area scrolls on the next
// turn of the event loop, once they are settled.
UISHARED_EXPORT void focus_in_view(QWidget* field);
// Check and radio boxes below root show a pointing hand.
UISHARED_EXPORT void init_cursors(QWidget* root);
// A white, automatically filled background for the area and its viewport.
UISHARED_EXPORT void init_scroll_area(QScrollArea* area);

// Installs the application-wide tool tip filter (once, at start).
UISHARED_EXPORT void install_tooltip_filter(QApplication& app);
// Switches all tool tips of the application on or off; on at start.
UISHARED_EXPORT void enable_tooltips(bool on);
UISHARED_EXPORT bool tooltips_enabled();
