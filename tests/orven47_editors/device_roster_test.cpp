// The complete device editor over the largest configuration: the eighteen pages in their order, each of
// its class, the relay of item_changed, the network parameters tab and a validation record for each page.

#include "support/tab_pages.hpp"
#include "device_editor_host.hpp"
#include "host_status_bar.hpp"
#include "host_window.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/editors/channels/hards_editor.hpp"
#include "orven47/model/comm/network_settings.hpp"
#include "orven47/model/orven47.hpp"
#include "support/bus_protocol.hpp"
#include "support/full_config.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

namespace {

// What one tab must show, kept at the index of that tab: its caption, the class name its page's
// meta-object reports, and whether the page has an item_changed signal for the device editor to
// pass on. The tests index the table by tab, so its rows must stay in the order of the tabs.
struct tab_case
{
    char const* caption;
    char const* page_class;
    bool relays_item_changed;
};

// The roster as the user meets it.
tab_case const tab_cases[] = {
    {"Модификация", "params_editor", false},
    {"Физические каналы", "hards_editor", true},
    {"Логические каналы", "hards_editor", true},
    {"Тренды", "trends_editor", true},
    {"Хозучет", "stat_editor", false},
    {"Интерфейсные группы", "ifaces_editor", true},
    {"Мнемосхемы", "msch_editor", true},
    {"Настройки связи", "network_editor", false},
    {"Общие", "general_editor", false},
    {"Регуляторы", "regulators_editor", true},
    {"Команды", "commands_editor", true},
    {"Циклограмма", "stage_editor", true},
    {"Внешние устройства", "ext_devices_editor", true},
    {"Внешние каналы", "extern_chans_editor", true},
    {"Права доступа", "rigs_editor", true},
    {"Таблицы", "tables_editor", true},
    {"Сетевые параметры", "net_params_editor", false},
    {"Отдача каналов", "up_params_editor", false},
};

class device_roster : public ::testing::Test, protected device_editor_host
{
protected:
    // Hides the host's open so that a test can build a configuration by value and move it in; the
    // host then owns the device.
    void open(orven47 configuration) { device_editor_host::open(std::make_unique<orven47>(std::move(configuration))); }
};

TEST_F(device_roster, the_eighteen_pages_stand_in_their_order_each_of_its_class)
{
    open(full_config());
    ASSERT_EQ(tabs.count(), 18);
    EXPECT_EQ(ed->net_params_tab, 16);
    EXPECT_TRUE(tabs.isTabEnabled(16));
    // The first tab is current and shows the device; the other pages wait for their tabs.
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(ed->current_page(), dynamic_cast<::editor*>(page_in_tab(tabs, 0)));
    EXPECT_FALSE(page_in_tab(tabs, 0)->findChild<QLabel*>(QStringLiteral("name"))->text().isEmpty());
    // All eighteen tabs exist by now but one page is built; the rest are built as the loop visits
    // their tabs, which brings the count to 18.
    EXPECT_EQ(ed->page_count(), 1u);
    for (int i = 0; i < tabs.count(); ++i) {
        tab_case const& c = tab_cases[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(tabs.tabText(i), QString::fromUtf8(c.caption));
        tabs.setCurrentIndex(i);
        EXPECT_STREQ(page_in_tab(tabs, i)->metaObject()->className(), c.page_class);
        EXPECT_EQ(ed->current_page(), dynamic_cast<::editor*>(page_in_tab(tabs, i)));
    }
    EXPECT_EQ(ed->page_count(), 18u);
    // Tabs 1 and 2 share one class, so the class names above cannot tell them apart; this flag
    // does.
    EXPECT_TRUE(dynamic_cast<hards_editor*>(page_in_tab(tabs, 1))->physical);
    EXPECT_FALSE(dynamic_cast<hards_editor*>(page_in_tab(tabs, 2))->physical);
}

TEST_F(device_roster, exactly_the_list_and_tree_pages_relay_item_changed)
{
    open(orven47());
    int relayed = 0;
    QObject::connect(ed, &device_editor::item_changed, [&relayed] { ++relayed; });
    for (int i = 0; i < tabs.count(); ++i) {
        tab_case const& c = tab_cases[i];
        SCOPED_TRACE(c.caption);
        tabs.setCurrentIndex(i);
        QWidget* page = page_in_tab(tabs, i);
        // The lookup goes by signature and gives -1 for a page without the signal, so the table is
        // checked in both directions: a missing signal fails, and so does an unexpected one.
        bool const has_signal = page->metaObject()->indexOfSignal("item_changed()") >= 0;
        EXPECT_EQ(has_signal, c.relays_item_changed);
        if (!has_signal)
            continue;
        // Read after the tab is shown, so signals the visit itself causes are not taken for the
        // one emitted below.
        int const before = relayed;
        // Emits the signal by name, which spares the test from knowing each page's class. Page and
        // test share a thread, so the call is direct and the counter is up to date on the next
        // line.
        ASSERT_TRUE(QMetaObject::invokeMethod(page, "item_changed"));
        EXPECT_EQ(relayed, before + 1);
    }
}

// The configuration as a file holds it.
QByteArray saved(orven47 const& d)
{
    s11n::storage tree(nullptr, L"kavro", L"");
    d.save(tree);
    // Written to memory, so that two states of a device can be compared byte for byte.
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    s11n::xml::write(buffer, tree);
    return text;
}

TEST_F(device_roster, looking_through_every_page_of_the_largest_configuration_changes_nothing)
{
    open(full_config());
    int told = 0;
    QObject::connect(ed, &device_editor::config_changed, [&told] { ++told; });
    // One pass over the enabled tabs: it selects items on each page, which makes the page load
    // them into its form, then applies the page. Neither step may report a change of the
    // configuration.
    auto const look_through = [this, &told] {
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabEnabled(i))
                continue;
            SCOPED_TRACE(tab_cases[i].caption);
            tabs.setCurrentIndex(i);
            QWidget* page = page_in_tab(tabs, i);
            // At most the first twelve rows of a list and, below, the first 24 items of a tree are
            // visited, which bounds the time on a large configuration. The tree walk goes by
            // visible items and ends early when itemBelow gives null.
            for (auto* list : page->findChildren<QListWidget*>(QStringLiteral("_list_editor_")))
                for (int row = 0; row < list->count() && row < 12; ++row)
                    list->setCurrentRow(row);
            for (auto* tree : page->findChildren<QTreeWidget*>()) {
                QTreeWidgetItem* item = tree->topLevelItem(0);
                for (int step = 0; item && step < 24; ++step, item = tree->itemBelow(item))
                    tree->setCurrentItem(item);
            }
            ed->apply();
            // Checked after each page and not just at the end, so that the trace names the page
            // that reported a change.
            EXPECT_EQ(told, 0);
        }
        // Leaves the last page too, and lets the second pass start from the same tab as the first.
        tabs.setCurrentIndex(0);
    };
    // The scheme canvas sizes the elements to what they show, which the configuration built in code
    // leaves open and the program's own files already hold: settled by a first look.
    look_through();
    QByteArray const before = saved(*dev);
    look_through();
    EXPECT_EQ(told, 0);
    // Compared inside EXPECT_TRUE, so a failure does not print both whole texts.
    EXPECT_TRUE(saved(*dev) == before);
}

TEST_F(device_roster, the_network_parameters_tab_is_off_while_the_bus_speaks_modbus)
{
    orven47 configuration;
    // Set before the editor is opened: the tab must be off from the start, not after a later
    // change. It keeps its place and caption and is merely disabled.
    set_bus_protocol(configuration, protocol_type_definition::modbus);
    open(std::move(configuration));
    ASSERT_EQ(tabs.tabText(ed->net_params_tab), QStringLiteral("Сетевые параметры"));
    EXPECT_FALSE(tabs.isTabEnabled(ed->net_params_tab));
}

TEST_F(device_roster, a_validation_record_of_each_page_reaches_its_tab)
{
    open(full_config());
    orven47& d = *dev;
    // Comes to 336, a channel whose calc gives the unit for tab 2, while the input of channel 0
    // belongs to tab 1.
    int const logical_calc = 280 + 7 * 8;
    // One unit for each tab, with the cause its record carries. The sources point into the open
    // device, so they must be taken after it is opened.
    struct
    {
        int tab;
        unit const* source;
        int cause;
    } const cases[] = {
        {0, &d.mod(), 0},
        {1, channel(0).inp(d), 0},
        {2, channel(logical_calc).calc(d), 0},
        {3, &d.trends()[0], 0},
        {4, &d.stat(), 0},
        {5, &d.ifaces().trends()[0], 0},
        {6, &d.mschs()[0], 0},
        {7, &d.net(), 1},
        {8, &d.gen(), 0},
        {9, &d.regs()[0], 0},
        {10, &d.cmds()[0], 0},
        {11, &d.cycle()[0], 0},
        {12, &d.ext_devs()[0], 0},
        {13, &d.exts()[0], 0},
        {14, &d.rigs().rig[0], 0},
        {15, &d.tables()[0], 0},
        {16, &d.nets()[0], 1},
        {17, &d.ups()[0], 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(tab_cases[c.tab].caption);
        ASSERT_NE(c.source, nullptr);
        // Starts from a tab other than the target, so that navigate has to switch: the record for
        // tab 0 starts from tab 1, all others from tab 0. Without this, a navigate that did
        // nothing could pass for the tab already current.
        tabs.setCurrentIndex(c.tab == 0 ? 1 : 0);
        EXPECT_TRUE(ed->navigate(validator::record(validator::record::error, L"", c.source, c.cause)));
        EXPECT_EQ(tabs.currentIndex(), c.tab);
    }
}

} // namespace
