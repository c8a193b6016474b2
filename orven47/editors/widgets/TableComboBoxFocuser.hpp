#pragma once

#include <QComboBox>

class QTableWidget;

// A combo box living in a table cell that makes its own cell current when it gets the keyboard focus,
// so that the table's current row follows the focus from cell to cell.
class TableComboBoxFocuser : public QComboBox
{
    Q_OBJECT

public:
    // table is also the parent.
    TableComboBoxFocuser(QTableWidget* table, int row, int column);
    ~TableComboBoxFocuser() override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QTableWidget* table;
    int row;
    int column;
};
