#include "orven47/editors/widgets/picker_box_sizing.hpp"

#include "orven47/editors/widgets/sized_combo.hpp"
#include "orven47/editors/widgets/text_width.hpp"

#include <QComboBox>
#include <QFontMetrics>
#include <QString>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace {

// Set on a box that takes its width from its entries here.
constexpr char const* FITTED = "_fitted_to_entries_";

// Qt's policy without the icon's place is on its way out.
constexpr auto SIZED_BY_LENGTH = QComboBox::AdjustToMinimumContentsLengthWithIcon;

// A sized_combo given a length is sized by length as a box under that policy is.
QComboBox::SizeAdjustPolicy sizing_of(QComboBox const* combo)
{
    auto const* sized = dynamic_cast<sized_combo const*>(combo);
    return sized && sized->length() > 0 ? SIZED_BY_LENGTH : combo->sizeAdjustPolicy();
}

void fit_to_length(QComboBox* combo, int length)
{
    if (sizing_of(combo) != SIZED_BY_LENGTH) {
        combo->setProperty(FITTED, true);
        // A sized_combo takes the length it had under its policy before, as a plain box keeps it.
        if (dynamic_cast<sized_combo*>(combo)) {
            size_by_length(combo, std::max({length, combo->minimumContentsLength(), 1}));
            return;
        }
        combo->setSizeAdjustPolicy(SIZED_BY_LENGTH);
    }
    if (length > combo->minimumContentsLength())
        size_by_length(combo, length);
}

} // namespace

bool sized_by_entries(QComboBox const* combo)
{
    if (combo->isWindow())
        return false;
    QComboBox::SizeAdjustPolicy const sizing = sizing_of(combo);
    return sizing == QComboBox::AdjustToContentsOnFirstShow
        || (sizing == SIZED_BY_LENGTH && combo->property(FITTED).toBool());
}

void fit_to_width(QComboBox* combo, double width)
{
    int const x = std::max(1, combo->fontMetrics().horizontalAdvance(QLatin1Char('X')));
    double const beside_icon = width - combo->iconSize().width();
    fit_to_length(combo, std::max(1, static_cast<int>(std::ceil(beside_icon / x))));
}

void fit_to_entry(QComboBox* combo, QString const& text)
{
    if (!sized_by_entries(combo))
        return;
    fit_to_width(combo, text_width(combo->font(), text));
}

int designation_width(QComboBox const* combo)
{
    QString const text = combo->currentText();
    int const dash = text.indexOf(QStringLiteral(" - "));
    QFontMetrics const metrics = combo->fontMetrics();
    int const designation = metrics.size(0, dash < 0 ? text : text.left(dash) + QChar(0x2026)).width();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(designation, metrics.height()), combo).width();
}
