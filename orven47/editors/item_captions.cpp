#include "orven47/editors/item_captions.hpp"

#include "uishared/conversions.hpp"

#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSignalBlocker>

void set_bold(QListWidgetItem* item, bool bold)
{
    QFont font = item->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    item->setFont(font);
}

void show_unit_caption(QListWidgetItem* item, QComboBox* next, int id, std::wstring const& caption, bool active)
{
    if (item) {
        QListWidget* const list = item->listWidget();
        QString const text = editor_to_qstr(caption);
        if (list && list->uniformItemSizes() && list->row(item) > 0 && !list->isWrapping()) {
            // Typed as a name, a caption changes on every key; told as a change of the model, the list
            // lays out all its rows anew and repaints every one it shows. Its rows take their size from
            // the first alone, so a caption of another row moves nothing: that row is repainted alone.
            {
                QSignalBlocker const quiet(list->model());
                item->setText(text);
                set_bold(item, active);
            }
            list->viewport()->update(list->visualItemRect(item));
        } else {
            item->setText(text);
            set_bold(item, active);
        }
    }
    int const index = next->findData(id + 1);
    if (index >= 0) {
        next->setItemText(index, editor_to_qstr(L"   " + caption));
        QFont font = next->font();
        font.setWeight(active ? QFont::Bold : QFont::Normal);
        next->setItemData(index, font, Qt::FontRole);
    }
}
