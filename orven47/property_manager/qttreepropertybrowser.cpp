/*
 * Shows properties as rows of a two-column QTreeWidget and keeps at most one in-place editor, on
 * the current row. Managers call in directly when sub-properties come or go and by signal when a
 * property changes; the handlers alter the rows and then let update_editor decide where the editor
 * belongs. item_property_ and property_items_ are the two directions of one mapping and must
 * change together. While rows are added or removed busy_ is set, which holds update_editor back.
 * To open an editor, update_editor sets editor_item_ first; the view then asks the delegate, which
 * comes back to create_editor for the factory's widget.
 */
#include "orven47/property_manager/qttreepropertybrowser.hpp"

#include "orven47/property_manager/qtvarianteditorfactory.hpp"
#include "orven47/property_manager/qtvariantpropertymanager.hpp"

#include "uishared/history_keys.hpp"

#include <QComboBox>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int NAME_COLUMN = 0;
constexpr int VALUE_COLUMN = 1;

// An item counts as below itself, so remove_row closes the editor both when the edited row goes
// and when a row above it goes. A null item is below nothing.
bool is_below(QTreeWidgetItem const* item, QTreeWidgetItem const* ancestor)
{
    for (QTreeWidgetItem const* i = item; i; i = i->parent())
        if (i == ancestor)
            return true;
    return false;
}

} // namespace

class QtTreePropertyBrowser::tree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    using QTreeWidget::itemFromIndex;
};

// Asks the browser for the current row's editor and hands it back for a later deletion; the editors write
// into their managers themselves, so nothing goes through the model.
class QtTreePropertyBrowser::delegate : public QStyledItemDelegate
{
public:
    delegate(QtTreePropertyBrowser* browser, int row_height, QObject* parent)
        : QStyledItemDelegate(parent)
        , browser_(browser)
        , row_height_(row_height)
    {
    }

    // The index is not needed: update_editor has set editor_item_ before the view asks, and
    // create_editor reads the row from there.
    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const&) const override
    {
        return browser_->create_editor(parent);
    }

    void destroyEditor(QWidget* editor, QModelIndex const&) const override
    {
        // The editor may be inside one of its own signals: it is silenced now and goes later.
        editor->hide();
        // deleteLater leaves the widget alive until the event loop gets to it; without the block,
        // whatever it still emits in that time could write to its manager.
        editor->blockSignals(true);
        editor->deleteLater();
    }

    // A name too long for its column keeps its end, where names that begin alike differ ("… по Х:" and
    // "… по Y:"); its tool tip holds it whole.
    void initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == NAME_COLUMN)
            option->textElideMode = Qt::ElideMiddle;
    }

    // The defaults would load the cell's text into the editor and store the editor's content in
    // the cell. Both are empty because the factory's editors follow the manager and the cell's
    // text comes from show_row.
    void setEditorData(QWidget*, QModelIndex const&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, QModelIndex const&) const override {}

    // Rows as high as an editor, so that one fits in place of the value.
    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A text 17 high with a row_height_ of 24 gives 24; a taller content keeps its own height.
        size.setHeight(std::max(size.height(), row_height_));
        return size;
    }

private:
    QtTreePropertyBrowser* browser_;
    int row_height_;
};

QtTreePropertyBrowser::QtTreePropertyBrowser(QWidget* parent)
    : QWidget(parent)
    , tree_(new tree(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    setFocusProxy(tree_);

    tree_->setColumnCount(2);
    tree_->setHeaderLabels({tr("Property"), tr("Value")});
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view must not open editors by itself on a key or double click; update_editor alone
    // decides which row has one.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->header()->setSectionsMovable(false);
    // setItemDelegate takes no ownership, so the tree is also the delegate's parent. The height
    // comes from a temporary combo box.
    tree_->setItemDelegate(new delegate(this, QComboBox().sizeHint().height(), tree_));
    setResizeMode(resize_mode_);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { update_editor(); });
    // A click into the value column goes on into the editor it opened.
    connect(tree_, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
        // The press has already made its row current, so editor_item_ is this row if it may have
        // an editor. A press in the name column leaves the focus in the tree.
        if (item == editor_item_ && column == VALUE_COLUMN)
            if (QWidget* editor = tree_->itemWidget(item, VALUE_COLUMN))
                editor->setFocus(Qt::MouseFocusReason);
    });
}

QtTreePropertyBrowser::~QtTreePropertyBrowser()
{
    // The tree and the managers (the scheme editor's is a child of its browser) die after this body, with the
    // widget's children: nothing of theirs may reach this browser any more.
    busy_ = true;
    tree_->disconnect(this);
    for (QtVariantPropertyManager* manager : managers_) {
        // Managers call their browsers through plain pointers, which disconnect does not cover, so
        // both steps are needed.
        manager->remove_browser(this);
        disconnect(manager, nullptr, this, nullptr);
    }
    // So are the factories: the scheme editor's is a child of its browser too.
    for (auto const& factory : factories_)
        if (factory)
            disconnect(factory, nullptr, this, nullptr);
}

void QtTreePropertyBrowser::setFactoryForManager(QtVariantPropertyManager* manager, QtVariantEditorFactory* factory)
{
    if (!manager || !factory)
        return;
    auto const it = factories_.constFind(manager);
    // Returning here keeps the open editor of a pair that is bound again.
    if (it != factories_.constEnd() && it.value() == factory)
        return;
    factories_.insert(manager, factory);
    // One factory may serve several managers; the unique connection keeps factory_destroyed from
    // being called once for each of them.
    connect(factory, &QObject::destroyed, this, &QtTreePropertyBrowser::factory_destroyed, Qt::UniqueConnection);
    watch(manager);
    // An open editor of this manager came from the former factory. It is closed here because
    // update_editor leaves the editor alone while its row stays the wanted one.
    if (QtProperty const* property = item_property_.value(editor_item_))
        if (property->propertyManager() == manager)
            close_editor();
    update_editor();
}

// The manager stays watched, so its rows go on following their properties and only lose their
// editor.
void QtTreePropertyBrowser::unsetFactoryForManager(QtVariantPropertyManager* manager)
{
    if (!factories_.remove(manager))
        return;
    if (QtProperty const* property = item_property_.value(editor_item_))
        if (property->propertyManager() == manager)
            close_editor();
    update_editor();
}

QTreeWidgetItem* QtTreePropertyBrowser::addProperty(QtProperty* property)
{
    if (!property || top_.contains(property))
        return nullptr;
    QTreeWidgetItem* item;
    {
        // The current row may change while rows are still being built. The guard's scope ends
        // before update_editor is called, which would otherwise return at once.
        QScopedValueRollback<bool> const guard(busy_, true);
        top_.append(property);
        item = add_row(property, nullptr, tree_->topLevelItemCount());
    }
    update_editor();
    return item;
}

void QtTreePropertyBrowser::clear()
{
    {
        QScopedValueRollback<bool> const guard(busy_, true);
        // The editor goes while its item still exists; tree_->clear() deletes the items, and the
        // maps would then hold dangling keys until they are emptied.
        close_editor();
        tree_->clear();
        item_property_.clear();
        property_items_.clear();
        top_.clear();
    }
    update_editor();
}

void QtTreePropertyBrowser::setExpanded(QTreeWidgetItem* item, bool expanded)
{
    // The item is looked up before it is used, so null, a row of another tree or a row already
    // removed is ignored without being dereferenced.
    if (item_property_.contains(item))
        item->setExpanded(expanded);
}

bool QtTreePropertyBrowser::isExpanded(QTreeWidgetItem* item) const
{
    return item_property_.contains(item) && item->isExpanded();
}

void QtTreePropertyBrowser::setResizeMode(ResizeMode mode)
{
    // Indexed by ResizeMode, so the order must be that of the enumerators: Stretch is 1 and picks
    // the second entry.
    static QHeaderView::ResizeMode const modes[] = {QHeaderView::Interactive, QHeaderView::Stretch,
                                                    QHeaderView::Fixed, QHeaderView::ResizeToContents};
    resize_mode_ = mode;
    tree_->header()->setSectionResizeMode(modes[mode]);
}

int QtTreePropertyBrowser::splitterPosition() const
{
    return tree_->header()->sectionSize(NAME_COLUMN);
}

// The width holds in the Interactive and Fixed modes; under Stretch and ResizeToContents the
// header sizes the columns itself.
void QtTreePropertyBrowser::setSplitterPosition(int position)
{
    tree_->header()->resizeSection(NAME_COLUMN, position);
}

void QtTreePropertyBrowser::property_inserted(QtProperty* property, QtProperty* parent)
{
    {
        QScopedValueRollback<bool> const guard(busy_, true);
        // The parent's list must already hold the property: its place there is also the place of
        // the new row. A parent shown in two places gets a new row under each.
        int const index = parent->subProperties().indexOf(property);
        for (QTreeWidgetItem* item : property_items_.value(parent))
            add_row(property, item, index);
    }
    update_editor();
}

void QtTreePropertyBrowser::property_removed(QtProperty* property, QtProperty* parent)
{
    {
        QScopedValueRollback<bool> const guard(busy_, true);
        for (QTreeWidgetItem* item : property_items_.value(parent)) {
            for (int i = 0; i < item->childCount(); ++i) {
                // A parent has a sub-property at most once, so one match per parent row is enough,
                // and the deleted child is not touched again after the break.
                if (item_property_.value(item->child(i)) == property) {
                    remove_row(item->child(i));
                    break;
                }
            }
        }
    }
    update_editor();
}

void QtTreePropertyBrowser::property_destroyed(QtProperty* property)
{
    {
        QScopedValueRollback<bool> const guard(busy_, true);
        // A pointer left in top_ would make addProperty refuse a later property created at the
        // same address.
        top_.removeAll(property);
        // No row of a property lies below another of its rows: there are no cycles.
        for (QTreeWidgetItem* item : property_items_.value(property))
            remove_row(item);
    }
    update_editor();
}

// The manager calls this last in its destructor, when its properties and their rows are gone.
// Forgetting it lets watch connect a later manager at the same address.
void QtTreePropertyBrowser::manager_destroyed(QtVariantPropertyManager* manager)
{
    managers_.remove(manager);
    factories_.remove(manager);
}

void QtTreePropertyBrowser::factory_destroyed()
{
    // QPointers are cleared before a QObject emits destroyed, so the dead factory's bindings are
    // the null ones, and there may be several.
    for (auto it = factories_.begin(); it != factories_.end();) {
        if (it.value().isNull())
            it = factories_.erase(it);
        else
            ++it;
    }
    if (QtProperty const* property = item_property_.value(editor_item_))
        if (!factories_.contains(property->propertyManager()))
            close_editor();
    update_editor();
}

void QtTreePropertyBrowser::property_changed(QtProperty* property)
{
    // The property may have a row under each of its parents, and each is refreshed. update_editor
    // follows because the change may have enabled or disabled the current row.
    for (QTreeWidgetItem* item : property_items_.value(property)) {
        show_row(item);
        show_enabled(item);
    }
    update_editor();
}

QTreeWidgetItem* QtTreePropertyBrowser::add_row(QtProperty* property, QTreeWidgetItem* parent, int index)
{
    // The item enters the tree before anything else: show_enabled reads its parent row, and
    // setExpanded has no effect on an item without a view. The recursion ends because properties
    // form no cycles.
    auto* item = new QTreeWidgetItem;
    if (parent)
        parent->insertChild(index, item);
    else
        tree_->insertTopLevelItem(index, item);
    item_property_.insert(item, property);
    property_items_[property].append(item);
    watch(property->propertyManager());
    show_row(item);
    show_enabled(item);
    item->setExpanded(true);
    QList<QtProperty*> const children = property->subProperties();
    for (int i = 0; i < children.size(); ++i)
        add_row(children[i], item, i);
    return item;
}

void QtTreePropertyBrowser::remove_row(QTreeWidgetItem* item)
{
    // Closing needs the live item and forget_rows needs its children, so the deletion, which takes
    // the child rows along, comes last.
    if (editor_item_ && is_below(editor_item_, item))
        close_editor();
    forget_rows(item);
    delete item;
}

void QtTreePropertyBrowser::forget_rows(QTreeWidgetItem* item)
{
    // The property is used only as a key here, never dereferenced, since it may be in the middle
    // of its own destruction.
    QtProperty* const property = item_property_.take(item);
    auto const it = property_items_.find(property);
    if (it != property_items_.end()) {
        it->removeAll(item);
        if (it->isEmpty())
            property_items_.erase(it);
    }
    for (int i = 0; i < item->childCount(); ++i)
        forget_rows(item->child(i));
}

void QtTreePropertyBrowser::show_row(QTreeWidgetItem* item)
{
    QtProperty const* property = item_property_.value(item);
    item->setText(NAME_COLUMN, property->propertyName());
    item->setToolTip(NAME_COLUMN, property->propertyName());
    item->setText(VALUE_COLUMN, property->valueText());
    item->setIcon(VALUE_COLUMN, property->valueIcon());
}

void QtTreePropertyBrowser::show_enabled(QTreeWidgetItem* item)
{
    QTreeWidgetItem const* parent = item->parent();
    // The parent row must be right before its children are worked out, hence the walk from the top
    // down. An enabled row below a disabled one is greyed, and comes back by itself once the upper
    // one is enabled.
    item->setDisabled(!item_property_.value(item)->isEnabled() || (parent && parent->isDisabled()));
    for (int i = 0; i < item->childCount(); ++i)
        show_enabled(item->child(i));
}

void QtTreePropertyBrowser::watch(QtVariantPropertyManager* manager)
{
    // The set keeps a manager from being connected twice, which would refresh the rows twice for
    // each change.
    if (managers_.contains(manager))
        return;
    managers_.insert(manager);
    manager->add_browser(this);
    connect(manager, &QtVariantPropertyManager::propertyChanged, this, &QtTreePropertyBrowser::property_changed);
}

void QtTreePropertyBrowser::update_editor()
{
    if (busy_)
        return;
    QTreeWidgetItem* wanted = tree_->currentItem();
    if (wanted) {
        QtProperty const* property = item_property_.value(wanted);
        if (!property || wanted->isDisabled() || !factories_.value(property->propertyManager()))
            wanted = nullptr;
    }
    // Each key typed comes back here through propertyChanged; returning for an unchanged row keeps
    // the editor, its cursor and its focus.
    if (wanted == editor_item_)
        return;
    close_editor();
    if (!wanted)
        return;
    QScopedValueRollback<bool> const guard(busy_, true);
    // Set before opening, since create_editor finds the property through it. It stays set even
    // when the factory makes no editor, so the row is not asked for again at each change.
    editor_item_ = wanted;
    tree_->openPersistentEditor(wanted, VALUE_COLUMN);
}

void QtTreePropertyBrowser::close_editor()
{
    if (QTreeWidgetItem* item = editor_item_) {
        // Cleared first, so a call that comes back in while the editor closes finds none and does
        // not close it twice.
        editor_item_ = nullptr;
        tree_->closePersistentEditor(item, VALUE_COLUMN);
    }
}

QWidget* QtTreePropertyBrowser::create_editor(QWidget* parent)
{
    // Null when no row was chosen for editing; the view then opens nothing.
    QtProperty* const property = item_property_.value(editor_item_);
    if (!property)
        return nullptr;
    QtVariantEditorFactory* const factory = factories_.value(property->propertyManager());
    QWidget* const editor = factory ? factory->createEditor(property, parent) : nullptr;
    // The row's own text and icon must not show through.
    if (editor) {
        editor->setAutoFillBackground(true);
        // A value is undone whole, by the history of whoever shows the browser, not key by key in its editor.
        pass_history_keys(editor);
    }
    return editor;
}
