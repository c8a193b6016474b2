#pragma once

#include <QComboBox>

// A combo box that can take its width from a number of characters without making its list first.
//
// QComboBox sizes a box by a minimum contents length only under one of its size adjust policies, and
// setting that policy (or the length under it) makes the box's popup at once: a frame, a list view with
// its viewport and scroll bars, and two scroll arrows, some ten widgets a box, each styled with its page
// by the application's style sheet, for lists most of which are never opened. This box keeps QComboBox's
// default policy and answers for the width it asks for: `length` of its font's "X" beside an icon's
// place and the gap QComboBox leaves after an icon, in the frame and arrow its style draws around them:
// the width QComboBox gives a box whose widest entry is that text with an icon. Its height, and the
// least a layout may narrow it to, are QComboBox's own. Its list is made when it first opens.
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

private:
    int chars = 0;
};

// The box as wide as `length` of its font's "X" beside an icon's place: a sized_combo without making its
// list, any other box under QComboBox's policy of a length beside an icon
// (QComboBox::AdjustToMinimumContentsLengthWithIcon).
void size_by_length(QComboBox* combo, int length);
