#include "orven47/editors/widgets/sized_combo.hpp"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

sized_combo::sized_combo(QWidget* parent)
    : QComboBox(parent)
{
}

sized_combo::~sized_combo() = default;

void sized_combo::set_length(int length)
{
    length = std::max(length, 0);
    if (length == chars)
        return;
    chars = length;
    // Told as the box's minimum contents length too, which under its own policy makes nothing.
    setMinimumContentsLength(length);
    updateGeometry();
}

QSize sized_combo::length_hint() const
{
    // As QComboBox computes its hints under AdjustToMinimumContentsLengthWithIcon: the characters and an
    // icon's place (whether an entry has an icon or not), the placeholder's text at least, the font's
    // height or an icon's, then the frame and the arrow the style adds.
    QSize const icon = iconSize();
    QFontMetrics const metrics = fontMetrics();
    int width = chars * metrics.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4;
    if (!placeholderText().isEmpty())
        width = std::max(width, metrics.boundingRect(placeholderText()).width());
    int height = std::max(static_cast<int>(std::ceil(QFontMetricsF(metrics).height())), 14) + 2;
    height = std::max(height, icon.height() + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), this);
}

QSize sized_combo::sizeHint() const
{
    return chars > 0 ? length_hint() : QComboBox::sizeHint();
}

QSize sized_combo::minimumSizeHint() const
{
    if (chars > 0 && !minimum_kept)
        return length_hint();
    minimum_kept = true;
    return QComboBox::minimumSizeHint();
}

void sized_combo::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        minimum_kept = false;
}

void sized_combo::showEvent(QShowEvent* event)
{
    // QComboBox measures every entry again at a box's first showing under its default policy, and lays
    // the page out anew for it; a box sized by its length has nothing to measure.
    if (chars > 0) {
        QWidget::showEvent(event);
        return;
    }
    QComboBox::showEvent(event);
}

void size_by_length(QComboBox* combo, int length)
{
    if (auto* sized = dynamic_cast<sized_combo*>(combo)) {
        sized->set_length(length);
        return;
    }
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(length);
}
