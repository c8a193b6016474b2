#include "orven47/editors/list_editor.hpp"

#include "uishared/auto_block_signals.hpp"
#include "uishared/conversions.hpp"
#include "uishared/shared_flags.hpp"

#include <QFont>
#include <QLabel>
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
    : QWidget(parent)
{
}

list_editor::~list_editor() = default;

void list_editor::init(QLabel* view, QSplitter* splitter, QListWidget* list)
{
    view_ = view;
    expl = splitter;
    list_ = list;

    // Outside every layout: it only stands in for the splitter.
    placeholder = new QLabel(QStringLiteral("  Нет активных  "), this);
    placeholder->hide();

    list_->setObjectName(QStringLiteral("_list_editor_"));
    expl->setCollapsible(0, false);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->resize(250, 0);
    expl->setSizes({250, 700});

    connect(list_, &QListWidget::currentItemChanged, this, &list_editor::on_current_item_changed);
}

void list_editor::on_current_item_changed(QListWidgetItem* curr, QListWidgetItem* prev)
{
    {
        auto_block_signals block(*this);
        // In the read-only view the edit panel was not refreshed: storing it would overwrite the model
        // with stale values.
        if (prev && !is_readonly()) {
            int const id = id_of(prev);
            // A failed apply does not hold the user on the item; the page has shown why.
            if (is_valid(id)) {
                apply_item(id);
                update_item(id);
            }
        }
        if (curr) {
            int const id = id_of(curr);
            if (is_valid(id))
                load_item(id);
            remembered = id;
        }
    }
    emit item_changed();
}

void list_editor::update()
{
    if (is_readonly()) {
        expl->hide();
        view_->show();
        show_readonly();
    } else {
        expl->show();
        view_->hide();
        fill_list();
        if (is_valid(remembered))
            select_id(remembered, false);
        else
            select_id(0, true);
        if (is_valid(remembered))
            load_item(remembered);
    }

    bool const hiding = is_filter_disabled();
    hide_inactive(hiding);
    bool const shown = !hiding || has_active();
    expl->setVisible(shown);
    placeholder->setVisible(!shown);
}

void list_editor::apply()
{
    if (is_readonly())
        return;
    int const id = current_id();
    if (is_valid(id))
        apply_item(id);
}

bool list_editor::can_copy()
{
    return is_valid(current_id());
}

bool list_editor::navigate(validator::record const& record)
{
    int const id = find(record);
    if (!is_valid(id))
        return false;
    select_id(id, false);
    if (QWidget* w = widget_for(record))
        w->setFocus();
    return true;
}

bool list_editor::is_active(int id) const
{
    return id != -1;
}

int list_editor::current_id() const
{
    QListWidgetItem const* item = list_->currentItem();
    return item ? id_of(item) : -1;
}

void list_editor::select_id(int id, bool remember)
{
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (id_of(item) == id)
            list_->setCurrentItem(item);
    }
    if (remember)
        remembered = id;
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
