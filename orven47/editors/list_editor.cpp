/*
 * Ties the rows of a QListWidget to unit ids kept in item data, and turns the widget's change of
 * current row into the store-and-load step of items_editor. Lookups by id walk the rows afresh, so
 * they hold after the list is refilled. init has to run first: it sets list_, which is null until
 * then, and connects the signal that drives change_item.
 */
#include "orven47/editors/list_editor.hpp"

#include "uishared/conversions.hpp"

#include <QFont>
#include <QListWidget>
#include <QSplitter>

namespace {

constexpr int ID_ROLE = Qt::UserRole;
constexpr int ACTIVE_ROLE = Qt::UserRole + 1;
constexpr int SPARE_ROLE = Qt::UserRole + 2;

int id_of(QListWidgetItem const* item)
{
    return item->data(ID_ROLE).toInt();
}

// Null comes with currentItemChanged when no row was current before or none is now; nullopt makes
// change_item skip the store or the load on that side.
std::optional<int> id_of_any(QListWidgetItem const* item)
{
    return item ? std::optional<int>(id_of(item)) : std::nullopt;
}

} // namespace

void add_list_item(QListWidget* list, std::wstring const& text, int id, bool active)
{
    auto* item = new QListWidgetItem(editor_to_qstr(text));
    item->setData(ID_ROLE, id);
    item->setData(ACTIVE_ROLE, active);
    item->setData(SPARE_ROLE, false);
    QFont font = item->font();
    font.setWeight(active ? QFont::Bold : QFont::Normal);
    item->setFont(font);
    list->addItem(item);
}

list_editor::list_editor(QWidget* parent)
    : items_editor(parent)
{
}

list_editor::~list_editor() = default;

void list_editor::init(QLabel* view, QSplitter* splitter, QListWidget* list)
{
    list_ = list;
    init_items(view, splitter, list_, QStringLiteral("_list_editor_"));
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list_->setUniformItemSizes(true);

    connect(list_, &QListWidget::currentItemChanged, this, &list_editor::on_current_item_changed);
}

void list_editor::on_current_item_changed(QListWidgetItem* curr, QListWidgetItem* prev)
{
    change_item(id_of_any(prev), id_of_any(curr));
}

void list_editor::reselect()
{
    int const id = remembered_id();
    // With ids 0 to 4 valid and 7 remembered, item 0 is taken instead.
    if (is_valid(id))
        select_id(id, false);
    else
        select_id(0, true);
}

bool list_editor::can_copy()
{
    return is_valid(current_id());
}

int list_editor::current_id() const
{
    if (leaving)
        return *leaving;
    QListWidgetItem const* item = list_->currentItem();
    return item ? id_of(item) : -1;
}

void list_editor::make_current(int id)
{
    // An id that no row carries leaves the current row as it was, and no change is signalled.
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (id_of(item) == id)
            list_->setCurrentItem(item);
    }
}

QListWidgetItem* list_editor::item_by_id(int id) const
{
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (id_of(item) == id)
            return item;
    }
    return nullptr;
}

void list_editor::update()
{
    items_editor::update();
    // The base's update ends by setting the splitter's visibility from the filter, in the
    // read-only view too, so it is hidden again after that call.
    if (is_readonly())
        expl->hide();
}

void list_editor::hide_inactive(bool hide)
{
    Q_ASSERT_X(list_, "list_editor::hide_inactive", "list_");
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        item->setHidden(hide && !is_active(id_of(item)));
    }
}

bool list_editor::has_active() const
{
    Q_ASSERT_X(list_, "list_editor::has_active", "list_");
    for (int row = 0; row < list_->count(); ++row)
        if (is_active(id_of(list_->item(row))))
            return true;
    return false;
}
