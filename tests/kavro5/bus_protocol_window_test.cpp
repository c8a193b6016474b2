// The bus ШИНА turned over on the page "Настройки связи" as a Russian user does it, in a configuration
// whose external channels were set up over ORVBUS by an older version (an analog one holding the bit
// function of a new channel then): the page names the channels in use on the bus and asks first, "Нет"
// keeps the protocol, "Да" turns the bus and the channels' page then shows a function of each
// channel's type, which validation passes; a channel on a MODBUS device holding a function of the other
// kind is named by validation, and "Перейти" leads to its function.

#include "russian_window.hpp"

#include "support/full_config.hpp"

#include "uishared/scoped_message_box_hook.hpp"

#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/orven47.hpp"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

using fn = modbus_addr_space_definition;

// The radio button clicked on its indicator.
void click_radio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void click_row(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Device 1 on the bus, device 2 on the LAN speaking MODBUS. В001 analog and В002 discrete on the bus,
// В003 analog on device 2, each holding the function an older version gave every new channel (0x1).
orven47 plant()
{
    orven47 dev;
    dev.ext_devs()[0].set_enabled(true);
    extern_device lan = dev.ext_devs()[1];
    lan.set_enabled(true);
    lan.set_net_type(extern_device::NET_LAN);
    lan.set_type(protocol_type_definition::modbus);
    dev.ext_devs()[1] = lan;

    extern_chan& supply = dev.exts()[0];
    supply.set_enabled(true);
    supply.set_pos(L"Т подачи");
    supply.set_orv_chan_num(4);
    extern_chan& pump = dev.exts()[1];
    pump.set_enabled(true);
    pump.set_pos(L"Насос");
    pump.set_type(extern_chan_type_definition::discrete);
    pump.set_on_text(L"Работа");
    pump.set_off_text(L"Стоп");
    extern_chan& meter = dev.exts()[2];
    meter.set_enabled(true);
    meter.set_devnum(1);
    meter.set_pos(L"Счётчик");
    for (extern_chan* c : {&supply, &pump, &meter})
        c->modbus()->set_addr_space(fn::coils);
    return dev;
}

class bus_protocol_window : public russian_window_fixture
{
protected:
    QRadioButton* radio(QWidget* page, char const* name) { return child<QRadioButton>(*page, name); }

    QStringList findings;
    bool could_go_on = true;
};

QString const TO_MODBUS = QStringLiteral(
    "Настройки протокола ОРВБАС перестанут действовать для внешних каналов на шине: Внешний канал В001 «Т подачи», "
    "Внешний канал В002 «Насос». Их нужно будет настроить для MODBUS.\nСменить протокол?");

} // namespace

TEST_F(bus_protocol_window, turning_the_bus_names_the_channels_in_use_on_it_and_asks_first)
{
    open_window({QStringLiteral("kavro5"), write_config(plant(), QStringLiteral("plant.kvr5"))});

    // Before: only the channel on the MODBUS device is found, its function named.
    drive_dialog = noting_findings(findings, could_go_on, false);
    trigger("validate");
    QString const meter_finding =
        QStringLiteral("Внешний канал В003: Функция 0x1 не подходит для типа канала «Аналоговый»: допустимы 0x3, 0x4");
    EXPECT_EQ(findings, QStringList{meter_finding});

    QWidget* page = enter_tab(QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    QRadioButton* orvbus = radio(page, "master_orvbus");
    QRadioButton* modbus = radio(page, "master_modbus");
    ASSERT_TRUE(orvbus->isChecked());

    // "Нет" keeps ORVBUS.
    box_answers = {QMessageBox::No};
    click_radio(modbus);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes[0].text, TO_MODBUS);
    EXPECT_TRUE(orvbus->isChecked());
    EXPECT_FALSE(modbus->isChecked());

    // "Да" turns the bus.
    box_answers = {QMessageBox::Yes};
    click_radio(modbus);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, TO_MODBUS);
    EXPECT_TRUE(modbus->isChecked());

    // Each channel on the bus shows a function of its type; the one on the LAN device keeps its own.
    QWidget* channels = enter_tab(QStringLiteral("Внешние каналы"));
    ASSERT_NE(channels, nullptr);
    auto* list = child<QListWidget>(*channels, "_list_editor_");
    auto* type = child<QComboBox>(*channels, "mod_chan_type");
    auto* function = child<QComboBox>(*channels, "mod_addr_space");
    struct shown
    {
        int row;
        QString type;
        QString function;
    };
    for (shown const& s : {shown{0, QStringLiteral("Аналоговый"), QStringLiteral("0x3")},
                          shown{1, QStringLiteral("Дискретный"), QStringLiteral("0x1")},
                          shown{2, QStringLiteral("Аналоговый"), QString()}}) {
        click_row(list, s.row);
        EXPECT_TRUE(function->isVisibleTo(channels)) << s.row;
        EXPECT_EQ(type->currentText(), s.type) << s.row;
        EXPECT_EQ(function->currentText(), s.function) << s.row;
    }

    // Validation still names the LAN channel alone; "Перейти" leads to its function.
    trigger("validate");
    EXPECT_EQ(findings, QStringList{meter_finding});
    click_row(list, 0);
    drive_dialog = [](QDialog& dlg) {
        dlg.show();
        auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        QModelIndex const first = view->model()->index(0, 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("go")), Qt::LeftButton);
        return dlg.result();
    };
    trigger("validate");
    EXPECT_EQ(list->currentRow(), 2);
    // The window's focus, which it gives the field when it is active.
    EXPECT_EQ(window->focusWidget(), function);

    // Back to ORVBUS asks too, now for the channels' MODBUS setup; "Нет" keeps MODBUS.
    page = enter_tab(QStringLiteral("Настройки связи"));
    box_answers = {QMessageBox::No};
    click_radio(orvbus);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, QStringLiteral("Настройки протокола MODBUS перестанут действовать для внешних каналов на "
                                            "шине: Внешний канал В001 «Т подачи», Внешний канал В002 «Насос». Их "
                                            "нужно будет настроить для ОРВБАС.\nСменить протокол?"));
    EXPECT_TRUE(modbus->isChecked());
}

TEST_F(bus_protocol_window, nothing_is_asked_without_channels_in_use_on_the_bus)
{
    // A new configuration: no channel in use, no external module.
    open_window();
    QWidget* page = enter_tab(QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    click_radio(radio(page, "master_modbus"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(radio(page, "master_modbus")->isChecked());
}

TEST_F(bus_protocol_window, the_largest_configuration_names_a_dozen_channels_and_its_modules_in_one_question)
{
    open_window({QStringLiteral("kavro5"), write_config(full_config(), QStringLiteral("full.kvr5"))});
    QWidget* page = enter_tab(QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    box_answers = {QMessageBox::No};
    click_radio(radio(page, "master_modbus"));
    ASSERT_EQ(boxes.size(), 1u);
    QString const& text = boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Настройки протокола ОРВБАС перестанут действовать для внешних каналов "
                                               "на шине: Внешний канал В001 «")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" и ещё 116. Их нужно будет настроить для MODBUS.\nАвтономные модули на "
                                             "шине будут сброшены.\nСменить протокол?")))
        << text.toStdString();
    EXPECT_TRUE(radio(page, "master_orvbus")->isChecked());
}

// "Нет" to the question leaves the configuration as it was: no mark once the question is answered (the
// look at the page came while the question waited, the page showing MODBUS then), and closing asks
// nothing. The question is a real modal box here, its event loop turning while it waits.
TEST_F(bus_protocol_window, no_to_the_question_leaves_no_mark_and_closing_asks_nothing)
{
    QString const file = write_config(plant(), QStringLiteral("plant.kvr5"));
    open_window({QStringLiteral("kavro5"), file});
    QWidget* page = enter_tab(QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    QStringList asked;
    {
        scoped_message_box_hook answer_no([&asked](QMessageBox const& shown) {
            auto& box = const_cast<QMessageBox&>(shown);
            asked << box.text();
            QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::No)->click(); });
            box.exec();
            return box.standardButton(box.clickedButton());
        });
        click_radio(radio(page, "master_modbus"));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(asked, QStringList{TO_MODBUS});
    EXPECT_TRUE(radio(page, "master_orvbus")->isChecked());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(shown_title().count(QLatin1Char('*')), 0) << shown_title().toStdString();
    EXPECT_FALSE(window->is_config_modified());
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}
