/*
 * Puts the device's lookup tables through one form that all of them share. load_table fills the
 * form and keeps the caption it showed; get_table builds a table back from the fields, falling
 * back on the stored table where a text is no number; apply_item hands the result to the device.
 * Caption typing and changes of the count or the X range take a shorter way and write to the
 * device at once, in caption_edited and regrid. shown_id ties the form to its table and has to be
 * set before get_table is used.
 */
#include "orven47/editors/panel/tables_editor.hpp"

#include "ui_tables_editor.h"

#include "orven47/editors/panel/y_delegate.hpp"
#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/LimitTextDelegate.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/table_list.hpp"

#include "uishared/conversions.hpp"
#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {

// The largest whole number of seven digits, used with both signs as the range of the out-of-range
// value and the two X limits.
constexpr double NUMBER_LIMIT = 9999999;
constexpr int X_COLUMN = 0;
constexpr int Y_COLUMN = 1;

using real = table::real;

// Rounds with the table's own number type, so the form shows and calculates X from values of the
// precision the model uses.
float r(float v)
{
    return real::round(v);
}

// A Y value as its field shows it: seven significant digits in the program's locale, no group
// separators.
class y_texts
{
public:
    y_texts() { locale.setNumberOptions(QLocale::OmitGroupSeparator); }
    // Unlike double_to_qstr this leaves an exponent in place: 1234567.8 gives 1234568, but
    // 12345678 gives 1.234568e+07.
    QString operator()(double value) const { return locale.toString(value, 'g', 7); }

private:
    // Default-constructed, so it takes the program's default locale at the moment the object is
    // made; load_table makes a new one for each fill.
    QLocale locale;
};

} // namespace

QString double_to_qstr(double value)
{
    // Made once: a table shows up to a hundred X values at a time.
    static QLocale const russian(QLocale::Russian, QLocale::RussianFederation);
    static QLocale const c_locale(QLocale::C, QLocale::AnyCountry);
    QString text = russian.toString(value, 'g', 7);
    // With seven digits 'g' switches to an exponent from 10000000 up and below 0.0001. So 9999999
    // keeps the Russian form, 12345678 is written again as plain 12345678, and 0.00001 as 0.
    if (text.contains(QLatin1Char('e')))
        text = c_locale.toString(value, 'f', 0);
    return text;
}

tables_editor::tables_editor(orven47& dev, QWidget* parent)
    : list_editor(parent)
    , ui(new Ui::tables_editor)
    , device(dev)
{
    ui->setupUi(this);
    init(ui->view, ui->expl, ui->list);

    set_text_width(ui->caption, table::CAPTION_LENGTH);
    // Wide enough to show a whole caption of wide letters, not only the form's 220 pixels.
    fit_field_letters(ui->caption);
    fit_label_column({ui->label_caption, ui->label_count}, ui->label_caption->minimumWidth());
    fit_label_column({ui->label_xmin, ui->label_xmax}, ui->label_xmin->minimumWidth());
    // Set before valueChanged is connected: a new range can move the value, which would run regrid
    // while no table is shown.
    ui->count->setRange(static_cast<int>(table::MIN_POINTS), static_cast<int>(table::MAX_POINTS));
    // valueChanged also follows a setValue made in code, which is why the methods below block the
    // spin box's signals before they set the count.
    connect(ui->count, qOverload<int>(&QSpinBox::valueChanged), this, [this] { regrid(); });
    connect(ui->xmin, &QLineEdit::editingFinished, this, [this] { regrid(); });
    connect(ui->xmax, &QLineEdit::editingFinished, this, [this] { regrid(); });
    // textEdited comes from typing only, so filling the field in load_table or caption_edited does
    // not lead back into caption_edited.
    connect(ui->caption, &QLineEdit::textEdited, this, [this] { caption_edited(); });

    QTableWidget* data = ui->data;
    data->setAcceptDrops(true);
    data->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    data->clear();
    data->setColumnCount(2);
    data->setHorizontalHeaderLabels({QStringLiteral("Значение X"), QStringLiteral("Значение Y")});
    data->horizontalHeader()->setMinimumSectionSize(150);
    data->horizontalHeader()->setSortIndicatorShown(false);
    data->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    data->resizeColumnsToContents();
    data->resizeRowsToContents();
    data->setSelectionBehavior(QAbstractItemView::SelectRows);
    data->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not own its delegates; the parent passed here is what deletes this one.
    data->setItemDelegateForColumn(Y_COLUMN, new y_delegate(data));
    // CurrentChanged opens the editor as soon as a Y cell becomes current, so an open editor is
    // the usual state and get_table has to read it.
    data->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);

    // clicked is not sent when load_table sets the two buttons, so load_table enables or disables
    // the out-of-range field itself.
    connect(ui->is_break, &QRadioButton::clicked, this, [this] { break_choice_changed(); });
    connect(ui->is_value, &QRadioButton::clicked, this, [this] { break_choice_changed(); });

    set_double7_validator(ui->out_value, this, -NUMBER_LIMIT, NUMBER_LIMIT);
    set_double7_validator(ui->xmin, this, -NUMBER_LIMIT, NUMBER_LIMIT);
    set_double7_validator(ui->xmax, this, -NUMBER_LIMIT, NUMBER_LIMIT);
}

tables_editor::~tables_editor() = default;

// Needs a valid current_id(); the callers check it first. It follows the list's current item, not
// shown_id.
table& tables_editor::current_table()
{
    return device.tables()[static_cast<unsigned>(current_id())];
}

std::wstring tables_editor::item_text(unsigned i) const
{
    table const& t = device.tables()[i];
    std::wstring text = t.default_caption();
    if (!t.caption().empty())
        text += L" - " + t.caption();
    return text;
}

void tables_editor::show_readonly()
{
    show_html_view(view_, device, &device.tables());
}

void tables_editor::fill_list()
{
    // Clearing and refilling would otherwise report changes of the current item from a half-built
    // list.
    QSignalBlocker block(list_);
    list_->clear();
    table_list const& tables = device.tables();
    for (unsigned i = 0; i < tables.count(); ++i)
        add_list_item(list_, item_text(i), static_cast<int>(i), tables[i].count() > 0);
}

// -1, the value shown_id starts with, is refused here, so get_table then falls back on a default
// table.
bool tables_editor::is_valid(int id) const
{
    return id >= 0 && static_cast<unsigned>(id) < device.tables().count();
}

// An id that is no table counts as success, because there is nothing to store.
bool tables_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        as_shown.store(get_table(), device.tables()[static_cast<unsigned>(id)]);
    });
}

bool tables_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // Dropped before loading, so that a load that fails halfway leaves no picture of the previous
    // table to compare with.
    as_shown.forget();
    return run_showing_error(this, [&] {
        // Must come before get_table runs below: number, description and fallback values are all
        // looked up by shown_id and would otherwise be the previous table's.
        shown_id = id;
        load_table(device.tables()[static_cast<unsigned>(id)]);
        // The form is read back for the comparison, so digits lost by rounding in the fields do
        // not count as an edit.
        as_shown.take(get_table(), device.tables()[static_cast<unsigned>(id)]);
    });
}

// Stores first, because the list text is made from the stored table; if storing fails, the old
// text stays.
void tables_editor::update_item(int id)
{
    if (!is_valid(id) || !apply_item(id))
        return;
    if (QListWidgetItem* item = item_by_id(id))
        set_text(item, item_text(static_cast<unsigned>(id)));
}

// A table's number is also its list id. A record about anything else gives -1.
int tables_editor::find(validator::record const& record)
{
    if (auto const* t = dynamic_cast<table const*>(record.source()))
        return static_cast<int>(t->num());
    return -1;
}

QWidget* tables_editor::widget_for(validator::record const&)
{
    return nullptr;
}

QObject* tables_editor::aux_object()
{
    return nullptr;
}

bool tables_editor::is_modified()
{
    int const id = current_id();
    return is_valid(id) && as_shown.edited(get_table(), device.tables()[static_cast<unsigned>(id)]);
}

bool tables_editor::has_content() const
{
    return true;
}

// Takes the table from the form, so edits not yet applied are copied too.
std::unique_ptr<unit> tables_editor::copy()
{
    return std::make_unique<table>(get_table());
}

bool tables_editor::can_paste(unit const* u)
{
    return dynamic_cast<table const*>(u) != nullptr;
}

bool tables_editor::paste(unit const* u)
{
    auto const* source = dynamic_cast<table const*>(u);
    if (!source)
        return false;
    int const id = remembered_id();
    // Set up before the form or the device is touched. It covers the form and the stored table,
    // because update_item below writes to the device as well.
    paste_change const change([this, id] {
        std::vector<s11n::storage> held = held_units(get_table());
        // The pasted table is stored into the current one.
        if (is_valid(id))
            held.push_back(saved_tree(device.tables()[static_cast<unsigned>(id)]));
        return held;
    });
    // A copy, since the pasted table must take the number of the table it replaces, not keep the
    // source's.
    table pasted(*source);
    if (is_valid(id)) {
        shown_id = id;
        pasted.set_num(static_cast<unsigned>(shown_id));
    }
    // Shown with its own cell count, so that storing it takes every value.
    load_table(pasted);
    // Does nothing for an invalid id; the pasted table then stays in the form alone.
    update_item(id);
    return change.changed();
}

// Starts from a new table, so what the form has no field for, the number and the description, must
// be carried over from the stored one.
table tables_editor::get_table() const
{
    table t;
    int const id = shown_id;
    // A field or cell whose text is no number keeps the table's value.
    table const shown = is_valid(id) ? device.tables()[static_cast<unsigned>(id)] : table();
    if (is_valid(id)) {
        t.set_num(static_cast<unsigned>(id));
        t.set_descr(device.tables()[static_cast<unsigned>(id)].descr());
    }
    // The order of the tests matters. An unchanged text gives back the caption it was made from,
    // even if the field cut it. The default caption typed by hand is stored as empty, or item_text
    // would show it twice, as "default - default".
    QString const text = ui->caption->text();
    if (text == shown_caption_text)
        t.set_caption(shown_caption);
    else if (text == editor_to_qstr(t.default_caption()))
        t.set_caption(L"");
    else
        t.set_caption(editor_from_qstr(text));
    t.set_xmin(get_value(ui->xmin, shown.xmin()));
    t.set_xmax(get_value(ui->xmax, shown.xmax()));
    t.set_out_value(get_value(ui->out_value, shown.out_value()));
    t.set_break_out(is_checked(ui->is_break));
    unsigned const count = std::min(static_cast<unsigned>(ui->count->value()), table::MAX_POINTS);
    t.set_count(count);
    // The field open in a cell holds what the user typed there, not yet its cell's.
    QModelIndex const edited = ui->data->currentIndex();
    // Null when no line edit is open in the current cell; the texts of the items are then used for
    // all rows.
    auto const* edit = qobject_cast<QLineEdit const*>(ui->data->indexWidget(edited));
    for (unsigned i = 0; i < count; ++i) {
        int const row = static_cast<int>(i);
        // There is no item when the count was just raised: with 5 rows in the grid and 8 in the
        // spin box, rows 5 to 7 have none, and their values come from the stored table.
        QTableWidgetItem const* y = ui->data->item(row, Y_COLUMN);
        QString const text = edit && edited.row() == row && edited.column() == Y_COLUMN ? edit->text()
                             : y                                                      ? y->text()
                                                                                      : QString();
        t.set_value(i, number_or(text, shown.value(i)).value());
    }
    return t;
}

// Leaves shown_id alone: a caller showing another table has to set it first.
void tables_editor::load_table(table const& t)
{
    shown_caption = t.caption();
    set_text(ui->caption, t.title());
    shown_caption_text = ui->caption->text();

    float const xmin = r(t.xmin().value());
    float const xmax = r(t.xmax().value());
    set_text(ui->xmin, static_cast<double>(xmin));
    set_text(ui->xmax, static_cast<double>(xmax));
    set_text(ui->out_value, static_cast<double>(r(t.out_value().value())));
    set_checked(ui->is_break, t.is_break_out());
    set_checked(ui->is_value, !t.is_break_out());

    QTableWidget* data = ui->data;
    int const rows = static_cast<int>(t.count());
    data->clearContents();
    data->setRowCount(rows);
    // The range is split into rows - 1 equal steps: 0 to 10 in 5 rows gives 2.5 and the X values
    // 0, 2.5, 5, 7.5 and 10. A single row shows xmin, and the test keeps the divisor from being
    // zero.
    float const step = rows > 1 ? r((xmax - xmin) / static_cast<float>(rows - 1)) : 0.0f;
    y_texts const y_text;
    for (int i = 0; i < rows; ++i) {
        float const x = xmin + static_cast<float>(i) * step;
        auto* item = new QTableWidgetItem(double_to_qstr(static_cast<double>(x)));
        // Neither editable nor selectable: X follows from the range and the count, and get_table
        // does not read it.
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        data->setItem(i, X_COLUMN, item);

        data->setItem(i, Y_COLUMN, new QTableWidgetItem(y_text(static_cast<double>(r(t.value(static_cast<unsigned>(i)))))));
    }
    ui->out_value->setEnabled(is_checked(ui->is_value));

    // Without the block setValue would run regrid, which stores the form and calls this method
    // again.
    QSignalBlocker block(ui->count);
    ui->count->setValue(rows);
}

// Stores the whole form, Y values typed so far included, and then fills the grid anew for the new
// count and range.
void tables_editor::regrid()
{
    int const id = current_id();
    if (is_valid(id)) {
        table& t = current_table();
        // A real copy: t refers to the device's own table, which the next line overwrites.
        table const before = t;
        t = get_table();
        t.set_count(std::min(static_cast<unsigned>(ui->count->value()), table::MAX_POINTS));
        // Also run when a field merely loses the focus: only a real change counts.
        if (t != before)
            emit unit_changed(&t);
        load_table(t);
    }
    ui->out_value->setEnabled(is_checked(ui->is_value));
    if (is_valid(id)) {
        QSignalBlocker block(ui->count);
        ui->count->setValue(static_cast<int>(current_table().count()));
    }
}

void tables_editor::caption_edited()
{
    int const id = current_id();
    if (!is_valid(id))
        return;
    table& t = current_table();
    // Only the caption goes in key by key: the rest of the form waits for the page's apply, and a
    // caption typed back to the one shown is the stored caption again, whole.
    t.set_caption(get_table().caption());
    emit unit_changed(&t);
    // An emptied field shows the default caption at once, selected, so that typing replaces it; any
    // other text stays as typed, the cursor where it is.
    if (ui->caption->text().isEmpty()) {
        // get_table takes the default caption for no caption, so showing it here does not turn it
        // into a caption of the table's own.
        set_text(ui->caption, t.title());
        ui->caption->selectAll();
    }
    if (QListWidgetItem* item = item_by_id(id))
        set_text(item, item_text(static_cast<unsigned>(id)));
    emit item_changed();
}

// The choice itself is not stored here; get_table reads it from the button when the form is next
// stored.
void tables_editor::break_choice_changed()
{
    ui->out_value->setEnabled(is_checked(ui->is_value));
    int const id = current_id();
    if (is_valid(id)) {
        QSignalBlocker block(ui->count);
        ui->count->setValue(static_cast<int>(current_table().count()));
    }
}
