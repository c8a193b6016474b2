/*
 * Widens the place of a group box's title when the base style makes it narrower than its text, and
 * installs that style for the application.
 */
#include "uishared/whole_titles_style.hpp"

#include <QApplication>
#include <QStyleOptionGroupBox>

QRect whole_titles_style::subControlRect(ComplexControl control, QStyleOptionComplex const* option, SubControl sub,
                                         QWidget const* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_GroupBox || sub != SC_GroupBoxLabel)
        return rect;
    auto const* box = qstyleoption_cast<QStyleOptionGroupBox const*>(option);
    if (!box || box->text.isEmpty())
        return rect;
    // Measured with the mnemonic's "&" left out, as the title is drawn.
    int const need = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width() + 2;
    if (rect.width() >= need)
        return rect;
    // The title keeps its side: its start, its centre or its end.
    int left = rect.left();
    // For a place at 10 of width 80 and a need of 90, a centred title starts at 5 and a
    // right-aligned one at 0.
    if (box->textAlignment & Qt::AlignHCenter)
        left -= (need - rect.width()) / 2;
    else if (box->textAlignment & Qt::AlignRight)
        left = rect.right() + 1 - need;
    return QRect(left, rect.top(), need, rect.height());
}

void keep_group_titles_whole()
{
    char const* const kept = "_whole_titles_style_";
    // The mark on the application keeps a second call from replacing the style again.
    if (qApp->property(kept).toBool())
        return;
    qApp->setProperty(kept, true);
    QApplication::setStyle(new whole_titles_style);
}
