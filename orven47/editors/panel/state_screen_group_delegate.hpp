#pragma once

#include "uishared/delegate.hpp"

#include <array>

class QAbstractItemView;
class channel_list_holder;

// The cell editor of the state group pages: a combo of every input, analog output, discrete output
// and external channel, valued as the cells are (channel number plus one, 0 for "Нет"). Starting an
// edit on one page clears the current cell of the other three, so only the page being edited shows
// one. The cell's model must be a state_screen_group_model.
class state_screen_group_delegate : public delegate
{
public:
    using views = std::array<QAbstractItemView*, 4>;

    // The combos show the channel list of channels, the device editor's.
    state_screen_group_delegate(QWidget* parent, channel_list_holder& channels, views const& pages,
                                QAbstractItemView* own);
    ~state_screen_group_delegate() override;

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option,
                          QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    channel_list_holder& channel_holder;
    views pages;
    QAbstractItemView* view;
};
