/*
 * Passes on each change of the combo's current index, by user or code, as valueChanged.
 */
#include "orven47/editors/schemes/channel_editor.hpp"

channel_editor::channel_editor(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &channel_editor::on_changed);
}

void channel_editor::on_changed(int)
{
    emit valueChanged();
}
