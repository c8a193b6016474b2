// A word-wrapped label that asks for its text on one line: a column with room reads it on one line, a
// narrower one wraps it over the height it needs there.

#include "orven47/editors/widgets/wrap_label.hpp"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QWidget>

namespace {

QString const TITLE = QStringLiteral("Собственные входные/аналоговые выходные модули");

// The label at the start of a grid's cell, as a page puts a title over its group, in a page as wide as
// given.
struct titled_page
{
    explicit titled_page(int width)
    {
        auto* grid = new QGridLayout(&page);
        label = new wrap_label(&page);
        label->setText(TITLE);
        grid->addWidget(label, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
        grid->setRowStretch(1, 1);
        page.resize(width, 400);
        page.show();
        grid->activate();
    }

    int one_line() const { return label->heightForWidth(QWIDGETSIZE_MAX); }

    QWidget page;
    wrap_label* label = nullptr;
};

TEST(wrap_label, reads_on_one_line_where_there_is_room_and_wraps_whole_where_there_is_not)
{
    int const text_width = QFontMetrics(QWidget().font()).horizontalAdvance(TITLE);

    titled_page wide(text_width * 2);
    EXPECT_TRUE(wide.label->wordWrap());
    EXPECT_GE(wide.label->width(), text_width);
    EXPECT_EQ(wide.label->heightForWidth(wide.label->width()), wide.one_line());
    EXPECT_GE(wide.label->height(), wide.one_line());

    titled_page narrow(text_width * 2 / 3);
    EXPECT_LE(narrow.label->x() + narrow.label->width(), narrow.page.width());
    int const wrapped = narrow.label->heightForWidth(narrow.label->width());
    EXPECT_GT(wrapped, narrow.one_line());
    EXPECT_GE(narrow.label->height(), wrapped);
}

} // namespace
