#pragma once

#include <QObject>

class QEvent;

// Tab in a table steps from cell to cell, and Qt's tables go round from the last cell to the first: a
// user who walks a form with Tab never gets past a table. Tab on the last cell (from the cell or from the
// field shown in it) goes on to the widget after the table instead, Shift+Tab on the first cell to the
// one before it. A table reached by Tab or Shift+Tab brings its current cell into view.
class table_tab_exit : public QObject
{
public:
    explicit table_tab_exit(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
