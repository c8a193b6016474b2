// A box sized by a number of characters: it is as wide as Qt sizes a plain box whose longest entry is
// that many of its font's "X" beside an icon, it stands level with a plain box, it makes no popup before
// its list first opens, and its list opens whole.

#include "orven47/editors/widgets/sized_combo.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The box's list, if it was made: its popup frame is the box's only child window.
bool has_popup(QComboBox const& combo)
{
    for (QWidget const* child : combo.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            return true;
    return false;
}

// A box that tells the width of the field its style draws the text in.
template <class Box>
class probed : public Box
{
public:
    using Box::Box;

    int text_field_width() const
    {
        QStyleOptionComboBox option;
        this->initStyleOption(&option);
        return this->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
    }
};

struct sizing_case
{
    char const* name;
    int length;
    int point_size;
    bool editable;
    bool icon_size;
    char const* sheet;
    char const* placeholder;
    // The box's minimum size asked before it has its length (a form's layout asks as the form is made).
    bool asked_before;
};

std::ostream& operator<<(std::ostream& os, sizing_case const& c)
{
    return os << c.name;
}

class sized_combo_sizes : public ::testing::TestWithParam<sizing_case>
{
};

// The oracle is Qt's own sizing of a plain box by its entries (QComboBox::AdjustToContents, the style's
// size from contents for the widest entry): a box whose one entry is the length's "X" with an icon. The
// sized box is at least as wide, and no wider by one "X", its text field likewise; it is as high as a
// plain box of the same font and style. Unless QComboBox's own minimum, which it keeps from its first
// asking, holds it wider, the box has the width it asks for.
void expect_sized(probed<sized_combo> const& sized, probed<QComboBox> const& oracle, QComboBox const& plain,
                  sizing_case const& c)
{
    int const x = sized.fontMetrics().horizontalAdvance(QLatin1Char('X'));
    ASSERT_EQ(oracle.font(), sized.font());
    EXPECT_GE(sized.sizeHint().width(), oracle.sizeHint().width());
    EXPECT_LT(sized.sizeHint().width(), oracle.sizeHint().width() + x);
    if (!c.asked_before) {
        EXPECT_EQ(sized.size(), sized.sizeHint());
        EXPECT_GE(sized.text_field_width(), oracle.text_field_width());
        EXPECT_LT(sized.text_field_width(), oracle.text_field_width() + x);
    }
    EXPECT_LE(sized.minimumSizeHint().width(), sized.width());
    EXPECT_EQ(sized.height(), plain.height());
    EXPECT_EQ(sized.minimumContentsLength(), c.length);
}

TEST_P(sized_combo_sizes, hold_the_length_beside_an_icon_as_qt_sizes_such_an_entry_level_with_a_plain_box)
{
    sizing_case const& c = GetParam();
    QWidget window;
    window.setStyleSheet(QString::fromLatin1(c.sheet));
    auto* layout = new QVBoxLayout(&window);
    // Made in their window, as a form makes them: a box moved under a style sheet makes its list.
    auto* plain = new QComboBox(&window);
    auto* sized = new probed<sized_combo>(&window);
    auto* oracle = new probed<QComboBox>(&window);
    for (QComboBox* combo : {plain, static_cast<QComboBox*>(sized), static_cast<QComboBox*>(oracle)}) {
        layout->addWidget(combo, 0, Qt::AlignLeft);
        QFont font = combo->font();
        font.setPointSize(c.point_size);
        combo->setFont(font);
        combo->setEditable(c.editable);
        if (c.icon_size)
            combo->setIconSize(QSize(32, 24));
        combo->setPlaceholderText(QString::fromUtf8(c.placeholder));
    }
    // Entries wider and narrower than the length: a box sized by length measures none of them.
    for (QComboBox* combo : {plain, static_cast<QComboBox*>(sized)}) {
        combo->addItems({QStringLiteral("AI01.01 - Температура в котле номер один, верхняя точка"), QStringLiteral("X")});
        if (c.asked_before)
            combo->minimumSizeHint();
    }
    QPixmap icon(oracle->iconSize());
    icon.fill(Qt::darkGreen);
    oracle->addItem(QIcon(icon), QString(c.length, QLatin1Char('X')));
    oracle->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    size_by_length(sized, c.length);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // As wide as the boxes ask, whatever the screen.
    window.resize(window.sizeHint());
    layout->activate();
    expect_sized(*sized, *oracle, *plain, c);

    // A style changed: the box follows as Qt's boxes do.
    window.setStyleSheet(QStringLiteral("QComboBox { padding-left: 3px; font-size: 15pt; }"));
    window.resize(window.sizeHint());
    layout->activate();
    expect_sized(*sized, *oracle, *plain, c);
}

char const* const SHEET = "QComboBox { padding-left: 7px; padding-right: 20px; border: 1px solid #d1d5db; font-size: 11pt; }"
                          "QComboBox::drop-down { width: 18px; }";

INSTANTIATE_TEST_SUITE_P(
    cases, sized_combo_sizes,
    ::testing::Values(sizing_case{"plain_style", 15, 9, false, false, "", "", false},
                      sizing_case{"one_character", 1, 9, false, false, "", "", false},
                      sizing_case{"large_font_and_icon", 50, 14, false, true, "", "", false},
                      sizing_case{"under_a_style_sheet", 37, 9, false, false, SHEET, "", false},
                      sizing_case{"editable_under_a_style_sheet", 24, 10, true, false, SHEET, "", false},
                      sizing_case{"placeholder_wider_than_the_length", 2, 9, false, false, "",
                                  "Выберите канал из списка", false},
                      sizing_case{"minimum_asked_before_the_length", 37, 9, false, false, SHEET, "", true},
                      sizing_case{"editable_minimum_asked_before_the_length", 24, 9, true, false, "", "", true}),
    [](::testing::TestParamInfo<sizing_case> const& info) { return std::string(info.param.name); });

TEST(sized_combo, without_a_length_is_sized_as_a_combo_box)
{
    QComboBox plain;
    sized_combo sized;
    for (QComboBox* combo : {&plain, static_cast<QComboBox*>(&sized)})
        combo->addItems({QStringLiteral("Нет"), QStringLiteral("AI01.01 - Температура")});
    EXPECT_EQ(sized.sizeHint(), plain.sizeHint());
    EXPECT_EQ(sized.minimumSizeHint(), plain.minimumSizeHint());

    // A length given and taken back.
    size_by_length(&sized, 40);
    EXPECT_NE(sized.sizeHint(), plain.sizeHint());
    size_by_length(&sized, 0);
    EXPECT_EQ(sized.sizeHint(), plain.sizeHint());
}

// A window of the page's kind with one channel picker of 300 entries, the style sheet's rule for the
// picker's list among its rules.
struct picker_window
{
    QWidget window;
    QComboBox* combo = nullptr;
    QStandardItemModel* model = nullptr;

    explicit picker_window(bool sized)
    {
        window.setStyleSheet(QStringLiteral("QComboBox { padding-left: 7px; }"
                                            "QComboBox#chan QAbstractItemView { min-width: 400px; }"));
        auto* layout = new QVBoxLayout(&window);
        combo = sized ? new sized_combo(&window) : new QComboBox(&window);
        combo->setObjectName(QStringLiteral("chan"));
        layout->addWidget(combo);
        model = new QStandardItemModel(combo);
        for (int i = 0; i < 300; ++i)
            model->appendRow(new QStandardItem(QStringLiteral("AI%1 - Канал").arg(i + 1, 3, 10, QLatin1Char('0'))));
        combo->setModel(model);
        size_by_length(combo, 6);
        combo->setCurrentIndex(123);
        window.move(0, 0);
        window.show();
    }
};

TEST(sized_combo, its_list_made_when_it_first_opens_shows_every_entry_as_one_made_at_once)
{
    picker_window plain(false);
    picker_window sized(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sized.window));
    // Qt's policy of a length made the plain box's list at once; the sized box's waits.
    EXPECT_TRUE(has_popup(*plain.combo));
    ASSERT_FALSE(has_popup(*sized.combo));
    int const width = sized.combo->width();

    plain.combo->showPopup();
    QAbstractItemView* plain_list = plain.combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain_list->window()));
    QImage const plain_image = plain_list->window()->grab().toImage();
    plain.combo->hidePopup();

    sized.combo->showPopup();
    QAbstractItemView* list = sized.combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    EXPECT_EQ(list->model(), sized.model);
    EXPECT_EQ(list->model()->rowCount(), 300);
    EXPECT_EQ(list->currentIndex().row(), 123);
    EXPECT_GE(list->width(), 400) << "the sheet's width of the picker's list";
    EXPECT_EQ(list->window()->size(), plain_list->window()->size());
    EXPECT_TRUE(list->window()->grab().toImage() == plain_image) << "the list looks as one made at once";
    EXPECT_EQ(sized.combo->width(), width) << "opening the list leaves the box's size";

    // A pick in the list reaches the box.
    QModelIndex const pick = sized.model->index(200, 0);
    list->scrollTo(pick);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(pick).center());
    EXPECT_EQ(sized.combo->currentIndex(), 200);
    EXPECT_FALSE(list->window()->isVisible());
}

} // namespace
