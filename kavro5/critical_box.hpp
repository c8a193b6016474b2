#pragma once

#include <QString>

class QWidget;

// A critical box with one OK button, through the program's message box hook.
void critical_box(QWidget* parent, QString const& title, QString const& text);
