// The pages "Сетевые параметры" and "Отдача каналов" of a boiler room in the window, with the real
// ORVEN-4.7 module, shown again after channels were renamed or switched on or off on "Физические каналы"
// and "Внешние каналы": their lists and cells show the channels as they are now, changed in place (the
// same list, no rebuilt tables), and the slots keep the channels they hold, also one whose entry went
// while its cell was open.

#include "russian_window.hpp"

#include "support/boiler_room.hpp"
#include "support/group_box_click.hpp"

#include "orven47/editors/comm/channel_slots_editor.hpp"
#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/comm/up_params.hpp"

#include "uishared/shared_flags.hpp"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

QString const NETS = QStringLiteral("Сетевые параметры");
QString const UPS = QStringLiteral("Отдача каналов");

// Slot values: the global channel number plus one.
constexpr int AI01_01 = 1;
constexpr int AI01_02 = 2;
constexpr int EXT_001 = 601;

class slot_pages_window : public russian_window_fixture
{
protected:
    // The boiler room with AI01.01, AI01.02 and В001 in the first three slots of both pages.
    void open_boiler_room()
    {
        orven47 dev = boiler_room();
        for (unsigned i = 0; i < 3; ++i) {
            unsigned const value = i == 2 ? EXT_001 : i + 1;
            dev.nets()[i].set_value(value);
            dev.ups()[i].set_value(value);
        }
        open_window({QStringLiteral("kavro5"), write_config(dev, QStringLiteral("boiler.kvr5"))});
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        window->resize(1024, 768);
    }

    orven47& dev() { return dynamic_cast<orven47&>(*window->current_device()); }

    // The first table of the slot page, and the combo of its cell, opened by a click.
    static QTableWidget* first_table(QWidget* page) { return page->findChild<QTableWidget*>(QStringLiteral("table1")); }
    static QComboBox* open_cell(QWidget* page, int row)
    {
        QTableWidget* table = first_table(page);
        QModelIndex const cell = table->model()->index(row, 0);
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        return qobject_cast<QComboBox*>(table->indexWidget(cell));
    }
    static QString cell_text(QWidget* page, int row) { return first_table(page)->item(row, 0)->text(); }
    // The combo open in the first cell.
    static QComboBox* open_in_first(QWidget* page)
    {
        QTableWidget* table = first_table(page);
        return qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(0, 0)));
    }

    // The entry of the channel in the page's list, as its combos offer it.
    struct entry
    {
        QString text;
        bool bold = false;
        bool offered = false;
    };
    static entry entry_of(QAbstractItemModel const* list, int value)
    {
        for (int row = 0; row < list->rowCount(); ++row) {
            QModelIndex const at = list->index(row, 0);
            if (at.data(Qt::UserRole).toInt() == value)
                return {at.data().toString(), at.data(Qt::FontRole).value<QFont>().bold(),
                        (list->flags(at) & Qt::ItemIsEnabled) != 0};
        }
        return {};
    }

    // On "Физические каналы", the input's name typed over, or its "Активен" clicked.
    static void type_name(QWidget* form, QString const& name)
    {
        QLineEdit* line = name_line(form);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, name);
    }
    void rename_input(QString const& channel, QString const& name) { type_name(input_form(channel), name); }
    void switch_input(QString const& channel)
    {
        QWidget* form = input_form(channel);
        auto* enabled = form ? form->findChild<QGroupBox*>(QStringLiteral("enabled")) : nullptr;
        ASSERT_NE(enabled, nullptr);
        click_group_check(enabled);
    }
};

} // namespace

TEST_F(slot_pages_window, the_lists_show_channels_renamed_or_switched_elsewhere_and_the_slots_keep_their_channels)
{
    // The filter of inactive channels is the process's: off again whatever the test's end.
    struct filter_off
    {
        ~filter_off() { set_filter_disabled(false); }
    } const restore;
    ASSERT_NO_FATAL_FAILURE(open_boiler_room());
    std::vector<unsigned> const nets = slot_refs(dev().nets());
    std::vector<unsigned> const ups = slot_refs(dev().ups());

    // Both pages shown once, each with its first cell open.
    QWidget* up_page = enter_tab(UPS);
    QComboBox* up_cell = open_cell(up_page, 0);
    ASSERT_NE(up_cell, nullptr);
    QAbstractItemModel const* up_list = up_cell->model();
    int const entries = up_list->rowCount();
    EXPECT_EQ(cell_text(up_page, 0), QStringLiteral("   AI01.01 - Т подачи"));
    QWidget* net_page = enter_tab(NETS);
    QComboBox* net_cell = open_cell(net_page, 0);
    ASSERT_NE(net_cell, nullptr);
    QAbstractItemModel const* net_list = net_cell->model();
    EXPECT_TRUE(entry_of(net_list, AI01_02).bold);

    // Renamed and switched off on "Физические каналы", renamed on "Внешние каналы".
    ASSERT_NO_FATAL_FAILURE(rename_input(QStringLiteral("AI01.01"), QStringLiteral("Kotel")));
    ASSERT_NO_FATAL_FAILURE(switch_input(QStringLiteral("AI01.02")));
    QWidget* externs = enter_tab(QStringLiteral("Внешние каналы"));
    ASSERT_NE(externs, nullptr);
    ASSERT_EQ(externs->findChild<QListWidget*>()->currentRow(), 0);
    EXPECT_FALSE(entry_of(net_list, EXT_001).bold);
    click_group_check(externs->findChild<QGroupBox*>(QStringLiteral("enabled")));
    type_name(externs, QStringLiteral("Nasos"));

    for (QString const& caption : {UPS, NETS}) {
        SCOPED_TRACE(caption.toStdString());
        QWidget* page = enter_tab(caption);
        QAbstractItemModel const* list = caption == UPS ? up_list : net_list;
        // The same list, its entries as the channels are now, and the cells showing them.
        QComboBox* open = open_in_first(page);
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(open->model(), list);
        EXPECT_EQ(open->currentText(), QStringLiteral("   AI01.01 - Kotel"));
        EXPECT_EQ(list->rowCount(), entries);
        EXPECT_EQ(entry_of(list, AI01_01).text, QStringLiteral("   AI01.01 - Kotel"));
        EXPECT_EQ(entry_of(list, EXT_001).text, QStringLiteral("   Внешний канал В001 - Nasos"));
        EXPECT_TRUE(entry_of(list, EXT_001).bold);
        EXPECT_FALSE(entry_of(list, AI01_02).bold);
        EXPECT_TRUE(entry_of(list, AI01_02).offered);
        EXPECT_EQ(cell_text(page, 0), QStringLiteral("   AI01.01 - Kotel"));
        EXPECT_EQ(cell_text(page, 2), QStringLiteral("   Внешний канал В001 - Nasos"));
    }

    // Inactive channels hidden: "Отдача каналов" makes its list anew without AI01.02, whose slot keeps
    // it; "Сетевые параметры" keeps the list it has.
    trigger("hide_disabled");
    ASSERT_TRUE(action("hide_disabled")->isChecked());
    up_page = enter_tab(UPS);
    up_cell = open_cell(up_page, 0);
    ASSERT_NE(up_cell, nullptr);
    EXPECT_NE(up_cell->model(), up_list);
    up_list = up_cell->model();
    EXPECT_FALSE(entry_of(up_list, AI01_02).offered);
    EXPECT_EQ(first_table(up_page)->item(1, 0)->data(Qt::UserRole).toInt(), AI01_02);

    // AI01.02 on again comes back into the same list; AI01.01 switched off goes from it while its cell
    // is open there, and the cell keeps it.
    ASSERT_NO_FATAL_FAILURE(switch_input(QStringLiteral("AI01.02")));
    ASSERT_NO_FATAL_FAILURE(switch_input(QStringLiteral("AI01.01")));
    up_page = enter_tab(UPS);
    QTableWidget* table = first_table(up_page);
    QComboBox* open = open_in_first(up_page);
    ASSERT_NE(open, nullptr) << "the cell open before is open again";
    EXPECT_EQ(open->model(), up_list);
    EXPECT_TRUE(entry_of(up_list, AI01_02).offered);
    EXPECT_TRUE(entry_of(up_list, AI01_02).bold);
    EXPECT_FALSE(entry_of(up_list, AI01_01).offered) << "only the entry kept for the slot, not to be picked";
    EXPECT_EQ(open->currentData().toInt(), AI01_01);
    EXPECT_EQ(table->item(0, 0)->data(Qt::UserRole).toInt(), AI01_01);
    EXPECT_EQ(cell_text(up_page, 1), QStringLiteral("   AI01.02 - Т обратки"));
    net_page = enter_tab(NETS);
    ASSERT_NE(open_in_first(net_page), nullptr);
    EXPECT_EQ(open_in_first(net_page)->model(), net_list);
    EXPECT_TRUE(entry_of(net_list, AI01_01).offered);
    EXPECT_FALSE(entry_of(net_list, AI01_01).bold);

    // Looking stored nothing: both lists hold the channels they held.
    enter_tab(QStringLiteral("Модификация"));
    EXPECT_EQ(slot_refs(dev().nets()), nets);
    EXPECT_EQ(slot_refs(dev().ups()), ups);
}
