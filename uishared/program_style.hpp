#pragma once

#include "uishared/uishared_export.hpp"

#include <QProxyStyle>

// The platform's style as the program's pages use it: every text either whole or visibly shortened, and
// a group box's frame drawn as the base style draws it, in less time.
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
// - Fusion draws a group box's frame by stretching a picture whose inside is one faint translucent
//   colour over the whole box, pixel by pixel; a page of large framed groups spent some 8 % of its first
//   visit there. Here the picture is drawn along the edges only and the inside is filled with its colour,
//   which gives the same pixels. Any other base style, or a painter that scales or blends otherwise,
//   draws the frame as the base style does.
class UISHARED_EXPORT program_style : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    QRect subControlRect(ComplexControl control, QStyleOptionComplex const* option, SubControl sub,
                         QWidget const* widget) const override;
    QRect subElementRect(SubElement element, QStyleOption const* option, QWidget const* widget) const override;
    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                       QWidget const* widget) const override;
    void drawItemText(QPainter* painter, QRect const& rect, int flags, QPalette const& pal, bool enabled,
                      QString const& text, QPalette::ColorRole textRole) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts program_style under the application's widgets, once; the style sheet set afterwards keeps it
// as its base.
UISHARED_EXPORT void use_program_style();
