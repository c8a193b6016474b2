#pragma once

#include "orven47/model/panel/state_ifaces.hpp"

#include <QAbstractTableModel>

class orven47;

// One page of a state group as a 10 x 10 grid, edited in a copy of the whole group. Cell (row, column)
// is the element the panel shows there (state_group::item_index), so the grid looks like the page on
// the controller's screen. Cells hold a global channel number plus one, 0 for none ("Нет").
//
// Roles: the display text is the channel's name ("Нет" for none), bold while the channel is enabled;
// Qt::UserRole gives the element minus one (the channel number, -1 as unsigned for none); Qt::EditRole
// sets the element.
class state_screen_group_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    state_screen_group_model(QObject* parent, state_ifaces::iface const& group, unsigned page, orven47 const& dev);
    ~state_screen_group_model() override;

    // The element of the group cell (row, column) of a page shows.
    static unsigned element_at(unsigned page, int row, int column);

    orven47 const& device() const { return dev; }
    // The copy, with the edits of this page.
    state_ifaces::iface const& group() const { return copy; }

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;

private:
    // The element index of a cell of this page; MAX_ELEMENTS for an index off the grid.
    unsigned element_of(QModelIndex const& index) const;

    state_ifaces::iface copy;
    unsigned page_;
    orven47 const& dev;
};
