#include "orven47/editors/widgets/wrap_label.hpp"

wrap_label::wrap_label(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

QSize wrap_label::sizeHint() const
{
    QMargins const m = contentsMargins();
    int width = fontMetrics().size(Qt::TextShowMnemonic, text()).width() + m.left() + m.right() + 2 * margin();
    // A line that fills the width to the pixel is broken: a pixel or two more holds it whole.
    int const one_line = heightForWidth(QWIDGETSIZE_MAX);
    for (int spare = 0; spare < 8 && heightForWidth(width) > one_line; ++spare)
        ++width;
    return {width, heightForWidth(width)};
}
