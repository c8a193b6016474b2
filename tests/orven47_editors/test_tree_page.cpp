#include "test_tree_page.hpp"

#include "uishared/conversions.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

test_tree_page::test_tree_page(test_units& units_, std::vector<std::vector<int>> groups_, page_log& log_)
    : tree_editor(nullptr)
    , groups(std::move(groups_))
    , units(units_)
    , log(log_)
{
    auto* layout = new QVBoxLayout(this);
    auto* view = new QLabel(this);
    view->setObjectName(QStringLiteral("view"));
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("expl"));
    auto* tree = new QTreeWidget(splitter);
    edit = new QLineEdit(splitter);
    edit->setObjectName(QStringLiteral("value_edit"));
    layout->addWidget(view);
    layout->addWidget(splitter);
    init(view, splitter, tree);
}

test_tree_page::~test_tree_page() = default;

void test_tree_page::show_readonly()
{
    log.push_back("show_readonly");
    view_->setText(QString::number(units.size()) + QStringLiteral(" units"));
}

void test_tree_page::fill_list()
{
    log.push_back("fill_list");
    tree_editor::fill_list();
    QSignalBlocker block(list_);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        QTreeWidgetItem* top = make_tree_item(0, L"Группа " + std::to_wstring(g + 1), 5000, false);
        list_->addTopLevelItem(top);
        for (int i : groups[g]) {
            test_unit const& u = units.at(static_cast<std::size_t>(i));
            top->addChild(make_tree_item(1, u.caption, static_cast<unsigned>(i), u.enabled));
        }
    }
    list_->expandAll();
}

bool test_tree_page::is_active(int id) const
{
    return is_valid(id) && units[static_cast<std::size_t>(id)].enabled;
}

bool test_tree_page::is_valid(int id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < units.size();
}

bool test_tree_page::apply_item(int id)
{
    log.push_back("apply_item " + std::to_string(id));
    units.at(static_cast<std::size_t>(id)).value = edit->text().toInt();
    return true;
}

bool test_tree_page::load_item(int id)
{
    log.push_back("load_item " + std::to_string(id));
    edit->setText(QString::number(units.at(static_cast<std::size_t>(id)).value));
    return true;
}

void test_tree_page::update_item(int id)
{
    log.push_back("update_item " + std::to_string(id));
}

int test_tree_page::find(validator::record const& record)
{
    return index_of(units, record.source());
}

QWidget* test_tree_page::widget_for(validator::record const& record)
{
    return record.cause() == 1 ? edit : nullptr;
}
