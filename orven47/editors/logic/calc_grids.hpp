#pragma once

#include <QString>

class QTableWidget;
class QTimeEdit;
class QWidget;

// The two grids of the calculated-channel form: the hand-input list (name, value) and the time program
// (duration, value).

// n rows shown; a row shown missing an item in column 0 or 1 gets new empty items in both; rows past n
// stay, hidden, with what they hold, to be shown as they were when the count grows again; the rows
// numbered.
void resize_text_grid(QTableWidget* grid, int n);
// The same, a row shown missing an item getting a new duration editor ("hh:mm:ss") in column 0 and a
// new empty item in column 1.
void resize_task_grid(QTableWidget* grid, int n);
// The rows hidden past the count go: once the count is stored they are no points any more.
void drop_hidden_rows(QTableWidget* grid);
// A duration editor of the time program's column 0 ("hh:mm:ss"), taking a time typed in full.
QTimeEdit* new_duration_edit(QWidget* parent);
// The row headers "1" to the row count.
void number_grid_rows(QTableWidget* grid);
