#pragma once

#include "uishared/delegate.hpp"

#include <QHash>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QStyleOptionComboBox;
class QTableWidgetItem;

// A table column of combo-box cells that are not combo boxes until edited: each cell keeps its entry's
// value in role 256 (Qt::UserRole) and the entry's text as its text, and is drawn as a combo box of the
// same style would draw it. The one cell being edited gets a real combo over the entries' model (which
// many columns may share), named as the program's style sheet expects of table combos; every pick in it
// reaches the cell at once.
//
// The view should open editors on CurrentChanged (set_triggers does), so that the current cell always
// holds a combo the keyboard drives, as if every cell were one.
class combo_cell_delegate : public delegate
{
    Q_OBJECT

public:
    // What every editor and the drawing prototype get before use (a minimum contents length, ...).
    using shaper = std::function<void(QComboBox*)>;

    // view is the parent; entries is not owned and may be set later.
    combo_cell_delegate(QAbstractItemView* view, QAbstractItemModel* entries = nullptr, shaper shape = {});
    ~combo_cell_delegate() override;

    // The list the editors offer. Editors open on an older list keep it until they close.
    void set_entries(QAbstractItemModel* entries);
    // Where cells of one column offer different lists: the list of the cell, in place of entries.
    using chooser = std::function<QAbstractItemModel*(QModelIndex const&)>;
    void set_chooser(chooser choose) { choose_ = std::move(choose); }
    QAbstractItemModel* entries() const { return entries_; }

    // The edit triggers that make the cells behave like combo boxes.
    static void set_triggers(QAbstractItemView* view);

    // Makes item show the entry of row (its value and text); false when there is no such row.
    bool show_entry(QTableWidgetItem* item, int row) const;
    // The row of the first entry with the value, -1 without one.
    int find(int value) const;

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
    void updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const override;

private:
    QComboBox* prototype() const;
    void forget_rows();
    // The box of a cell of that size and state without its text, drawn once: under the program's style
    // sheet a box's frame and arrow cost as much as the rest of a table's paint, and every cell of a
    // column has the same.
    QPixmap const& frame_of(QStyleOptionComboBox const& box, qreal ratio) const;

    struct frame_key
    {
        QSize size;
        int state;
        qreal ratio;
        qint64 palette;
        Qt::LayoutDirection direction;
        bool operator==(frame_key const& o) const
        {
            return size == o.size && state == o.state && ratio == o.ratio && palette == o.palette
                   && direction == o.direction;
        }
    };
    struct frame
    {
        frame_key key;
        QPixmap picture;
    };
    static constexpr std::size_t MAX_FRAMES = 8;

    QPointer<QAbstractItemModel> entries_;
    shaper shape_;
    chooser choose_;
    QAbstractItemView* view_;
    // Never shown: the cells are drawn as it would be drawn, style sheet included. The view's
    // viewport owns it.
    mutable QPointer<QComboBox> look;
    // The row of each value, built on the first find after the entries changed: the pages look up
    // hundreds of cells in lists of hundreds of entries.
    mutable QHash<int, int> rows;
    mutable std::vector<frame> frames;
    QList<QMetaObject::Connection> watches;
};
