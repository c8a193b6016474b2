// The two-level tree page base driven through a small test page, and the tree item helpers.

#include "test_tree_page.hpp"

#include "orven47/editors/widgets/numbered_item_delegate.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QPixmap>
#include <QIcon>
#include <QFontMetrics>
#include <QStyleOptionViewItem>

namespace {

using strings = std::vector<std::string>;

class tree_editor_fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set_filter_disabled(false);
        units = {{L"Первый", 10, true}, {L"Второй", 20, false}, {L"Третий", 30, false}, {L"Четвёртый", 40, true}};
        // Group 1: units 0 and 1; group 2: unit 2 only (inactive); group 3: empty.
        page = std::make_unique<test_tree_page>(units, std::vector<std::vector<int>>{{0, 1}, {2}, {}}, log);
        page->resize(800, 500);
        page->show();
        tree = page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
        expl = page->findChild<QSplitter*>(QStringLiteral("expl"));
        view = page->findChild<QLabel*>(QStringLiteral("view"));
    }

    void TearDown() override
    {
        page.reset();
        set_filter_disabled(false);
    }

    QTreeWidgetItem* unit_item(int group, int child) const
    {
        return tree->topLevelItem(group)->child(child);
    }

    void click(QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    void type_value(QString const& text)
    {
        page->edit->selectAll();
        QTest::keyClicks(page->edit, text);
    }

    bool placeholder_shown() const
    {
        for (QLabel const* label : page->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("  Нет активных  "))
                return !label->isHidden();
        ADD_FAILURE() << "no placeholder";
        return false;
    }

    test_units units;
    page_log log;
    std::unique_ptr<test_tree_page> page;
    QTreeWidget* tree = nullptr;
    QSplitter* expl = nullptr;
    QLabel* view = nullptr;
};

} // namespace

TEST(tree_items, make_tree_item_keeps_the_id_in_the_column_of_its_level)
{
    struct row { int level; unsigned id; bool bold; std::vector<int> id_columns; int weight; };
    for (row const& r : {row{0, 5000, true, {0, 1}, 75}, row{1, 7, false, {1}, 50}, row{2, 285, true, {2}, 75}}) {
        std::unique_ptr<QTreeWidgetItem> item(make_tree_item(r.level, L"Вход", r.id, r.bold));
        EXPECT_EQ(item->text(0), "Вход");
        for (int column = 0; column < 3; ++column) {
            bool const holds = std::find(r.id_columns.begin(), r.id_columns.end(), column) != r.id_columns.end();
            EXPECT_EQ(item->data(column, 256), holds ? QVariant(r.id) : QVariant()) << r.level << ' ' << column;
        }
        EXPECT_EQ(item->font(0).weight(), r.weight);
    }
    // "No item" comes back as -1.
    std::unique_ptr<QTreeWidgetItem> none(make_tree_item(1, L"Нет", static_cast<unsigned>(-1), false));
    EXPECT_EQ(tree_item_id(none.get(), 1), -1);
    EXPECT_EQ(tree_item_id(none.get(), 2), 0);
}

TEST_F(tree_editor_fixture, init_sets_up_a_one_column_tree_in_small_type)
{
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->columnCount(), 1);
    EXPECT_EQ(tree->font().pointSize(), 8);
    EXPECT_TRUE(tree->header()->stretchLastSection());
    EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(expl->isCollapsible(0));
}

TEST_F(tree_editor_fixture, the_first_update_selects_the_first_group_and_loads_no_item)
{
    page->update();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(page->current_id(), 5000);
    EXPECT_EQ(page->remembered_id(), 5000);
    // Neither the starting -1 nor the section id reach the page's item operations.
    EXPECT_EQ(log, strings{"fill_list"});
    page->apply();
    EXPECT_EQ(log, strings{"fill_list"});
    EXPECT_FALSE(page->can_copy());
}

TEST_F(tree_editor_fixture, update_reselects_the_remembered_unit_or_falls_back_to_the_first_group)
{
    page->update();
    click(unit_item(1, 0));
    ASSERT_EQ(page->current_id(), 2);
    EXPECT_EQ(page->remembered_id(), 2);

    units[2].value = 31;
    page->update();
    EXPECT_EQ(page->current_id(), 2);
    EXPECT_EQ(page->edit->text(), "31");

    units.erase(units.begin() + 2, units.end());
    page->groups = {{0, 1}};
    page->update();
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
}

TEST_F(tree_editor_fixture, leaving_a_unit_applies_it_and_loads_the_next)
{
    page->update();
    click(unit_item(0, 1));
    type_value("21");
    QSignalSpy changed(page.get(), &tree_editor::item_changed);
    log.clear();
    click(unit_item(1, 0));
    EXPECT_EQ(units[1].value, 21);
    EXPECT_EQ(log, (strings{"apply_item 1", "update_item 1", "load_item 2"}));
    EXPECT_EQ(page->edit->text(), "30");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(page->can_copy());

    // Selecting a group stores the unit left and loads nothing.
    log.clear();
    click(tree->topLevelItem(0));
    EXPECT_EQ(log, (strings{"apply_item 2", "update_item 2"}));
}

TEST_F(tree_editor_fixture, the_filter_hides_inactive_units_and_groups_left_empty)
{
    set_filter_disabled(true);
    page->update();
    EXPECT_FALSE(tree->topLevelItem(0)->isHidden());
    EXPECT_FALSE(unit_item(0, 0)->isHidden());
    EXPECT_TRUE(unit_item(0, 1)->isHidden());
    EXPECT_TRUE(tree->topLevelItem(1)->isHidden());
    EXPECT_TRUE(tree->topLevelItem(2)->isHidden());
    EXPECT_FALSE(expl->isHidden());
    EXPECT_FALSE(placeholder_shown());

    units[0].enabled = false;
    page->update();
    EXPECT_TRUE(expl->isHidden());
    EXPECT_TRUE(placeholder_shown());

    set_filter_disabled(false);
    page->update();
    for (int g = 0; g < 3; ++g) {
        EXPECT_FALSE(tree->topLevelItem(g)->isHidden());
        for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c)
            EXPECT_FALSE(unit_item(g, c)->isHidden());
    }
    EXPECT_FALSE(expl->isHidden());
    EXPECT_FALSE(placeholder_shown());
}

TEST_F(tree_editor_fixture, the_read_only_view_never_stores_the_hidden_panel)
{
    page->update();
    click(unit_item(0, 0));
    page->set_readonly(true);
    page->update();
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->text(), "4 units");

    type_value("99");
    units[0].value = 11;
    click(unit_item(0, 1));
    page->apply();
    EXPECT_EQ(units[0].value, 11);
    EXPECT_TRUE(entries_starting(log, "apply_item").empty());
}

TEST_F(tree_editor_fixture, a_section_header_shows_an_empty_disabled_panel_not_the_unit_left)
{
    page->update(); // the first section
    EXPECT_TRUE(shows_empty_panel(expl));
    EXPECT_FALSE(page->edit->isVisible());

    click(unit_item(0, 1));
    EXPECT_FALSE(shows_empty_panel(expl));
    EXPECT_TRUE(page->edit->isVisible());
    EXPECT_EQ(page->edit->text(), "20");

    click(tree->topLevelItem(1));
    EXPECT_TRUE(shows_empty_panel(expl));
    EXPECT_FALSE(page->edit->isVisible());
    page->update(); // still the section, after a refresh too
    EXPECT_EQ(page->current_id(), 5000);
    EXPECT_TRUE(shows_empty_panel(expl));
}

TEST_F(tree_editor_fixture, navigation_selects_the_unit_of_the_record_and_focuses_its_field)
{
    page->update();
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"ошибка", &units[3], 1)));
    // Unit 3 sits in no group: the record is taken, the selection stays on the section, whose panel is
    // empty: nothing there to focus.
    EXPECT_EQ(page->current_id(), 5000);
    EXPECT_FALSE(page->edit->hasFocus());

    EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"ошибка", &units[1], 1)));
    EXPECT_EQ(page->current_id(), 1);
    EXPECT_TRUE(page->edit->hasFocus());

    test_unit stranger(L"чужой", 0, true);
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"ошибка", &stranger, 1)));
    EXPECT_EQ(page->current_id(), 1);
}

TEST_F(tree_editor_fixture, item_lookup_finds_groups_by_column_zero_and_units_by_column_one)
{
    page->update();
    EXPECT_EQ(page->item_by_id(5000), tree->topLevelItem(0));
    EXPECT_EQ(page->item_by_id(2), unit_item(1, 0));
    EXPECT_EQ(page->item_by_id(3), nullptr);

    page->select_id(1, false);
    EXPECT_EQ(page->current_id(), 1);
    page->select_id(42, true);
    EXPECT_EQ(page->current_id(), 1);
    EXPECT_EQ(page->remembered_id(), 42);
}

namespace {

// The delegate's option as the view paints an item in a place of the given width.
struct shown_numbered : numbered_item_delegate
{
    using numbered_item_delegate::numbered_item_delegate;

    static QStyleOptionViewItem placed(QTreeWidget& view, int width, QStyle::State more)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.state |= more;
        option.widget = &view;
        option.font = view.font();
        option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
        option.rect = QRect(0, 0, width, 20);
        return option;
    }

    QString shown(QTreeWidget& view, QModelIndex const& index, int width, QStyle::State more = {}) const
    {
        QStyleOptionViewItem option = placed(view, width, more);
        initStyleOption(&option, index);
        return option.text;
    }

    // The text as shortened by measuring all of it anew with the style at every painting.
    QString measured_anew(QTreeWidget& view, QModelIndex const& index, int width, QStyle::State more = {}) const
    {
        QStyleOptionViewItem o = placed(view, width, more);
        QStyleOptionViewItem* option = &o;
        QStyledItemDelegate::initStyleOption(option, index);
        QString const dash = QStringLiteral(" - ");
        int const at = option->text.indexOf(dash);
        if (at <= 0 || option->rect.isEmpty())
            return option->text;
        QStyle const* style = option->widget->style();
        int const margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1);
        int const room = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget).width() - margins;
        QFontMetrics const metrics(option->font);
        if (room <= 0 || metrics.horizontalAdvance(option->text) <= room)
            return option->text;
        QString const head = option->text.left(at + dash.size());
        QString const name = option->text.mid(head.size());
        int const head_width = metrics.horizontalAdvance(head);
        QString const ellipsis(QChar(0x2026));
        int const ellipsis_width = metrics.horizontalAdvance(ellipsis);
        if (head_width + ellipsis_width <= room)
            return head + metrics.elidedText(name, Qt::ElideRight, room - head_width);
        int const space = option->text.lastIndexOf(QLatin1Char(' '), at - 1);
        if (space <= 0)
            return option->text;
        QString const words = option->text.left(space);
        QString const number = option->text.mid(space, at - space) + dash;
        int const number_width = metrics.horizontalAdvance(number);
        int const least_words = metrics.horizontalAdvance(words.left(3) + ellipsis);
        int const name_room = room - number_width - least_words;
        if (name_room < ellipsis_width)
            return option->text;
        QString const shown_name = metrics.elidedText(name, Qt::ElideRight, name_room);
        int const words_room = room - number_width - metrics.horizontalAdvance(shown_name);
        return metrics.elidedText(words, Qt::ElideRight, words_room) + number + shown_name;
    }
};

} // namespace

// A name "<number> - <name>" too long for its place keeps its number and dash and shortens its name,
// and the words before the number as well where they do not fit with it; one whose number alone does
// not fit, and one without the dash, are left to the view's own shortening.
TEST(numbered_item_delegate, keeps_the_number_of_a_name_too_long_and_shortens_the_rest)
{
    QTreeWidget view;
    auto* scheme = new QTreeWidgetItem(&view, {QStringLiteral("Мнемосхема 1 - Схема0жзиклмнопрсту")});
    auto* module = new QTreeWidgetItem(&view, {QStringLiteral("Аналоговый выходной модуль AO06")});
    shown_numbered const delegate;
    QModelIndex const numbered = view.model()->index(0, 0);
    QFontMetrics const metrics(view.font());
    int const whole = metrics.horizontalAdvance(scheme->text(0));
    int const head = metrics.horizontalAdvance(QStringLiteral("Мнемосхема 1 - "));

    EXPECT_EQ(delegate.shown(view, numbered, whole + 40), scheme->text(0));
    QString const shortened = delegate.shown(view, numbered, head + (whole - head) / 2 + 20);
    EXPECT_TRUE(shortened.startsWith(QStringLiteral("Мнемосхема 1 - Сх"))) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(QChar(0x2026))) << shortened.toStdString();
    EXPECT_LT(metrics.horizontalAdvance(shortened), whole);
    EXPECT_EQ(delegate.shown(view, numbered, head / 2), scheme->text(0));
    EXPECT_EQ(delegate.shown(view, view.model()->index(1, 0), 60), module->text(0));

    // Where the words before the number do not fit with it, they give way down to their first letters
    // and the number stays whole, with as much of the name as there is room for.
    auto* popup = new QTreeWidgetItem(&view, {QStringLiteral("Всплывающее окно 12 - Окно11ежзиклмнопрсту")});
    int const popup_head = metrics.horizontalAdvance(QStringLiteral("Всплывающее окно 12 - "));
    for (int width : {popup_head, popup_head * 3 / 4}) {
        QString const tight = delegate.shown(view, view.model()->index(2, 0), width);
        EXPECT_TRUE(tight.startsWith(QStringLiteral("Всп"))) << tight.toStdString();
        EXPECT_TRUE(tight.contains(QStringLiteral("\u2026 12 - Ок"))) << tight.toStdString();
        EXPECT_TRUE(tight.endsWith(QChar(0x2026))) << tight.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(tight), width) << tight.toStdString();
    }
    // Without room for the number, its first letters and one of the name, the view shortens it.
    EXPECT_EQ(delegate.shown(view, view.model()->index(2, 0), popup_head / 4), popup->text(0));
}

// What an item shows is what measuring its whole text anew with the style at every painting shows, at
// every width from none to room to spare (a whole text that fits by a hair, or misses by one), for an
// item plain, with a decoration and with a check, hovered and selected under a sheet for the items,
// painted again at the same width and at widths going down as a view repaints and narrows.
TEST(numbered_item_delegate, shows_at_every_width_what_measuring_the_whole_text_anew_shows)
{
    QString const sheet = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QTreeView#_tree_editor_ { font-size: 8pt; }"
                                       "QTreeView#_tree_editor_::item:hover { background-color: #C6E6FF; }"
                                       "QTreeView#_tree_editor_::item:selected { background-color: #0078D7; }"));
    {
        QTreeWidget view;
        view.setObjectName(QStringLiteral("_tree_editor_"));
        view.ensurePolished();
        QPixmap picture(16, 16);
        picture.fill(Qt::darkGreen);
        QStringList const texts{
            QStringLiteral("Мнемосхема 1 - Схема0жзиклмнопрсту"),
            QStringLiteral("Всплывающее окно 12 - Окно11ежзиклмнопрсту"),
            QStringLiteral("   AI10.02 - Вход105зик лмнопр"),
            QStringLiteral("Внешний канал 121 - Давление в котле №2 (резерв) AVA"),
            QStringLiteral("Команда с001 - Пуск"),
            QStringLiteral("Аналоговый выходной модуль AO06"),
        };
        for (QString const& text : texts) {
            new QTreeWidgetItem(&view, {text});
            (new QTreeWidgetItem(&view, {text}))->setIcon(0, QIcon(picture));
            (new QTreeWidgetItem(&view, {text}))->setCheckState(0, Qt::Checked);
        }
        shown_numbered const delegate;
        QFontMetrics const metrics(view.font());
        int widest = 0;
        for (QString const& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text) + 60);
        int compared = 0;
        int shortened = 0;
        // Row by row at each width: the items of one width differ only in their decoration and check.
        auto const compare_all = [&](int width, QStyle::State more) {
            for (int row = 0; row < view.topLevelItemCount(); ++row) {
                QModelIndex const index = view.model()->index(row, 0);
                QString const expected = delegate.measured_anew(view, index, width, more);
                ASSERT_EQ(delegate.shown(view, index, width, more), expected) << row << " at " << width;
                ++compared;
                shortened += expected != view.topLevelItem(row)->text(0);
            }
        };
        for (QStyle::State const more : {QStyle::State(), QStyle::State_MouseOver | QStyle::State_Selected}) {
            for (int width = 1; width <= widest; ++width) {
                compare_all(width, more);
                compare_all(width, more);
            }
            for (int width = widest; width > 0; width -= 3)
                compare_all(width, more);
        }
        EXPECT_GT(shortened, compared / 4);

        // By a hair: the text fits at its own width and not a pixel less.
        QModelIndex const index = view.model()->index(0, 0);
        int const margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
        int const exact = metrics.horizontalAdvance(texts[0]) + margins;
        EXPECT_EQ(delegate.shown(view, index, exact), texts[0]);
        EXPECT_NE(delegate.shown(view, index, exact - 1), texts[0]);
    }
    qApp->setStyleSheet(sheet);
}
