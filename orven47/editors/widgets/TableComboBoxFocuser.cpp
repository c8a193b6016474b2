/*
 * Lets QComboBox handle the focus first, then makes the cell given at construction the current one
 * of the owning table.
 */
#include "orven47/editors/widgets/TableComboBoxFocuser.hpp"

#include <QTableWidget>

TableComboBoxFocuser::TableComboBoxFocuser(QTableWidget* owner, int r, int c)
    : QComboBox(owner)
    , table(owner)
    , row(r)
    , column(c)
{
}

TableComboBoxFocuser::~TableComboBoxFocuser() = default;

void TableComboBoxFocuser::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (table)
        table->setCurrentCell(row, column);
}
