#include "orven47/editors/widgets/edit_widgets.hpp"

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/text_width.hpp"

#include "common/exporter.hpp"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStandardItemModel>
#include <QStringList>

#include <algorithm>
#include <sstream>
#include <set>
#include <vector>

namespace {

constexpr int VALUE_ROLE = Qt::UserRole;

QComboBox* as_combo(QWidget* widget)
{
    return static_cast<QComboBox*>(widget);
}

QComboBox const* as_combo(QWidget const* widget)
{
    return static_cast<QComboBox const*>(widget);
}

// The usual units, offered first, as the controller's own tables spell them: the "C" of degrees, the
// "c" of "cм" and "кГ/cм2" and the "A" are Latin letters, the rest Cyrillic.
wchar_t const* const UNIT_PRESETS[] = {
    L"°C", L"м", L"c\u043c", L"мм",   L"г",   L"кг",           L"т",    L"ч",
    L"%",  L"A", L"л",        L"кг/ч", L"т/ч", L"кГ/c\u043c2", L"м3/ч", L"м3",
};

} // namespace

namespace edit_widgets_detail {

void clear_combo(QWidget* combo)
{
    as_combo(combo)->clear();
}

void add_enum_item(QWidget* combo, wchar_t const* caption, int value)
{
    as_combo(combo)->addItem(editor_to_qstr(caption), value);
}

} // namespace edit_widgets_detail

void set_combo_text(QWidget* widget, int value, std::wstring const& text)
{
    QComboBox* combo = as_combo(widget);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i, VALUE_ROLE).toInt() == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentText(editor_to_qstr(text));
}

void enable_combo_item(QWidget* widget, int value, bool enable)
{
    QComboBox* combo = as_combo(widget);
    int const index = combo->findData(value, VALUE_ROLE, Qt::MatchExactly);
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (index < 0 || !model)
        return;
    QStandardItem* item = model->item(index);
    item->setFlags(enable ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

ip_address get_ip(QWidget const* widget)
{
    return ip_edit_address(widget);
}

void set_ip(QWidget* widget, ip_address const& address)
{
    set_ip_edit_address(widget, address);
}

void fill_units_combo(QWidget* widget, orven47 const& dev)
{
    std::vector<std::wstring> units(std::begin(UNIT_PRESETS), std::end(UNIT_PRESETS));
    std::set<std::wstring> listed(units.begin(), units.end());
    auto add = [&units, &listed](std::wstring const& text) {
        if (!text.empty() && listed.insert(text).second)
            units.push_back(text);
    };
    for (int n = channel::FIRST_AI; n < channel::FIRST_AO; ++n)
        if (input const* in = channel(n).inp(dev))
            add(in->meas());
    for (int n = channel::FIRST_AO; n < channel::FIRST_DO; ++n)
        if (calc_input const* calc = channel(n).calc(dev))
            add(calc->meas());
    for (int n = channel::FIRST_EXT; n < channel::FIRST_REG; ++n)
        if (extern_chan const* ext = channel(n).extrn(dev))
            add(ext->meas());

    QComboBox* combo = as_combo(widget);
    // Filled again for every unit a page shows: a list that holds these units already stays.
    bool same = combo->count() == static_cast<int>(units.size());
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemData(i).toInt() == i
               && combo->itemText(i) == editor_to_qstr(units[static_cast<std::size_t>(i)]);
    if (!same) {
        combo->clear();
        auto* const model = qobject_cast<QStandardItemModel*>(combo->model());
        if (!model) {
            for (std::size_t i = 0; i < units.size(); ++i)
                combo->addItem(editor_to_qstr(units[i]), static_cast<int>(i));
        } else {
            // The rows as addItem makes them, joining the list at once: the box hears of them once.
            QList<QStandardItem*> rows;
            for (std::size_t i = 0; i < units.size(); ++i) {
                auto* const row = new QStandardItem(editor_to_qstr(units[i]));
                row->setData(static_cast<int>(i), Qt::UserRole);
                rows << row;
            }
            model->invisibleRootItem()->insertRows(0, rows);
        }
    }
    if (QLineEdit* edit = combo->lineEdit())
        set_text_width(edit, static_cast<int>(input::MEAS_SIZE));
}

void set_units_combo(std::wstring const& units, QWidget* widget)
{
    QComboBox* combo = as_combo(widget);
    QString const text = editor_to_qstr(units);
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The box puts the item into its field cut to the field's width: the units stored show whole.
    if (QLineEdit* edit = combo->lineEdit(); edit && combo->currentIndex() >= 0)
        show_text(edit, text);
}

std::wstring get_units_combo(QWidget const* widget)
{
    return editor_from_qstr(as_combo(widget)->currentText());
}

void show_html_view(QLabel* label, orven47 const& dev, unit const* part)
{
    std::ostringstream html;
    if (exporter const* writer = dev.exp())
        writer->export_html(html, dev, *part);
    label->setTextFormat(Qt::RichText);
    label->setText(QString::fromStdString(html.str()));
}

namespace {

// The page hides its form in the read-only view: the area goes with it, and gives the page's height
// back to the view.
class form_visibility : public QObject
{
public:
    form_visibility(QWidget* form, QScrollArea* area, QSplitter* splitter)
        : QObject(form)
        , area_(area)
        , splitter_(splitter)
    {
        form->installEventFilter(this);
        follow(!form->isHidden());
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent)
            follow(true);
        else if (event->type() == QEvent::HideToParent)
            follow(false);
        return false;
    }

private:
    void follow(bool shown)
    {
        area_->setVisible(shown);
        // The area takes the page's height: the form scrolls only when the window is too low for it.
        if (QWidget* page = splitter_->parentWidget())
            if (auto* column = qobject_cast<QBoxLayout*>(page->layout()))
                column->setStretchFactor(splitter_, shown ? 1 : 0);
    }

    QScrollArea* area_;
    QSplitter* splitter_;
};

} // namespace

void scroll_form(QSplitter* splitter, QWidget* form)
{
    // A form built inside its scroll area stays where it is; so does one built into the stack of item
    // panels inside the area, whose stack then stands for it (the stack hides the form when no item is
    // current, which must not hide the area).
    for (QWidget* inner = form; inner && inner != splitter; inner = inner->parentWidget()) {
        QWidget* const viewport = inner->parentWidget();
        auto* const area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
        if (area && area->widget() == inner) {
            new form_visibility(inner, area, splitter);
            return;
        }
    }
    int const index = splitter ? splitter->indexOf(form) : -1;
    if (index < 0)
        return;
    auto* area = new QScrollArea;
    area->setObjectName(form->objectName() + QStringLiteral("_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    splitter->insertWidget(index, area);
    area->setWidget(form);
    new form_visibility(form, area, splitter);
}

namespace {

// The width the label's text takes on one line as it is drawn: the advance rounded to a whole pixel can
// fall short of it by one, and the line is then shortened with "…".
int line_width(QLabel const* label, QString const& text)
{
    return label->fontMetrics().size(0, text).width();
}

} // namespace

void fit_label_column(std::initializer_list<QLabel*> labels, int least)
{
    int width = least;
    for (QLabel const* label : labels) {
        QMargins const m = label->contentsMargins();
        int need = line_width(label, label->text()) + m.left() + m.right() + 2 * label->margin();
        // A word-wrapped label breaks a line that fills its width to the pixel: it takes what it asks for
        // one line.
        if (label->wordWrap()) {
            int const one_line = label->heightForWidth(QWIDGETSIZE_MAX);
            for (int spare = 0; spare < 8 && label->heightForWidth(need) > one_line; ++spare)
                ++need;
        }
        width = std::max(width, need);
    }
    for (QLabel* label : labels)
        label->setFixedWidth(width);
}

void fit_label_texts(QLabel* label, QStringList const& texts)
{
    QMargins const m = label->contentsMargins();
    int widest = 0;
    for (QString const& text : texts)
        widest = std::max(widest, line_width(label, text));
    label->setMinimumWidth(std::max(label->minimumWidth(), widest + m.left() + m.right() + 2 * label->margin()));
}

void fit_field_letters(QLineEdit* edit)
{
    // "ш" is among the widest letters; the field's frame and its inner margins come on top.
    int const room = edit->fontMetrics().horizontalAdvance(QString(text_width(edit), QChar(0x0448)))
                     + 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    edit->setFixedWidth(std::max(edit->minimumWidth(), room));
}
