#pragma once

#include <QLineEdit>

// The line edit of the tree combo box. A double click opens the tree instead of selecting a word; drops go to
// the combo box itself, and there is no context menu (pasting runs through the combo box's key filter).
class combotree_line : public QLineEdit
{
    Q_OBJECT

public:
    explicit combotree_line(QWidget* parent = nullptr);
    ~combotree_line() override;

signals:
    void dbl_clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
