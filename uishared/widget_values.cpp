#include "uishared/widget_values.hpp"

#include "uishared/Focuser.hpp"
#include "uishared/auto_block_signals.hpp"
#include "uishared/conversions.hpp"
#include "uishared/decimal_point.hpp"
#include "uishared/delegate.hpp"
#include "uishared/rx_validator.hpp"
#include "uishared/text_width.hpp"

#include <boost/format.hpp>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidgetItem>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int const DEFAULT_PRECISION = 8;

// The length of a text longer than its limit that a text edit shows (set_text); limit_qtext_edit_len
// lets the text edit keep that much.
char const TEXT_ROOM[] = "_text_room_";

QString number_text(double value, int precision)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', precision);
}

int precision_of(QLineEdit const* edit)
{
    if (auto const* v = qobject_cast<rx_validator const*>(edit->validator()))
        return v->max_digits();
    return DEFAULT_PRECISION;
}

double on_grid(basic_real<float, 7> const& value)
{
    return static_cast<double>(basic_real<float, 7>::round(value.value()));
}

void install_number_validator(QLineEdit* edit, QObject* parent, QString const& pattern, int digits, double min,
                              double max)
{
    edit->setValidator(new rx_validator(parent, pattern, rx_validator::max_d{digits}, min, max));
    new Focuser(edit, parent);
}

} // namespace

void set_text(QLabel* label, std::wstring const& text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(editor_to_qstr(text));
}

void set_steady_text(QLabel* label, std::wstring const& text)
{
    set_text(label, text);
    // Before it is laid out the label's width is not the one it will have.
    if (!label->isVisible() || !label->hasHeightForWidth())
        return;
    int const needed = label->heightForWidth(label->width());
    if (needed > label->minimumHeight())
        label->setMinimumHeight(needed);
}

void hold_lines(QLabel* label, int lines)
{
    QMargins const m = label->contentsMargins();
    int const text = label->fontMetrics().lineSpacing() * std::max(lines, 1) - label->fontMetrics().leading();
    label->setMinimumHeight(text + m.top() + m.bottom() + 2 * label->margin());
    // A short text stays at the top of the room kept, next to the field it speaks of.
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void set_text(QLineEdit* edit, std::wstring const& text)
{
    show_text(edit, editor_to_qstr(text));
}

void set_text(QListWidgetItem* item, std::wstring const& text)
{
    item->setText(editor_to_qstr(text));
}

void set_text(QTextEdit* edit, std::wstring const& text)
{
    QString const shown = editor_to_qstr(text);
    // The text stays whole, whatever limit_qtext_edit_len does when setPlainText tells of the change.
    edit->setProperty(TEXT_ROOM, shown.size());
    // setText would take a text that looks like markup for markup: read back, it would come out changed.
    edit->setPlainText(shown);
    edit->setProperty(TEXT_ROOM, edit->toPlainText().size());
}

void set_text(QLineEdit* edit, double value)
{
    show_text(edit, number_text(value, precision_of(edit)));
}

void set_value(QLineEdit* edit, basic_real<float, 7> value)
{
    show_text(edit, number_text(on_grid(value), precision_of(edit)));
}

QString to_qstr(basic_real<float, 7> const& value)
{
    return number_text(on_grid(value), DEFAULT_PRECISION);
}

void set_int_text(QLineEdit* edit, double value)
{
    show_text(edit, editor_to_qstr((boost::wformat(L"%d") % value).str()));
}

void set_value(QSpinBox* spin, int value)
{
    spin->setValue(value);
}

std::optional<double> number_in(QString const& text)
{
    // The whole text is the number: no white space around it, no group separator, no infinity or "nan"
    // (which the locale would read), and an empty text is none.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double const value = locale.toDouble(with_decimal_point(text, locale), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> number_in(QLineEdit const* edit)
{
    return number_in(edit->text());
}

double get_number(QLineEdit const* edit, double current)
{
    return number_in(edit).value_or(current);
}

basic_real<float, 7> number_or(QString const& text, basic_real<float, 7> current)
{
    std::optional<double> const number = number_in(text);
    if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
        return current;
    return static_cast<float>(*number);
}

basic_real<float, 7> get_value(QLineEdit const* edit, basic_real<float, 7> current)
{
    return number_or(edit->text(), current);
}

std::wstring get_text(QTextEdit const* edit)
{
    return editor_from_qstr(edit->toPlainText());
}

std::wstring get_wstring(QLineEdit const* edit)
{
    return editor_from_qstr(edit->text());
}

int get_value(QSpinBox const* spin)
{
    return spin->value();
}

double get_value(QDoubleSpinBox const* spin)
{
    return spin->value();
}

QString plain_tooltip(QString const& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

void set_tooltip(QWidget* widget, std::wstring const& text)
{
    widget->setToolTip(plain_tooltip(editor_to_qstr(text)));
}

void set_tooltip(QTableWidgetItem* item, std::wstring const& text)
{
    item->setToolTip(plain_tooltip(editor_to_qstr(text)));
}

void set_checked(QCheckBox* box, bool checked)
{
    box->setChecked(checked);
}

void set_checked(QRadioButton* button, bool checked)
{
    button->setChecked(checked);
}

void set_checked(QGroupBox* group, bool checked)
{
    group->setChecked(checked);
}

bool is_checked(QCheckBox const* box)
{
    return box->isChecked();
}

bool is_checked(QRadioButton const* button)
{
    return button->isChecked();
}

bool is_checked(QGroupBox const* group)
{
    return group->isChecked();
}

void set_combo(QWidget* combo, int value, bool by_index)
{
    auto* box = qobject_cast<QComboBox*>(combo);
    if (!box)
        return;
    if (by_index) {
        box->setCurrentIndex(value);
        return;
    }
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i, Qt::UserRole).toUInt() == static_cast<unsigned>(value)) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

int get_combo(QWidget const* combo)
{
    auto const* box = qobject_cast<QComboBox const*>(combo);
    if (!box)
        return 0;
    return static_cast<int>(box->currentData(Qt::UserRole).toUInt());
}

void set_combo_align(QComboBox& combo, Qt::AlignmentFlag alignment)
{
    combo.setEditable(true);
    combo.lineEdit()->setAlignment(alignment);
    combo.lineEdit()->setReadOnly(true);
}

void enable_if(QWidget* widget, bool condition)
{
    widget->setEnabled(condition);
}

void disable_if(QWidget* widget, bool condition)
{
    widget->setDisabled(condition);
}

void visible_if(QWidget* widget, bool condition)
{
    widget->setVisible(condition);
}

void hide_widgets(std::vector<QWidget*>& widgets)
{
    for (QWidget* w : widgets)
        w->hide();
}

void show_widgets(std::vector<QWidget*>& widgets)
{
    for (QWidget* w : widgets)
        w->show();
}

void foreach_list(QWidget* list, std::function<void(QListWidgetItem*)> f)
{
    if (!f)
        throw std::bad_function_call();
    auto* items = qobject_cast<QListWidget*>(list);
    if (!items)
        return;
    for (int row = 0; row < items->count(); ++row)
        f(items->item(row));
}

void limit_qtext_edit_len(QTextEdit* edit, int max)
{
    if (!edit)
        return;
    // A longer text that set_text showed keeps its length, until an edit shortens it; without one (the
    // property unset) the limit alone holds.
    bool held = false;
    int const longer = edit->property(TEXT_ROOM).toInt(&held);
    int const room = std::max({max, held ? longer : 0, 0});
    QString const text = edit->toPlainText();
    // The room follows the text down to the limit.
    int const kept = std::min(text.size(), room);
    edit->setProperty(TEXT_ROOM, kept > max ? QVariant(kept) : QVariant());
    if (text.size() <= room)
        return;
    auto_block_signals blocked(*edit);
    int const position = edit->textCursor().position();
    edit->setPlainText(text.left(room));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::min(room, position));
    edit->setTextCursor(cursor);
}

void set_model(QAbstractItemView* view, QAbstractItemModel* model)
{
    if (!view || view->model() == model)
        return;

    // The view stays where it is, shown or hidden, its focus and its place in the layout untouched; only
    // its painting waits until it shows the new model (a view whose updates its parent holds waits with
    // the parent).
    bool const hold = view->updatesEnabled();
    if (hold)
        view->setUpdatesEnabled(false);
    QPointer<QAbstractItemDelegate> const item_delegate = view->itemDelegate();
    {
        // The view's own delegate must not see the old model go.
        delegate temporary(view);
        view->setItemDelegate(&temporary);

        QItemSelectionModel* const old_selection = view->selectionModel();
        QAbstractItemModel* const old_model = view->model();
        view->setModel(model);
        delete old_selection;
        delete old_model;

        view->setItemDelegate(item_delegate.data());
    }
    if (hold)
        view->setUpdatesEnabled(true);
}

void set_double_validator(QLineEdit* edit, QObject* parent, double min, double max)
{
    install_number_validator(edit, parent, rx_validator::rx(3, 5), 5, min, max);
}

void set_double7_validator(QLineEdit* edit, QObject* parent, double min, double max)
{
    install_number_validator(edit, parent, rx_validator::rx(5, 7), 7, min, max);
}
