// The page "Интерфейсные группы" over a device opened from a configuration file: the tree of the four
// kinds, the panel of each kind and what it stores when the group is left, the control rules (cascade
// regulators, large alarm cells, offset and scale, discreteness), add, remove and move, copy and
// paste, navigation and the read-only view.

#include "support/tab_pages.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/picker_box_sizing.hpp"
#include "orven47/editors/panel/ifaces_editor.hpp"
#include "orven47/editors/panel/state_screen_group_model.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/delegate.hpp"
#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

QString const PAGE = QStringLiteral("Интерфейсные группы");

// ifaces.kvr5: the channels of pickers.kvr5 (analog inputs 1-4 as values 1-4, the fourth one
// discrete-valued; discrete input "Насос Пуск" 105; outputs 441-443, the third inactive; external
// channels 601 analog, 602 discrete; regulator 1 (729) a cascade, its outer loop 730, regulator 3
// (731) inactive, regulator 4 (732)), three trends in use (1 "1 с", 2 "5 мин", 3 inactive "2 с") and:
//   trend groups  1 "Котельная": 8 pens, offset 95, scale 10, "1 с"; pens 1, 30 (beyond the trends in
//                   use), and 2 on pen 10; pen 1 in colour 1234 (no palette colour), pen 3 text colour 5
//                 2 "Печь": 12 pens, offset 20, scale 50, "0.5 с", trend 2 on pen 10
//                 3 untitled, empty
//   bar groups    1 "Барграфы", "Вертикальная 8": 729 0 1 732 4 731 601 0 0 0 0 2
//                 2 empty
//   alarm group   1 "Аварии", large: 1 at (0,0), 105 at (1,1), 443 at (7,0), 602 at (0,4)
//   state group   1 "Состояния", pages "Стр 1".."Стр 4" and a fifth title "Запас"; 1 at page 0 (0,0),
//                 105 at page 2 row 4 column 7, 443 at page 3 row 1 column 2
class ifaces_page : public ::testing::Test
{
protected:
    void SetUp() override { open(); }

    void open()
    {
        pages = std::make_unique<device_pages>("ifaces.kvr5");
        pages->enter(PAGE);
        page = pages->page<ifaces_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        tree = w<QTreeWidget>("_tree_editor_");
        table = w<QTableWidget>("table");
        bar = page->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
    }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }

    QAction* action(char const* text)
    {
        for (QAction* a : bar->actions())
            if (a->text() == QString::fromUtf8(text))
                return a;
        ADD_FAILURE() << text;
        return nullptr;
    }

    iface_groups const& model() { return pages->dev().ifaces(); }

    QTreeWidgetItem* item(int id) { return page->item_by_id(id); }

    // Clicks the tree item of id, as the user does.
    void select(int id)
    {
        QTreeWidgetItem* it = item(id);
        ASSERT_NE(it, nullptr) << id;
        if (it->parent())
            it->parent()->setExpanded(true);
        tree->scrollToItem(it);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(it).center());
        ASSERT_EQ(page->current_id(), id);
    }

    QComboBox* cell(int row, int column) { return qobject_cast<QComboBox*>(table->cellWidget(row, column)); }

    void trigger(char const* text)
    {
        QAction* a = action(text);
        ASSERT_NE(a, nullptr);
        a->trigger();
    }

    std::unique_ptr<device_pages> pages;
    ifaces_editor* page = nullptr;
    QTreeWidget* tree = nullptr;
    QTableWidget* table = nullptr;
    QToolBar* bar = nullptr;
};

bool bold(QTreeWidgetItem const* it)
{
    return it->font(0).bold();
}

} // namespace

TEST_F(ifaces_page, the_tree_holds_the_four_kinds_and_their_groups)
{
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    struct kind
    {
        int id;
        char const* caption;
        std::vector<char const*> groups;
        std::vector<bool> bold;
    };
    for (kind const& k : {kind{2000, "Группы трендов  ", {"Котельная", "Печь", ""}, {true, true, false}},
                          kind{3000, "Группы барграфов  ", {"Группа барграфов 1", "Группа барграфов 2"}, {true, false}},
                          kind{4000, "Группы сигнализации  ", {"Гр. сигнализации 1"}, {true}},
                          kind{5000, "Группы состояний  ", {"Гр. состояний 1"}, {true}}}) {
        QTreeWidgetItem* top = item(k.id);
        ASSERT_NE(top, nullptr) << k.id;
        EXPECT_EQ(top->text(0), QString::fromUtf8(k.caption));
        EXPECT_FALSE(bold(top));
        ASSERT_EQ(top->childCount(), static_cast<int>(k.groups.size())) << k.id;
        for (int i = 0; i < top->childCount(); ++i) {
            EXPECT_EQ(top->child(i), item(k.id + i + 1));
            EXPECT_EQ(top->child(i)->text(0), QString::fromUtf8(k.groups[static_cast<std::size_t>(i)]));
            EXPECT_EQ(bold(top->child(i)), k.bold[static_cast<std::size_t>(i)]) << k.id + i + 1;
        }
    }

    // A kind node hides the whole panel; a group shows its kind's controls and its users. The state
    // pages are made as a state group is first shown.
    EXPECT_EQ(page->current_id(), 2000);
    auto const hidden = [this](char const* name) {
        auto const* found = page->findChild<QWidget*>(QString::fromLatin1(name));
        return !found || found->isHidden();
    };
    for (char const* name : {"pos", "trend_mode", "bar_orient", "analog_mode", "placement", "table", "group1", "rigs"})
        EXPECT_TRUE(hidden(name)) << name;
    EXPECT_FALSE(action("Удалить")->isEnabled());
    EXPECT_FALSE(action("Переместить элемент вверх")->isEnabled());
    EXPECT_TRUE(action("Добавить")->isEnabled());

    struct shown
    {
        int id;
        std::vector<char const*> visible;
        std::vector<char const*> hidden;
    };
    for (shown const& s :
         {shown{2001, {"pos", "trend_mode", "placement", "table", "rigs"}, {"bar_orient", "analog_mode", "group1"}},
          shown{3001, {"pos", "bar_orient", "table"}, {"trend_mode", "analog_mode", "placement", "group4"}},
          shown{4001, {"pos", "analog_mode", "table"}, {"trend_mode", "bar_orient", "placement", "group2"}},
          shown{5001, {"pos", "group1", "group2", "group3", "group4"}, {"table", "trend_mode", "placement"}}}) {
        select(s.id);
        for (char const* name : s.visible)
            EXPECT_FALSE(w<QWidget>(name)->isHidden()) << s.id << " " << name;
        for (char const* name : s.hidden)
            EXPECT_TRUE(hidden(name)) << s.id << " " << name;
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("group1")) != nullptr, s.id == 5001) << s.id;
        EXPECT_TRUE(action("Удалить")->isEnabled());
        EXPECT_TRUE(action("Переместить элемент вниз")->isEnabled());
    }
}

TEST_F(ifaces_page, a_trend_group_is_shown_as_stored_until_the_user_changes_it)
{
    select(2001);
    EXPECT_EQ(w<QLineEdit>("pos")->text(), QStringLiteral("Котельная"));
    EXPECT_EQ(w<QComboBox>("trend_mode")->currentText(), QStringLiteral("8 трендов"));
    EXPECT_EQ(w<QSlider>("off")->value(), 19);
    EXPECT_EQ(w<QSlider>("sc")->value(), 1);
    EXPECT_EQ(w<QLabel>("off_lb")->text(), QStringLiteral("Сдвиг по вертикали = 95%"));
    EXPECT_EQ(w<QLabel>("sc_lb")->text(), QStringLiteral("Масштаб по вертикали = 10%"));
    EXPECT_EQ(w<QLabel>("period_lb")->text(), QStringLiteral("Дискретность отображения = 1 с"));
    ASSERT_EQ(table->rowCount(), 12);
    ASSERT_EQ(table->columnCount(), 3);

    // The pens offer the three trends in use; a trend beyond them, a colour outside the palette and
    // an unknown text colour stay until the user picks another.
    EXPECT_EQ(values(*cell(0, 0)), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(cell(0, 0)->itemText(1), QStringLiteral("   №01 - Котёл Давление"));
    EXPECT_TRUE(cell(0, 0)->itemData(1, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(cell(0, 0)->itemData(3, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(cell(0, 0)->currentData().toInt(), 1);
    EXPECT_EQ(cell(1, 0)->currentData().toInt(), 30);
    EXPECT_EQ(cell(0, 1)->currentIndex(), 12);
    msch_color const brown = trend_ifaces::colors[1].color;
    EXPECT_EQ(cell(1, 1)->currentText(), QStringLiteral("Коричневый"));
    EXPECT_EQ(cell(1, 1)->currentData().toString(), QColor(brown.red(), brown.green(), brown.blue()).name());
    EXPECT_EQ(cell(1, 2)->currentText(), QStringLiteral("Чёрный"));
    EXPECT_EQ(cell(0, 2)->currentText(), QStringLiteral("Белый"));
    // Black is spelt alike in the pen colours and the text colours.
    EXPECT_EQ(cell(1, 1)->itemText(0), cell(1, 2)->itemText(0));
    EXPECT_EQ(cell(2, 2)->currentData().toInt(), 5);
    EXPECT_EQ(cell(0, 0)->objectName(), QStringLiteral("_white_qcbox_"));
    EXPECT_FALSE(page->is_modified());

    trend_group const stored = model().trends()[0];
    select(2002);
    EXPECT_EQ(model().trends()[0], stored);
}

TEST_F(ifaces_page, trend_pens_and_name_reach_the_device_when_the_group_is_left)
{
    select(2001);
    type_over(w<QLineEdit>("pos"), QStringLiteral("Boilers"));
    // The caption follows every keystroke; the group follows on apply.
    EXPECT_EQ(item(2001)->text(0), QStringLiteral("Boilers"));
    EXPECT_EQ(model().trends()[0].pos(), L"Котельная");
    pick(cell(0, 0), 2);
    pick(cell(3, 1), QStringLiteral("Синий"));
    pick(cell(3, 2), QStringLiteral("Белый"));
    EXPECT_TRUE(page->is_modified());

    select(2003);
    trend_group const& g = model().trends()[0];
    EXPECT_EQ(g.pos(), L"Boilers");
    EXPECT_EQ(g[0], 2u);
    EXPECT_EQ(g.color(3), trend_ifaces::colors[2].color);
    EXPECT_EQ(g.text(3), 1u);
    EXPECT_EQ(g[1], 30u);
    EXPECT_EQ(g.color(0), msch_color(1234));
    EXPECT_EQ(g.text(2), 5u);
    EXPECT_EQ(g.offset(), 95u);
    EXPECT_EQ(g.scale(), 10u);
    EXPECT_EQ(g.num(), 0u);

    // An emptied name empties the caption at once, and leaving keeps it empty.
    select(2002);
    QLineEdit* pos = w<QLineEdit>("pos");
    QTest::keyClick(pos, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pos, Qt::Key_Delete);
    EXPECT_EQ(item(2002)->text(0), QString());
    select(2001);
    EXPECT_EQ(item(2002)->text(0), QString());
    EXPECT_EQ(model().trends()[1].pos(), L"");
}

TEST_F(ifaces_page, offset_and_scale_give_way_and_the_discreteness_follows_the_pens_in_use)
{
    select(2003);
    QSlider* off = w<QSlider>("off");
    QSlider* sc = w<QSlider>("sc");
    ASSERT_EQ(sc->value(), 10);
    QTest::keyClick(off, Qt::Key_Right);
    EXPECT_EQ(off->value(), 0);
    QTest::keyClick(sc, Qt::Key_Left);
    QTest::keyClick(off, Qt::Key_End);
    EXPECT_EQ(off->value(), 2);
    EXPECT_EQ(w<QLabel>("off_lb")->text(), QStringLiteral("Сдвиг по вертикали = 10%"));
    EXPECT_EQ(w<QLabel>("sc_lb")->text(), QStringLiteral("Масштаб по вертикали = 90%"));
    QTest::keyClick(sc, Qt::Key_End);
    EXPECT_EQ(sc->value(), 9);

    // The discreteness is never shorter than a trend on the pens in use.
    QSlider* period = w<QSlider>("period");
    pick(cell(7, 0), 2);
    EXPECT_EQ(period->value(), 1);
    QTest::keyClick(period, Qt::Key_Left);
    EXPECT_EQ(period->value(), 7);
    EXPECT_EQ(w<QLabel>("period_lb")->text(), QStringLiteral("Дискретность отображения = 5 мин"));
    select(2001);
    EXPECT_EQ(model().trends()[2].offset(), 10u);
    EXPECT_EQ(model().trends()[2].scale(), 90u);
    EXPECT_EQ(model().trends()[2].period(), trend_period_definition::m5);

    // Trend 2 on the tenth pen counts once the group shows twelve pens.
    EXPECT_EQ(period->value(), 1);
    pick(w<QComboBox>("trend_mode"), QStringLiteral("12 трендов"));
    EXPECT_EQ(period->value(), 7);
    select(2002);
    EXPECT_TRUE(model().trends()[0].is_full());
    EXPECT_EQ(model().trends()[0].period(), trend_period_definition::m5);

    // A twelve-pen group with trend 2 ("5 мин") on its tenth pen shows the "0.5 с" it stores, as the
    // file, the report and the controller have it; merely looked at, it keeps it: the raise reaches a
    // group the user edits, as above.
    EXPECT_EQ(w<QComboBox>("trend_mode")->currentText(), QStringLiteral("12 трендов"));
    EXPECT_EQ(period->value(), 0);
    EXPECT_EQ(w<QLabel>("period_lb")->text(), QStringLiteral("Дискретность отображения = 0.5 с"));
    EXPECT_FALSE(page->is_modified());
    pages->leave();
    EXPECT_TRUE(model().trends()[1].is_full());
    EXPECT_EQ(model().trends()[1].period(), trend_period_definition::ms500);
    EXPECT_EQ(model().trends()[1].offset(), 20u);
    EXPECT_EQ(model().trends()[1].scale(), 50u);
}

// A larger font than the forms were drawn for: the labels stand on one line, each text of the trend
// position box reads whole at every value of its slider while the box keeps its width, and the alarm
// cells keep room for the designation of the channel each shows, a picked one too.
TEST_F(ifaces_page, with_a_larger_font_labels_position_texts_and_cell_channels_read_whole)
{
    struct larger_font
    {
        larger_font()
        {
            QFont font = usual;
            font.setPointSizeF(usual.pointSizeF() * 1.5);
            QApplication::setFont(font);
        }
        ~larger_font() { QApplication::setFont(usual); }
        QFont const usual = QApplication::font();
    } const larger;
    open();
    auto const settle = [] { QCoreApplication::sendPostedEvents(); };
    auto const expect_whole = [](QLabel const* label) {
        EXPECT_LE(label->fontMetrics().size(0, label->text()).width(), label->contentsRect().width())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
    };
    for (int id : {2001, 3001, 4001}) {
        select(id);
        settle();
        for (QLabel const* label : page->findChildren<QLabel*>(QRegularExpression(QStringLiteral("_lb$"))))
            if (label->isVisibleTo(page) && label->parentWidget() == w<QWidget>("editor"))
                expect_whole(label);
    }

    select(2003);
    settle();
    auto* box = w<QGroupBox>("placement");
    int const width = box->width();
    for (char const* name : {"off", "sc", "period"}) {
        QSlider* slider = w<QSlider>(name);
        QLabel* label = w<QLabel>((std::string(name) + "_lb").c_str());
        for (int v = slider->minimum(); v <= slider->maximum(); ++v) {
            slider->setValue(v);
            settle();
            expect_whole(label);
            EXPECT_EQ(box->width(), width) << label->text().toStdString();
        }
    }

    select(4001);
    pick(cell(2, 3), 601);
    settle();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_GE(cell(r, c)->width(), designation_width(cell(r, c))) << cell(r, c)->currentText().toStdString();
}

TEST_F(ifaces_page, bar_rows_follow_the_orientation_and_the_cascade_regulators)
{
    select(3001);
    EXPECT_EQ(w<QComboBox>("bar_orient")->currentText(), QStringLiteral("Вертикальная 8"));
    ASSERT_EQ(table->rowCount(), 12);
    ASSERT_EQ(table->columnCount(), 1);
    // Analog-valued inputs, calculated channels, analog external channels and the active regulators
    // that are no outer loop; kept: the discrete-valued input and the inactive regulator.
    std::vector<int> const offered = values(*cell(7, 0));
    for (int v : {0, 1, 2, 3, 601, 729, 732})
        EXPECT_NE(std::find(offered.begin(), offered.end(), v), offered.end()) << v;
    for (int v : {4, 602, 603, 730, 731})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), v), offered.end()) << v;
    EXPECT_EQ(cell(4, 0)->currentData().toInt(), 4);
    EXPECT_EQ(cell(5, 0)->currentData().toInt(), 731);

    auto enabled_rows = [this] {
        std::vector<int> rows;
        for (int r = 0; r < 12; ++r)
            if (cell(r, 0)->isEnabled())
                rows.push_back(r);
        return rows;
    };
    // The cascade in row 0 takes row 1; "Вертикальная 8" shows rows 0-7.
    EXPECT_EQ(enabled_rows(), std::vector<int>({0, 2, 3, 4, 5, 6, 7}));
    pick(cell(2, 0), 729);
    EXPECT_EQ(enabled_rows(), std::vector<int>({0, 2, 4, 5, 6, 7}));
    pick(w<QComboBox>("bar_orient"), QStringLiteral("Вертикальная 6"));
    EXPECT_EQ(enabled_rows(), std::vector<int>({0, 2, 4, 5}));

    // The horizontal layout drops the regulators, kept ones too; other channels stay.
    pick(w<QComboBox>("bar_orient"), QStringLiteral("Горизонтальная 12"));
    EXPECT_EQ(enabled_rows(), range(0, 12));
    EXPECT_EQ(cell(0, 0)->currentText(), QStringLiteral("Нет"));
    std::vector<int> const horizontal = values(*cell(7, 0));
    EXPECT_EQ(std::find(horizontal.begin(), horizontal.end(), 729), horizontal.end());

    select(3002);
    bar_group const& g = model().bars()[0];
    EXPECT_EQ(g.orientation(), bar_orientation_definition::horz12);
    for (unsigned k : {0u, 2u, 3u, 5u})
        EXPECT_EQ(g[k], 0u) << k;
    EXPECT_EQ(g[4], 4u);
    EXPECT_EQ(g[6], 601u);
    EXPECT_EQ(g[11], 2u);
}

TEST_F(ifaces_page, a_large_alarm_group_uses_six_rows_of_four_and_keeps_the_other_cells)
{
    select(4001);
    ASSERT_EQ(table->rowCount(), 8);
    ASSERT_EQ(table->columnCount(), 6);
    EXPECT_EQ(w<QComboBox>("analog_mode")->currentText(), QStringLiteral("Увеличенный"));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(r, c)->isEnabled(), r < 6 && c < 4) << r << " " << c;
    // Cells run down the columns.
    EXPECT_EQ(cell(1, 1)->currentData().toInt(), 105);
    EXPECT_EQ(cell(7, 0)->currentData().toInt(), 443);
    EXPECT_EQ(cell(0, 4)->currentData().toInt(), 602);

    pick(cell(2, 3), 601);
    pick(w<QComboBox>("analog_mode"), QStringLiteral("Обычный"));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_TRUE(cell(r, c)->isEnabled()) << r << " " << c;
    pick(w<QComboBox>("analog_mode"), QStringLiteral("Увеличенный"));
    select(4000);
    analog_group const& g = model().analogs()[0];
    EXPECT_TRUE(g.is_large());
    EXPECT_EQ(g[3 * 8 + 2], 601u);
    EXPECT_EQ(g[7], 443u);
    EXPECT_EQ(g[32], 602u);
}

TEST_F(ifaces_page, cells_keep_a_channel_their_combo_hides)
{
    // The inactive output 443 and the inactive regulator 731 are not offered while the filter hides
    // inactive channels; merely showing the groups keeps them.
    struct filter_on
    {
        filter_on() { set_filter_disabled(true); }
        ~filter_on() { set_filter_disabled(false); }
    } const hiding;
    open();
    select(4001);
    std::vector<int> const offered = values(*cell(6, 0));
    EXPECT_EQ(std::find(offered.begin(), offered.end(), 443), offered.end());
    EXPECT_EQ(cell(7, 0)->currentData().toInt(), 443);
    select(3001);
    select(4001);
    EXPECT_EQ(model().analogs()[0][7], 443u);
    EXPECT_EQ(model().bars()[0][5], 731u);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(ifaces_page, state_pages_show_the_screen_cells_and_edit_them_through_the_delegate)
{
    select(5001);
    std::array<QTableView*, 4> const views = {w<QTableView>("table1"), w<QTableView>("table2"),
                                              w<QTableView>("table3"), w<QTableView>("table4")};
    EXPECT_EQ(w<QLineEdit>("cp2")->text(), QStringLiteral("Стр 2"));
    QAbstractItemModel* third = views[2]->model();
    ASSERT_EQ(third->rowCount(), 10);
    ASSERT_EQ(third->columnCount(), 10);
    orven47 const& dev = pages->dev();
    // Row 4, column 7 of the third page is the element the panel shows there.
    QModelIndex const cell47 = third->index(4, 7);
    EXPECT_EQ(cell47.data().toString(), editor_to_qstr(channel(104).name(dev)));
    EXPECT_TRUE(cell47.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(third->index(7, 4).data().toString(), QStringLiteral("Нет"));
    EXPECT_FALSE(third->index(7, 4).data(Qt::FontRole).isValid());
    EXPECT_EQ(third->index(7, 4).data(Qt::UserRole).toUInt(), 4294967295u);
    EXPECT_EQ(third->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    QModelIndex const inactive = views[3]->model()->index(1, 2);
    EXPECT_EQ(inactive.data().toString(), editor_to_qstr(channel(442).name(dev)));
    EXPECT_FALSE(inactive.data(Qt::FontRole).isValid());
    EXPECT_FALSE(third->setData(third->index(0, 0), 5u, Qt::DisplayRole));
    EXPECT_EQ(third->index(0, 0).data().toString(), QStringLiteral("Нет"));

    // Starting an edit on one page clears the current cells of the others.
    views[0]->setCurrentIndex(views[0]->model()->index(2, 2));
    views[2]->setCurrentIndex(third->index(0, 1));
    views[2]->edit(third->index(0, 1));
    EXPECT_FALSE(views[0]->currentIndex().isValid());
    auto* editor = views[2]->findChild<QComboBox*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentText(), QStringLiteral("Нет"));
    pick(editor, 601);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor on its next round of events.
    QCoreApplication::processEvents();
    EXPECT_EQ(third->index(0, 1).data(Qt::UserRole).toUInt(), 600u);

    type_over(w<QLineEdit>("cp2"), QStringLiteral("Page two"));
    select(5000);
    state_group const& g = model().states()[0];
    EXPECT_EQ(g[state_group::item_index(2, 0, 1)], 601u);
    EXPECT_EQ(g[state_group::item_index(2, 4, 7)], 105u);
    EXPECT_EQ(g[state_group::item_index(3, 1, 2)], 443u);
    EXPECT_EQ(g[0], 1u);
    EXPECT_EQ(g.tpos(1), L"Page two");
    EXPECT_EQ(g.tpos(4), L"Запас");

    // Each load brings four new models and no new delegates.
    select(5001);
    select(4001);
    select(5001);
    EXPECT_EQ(page->findChildren<state_screen_group_model*>().size(), 4);
    EXPECT_EQ(page->findChildren<delegate*>().size(), 4);
}

TEST_F(ifaces_page, remove_asks_then_takes_the_selected_group_out)
{
    select(2001);
    box_recorder boxes;
    boxes.answer = [](QMessageBox const&) { return QMessageBox::No; };
    trigger("Удалить");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Удалить тренд?"));
    EXPECT_TRUE(boxes.boxes[0].buttons.testFlag(QMessageBox::Cancel));
    EXPECT_EQ(model().trends().size(), 3u);
    EXPECT_EQ(page->current_id(), 2001);

    // The first, a middle and the last trend group, each with a title typed but not applied: it goes
    // with its group.
    struct removal
    {
        int id;
        std::vector<std::wstring> titles;
        QStringList captions;
    };
    for (removal const& r : {removal{2001, {L"Печь", L""}, {"Печь", ""}},
                             removal{2002, {L"Котельная", L""}, {"Котельная", ""}},
                             removal{2003, {L"Котельная", L"Печь"}, {"Котельная", "Печь"}}}) {
        SCOPED_TRACE(r.id);
        open();
        select(r.id);
        type_over(w<QLineEdit>("pos"), QStringLiteral("Typed"));
        boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
        std::size_t const asked = boxes.boxes.size();
        trigger("Удалить");
        ASSERT_EQ(boxes.boxes.size(), asked + 1);
        ASSERT_EQ(model().trends().size(), 2u);
        EXPECT_EQ(model().trends()[0].pos(), r.titles[0]);
        EXPECT_EQ(model().trends()[1].pos(), r.titles[1]);
        EXPECT_EQ(model().trends()[2].pos(), L"Группа трендов 3");
        EXPECT_FALSE(model().trends()[2].is_active());
        EXPECT_EQ(page->current_id(), 2000);
        EXPECT_TRUE(item(2000)->isExpanded());
        ASSERT_EQ(item(2000)->childCount(), 2);
        EXPECT_EQ(item(2001)->text(0), r.captions[0]);
        EXPECT_EQ(item(2002)->text(0), r.captions[1]);
        EXPECT_FALSE(action("Удалить")->isEnabled());
    }

    // A kind node removes nothing, even when asked.
    select(3000);
    std::size_t const asked = boxes.boxes.size();
    page->remove_unit_clicked();
    EXPECT_EQ(boxes.boxes.size(), asked);
    EXPECT_EQ(model().bars().size(), 2u);

    select(5001);
    trigger("Удалить");
    EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("Удалить группу состояний?"));
    EXPECT_TRUE(model().states().empty());
    EXPECT_FALSE(action("Удалить")->isEnabled());
}

TEST_F(ifaces_page, what_names_the_groups_follows_a_removal)
{
    using level = attribute_type_definition::value_type;
    // Commands, a scheme's jump buttons and a user's rights name bar-graph groups 1, 2 and 3; the first,
    // a middle and the last one go. The later groups' numbers move up, the removed group's own number
    // stays, and the freed slot's right is no access.
    box_recorder boxes;
    boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    std::vector<level> const granted{level::view, level::edit, level::full};
    for (unsigned removed : {0u, 1u, 2u}) {
        SCOPED_TRACE(removed);
        open();
        orven47& dev = pages->dev();
        select(3000);
        trigger("Добавить");
        ASSERT_EQ(model().bars().size(), 3u);
        command& cmd = dev.cmds()[0];
        cmd.set_enabled(true);
        cmd.acts().resize(3);
        dev.mschs().resize(1);
        for (unsigned n = 0; n < 3; ++n) {
            command::action& a = cmd.acts()[n];
            a.event_type = cmd_event_type_definition::screen;
            a.scr_type = cmd_detail_scr_definition::tobar;
            a.ev_num = n;
            msch_element& b = dev.mschs()[0].add_element(msch_element_definition::button);
            b.move_button = true;
            b.butt_move_mode = msch_button_move_mode_definition::bar;
            b.butt_move_num = n;
            dev.rigs().rig[1].nimo[n] = granted[n];
        }

        // The pages showing them have shown the old numbers; going through them again after the removal,
        // as the user goes on, brings none of those back.
        auto through_the_pages = [this] {
            for (char const* other : {"Команды", "Мнемосхемы", "Права доступа"})
                pages->enter(QString::fromUtf8(other));
            pages->enter(PAGE);
        };
        through_the_pages();
        select(3001 + static_cast<int>(removed));
        trigger("Удалить");
        ASSERT_EQ(model().bars().size(), 2u);
        through_the_pages();
        for (unsigned n = 0; n < 3; ++n) {
            unsigned const number = n > removed ? n - 1 : n;
            EXPECT_EQ(cmd.acts()[n].ev_num, number) << n;
            EXPECT_EQ(dev.mschs()[0].element(n).butt_move_num, number) << n;
            level const right = n == 2 ? level::nine : granted[n < removed ? n : n + 1];
            EXPECT_EQ(static_cast<int>(dev.rigs().rig[1].nimo[n].value()), static_cast<int>(right)) << n;
        }
    }
}

TEST_F(ifaces_page, add_selects_the_kind_and_stops_at_the_kind_maximum)
{
    select(4001);
    pick(cell(0, 0), 601);
    trigger("Добавить");
    EXPECT_EQ(model().analogs().size(), 2u);
    EXPECT_EQ(model().analogs()[0][0], 601u);
    EXPECT_EQ(page->current_id(), 4000);
    EXPECT_TRUE(item(4000)->isExpanded());
    ASSERT_NE(item(4002), nullptr);

    select(5001);
    for (int i = 0; i < 3; ++i)
        trigger("Добавить");
    EXPECT_EQ(model().states().size(), 4u);
    EXPECT_FALSE(action("Добавить")->isEnabled());
    trigger("Добавить");
    EXPECT_EQ(model().states().size(), 4u);
    EXPECT_EQ(model().states()[3].num(), 3u);
}

TEST_F(ifaces_page, move_exchanges_two_groups_with_the_panel_applied_first)
{
    select(3001);
    type_over(w<QLineEdit>("pos"), QStringLiteral("Bars"));
    trigger("Переместить элемент вниз");
    EXPECT_EQ(page->current_id(), 3002);
    EXPECT_EQ(model().bars()[1].pos(), L"Bars");
    EXPECT_EQ(model().bars()[1][0], 729u);
    EXPECT_EQ(model().bars()[0][0], 0u);
    EXPECT_EQ(model().bars()[1].num(), 1u);
    EXPECT_EQ(item(3002)->text(0), QStringLiteral("Группа барграфов 2"));
    EXPECT_TRUE(bold(item(3002)));
    EXPECT_FALSE(bold(item(3001)));

    // The last group down and the first one up stay where they are; a kind node does not move.
    iface_groups const before = model();
    trigger("Переместить элемент вниз");
    EXPECT_EQ(page->current_id(), 3002);
    select(3001);
    trigger("Переместить элемент вверх");
    EXPECT_EQ(page->current_id(), 3001);
    EXPECT_TRUE(model() == before);
    select(4000);
    trigger("Переместить элемент вниз");
    EXPECT_EQ(page->current_id(), 4000);
}

TEST_F(ifaces_page, copy_and_paste_a_group_or_a_whole_kind)
{
    pages->editor().apply();
    select(2001);
    type_over(w<QLineEdit>("pos"), QStringLiteral("Copy"));
    std::unique_ptr<unit> group = pages->editor().copy();
    ASSERT_NE(dynamic_cast<trend_group*>(group.get()), nullptr);

    select(3002);
    EXPECT_FALSE(pages->editor().can_paste(group.get()));
    select(2003);
    ASSERT_TRUE(pages->editor().can_paste(group.get()));
    {
        // A group in use is replaced once the user agrees.
        box_recorder asked;
        asked.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
        QString const replaced = item(2003)->text(0);
        pages->editor().paste(group.get());
        ASSERT_EQ(asked.boxes.size(), 1u);
        EXPECT_EQ(asked.boxes[0].text, QStringLiteral("Настройки будут заменены вставленными: %1.\nВставить?").arg(replaced));
    }
    EXPECT_EQ(w<QLineEdit>("pos")->text(), QStringLiteral("Copy"));
    EXPECT_EQ(cell(1, 0)->currentData().toInt(), 30);
    EXPECT_EQ(item(2003)->text(0), QStringLiteral("Copy"));
    EXPECT_TRUE(bold(item(2003)));
    select(2002);
    EXPECT_EQ(model().trends()[2].pos(), L"Copy");
    EXPECT_EQ(model().trends()[2][1], 30u);
    EXPECT_EQ(model().trends()[2].num(), 2u);

    // A whole kind brings its count.
    select(3000);
    std::unique_ptr<unit> kind = pages->editor().copy();
    ASSERT_NE(dynamic_cast<bar_ifaces*>(kind.get()), nullptr);
    box_recorder boxes;
    boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    for (int i = 0; i < 2; ++i) {
        select(3001);
        trigger("Удалить");
    }
    EXPECT_TRUE(model().bars().empty());
    EXPECT_FALSE(pages->editor().can_paste(group.get()));
    select(2000);
    EXPECT_FALSE(pages->editor().can_paste(kind.get()));
    select(3000);
    ASSERT_TRUE(pages->editor().can_paste(kind.get()));
    pages->editor().paste(kind.get());
    EXPECT_EQ(model().bars().size(), 2u);
    EXPECT_EQ(model().bars()[0][0], 729u);
    EXPECT_EQ(item(3000)->childCount(), 2);
}

TEST_F(ifaces_page, is_modified_compares_the_panel_with_the_device)
{
    // The second trend group stores a discreteness shorter than a trend on its pens: shown as stored,
    // it is no edit of the user's.
    select(2002);
    EXPECT_FALSE(page->is_modified());
    for (int id : {2001, 2003, 3001, 4001, 5001}) {
        select(id);
        EXPECT_FALSE(page->is_modified()) << id;
    }
    type_over(w<QLineEdit>("cp4"), QStringLiteral("P4"));
    EXPECT_TRUE(page->is_modified());
    pages->editor().apply();
    EXPECT_FALSE(page->is_modified());
}

TEST_F(ifaces_page, navigation_selects_the_group_of_a_finding)
{
    pages->leave();
    validator::record const finding(validator::record::warning, L"", &model().analogs()[0], 1);
    EXPECT_TRUE(pages->editor().navigate(finding));
    EXPECT_EQ(current_page_in_tab(pages->tabs), page);
    EXPECT_EQ(page->current_id(), 4001);
    EXPECT_EQ(cell(1, 1)->currentData().toInt(), 105);
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().trends(), 0)));
}

TEST_F(ifaces_page, the_read_only_view_shows_the_report_and_writes_nothing)
{
    select(2001);
    type_over(w<QLineEdit>("pos"), QStringLiteral("Not stored"));
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(w<QLabel>("view")->isHidden());
    EXPECT_TRUE(w<QLabel>("view")->text().contains(QStringLiteral("Котельная")));
    EXPECT_FALSE(bar->isHidden());
    pages->editor().apply();
    pages->leave();
    EXPECT_EQ(model().trends()[0].pos(), L"Котельная");
}
