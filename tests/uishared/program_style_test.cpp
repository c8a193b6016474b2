// The program's style draws a group box's frame in fewer steps than Fusion, its base: the pixels are
// Fusion's own, whatever the box, its size, its font and the painter that draws it.

#include "uishared/program_style.hpp"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>

namespace {

// A background of many colours, so that a frame blended otherwise over it shows.
QImage patterned(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * 3 + y * 5) % 256));
    return image;
}

// The bounds of the pixels in which two pictures of one size differ; empty where they are the same.
QRect differing(QImage const& a, QImage const& b)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The program's style with every frame drawn by its base, as the picture to compare with: its texts are
// the program's, which give a title more room than Fusion does.
class frames_as_fusion : public program_style
{
public:
    using program_style::program_style;

    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                       QWidget const* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

struct styles
{
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    std::unique_ptr<QStyle> as_fusion{new frames_as_fusion(QStyleFactory::create(QStringLiteral("Fusion")))};
    std::unique_ptr<QStyle> program{new program_style(QStyleFactory::create(QStringLiteral("Fusion")))};
};

} // namespace

TEST(program_style, group_boxes_look_as_fusion_draws_them)
{
    styles const s;
    ASSERT_TRUE(s.fusion);
    struct
    {
        QString title;
        bool checkable;
        bool flat;
    } const kinds[] = {
        {QString(), false, false},
        {QStringLiteral("Параметры"), false, false},
        {QStringLiteral("Параметры дискретного входа"), true, false},
        {QString(), true, false},
        {QStringLiteral("Выход"), false, true},
    };
    QSize const sizes[] = {{10, 10}, {13, 45}, {40, 30}, {300, 200}, {641, 377}};
    for (auto const& kind : kinds)
        for (QSize const size : sizes)
            for (double const scale : {1.0, 1.25}) {
                SCOPED_TRACE(kind.title.toStdString() + " " + std::to_string(size.width()) + "x"
                             + std::to_string(size.height()) + " font x" + std::to_string(scale));
                QImage drawn[2];
                for (int i = 0; i < 2; ++i) {
                    QGroupBox box(kind.title);
                    box.setStyle(i == 0 ? s.as_fusion.get() : s.program.get());
                    box.setCheckable(kind.checkable);
                    box.setFlat(kind.flat);
                    QFont font = box.font();
                    font.setPointSizeF(font.pointSizeF() * scale);
                    box.setFont(font);
                    box.resize(size);
                    drawn[i] = patterned(size + QSize(20, 20));
                    QPainter painter(&drawn[i]);
                    box.render(&painter, QPoint(7, 5));
                }
                EXPECT_EQ(differing(drawn[0], drawn[1]), QRect());
            }
}

TEST(program_style, a_frame_drawn_by_any_painter_is_fusions_frame)
{
    styles const s;
    ASSERT_TRUE(s.fusion);
    QGroupBox box(QStringLiteral("Регулятор"));
    box.resize(240, 160);
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = QRect(3, 2, 240, 160);
    struct
    {
        char const* painter;
        void (*set)(QPainter&);
    } const painters[] = {
        {"plain", [](QPainter&) {}},
        {"clipped across the frame", [](QPainter& p) { p.setClipRect(QRect(5, 4, 121, 81)); }},
        {"clipped inside", [](QPainter& p) { p.setClipRect(QRect(40, 60, 30, 30)); }},
        {"clipped to two parts",
         [](QPainter& p) { p.setClipRegion(QRegion(0, 0, 30, 200) + QRegion(200, 150, 60, 30)); }},
        {"moved", [](QPainter& p) { p.translate(11, 7); }},
        {"scaled", [](QPainter& p) { p.scale(1.5, 1.25); }},
        {"translucent", [](QPainter& p) { p.setOpacity(0.5); }},
        {"replacing", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }},
    };
    for (auto const& how : painters) {
        SCOPED_TRACE(how.painter);
        QImage drawn[2];
        for (int i = 0; i < 2; ++i) {
            drawn[i] = patterned(QSize(400, 260));
            QPainter painter(&drawn[i]);
            how.set(painter);
            (i == 0 ? s.fusion : s.program)->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, &box);
        }
        EXPECT_EQ(differing(drawn[0], drawn[1]), QRect());
    }
}
