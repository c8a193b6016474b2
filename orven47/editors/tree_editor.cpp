/*
 * Keeps a two-level tree of groups and units in step with the base's current item. init stores the
 * tree, hands it to init_items and connects its current-item signal; from then on each change is
 * turned into a pair of ids for change_item. Ids live in the items' data, so finding, hiding and
 * selecting go through tree_item_id, and init must run before anything that touches list_.
 */
#include "orven47/editors/tree_editor.hpp"

#include "uishared/conversions.hpp"

#include <QFont>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

constexpr int ID_ROLE = Qt::UserRole;

} // namespace

QTreeWidgetItem* make_tree_item(int level, std::wstring const& caption, unsigned id, bool bold)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, editor_to_qstr(caption));
    item->setData(level, ID_ROLE, id);
    // Lets changed_item_id read column 1 at either depth without asking whether the item has a
    // parent.
    if (level == 0)
        item->setData(1, ID_ROLE, id);
    QFont font = item->font(0);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    item->setFont(0, font);
    return item;
}

int tree_item_id(QTreeWidgetItem const* item, int column)
{
    // Stored unsigned: "no item" comes back as -1.
    return static_cast<int>(item->data(column, ID_ROLE).toLongLong());
}

tree_editor::tree_editor(QWidget* parent)
    : items_editor(parent)
{
}

tree_editor::~tree_editor() = default;

void tree_editor::init(QLabel* view, QSplitter* splitter, QTreeWidget* tree)
{
    Q_ASSERT_X(view, "tree_editor::init", "view_");
    Q_ASSERT_X(splitter, "tree_editor::init", "expl");
    Q_ASSERT_X(tree, "tree_editor::init", "list");
    list_ = tree;
    init_items(view, splitter, list_, QStringLiteral("_tree_editor_"));
    list_->setColumnCount(1);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    connect(list_, &QTreeWidget::currentItemChanged, this, &tree_editor::on_current_item_changed);

    QFont font = list_->font();
    font.setPointSize(8);
    list_->setFont(font);
}

void tree_editor::on_current_item_changed(QTreeWidgetItem* curr, QTreeWidgetItem* prev)
{
    // No item becomes nullopt, which keeps it apart from an item whose own id reads as -1.
    auto id_of = [this](QTreeWidgetItem const* item) {
        return item ? std::optional<int>(changed_item_id(item)) : std::nullopt;
    };
    change_item(id_of(prev), id_of(curr));
}

void tree_editor::reselect()
{
    int const id = remembered_id();
    if (id != -1 && is_valid(id))
        select_id(id, false);
    else if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
}

void tree_editor::fill_list()
{
    // clear() could otherwise report a change of current item and run change_item. The block ends
    // with this function, so a page adding items afterwards needs its own.
    QSignalBlocker block(list_);
    list_->clear();
}

int tree_editor::current_id() const
{
    // By the time currentItemChanged arrives the tree's current item is already the new one, so
    // the id in leaving takes precedence.
    if (leaving)
        return *leaving;
    QTreeWidgetItem const* item = list_->currentItem();
    if (!item)
        return -1;
    return tree_item_id(item, item->parent() ? 1 : 0);
}

void tree_editor::make_current(int id)
{
    if (QTreeWidgetItem* item = lookup(id))
        list_->setCurrentItem(item);
}

QTreeWidgetItem* tree_editor::item_by_id(int id) const
{
    // Each group is tested before its children and the first match wins: with several section
    // items holding 5000, looking up 5000 gives the topmost.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = list_->topLevelItem(i);
        if (tree_item_id(top, 0) == id)
            return top;
        for (int j = 0; j < top->childCount(); ++j)
            if (tree_item_id(top->child(j), 1) == id)
                return top->child(j);
    }
    return nullptr;
}

void tree_editor::hide_inactive(bool hide)
{
    Q_ASSERT_X(list_, "tree_editor::hide_inactive", "list_");
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = list_->topLevelItem(i);
        Q_ASSERT_X(top, "tree_editor::hide_inactive", "top");
        bool any_shown = false;
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* it = top->child(j);
            Q_ASSERT_X(it, "tree_editor::hide_inactive", "it");
            bool const hidden = hide && !is_active(tree_item_id(it, 1));
            it->setHidden(hidden);
            any_shown = any_shown || !hidden;
        }
        // A group stays only for a shown child, so with hide set an empty group disappears too;
        // with hide false everything comes back.
        top->setHidden(hide && !any_shown);
    }
}

bool tree_editor::has_active() const
{
    Q_ASSERT_X(list_, "tree_editor::has_active", "list_");
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem const* top = list_->topLevelItem(i);
        Q_ASSERT_X(top, "tree_editor::has_active", "top");
        // Only children are asked: a group's own id does not count.
        for (int j = 0; j < top->childCount(); ++j)
            if (is_active(tree_item_id(top->child(j), 1)))
                return true;
    }
    return false;
}

int tree_editor::changed_item_id(QTreeWidgetItem const* item) const
{
    // Top-level items carry their id in column 1 as well.
    return tree_item_id(item, 1);
}

QTreeWidgetItem* tree_editor::lookup(int id) const
{
    return item_by_id(id);
}
