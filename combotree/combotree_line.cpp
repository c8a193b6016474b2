/*
 * Accepts double clicks and context-menu requests without passing them to QLineEdit, so its word
 * selection and its menu never start.
 */
#include "combotree/combotree_line.hpp"

#include <QContextMenuEvent>
#include <QMouseEvent>

combotree_line::combotree_line(QWidget* parent)
    : QLineEdit(parent)
{
    // Drags then pass to the parent combo box, which checks the text.
    setAcceptDrops(false);
}

combotree_line::~combotree_line() = default;

void combotree_line::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit dbl_clicked();
}

void combotree_line::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}
