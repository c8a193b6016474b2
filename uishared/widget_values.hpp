#pragma once

#include "uishared/uishared_export.hpp"

#include "common/basic_real.hpp"

#include <QString>
#include <Qt>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QObject;
class QRadioButton;
class QSpinBox;
class QTableWidgetItem;
class QTextEdit;
class QWidget;

// Values between the model's types and the widgets, with one number format for the whole system: the
// default QLocale (decimal comma under Russian) without group separators, format 'g', as many significant
// digits as the edit's rx_validator allows (8 when it has none). Model reals are put on their seven-digit
// grid first.

// Texts of a configuration, a controller or a data file, shown as they are written: a label or a text
// field set here never reads them as markup (a name such as "<img src=...>" would have Qt read that
// file, or hang on a pipe). A text field shows its text whole, even one longer than its width
// (text_width.hpp); so do the number fields below.
UISHARED_EXPORT void set_text(QLabel* label, std::wstring const& text);
UISHARED_EXPORT void set_text(QLineEdit* edit, std::wstring const& text);
UISHARED_EXPORT void set_text(QListWidgetItem* item, std::wstring const& text);
UISHARED_EXPORT void set_text(QTextEdit* edit, std::wstring const& text);
UISHARED_EXPORT void set_text(QLineEdit* edit, double value);
// A word-wrapped status under a field being typed into takes a new text on every key, often of another
// number of lines; a label that grows and shrinks moves everything below it (the form's scroll bar may
// come and go with it) and has the whole form repainted per key. Such a label keeps the height of the
// tallest text set_steady_text gave it since hold_lines, which sets its least height in lines of its
// font for the next item shown.
UISHARED_EXPORT void set_steady_text(QLabel* label, std::wstring const& text);
UISHARED_EXPORT void hold_lines(QLabel* label, int lines);
UISHARED_EXPORT void set_value(QLineEdit* edit, basic_real<float, 7> value);
// The text set_value shows on an edit without validator.
UISHARED_EXPORT QString to_qstr(basic_real<float, 7> const& value);
// The value as boost::format writes a double for "%d".
UISHARED_EXPORT void set_int_text(QLineEdit* edit, double value);
UISHARED_EXPORT void set_value(QSpinBox* spin, int value);

// The number a number field holds: its whole text read in the default locale with '.' and ',' alike as
// the decimal point, as the field takes them (a point with no digit after it, a '+' and an exponent
// included); none for any other text: an empty one, a sign alone, letters or white space anywhere, a
// group separator, an infinity. Every number the user types is read here, as it is checked while typed
// (rx_validator) and stored.
UISHARED_EXPORT std::optional<double> number_in(QString const& text);
UISHARED_EXPORT std::optional<double> number_in(QLineEdit const* edit);
// What a page stores from a number field: the number it holds, or current (the unit's own value) when
// its text is no number. A number field refuses such a text as it is typed and puts its previous value
// back when it is left, so no text the user saw is ever stored as another number.
UISHARED_EXPORT double get_number(QLineEdit const* edit, double current);
UISHARED_EXPORT basic_real<float, 7> get_value(QLineEdit const* edit, basic_real<float, 7> current);
// The same for a number cell's text; a number past a float's range is none either.
UISHARED_EXPORT basic_real<float, 7> number_or(QString const& text, basic_real<float, 7> current);
UISHARED_EXPORT std::wstring get_text(QTextEdit const* edit);
UISHARED_EXPORT std::wstring get_wstring(QLineEdit const* edit);
UISHARED_EXPORT int get_value(QSpinBox const* spin);
UISHARED_EXPORT double get_value(QDoubleSpinBox const* spin);

// A tool tip shown as written. Qt takes a tool tip that looks like markup (Qt::mightBeRichText) for
// markup: such a text is given escaped, with its line breaks and spaces kept; any other stays as it is.
UISHARED_EXPORT QString plain_tooltip(QString const& text);
UISHARED_EXPORT void set_tooltip(QWidget* widget, std::wstring const& text);
UISHARED_EXPORT void set_tooltip(QTableWidgetItem* item, std::wstring const& text);

UISHARED_EXPORT void set_checked(QCheckBox* box, bool checked);
UISHARED_EXPORT void set_checked(QRadioButton* button, bool checked);
UISHARED_EXPORT void set_checked(QGroupBox* group, bool checked);
UISHARED_EXPORT bool is_checked(QCheckBox const* box);
UISHARED_EXPORT bool is_checked(QRadioButton const* button);
UISHARED_EXPORT bool is_checked(QGroupBox const* group);

// combo is a QComboBox. by_index: the item at index value becomes current. Otherwise the first item whose
// Qt::UserRole data, read as unsigned, equals value; when none does, nothing changes.
UISHARED_EXPORT void set_combo(QWidget* combo, int value, bool by_index);
// The current item's Qt::UserRole data read as unsigned (0 without a current item).
UISHARED_EXPORT int get_combo(QWidget const* combo);
// Aligns the shown text: the combo box becomes editable with a read-only, aligned line edit.
UISHARED_EXPORT void set_combo_align(QComboBox& combo, Qt::AlignmentFlag alignment);

UISHARED_EXPORT void enable_if(QWidget* widget, bool condition);
UISHARED_EXPORT void disable_if(QWidget* widget, bool condition);
UISHARED_EXPORT void visible_if(QWidget* widget, bool condition);
UISHARED_EXPORT void hide_widgets(std::vector<QWidget*>& widgets);
UISHARED_EXPORT void show_widgets(std::vector<QWidget*>& widgets);

// Calls f for each item of the QListWidget list in row order; the row count is read again after each
// call, so f may remove items behind it. An empty f throws std::bad_function_call.
UISHARED_EXPORT void foreach_list(QWidget* list, std::function<void(QListWidgetItem*)> f);
// Cuts a longer plain text to its first max characters, signals blocked, the cursor at most at max: a
// text edit's limit, called on each of its changes. A text longer than max that set_text showed (a file
// may hold one) stays whole until the user edits it: an edit then shortens it, never lengthens it (what
// passes the room it had is cut off its end), and once it fits max the limit holds as before.
UISHARED_EXPORT void limit_qtext_edit_len(QTextEdit* edit, int max);
// Puts model into view and deletes the view's previous model and selection model (the view must own
// them). The view's delegate is kept; the view keeps its shown or hidden state.
UISHARED_EXPORT void set_model(QAbstractItemView* view, QAbstractItemModel* model);

// Number edits of at most 5 (set_double_validator) or 7 (set_double7_validator) significant digits within
// min..max. A number is kept as typed, key by key (0,5 in 0,1..999 goes through 0 and 0,); an edit left
// with no value of its range, or empty by a click elsewhere, gets its previous value back with a note
// (Focuser). The validator and the watcher are Qt children of parent.
UISHARED_EXPORT void set_double_validator(QLineEdit* edit, QObject* parent, double min, double max);
UISHARED_EXPORT void set_double7_validator(QLineEdit* edit, QObject* parent, double min, double max);
