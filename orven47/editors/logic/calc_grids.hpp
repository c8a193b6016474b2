#pragma once

#include <QString>

class QTableWidget;
class QTimeEdit;
class QWidget;

// The two grids of the calculated-channel form: the hand-input list (name, value) and the time program
// (duration, value).

// n rows; a row missing an item in column 0 or 1 gets new empty items in both; the rows numbered.
void resize_text_grid(QTableWidget* grid, int n);
// n rows; a row missing an item in column 0 or 1 gets a new duration editor ("hh:mm:ss") in column 0
// and a new empty item in column 1; the rows numbered.
void resize_task_grid(QTableWidget* grid, int n);
// A duration editor of the time program's column 0 ("hh:mm:ss"), taking a time typed in full.
QTimeEdit* new_duration_edit(QWidget* parent);
// The row headers "1" to the row count.
void number_grid_rows(QTableWidget* grid);

// The number at the start of a value cell's text, with '.' or ',' as its decimal point: leading white space skipped, whatever follows the number ignored. Throws the
// core library's exception "invalid stof argument" when the text starts with no number and "stof
// argument out of range" for a number a float cannot hold.
float read_cell_value(QString const& text);
