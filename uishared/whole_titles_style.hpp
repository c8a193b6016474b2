#pragma once

#include "uishared/uishared_export.hpp"

#include <QProxyStyle>

// The platform's style, with a group box's title given the room its text takes.
//
// The base style sizes a title by the ink of its letters, which ends short of where the last letter's
// advance does: in some fonts by a few pixels, and the last letter of "Параметры дискретного входа" is
// then cut off. The title's place is widened to the text's width; everything else is the base style's.
class UISHARED_EXPORT whole_titles_style : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, QStyleOptionComplex const* option, SubControl sub,
                         QWidget const* widget) const override;
};

// Puts whole_titles_style under the application's widgets, once; the style sheet set afterwards keeps it
// as its base.
UISHARED_EXPORT void keep_group_titles_whole();
