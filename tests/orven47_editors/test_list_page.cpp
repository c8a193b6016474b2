#include "test_list_page.hpp"

#include "common/exception.hpp"
#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

test_list_page::test_list_page(test_units& units_, page_log& log_)
    : list_editor(nullptr)
    , units(units_)
    , log(log_)
{
    // The form a page would get from its .ui file.
    auto* layout = new QVBoxLayout(this);
    auto* view = new QLabel(this);
    view->setObjectName(QStringLiteral("view"));
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("expl"));
    auto* list = new QListWidget(splitter);
    edit = new QLineEdit(splitter);
    edit->setObjectName(QStringLiteral("value_edit"));
    layout->addWidget(view);
    layout->addWidget(splitter);
    init(view, splitter, list);
}

test_list_page::~test_list_page() = default;

void test_list_page::show_readonly()
{
    log.push_back("show_readonly");
    QStringList lines;
    for (test_unit const& u : units)
        lines << editor_to_qstr(u.caption) + QLatin1Char('=') + QString::number(u.value);
    view_->setText(lines.join(QLatin1Char('\n')));
}

void test_list_page::fill_list()
{
    log.push_back("fill_list");
    QSignalBlocker block(list_);
    list_->clear();
    for (std::size_t i = 0; i < units.size(); ++i)
        add_list_item(list_, units[i].caption, static_cast<int>(i), units[i].enabled);
}

bool test_list_page::is_active(int id) const
{
    return is_valid(id) && units[static_cast<std::size_t>(id)].enabled;
}

bool test_list_page::is_valid(int id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < units.size();
}

bool test_list_page::apply_item(int id)
{
    log.push_back("apply_item " + std::to_string(id));
    try {
        if (fail_apply)
            throw exception(L"Значение не записано");
        units.at(static_cast<std::size_t>(id)).value = edit->text().toInt();
        return true;
    } catch (std::exception const& e) {
        show_error(this, e, static_cast<unsigned>(-1), QMessageBox::Critical);
        return false;
    }
}

bool test_list_page::load_item(int id)
{
    log.push_back("load_item " + std::to_string(id));
    edit->setText(QString::number(units.at(static_cast<std::size_t>(id)).value));
    return true;
}

void test_list_page::update_item(int id)
{
    log.push_back("update_item " + std::to_string(id));
    test_unit const& u = units.at(static_cast<std::size_t>(id));
    if (QListWidgetItem* item = item_by_id(id))
        item->setText(editor_to_qstr(u.caption) + QLatin1Char(' ') + QString::number(u.value));
}

int test_list_page::find(validator::record const& record)
{
    return index_of(units, record.source());
}

QWidget* test_list_page::widget_for(validator::record const& record)
{
    return record.cause() == 1 ? edit : nullptr;
}
