#pragma once

class QComboBox;
class QString;

// How a box that offers channels takes its width.
//
// A box that sizes itself by its entries measures them all each time it is first shown anew, shaping
// every entry's text: a list of a thousand channels takes milliseconds, at every first showing of a
// page. Such a box takes instead the width of its widest entry, measured once as the entry comes
// (text_width, and the widths the channel list keeps), as a minimum contents length: a number of the
// box's "X" beside the place of an icon. A box whose page chose another way to size it keeps that.

// The box sizes itself by its entries: by its policy (AdjustToContentsOnFirstShow), or as a box these
// functions fitted already. A box that is a window of its own (a page's hidden list of its cells'
// entries) never does: its width is never seen.
bool sized_by_entries(QComboBox const* combo);

// The box at least as wide as an entry of the width in its font.
void fit_to_width(QComboBox* combo, double width);

// The box at least as wide as the text in its font, when it sizes itself by its entries.
void fit_to_entry(QComboBox* combo, QString const& text);

// The least width at which the box shows the designation of its current entry whole, in its font: what
// comes before " - " (a channel's number and fixed name), or an entry without one whole, then "…" where
// the rest of the entry is cut.
int designation_width(QComboBox const* combo);
