// A column of combo-box cells is drawn as a box of the table's own look draws itself: the box's frame,
// kept from the first cell of a size and state, stands for a fresh drawing in every state and size met,
// whichever was drawn before.

#include "orven47/editors/widgets/combo_cell_delegate.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>

namespace {

// The table combos' look, as the program's style sheet gives it.
char const* const SHEET = "QComboBox#_white_qcbox_ { background-color: white; border: 1px solid #d1d5db;"
                          " padding-left: 7px; padding-right: 20px; }"
                          // A disabled box looks apart, so that a frame kept for one state shows in the other.
                          "QComboBox#_white_qcbox_:disabled { background-color: #e0e0e0; }";

struct cells
{
    cells()
    {
        table.setStyleSheet(QString::fromLatin1(SHEET));
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        table.setShowGrid(false);
        for (int row = 0; row < 3; ++row) {
            auto* entry = new QStandardItem(QStringLiteral("Канал %1").arg(row + 1));
            entry->setData(row + 10, Qt::UserRole);
            entries.appendRow(entry);
        }
        table.setItemDelegateForColumn(0, &delegate);
        for (int row = 0; row < 3; ++row) {
            auto* item = new QTableWidgetItem;
            delegate.show_entry(item, row);
            // The middle row is one the user cannot pick in.
            if (row == 1)
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            table.setItem(row, 0, item);
        }
        table.resize(300, 200);
        table.show();
        // What the cells should look like: a box of the same name in the same table, drawn afresh.
        box = new QComboBox(table.viewport());
        box->setObjectName(QStringLiteral("_white_qcbox_"));
        box->hide();
        box->ensurePolished();
    }

    // The viewport as drawn, and as every cell's box would draw itself there.
    std::pair<QImage, QImage> drawn_and_fresh()
    {
        QImage const drawn = table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage fresh = drawn;
        QPainter painter(&fresh);
        for (int row = 0; row < 3; ++row) {
            QModelIndex const index = table.model()->index(row, 0);
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.rect = table.visualRect(index);
            option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
            if (!(index.flags() & Qt::ItemIsEnabled))
                option.state &= ~QStyle::State_Enabled;
            option.currentText = index.data().toString();
            option.editable = false;
            option.frame = true;
            painter.save();
            box->style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, box);
            box->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, box);
            painter.restore();
        }
        return {drawn, fresh};
    }

    QTableWidget table{3, 1};
    QStandardItemModel entries;
    combo_cell_delegate delegate{&table, &entries};
    QComboBox* box = nullptr;
};

TEST(combo_cell_delegate, draws_every_cell_as_its_box_draws_whatever_size_and_state_came_before)
{
    cells c;
    for (int width : {180, 240, 180}) {
        c.table.setColumnWidth(0, width);
        for (int height : {24, 30}) {
            for (int row = 0; row < 3; ++row)
                c.table.setRowHeight(row, height);
            auto const [drawn, fresh] = c.drawn_and_fresh();
            EXPECT_EQ(drawn, fresh) << "cells " << width << " x " << height;
        }
    }
}

} // namespace
