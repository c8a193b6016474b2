#include "orven47/editors/widgets/sized_combo.hpp"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {

// What QComboBox leaves between an entry's icon and its text.
constexpr int ICON_GAP = 4;

} // namespace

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
    // Told as the box's minimum contents length too: QComboBox's minimum size takes it into account.
    setMinimumContentsLength(length);
    updateGeometry();
}

QSize sized_combo::sizeHint() const
{
    if (chars <= 0)
        return QComboBox::sizeHint();
    // The height is QComboBox's own, so that the box stands level with the plain boxes beside it; with
    // a minimum contents length set, QComboBox finds its minimum without measuring the entries.
    int const height = QComboBox::minimumSizeHint().height();
    QFontMetrics const metrics = fontMetrics();
    // Texts measured as QComboBox measures its entries and placeholder.
    int width = metrics.boundingRect(QString(chars, QLatin1Char('X'))).width() + iconSize().width() + ICON_GAP;
    if (!placeholderText().isEmpty())
        width = std::max(width, metrics.boundingRect(placeholderText()).width());
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QSize const framed = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, metrics.height()), this);
    return QSize(framed.width(), height);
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
