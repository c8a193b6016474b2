#include "orven47/editors/item_captions.hpp"

#include "uishared/conversions.hpp"

#include <QComboBox>
#include <QFont>
#include <QListWidgetItem>

void set_bold(QListWidgetItem* item, bool bold)
{
    QFont font = item->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    item->setFont(font);
}

void show_unit_caption(QListWidgetItem* item, QComboBox* next, int id, std::wstring const& caption, bool active)
{
    if (item) {
        item->setText(editor_to_qstr(caption));
        set_bold(item, active);
    }
    int const index = next->findData(id + 1);
    if (index >= 0) {
        next->setItemText(index, editor_to_qstr(L"   " + caption));
        QFont font = next->font();
        font.setWeight(active ? QFont::Bold : QFont::Normal);
        next->setItemData(index, font, Qt::FontRole);
    }
}
