// The address fields of the pages as the user types into them: an octet above 255 is 255, and an
// address left incomplete is refused with a warning while the address held before stays, in the form
// and in the model.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/comm/ext_devices_editor.hpp"
#include "orven47/editors/comm/network_editor.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/comm/network_settings.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

namespace {

// The field takes the focus, its text is selected and the keys typed over it, as the user does.
void type_into(QLineEdit* field, QString const& keys)
{
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, keys);
}

QString refusal(char const* typed, char const* kept)
{
    return QStringLiteral("Неполный IP-адрес \"%1\": нужны все четыре числа от 0 до 255. Оставлен прежний адрес %2.")
        .arg(QString::fromLatin1(typed), QString::fromLatin1(kept));
}

class ip_fields : public ::testing::Test
{
protected:
    template <class Page>
    Page* open(char const* file, QString const& caption)
    {
        pages = std::make_unique<device_pages>(file);
        pages->tabs.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pages->tabs));
        pages->enter(caption);
        return pages->page<Page>(caption);
    }

    // The warnings come once the focus has settled.
    void settle() { QCoreApplication::processEvents(); }

    box_recorder recorder;
    std::unique_ptr<device_pages> pages;
};

} // namespace

TEST_F(ip_fields, the_network_page_takes_255_for_a_big_octet_and_keeps_the_old_address_for_an_incomplete_one)
{
    auto* page = open<network_editor>("pickers.kvr5", QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    auto* ip_addr = named<QLineEdit>(page, "ip_addr");
    auto* gate = named<QLineEdit>(page, "gate");
    auto* mask = named<QLineEdit>(page, "mask");
    auto* server = named<QLineEdit>(page, "server_addr");

    type_into(ip_addr, QStringLiteral("999.999.999.999"));
    EXPECT_EQ(ip_addr->text(), QStringLiteral("255.255.255.255"));

    // Half a gateway, then Tab to the next field: refused, the old gateway is back.
    type_into(gate, QStringLiteral("123.45"));
    EXPECT_EQ(gate->text(), QStringLiteral("123.45.."));
    QTest::keyClick(gate, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), gate);
    EXPECT_EQ(gate->text(), QStringLiteral("192.168.0.1"));
    settle();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(recorder.boxes[0].text, refusal("123.45..", "192.168.0.1"));

    // Half a mask while the focus stays in it: the page reads the old mask, and leaving the page
    // refuses what was typed.
    type_into(mask, QStringLiteral("255.255"));
    EXPECT_EQ(get_ip(mask), ip("255.255.255.0"));
    EXPECT_EQ(page->save().tcp_mask(), ip("255.255.255.0"));
    pages->leave();
    settle();
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[1].text, refusal("255.255..", "255.255.255.0"));

    network_settings const& net = pages->dev().net();
    EXPECT_EQ(net.master().tcp_host(), ip("255.255.255.255"));
    EXPECT_EQ(net.tcp_gate(), ip("192.168.0.1"));
    EXPECT_EQ(net.tcp_mask(), ip("255.255.255.0"));
    EXPECT_EQ(net.sntp_ip(), ip("192.168.0.1"));

    // A complete address left in a field is taken, and is what a later incomplete one falls back to.
    pages->enter(QStringLiteral("Настройки связи"));
    click_group(named<QGroupBox>(page, "use_sntp"));
    type_into(server, QStringLiteral("10.0.0.300"));
    QTest::keyClick(server, Qt::Key_Tab);
    type_into(server, QStringLiteral("10.0"));
    QTest::keyClick(server, Qt::Key_Tab);
    EXPECT_EQ(server->text(), QStringLiteral("10.0.0.255"));
    settle();
    ASSERT_EQ(recorder.boxes.size(), 3u);
    EXPECT_EQ(recorder.boxes[2].text, refusal("10.0..", "10.0.0.255"));
    pages->leave();
    EXPECT_EQ(pages->dev().net().sntp_ip(), ip("10.0.0.255"));
    EXPECT_EQ(recorder.boxes.size(), 3u);
}

TEST_F(ip_fields, an_external_device_keeps_its_address_when_the_item_is_left_with_half_an_address)
{
    // network.kvr5: device №1 on LAN at 10.1.0.7, №3 at 10.1.0.9.
    auto* page = open<ext_devices_editor>("network.kvr5", QStringLiteral("Внешние устройства"));
    ASSERT_NE(page, nullptr);
    auto* list = named<QListWidget>(page, "_list_editor_");
    auto* field = named<QLineEdit>(page, "dev_ip_addr");

    click_row(list, 0);
    type_into(field, QStringLiteral("10.1"));
    click_row(list, 2);
    settle();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, refusal("10.1..", "10.1.0.7"));
    EXPECT_EQ(pages->dev().ext_devs()[0].ip(), ip("10.1.0.7"));
    EXPECT_EQ(field->text(), QStringLiteral("10.1.0.9"));

    click_row(list, 0);
    EXPECT_EQ(field->text(), QStringLiteral("10.1.0.7"));
    type_into(field, QStringLiteral("10.1.0.256"));
    click_row(list, 2);
    EXPECT_EQ(pages->dev().ext_devs()[0].ip(), ip("10.1.0.255"));
    settle();
    EXPECT_EQ(recorder.boxes.size(), 1u);
}
