#pragma once

#include <QComboBox>

// A combo box that can take its width from a number of characters without making its list first.
//
// QComboBox sizes a box by a minimum contents length only under one of its size adjust policies, and
// setting that policy (or the length under it) makes the box's popup at once: a frame, a list view with
// its viewport and scroll bars, and two scroll arrows, some ten widgets a box, each styled with its page
// by the application's style sheet, for lists most of which are never opened. This box keeps its policy
// and answers for its own size as Qt's length beside an icon's place
// (QComboBox::AdjustToMinimumContentsLengthWithIcon) sizes a box; its list is made when it first opens.
//
// It declares no class of its own to Qt's meta-object system: to the style sheet, the form builder and
// the accessibility tools it is the QComboBox it stands for.
class sized_combo : public QComboBox
{
public:
    explicit sized_combo(QWidget* parent = nullptr);
    ~sized_combo() override;

    // The box as wide as `length` of its font's "X" beside an icon's place; 0: sized as a QComboBox. The
    // length is its minimum contents length too.
    void set_length(int length);
    int length() const { return chars; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize length_hint() const;

    int chars = 0;
    // QComboBox keeps a box's minimum size hint from its first asking until its style changes: one
    // asked before the box had its length stays the hint of the box without it, as Qt's policy keeps it.
    mutable bool minimum_kept = false;
};

// The box as wide as `length` of its font's "X" beside an icon's place, as its size adjust policy
// QComboBox::AdjustToMinimumContentsLengthWithIcon makes it; a sized_combo without making its list.
void size_by_length(QComboBox* combo, int length);
