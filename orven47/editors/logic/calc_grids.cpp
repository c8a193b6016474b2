/*
 * Sizes the two point grids of the calculated-channel form. Both go through resize_grid, whose two
 * uses differ only in column 0, a duration editor or a text item; it adds and hides rows but
 * removes none. Removal is left to drop_hidden_rows, which runs once the count is stored.
 */
#include "orven47/editors/logic/calc_grids.hpp"

#include "uishared/typed_time.hpp"

#include <QTableWidget>
#include <QTimeEdit>

namespace {

void resize_grid(QTableWidget* grid, int n, bool durations)
{
    // Rows past the count stay, hidden, with what they hold: a count typed or stepped down and up again
    // loses no point until the page stores it.
    if (grid->rowCount() < n)
        grid->setRowCount(n);
    for (int row = 0; row < grid->rowCount(); ++row) {
        grid->setRowHidden(row, row >= n);
        // With 3 filled rows and n at 5, rows 3 and 4 get cells while rows 0 to 2 are left alone.
        bool const whole = (durations ? grid->cellWidget(row, 0) != nullptr : grid->item(row, 0) != nullptr)
                           && grid->item(row, 1);
        if (row >= n || whole)
            continue;
        if (durations) {
            grid->setCellWidget(row, 0, new_duration_edit(grid));
        } else {
            grid->setItem(row, 0, new QTableWidgetItem);
        }
        grid->setItem(row, 1, new QTableWidgetItem);
    }
    number_grid_rows(grid);
}

} // namespace

void resize_text_grid(QTableWidget* grid, int n)
{
    resize_grid(grid, n, false);
}

void resize_task_grid(QTableWidget* grid, int n)
{
    resize_grid(grid, n, true);
}

QTimeEdit* new_duration_edit(QWidget* parent)
{
    auto* time = new QTimeEdit(parent);
    time->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    take_typed_times(time);
    return time;
}

void drop_hidden_rows(QTableWidget* grid)
{
    int shown = 0;
    // resize_grid hides only a tail, so the first hidden row gives the count: 8 rows with 5 shown
    // become 5.
    while (shown < grid->rowCount() && !grid->isRowHidden(shown))
        ++shown;
    grid->setRowCount(shown);
}

void number_grid_rows(QTableWidget* grid)
{
    QStringList labels;
    for (int row = 1; row <= grid->rowCount(); ++row)
        labels << QString::number(row);
    grid->setVerticalHeaderLabels(labels);
}
