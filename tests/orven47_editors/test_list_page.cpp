/*
 * Rebuilds the list and the read-only text from the units, logging each call before doing its
 * work.
 */
#include "test_list_page.hpp"

#include "uishared/conversions.hpp"

#include <QLabel>
#include <QListWidget>

test_list_page::test_list_page(test_units& units_, page_log& log_)
    : units_page(units_, log_, new QListWidget)
{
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
    // Without the block, clearing and refilling would signal changes of the current item midway.
    QSignalBlocker block(list_);
    list_->clear();
    for (std::size_t i = 0; i < units.size(); ++i)
        add_list_item(list_, units[i].caption, static_cast<int>(i), units[i].enabled);
}

void test_list_page::update_item(int id)
{
    log.push_back("update_item " + std::to_string(id));
    // An id outside the units throws, -1 included, as it converts to a huge index.
    test_unit const& u = units.at(static_cast<std::size_t>(id));
    // Adds the value, which fill_list leaves out, so a refreshed row can be told apart.
    if (QListWidgetItem* item = item_by_id(id))
        item->setText(editor_to_qstr(u.caption) + QLatin1Char(' ') + QString::number(u.value));
}
