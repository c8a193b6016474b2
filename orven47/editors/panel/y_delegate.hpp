#pragma once

#include "orven47/editors/widgets/LimitTextDelegate.hpp"

// The Y cells of a table: plain text until edited, then a frameless number field in the cell, as if
// every cell were one. The X column is not editable.
class y_delegate : public LimitTextDelegate
{
public:
    using LimitTextDelegate::LimitTextDelegate;

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;

private:
    static constexpr char const* SHOWN = "_shown_text_";
};
