#include "orven47/editors/items_editor.hpp"

#include "orven47/editors/paste_question.hpp"
#include "orven47/editors/widgets/form_stack.hpp"
#include "orven47/editors/widgets/numbered_item_delegate.hpp"

#include "uishared/Focuser.hpp"
#include "uishared/auto_block_signals.hpp"
#include "uishared/filters.hpp"
#include "uishared/shared_flags.hpp"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

#include <utility>

items_editor::items_editor(QWidget* parent)
    : QWidget(parent)
{
}

items_editor::~items_editor() = default;

void items_editor::init_items(QLabel* view, QSplitter* splitter, QAbstractItemView* items, QString const& name)
{
    view_ = view;
    expl = splitter;

    // Outside every layout: it only stands in for the splitter.
    placeholder = new QLabel(QStringLiteral("  Нет активных  "), this);
    placeholder->hide();

    items_view = items;
    items->setObjectName(name);
    if (auto* const built = qobject_cast<form_stack*>(expl->widget(1));
        built && built->objectName() == QLatin1String("_item_panels_") && built->count() == 1) {
        // The form was made in its stack: the empty panel joins it there, and nothing moves.
        panels = built;
        no_item = new QWidget(panels);
        no_item->setObjectName(QStringLiteral("_no_item_"));
        no_item->setEnabled(false);
        panels->addWidget(no_item);
    } else if (QWidget* const panel = expl->widget(1)) {
        // The stack takes the form's hidden state: a form under a splitter not on the screen yet is hidden
        // only when hidden on purpose, and one under a splitter on the screen that was not shown yet is to
        // be shown with the stack, not hidden for good.
        bool const hidden = panel->isHidden() && !expl->isVisible();
        // The stack goes into the splitter empty and the form moves once, straight into it: under the
        // application's style sheet every move of a widget restyles its whole tree, which on a large
        // form costs milliseconds (the pages' own forms are made in their stack, form_place.hpp).
        panels = new QStackedWidget;
        panels->setObjectName(QStringLiteral("_item_panels_"));
        expl->insertWidget(1, panels);
        panels->setHidden(hidden);
        panels->addWidget(panel);
        no_item = new QWidget;
        no_item->setObjectName(QStringLiteral("_no_item_"));
        no_item->setEnabled(false);
        panels->addWidget(no_item);
    }
    expl->setCollapsible(0, false);
    items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A name too long for the list keeps its number: a channel's or a scheme's stands first
    // ("AO05.01 - ...", kept whole by the delegate), a module's last ("... модуль АО06", kept by
    // shortening in the middle).
    items->setTextElideMode(Qt::ElideMiddle);
    items->setItemDelegate(new numbered_item_delegate(items));
    items->resize(250, 0);
    expl->setSizes({250, 700});
}

void items_editor::change_item(std::optional<int> left, std::optional<int> entered)
{
    bool stored_edits = false;
    {
        auto_block_signals block(*this);
        // In the read-only view the edit panel was not refreshed: storing it would overwrite the model
        // with stale values.
        if (left && !is_readonly() && is_valid(*left)) {
            // The item's number field still being typed in keeps what leaving it would.
            Focuser::settle_focused(this);
            leaving = *left;
            bool const edited = is_modified();
            leaving.reset();
            if (!apply_item(*left)) {
                // Moving on would drop what the user typed there: the form stays, to be mended.
                hold_on(*left);
                return;
            }
            stored_edits = edited;
            update_item(*left);
        }
        if (entered) {
            if (is_valid(*entered)) {
                load_item(*entered);
                ++change_loads;
                change_loaded = *entered;
            }
            remembered = *entered;
        }
        show_panel();
    }
    if (stored_edits)
        emit config_changed();
    emit item_changed();
}

void items_editor::hold_on(int left)
{
    if (!items_view) {
        make_current(left);
        return;
    }
    {
        QSignalBlocker const quiet(items_view);
        make_current(left);
    }
    // A click selects the item it lands on after making it current: the selection follows the held
    // item once the click is over.
    QTimer::singleShot(0, items_view, [view = items_view] {
        if (view->selectionModel() && view->currentIndex().isValid())
            view->selectionModel()->select(view->currentIndex(),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

void items_editor::show_panel()
{
    if (!panels)
        return;
    // By the current item's own id: a channel tree reads a section as its leaf id 0 when it changes.
    bool const unit = is_valid(current_id());
    panels->setCurrentIndex(unit ? 0 : 1);
}

void items_editor::update()
{
    if (is_readonly()) {
        expl->hide();
        view_->show();
        show_readonly();
    } else {
        expl->show();
        view_->hide();
        fill_list();
        unsigned const loads = change_loads;
        reselect();
        // An item made current anew was loaded as it became current; one current already is loaded here.
        if (is_valid(remembered) && (change_loads == loads || change_loaded != remembered))
            load_item(remembered);
        // A list refilled quietly may leave no item current without telling.
        show_panel();
    }

    bool const hiding = is_filter_disabled();
    filter_items(hiding);
    bool const shown = !hiding || has_active();
    expl->setVisible(shown);
    placeholder->setVisible(!shown);
}

void items_editor::apply()
{
    if (is_readonly())
        return;
    int const id = current_id();
    if (is_valid(id) && !apply_item(id))
        refused = true;
}

bool items_editor::apply_edits()
{
    // Through apply, which a page may extend.
    refused = false;
    apply();
    return !std::exchange(refused, false);
}

bool items_editor::navigate(validator::record const& record)
{
    int const id = find(record);
    if (!is_valid(id))
        return false;
    // The field is told before the item is made current: leaving the item shown stores its form, and a
    // store may put a new unit in place of the record's one (an input's form stores a new input).
    QWidget* field = widget_for(record);
    make_current(id);
    focus_in_view(field);
    return true;
}

QString items_editor::current_caption() const
{
    return items_view ? items_view->currentIndex().data(Qt::DisplayRole).toString() : QString();
}

std::wstring items_editor::paste_replaces(unit const&)
{
    int const id = current_id();
    if (!is_valid(id) || (!is_active(id) && !is_modified()))
        return std::wstring();
    return replaced_settings(current_caption().toStdWString());
}

bool items_editor::is_active(int id) const
{
    return id != -1;
}

void items_editor::select_id(int id, bool remember)
{
    make_current(id);
    if (remember)
        remembered = id;
}

void items_editor::filter_items(bool hide)
{
    hide_inactive(hide);
}
