/*
 * Builds a message box on the stack and hands it to exec_message_box, ignoring any result.
 */
#include "kavro5/critical_box.hpp"

#include "uishared/message_box.hpp"

#include <QMessageBox>

void critical_box(QWidget* parent, QString const& title, QString const& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    exec_message_box(box);
}
