#include "orven47/editors/items_editor.hpp"

#include "uishared/auto_block_signals.hpp"
#include "uishared/shared_flags.hpp"

#include <QAbstractItemView>
#include <QLabel>
#include <QSplitter>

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

    items->setObjectName(name);
    expl->setCollapsible(0, false);
    items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items->resize(250, 0);
    expl->setSizes({250, 700});
}

void items_editor::change_item(std::optional<int> left, std::optional<int> entered)
{
    {
        auto_block_signals block(*this);
        // In the read-only view the edit panel was not refreshed: storing it would overwrite the model
        // with stale values.
        if (left && !is_readonly()) {
            // A failed apply does not hold the user on the item; the page has shown why.
            if (is_valid(*left)) {
                apply_item(*left);
                update_item(*left);
            }
        }
        if (entered) {
            if (is_valid(*entered))
                load_item(*entered);
            remembered = *entered;
        }
    }
    emit item_changed();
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
        reselect();
        if (is_valid(remembered))
            load_item(remembered);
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
    if (is_valid(id))
        apply_item(id);
}

bool items_editor::navigate(validator::record const& record)
{
    int const id = find(record);
    if (!is_valid(id))
        return false;
    make_current(id);
    if (QWidget* w = widget_for(record))
        w->setFocus();
    return true;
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
