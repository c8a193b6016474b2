/*
 * Measures and paints a check box with wrapped text. text_rect() lays the text out for both
 * heightForWidth() and paintEvent(), so the height a layout grants fits the lines that are drawn.
 * The minimum width comes from the widest word, below which wrapping gains nothing.
 */
#include "orven47/editors/widgets/wrap_check_box.hpp"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

// Measuring and drawing share these flags; with differing ones the lines could break in other
// places than the height was reckoned for.
int const TEXT_FLAGS = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

// The widest word: narrower than that the text cannot wrap.
int widest_word(QFontMetrics const& fm, QString const& text)
{
    int widest = 0;
    for (QString const& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

} // namespace

wrap_check_box::wrap_check_box(QWidget* parent)
    : QCheckBox(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int wrap_check_box::text_left() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this)
           + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QRect wrap_check_box::text_rect(int width) const
{
    int const left = text_left();
    // At least one pixel wide: a width of 15 with the text starting at 20 gives 1, not -5. The
    // height is left open so that the lines alone decide it.
    QRect const bounds(left, 0, std::max(width - left, 1), QWIDGETSIZE_MAX);
    return fontMetrics().boundingRect(bounds, TEXT_FLAGS, text());
}

QSize wrap_check_box::sizeHint() const
{
    // On one line, as a check box asks for; a narrower column wraps it (heightForWidth).
    return QCheckBox::sizeHint();
}

QSize wrap_check_box::minimumSizeHint() const
{
    QSize const one_line = QCheckBox::sizeHint();
    // With the text starting at 20 and a widest word of 45 this asks for 67, or for the one-line
    // width if that is less.
    return {std::min(one_line.width(), text_left() + widest_word(fontMetrics(), text()) + 2), one_line.height()};
}

bool wrap_check_box::hasHeightForWidth() const
{
    return true;
}

int wrap_check_box::heightForWidth(int width) const
{
    // The two pixels are the one paintEvent() moves the text down by and one below it, where the
    // focus frame runs.
    return std::max(QCheckBox::sizeHint().height(), text_rect(width).height() + 2);
}

void wrap_check_box::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    // The box beside the first line.
    QStyleOptionButton box = option;
    QRect const indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    int const first_line = fontMetrics().height();
    // Centred on the first line and a pixel lower, as the text is: a line of 17 and a box of 13
    // give a top of 3. A box taller than the line is held at 0.
    box.rect = QRect(indicator.left(), std::max(0, (first_line - indicator.height()) / 2 + 1), indicator.width(),
                     indicator.height());
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    QRect const text = text_rect(width()).translated(0, 1);
    // Qualified because the local rectangle `text` hides the member function.
    painter.drawItemText(text, TEXT_FLAGS, option.palette, isEnabled(), QCheckBox::text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text.adjusted(-1, -1, 1, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool wrap_check_box::hitButton(QPoint const& pos) const
{
    return rect().contains(pos);
}
