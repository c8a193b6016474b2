#pragma once

#include <QCheckBox>

// A check box whose text wraps onto further lines where its column is narrower than the text, as a
// word-wrapped label does; the box stays beside the first line and the whole widget takes the click.
class wrap_check_box : public QCheckBox
{
public:
    explicit wrap_check_box(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(QPoint const& pos) const override;

private:
    // Where the text begins: after the box and the gap the style puts between box and text.
    int text_left() const;
    QRect text_rect(int width) const;
};
