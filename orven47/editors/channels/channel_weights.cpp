/*
 * Sets the weight of a tree item's column 0, keeping its other font attributes.
 */
#include "orven47/editors/channels/channel_weights.hpp"

#include <QFont>
#include <QTreeWidgetItem>

void set_tree_item_bold(QTreeWidgetItem* item, bool bold)
{
    if (!item)
        return;
    QFont font = item->font(0);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    item->setFont(0, font);
}
