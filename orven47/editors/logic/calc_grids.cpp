#include "orven47/editors/logic/calc_grids.hpp"

#include "uishared/typed_time.hpp"

#include "common/exception.hpp"

#include <QLocale>
#include <QTableWidget>
#include <QTimeEdit>

#include <cfloat>
#include <cmath>

namespace {

void resize_grid(QTableWidget* grid, int n, bool durations)
{
    grid->setRowCount(n);
    for (int row = 0; row < n; ++row) {
        if (grid->item(row, 0) && grid->item(row, 1))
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

bool is_digit(QString const& text, int i)
{
    return i < text.size() && text[i].isDigit();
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

void number_grid_rows(QTableWidget* grid)
{
    QStringList labels;
    for (int row = 1; row <= grid->rowCount(); ++row)
        labels << QString::number(row);
    grid->setVerticalHeaderLabels(labels);
}

float read_cell_value(QString const& text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    QString number;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number += text[i++];
    bool digits = false;
    for (; is_digit(text, i); ++i, digits = true)
        number += text[i];
    // Either point, as the cell's editor takes them.
    if (i < text.size() && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))) {
        number += QLatin1Char('.');
        for (++i; is_digit(text, i); ++i, digits = true)
            number += text[i];
    }
    if (!digits)
        throw exception(L"invalid stof argument");
    // An exponent counts only with its digits: "2e" reads as 2.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += text[j++];
        if (is_digit(text, j)) {
            for (; is_digit(text, j); ++j)
                exponent += text[j];
            number += exponent;
        }
    }
    bool ok = false;
    double const value = QLocale::c().toDouble(number, &ok);
    if (!ok || std::fabs(value) > FLT_MAX || (value != 0.0 && std::fabs(value) < FLT_MIN))
        throw exception(L"stof argument out of range");
    return static_cast<float>(value);
}
