// The page "Внешние устройства" over a device opened from a configuration file: the list, the form of
// the current device and what it stores when the item or the page is left, the connector and protocol
// rules, the LAN times, copy and paste, navigation and the read-only view.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/comm/ext_devices_editor.hpp"
#include "orven47/model/comm/extern_device.hpp"
#include "orven47/model/comm/extern_devices.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QSplitter>
#include <QTextEdit>
#include <QTest>

namespace {

QString const PAGE = QStringLiteral("Внешние устройства");

// network.kvr5 has three devices of its own:
//   №1 active, LAN, MODBUS 200, 10.1.0.7, time-out 300 ms and period 100 ms (below the fields' minimums)
//   №2 active, bus, ORVBUS 5, time-out 1000 ms, period 20000 ms (beyond what the record holds)
//   №3 inactive, LAN, ORVBUS 7, 10.1.0.9, 2000 ms, 500 ms, a comment
class ext_devices_page : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pages = std::make_unique<device_pages>("network.kvr5");
        pages->enter(PAGE);
        page = pages->page<ext_devices_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        list = w<QListWidget>("_list_editor_");
    }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }

    extern_device const& model(std::size_t i) { return pages->dev().ext_devs()[i]; }

    void select(int row)
    {
        click_row(list, row);
    }

    bool bold(int row) { return list->item(row)->font().bold(); }

    std::unique_ptr<device_pages> pages;
    ext_devices_editor* page = nullptr;
    QListWidget* list = nullptr;
};

} // namespace

TEST_F(ext_devices_page, lists_the_sixty_four_devices_with_the_active_ones_in_bold)
{
    ASSERT_EQ(list->count(), 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(list->item(i)->text(), QStringLiteral("Внешнее устройство №%1").arg(i + 1));
        EXPECT_EQ(bold(i), i < 2) << i;
    }
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(w<QTextEdit>("comment")->isHidden());
    EXPECT_TRUE(w<QLabel>("label_comment")->isHidden());
}

TEST_F(ext_devices_page, showing_a_device_changes_nothing_until_its_times_are_edited)
{
    // The fields show what they can; the device keeps what it has.
    EXPECT_EQ(w<QSpinBox>("timeout")->value(), 1000);
    EXPECT_EQ(w<QSpinBox>("period")->value(), 200);
    EXPECT_FALSE(page->is_modified());
    select(1);
    EXPECT_EQ(w<QSpinBox>("period")->value(), 12750);
    EXPECT_FALSE(page->is_modified());
    select(0);
    pages->leave();
    EXPECT_EQ(model(0).timeout(), 300u);
    EXPECT_EQ(model(0).period(), 100u);
    EXPECT_EQ(model(1).period(), 20000u);

    // An edited time is stored; the other keeps its own.
    pages->enter(PAGE);
    type_over(w<QSpinBox>("timeout"), QStringLiteral("1030"));
    EXPECT_TRUE(page->is_modified());
    select(2);
    EXPECT_EQ(model(0).timeout(), 1050u);
    EXPECT_EQ(model(0).period(), 100u);
}

TEST_F(ext_devices_page, the_lan_times_go_in_steps_of_fifty_up_to_what_the_record_holds)
{
    QSpinBox* timeout = w<QSpinBox>("timeout");
    QSpinBox* period = w<QSpinBox>("period");
    struct typed
    {
        QSpinBox* field;
        char const* keys;
        int value;
    };
    for (typed const t : {typed{timeout, "1030", 1050}, typed{timeout, "1020", 1000}, typed{timeout, "1050", 1050},
                          typed{period, "226", 250}, typed{period, "224", 200},
                          typed{period, "1275", 1300}}) {
        type_over(t.field, QString::fromLatin1(t.keys));
        EXPECT_EQ(t.field->value(), t.value) << t.field->objectName().toStdString() << " " << t.keys;
    }
    for (QSpinBox* field : {timeout, period}) {
        EXPECT_EQ(field->maximum(), 12750);
        EXPECT_EQ(field->singleStep(), 50);
        field->setValue(25000);
        EXPECT_EQ(field->value(), 12750);
    }
    EXPECT_EQ(timeout->minimum(), 1000);
    EXPECT_EQ(period->minimum(), 200);
    select(2);
    EXPECT_EQ(model(0).timeout(), 12750u);
    EXPECT_EQ(model(0).period(), 12750u);
}

TEST_F(ext_devices_page, the_connector_and_the_protocol_rule_the_fields)
{
    QComboBox* interf = w<QComboBox>("dev_interf");
    QComboBox* protocol = w<QComboBox>("dev_protocol");
    QSpinBox* addr = w<QSpinBox>("dev_addr");
    std::vector<QWidget*> const lan_fields = {protocol, w<QLineEdit>("dev_ip_addr"), w<QSpinBox>("timeout"),
                                              w<QSpinBox>("period")};
    ASSERT_EQ(interf->currentText(), QStringLiteral("LAN"));
    ASSERT_EQ(protocol->currentText(), QStringLiteral("MODBUS"));
    ASSERT_EQ(addr->value(), 200);

    pick(interf, QStringLiteral("ШИНА"));
    for (QWidget* f : lan_fields)
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
    pick(interf, QStringLiteral("LAN"));
    for (QWidget* f : lan_fields)
        EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();

    // ORVBUS addresses end at 31; MODBUS allows 255 again and leaves the address where it is.
    pick(protocol, QStringLiteral("ОРВБАС"));
    EXPECT_EQ(addr->maximum(), 31);
    EXPECT_EQ(addr->value(), 31);
    pick(protocol, QStringLiteral("MODBUS"));
    EXPECT_EQ(addr->maximum(), 255);
    EXPECT_EQ(addr->value(), 31);

    // A device on the bus shown with the ORVBUS maximum; its address is set after its protocol.
    select(1);
    EXPECT_EQ(addr->maximum(), 31);
    EXPECT_EQ(addr->value(), 5);
    EXPECT_FALSE(protocol->isEnabled());
    select(0);
    EXPECT_EQ(addr->maximum(), 255);
    EXPECT_EQ(addr->value(), 31);
}

TEST_F(ext_devices_page, edits_reach_the_device_when_its_item_is_left)
{
    select(2);
    QGroupBox* enabled = w<QGroupBox>("enabled");
    QTest::keyClick(enabled, Qt::Key_Space);
    ASSERT_TRUE(enabled->isChecked());
    // Bold at once; the model follows on apply.
    EXPECT_TRUE(bold(2));
    EXPECT_FALSE(model(2).is_enabled());
    EXPECT_TRUE(page->is_modified());

    type_over(w<QLineEdit>("dev_ip_addr"), QStringLiteral("10.9.8.7"));
    type_over(w<QSpinBox>("dev_addr"), QStringLiteral("12"));
    select(3);
    EXPECT_TRUE(model(2).is_enabled());
    EXPECT_EQ(model(2).ip(), ip("10.9.8.7"));
    EXPECT_EQ(model(2).addr(), 12u);
    EXPECT_EQ(model(2).net_type(), extern_device::NET_LAN);
    EXPECT_EQ(model(2).type(), protocol_type_definition::orvbus);
    EXPECT_EQ(model(2).comment(), L"Насосная");
    EXPECT_EQ(model(2).num(), 2u);
    EXPECT_TRUE(bold(2));

    // The same through the page's apply; afterwards the form and the model agree.
    select(2);
    type_over(w<QLineEdit>("dev_ip_addr"), QStringLiteral("10.9.8.6"));
    EXPECT_TRUE(page->is_modified());
    pages->leave();
    EXPECT_EQ(model(2).ip(), ip("10.9.8.6"));
    pages->enter(PAGE);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(ext_devices_page, a_pasted_device_keeps_the_number_of_its_slot)
{
    ASSERT_TRUE(page->can_copy());
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&pages->dev().net()));
    select(5);

    page->paste(copied.get());

    extern_device const& pasted = model(5);
    EXPECT_EQ(pasted.num(), 5u);
    EXPECT_EQ(pasted.name(), L"Внешнее устройство №6");
    EXPECT_EQ(pasted, model(0));
    EXPECT_EQ(pasted.timeout(), 300u);
    EXPECT_TRUE(bold(5));
    EXPECT_EQ(list->item(5)->text(), QStringLiteral("Внешнее устройство №6"));
    EXPECT_EQ(w<QSpinBox>("dev_addr")->value(), 200);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(ext_devices_page, a_finding_selects_its_device)
{
    extern_devices const& devices = pages->dev().ext_devs();
    select(4);
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &devices[2], 8)));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &devices, 0)));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().net(), 1)));
}

TEST_F(ext_devices_page, the_read_only_view_is_shown_and_stores_nothing)
{
    type_over(w<QSpinBox>("dev_addr"), QStringLiteral("77"));
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(w<QLabel>("view")->isHidden());
    EXPECT_TRUE(w<QSplitter>("expl")->isHidden());
    select(1);
    pages->leave();
    EXPECT_EQ(model(0).addr(), 200u);

    pages->editor().set_readonly(false);
    pages->editor().update();
    pages->enter(PAGE);
    EXPECT_TRUE(w<QLabel>("view")->isHidden());
    EXPECT_FALSE(w<QSplitter>("expl")->isHidden());
    EXPECT_EQ(w<QSpinBox>("dev_addr")->value(), 5);
    EXPECT_EQ(list->count(), 64);
}
