#pragma once

#include "uishared/uishared_export.hpp"

#include <QProxyStyle>

// The platform's style, with every text either whole or visibly shortened.
//
// - A group box's title is given the room its text takes: the base style sizes it by the ink of its
//   letters, which ends short of where the last letter's advance does (in some fonts by a few pixels,
//   and the last letter of "Параметры дискретного входа" is then cut off).
// - A line of text wider than its place ends in "…" instead of being cut mid-letter: a drop-down box's
//   current entry, a button's caption.
// - An item of a list, tree or table is shortened to the part of its cell the view shows: a column
//   wider than the view (a tree's column keeps its width while its hidden header is not resized) would
//   otherwise cut its text at the view's edge.
// - Where a text is shortened, its tool tip shows it whole, unless the widget or the item has a tool
//   tip of its own.
class UISHARED_EXPORT whole_texts_style : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    QRect subControlRect(ComplexControl control, QStyleOptionComplex const* option, SubControl sub,
                         QWidget const* widget) const override;
    QRect subElementRect(SubElement element, QStyleOption const* option, QWidget const* widget) const override;
    void drawItemText(QPainter* painter, QRect const& rect, int flags, QPalette const& pal, bool enabled,
                      QString const& text, QPalette::ColorRole textRole) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts whole_texts_style under the application's widgets, once; the style sheet set afterwards keeps it
// as its base.
UISHARED_EXPORT void keep_texts_whole();
