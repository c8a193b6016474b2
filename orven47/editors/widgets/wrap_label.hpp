#pragma once

#include <QLabel>

// A word-wrapped label that asks for its text on one line, as a label without wrapping does: a column
// with room for that gives it one line, a narrower one wraps it (QLabel's own height for a width). A
// plain word-wrapped QLabel asks for a fraction of its text's width, and so wraps it where room is left.
class wrap_label : public QLabel
{
public:
    explicit wrap_label(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
