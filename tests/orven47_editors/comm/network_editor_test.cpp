// The page "Настройки связи" over devices opened from configuration files: what it shows, what the
// user's edits store when the page is left, the lower level's MODBUS and the external modules, and
// what the form does not show surviving a visit.

#include "support/tab_pages.hpp"
#include "device_pages.hpp"

#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/comm/network_editor.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/modif.hpp"
#include "orven47/model/comm/network_settings.hpp"

#include "uishared/scoped_message_box_hook.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

namespace {

// The same caption opens the page and finds its editor, in the fixture and in the second device
// that the paste test copies from.
QString const PAGE = QStringLiteral("Настройки связи");
QString const NET_PARAMS = QStringLiteral("Сетевые параметры");

// A missing widget is reported by its name before the null pointer is returned. EXPECT is used
// because googletest allows ASSERT only in functions that return nothing.
template <class W>
W* field(QWidget* page, char const* name)
{
    auto* w = page->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Ticks or clears a checkable group box by its title's check box, as the space bar does.
void toggle(QGroupBox* group)
{
    QTest::keyClick(group, Qt::Key_Space);
}

// The questions asked through the message-box hook, answered with answer.
struct questions
{
    // The hook stands in for the user: each box is written down in asked and then answered. The
    // lambda holds this object's address, so a questions object has to stay where it was made and
    // outlive every click that may ask.
    explicit questions(QMessageBox::StandardButton given)
        : answer(given)
        , hook([this](QMessageBox const& box) {
            QStringList buttons;
            for (QAbstractButton* b : box.buttons())
                buttons << b->text();
            // The order of the buttons in a message box depends on the platform, so they are
            // sorted before they are compared with the expected pair.
            buttons.sort();
            asked.push_back({box.icon(), box.windowTitle(), box.text(), buttons, box.parentWidget()});
            // The answer is read when the question comes, so a test can change it between two
            // clicks.
            return answer;
        })
    {
    }

    // What is compared of a message box, copied out while the box exists; the parent is kept just
    // to be compared with null.
    struct question
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QStringList buttons;
        QWidget* parent;
    };
    std::vector<question> asked;
    QMessageBox::StandardButton answer;
    // Declared last, so that the list and the answer exist before the hook can be called and are
    // destroyed after it is gone.
    scoped_message_box_hook hook;
};

// A snapshot of the external slots as plain numbers in slot order, which later changes to the
// device do not touch. An empty slot reads as 0.
std::vector<int> ext_modules(orven47 const& dev)
{
    std::vector<int> codes;
    for (unsigned k = 0; k < modif::EXT_INP_MODULE_CNT; ++k)
        codes.push_back(dev.mod().ext_inps(k).value());
    return codes;
}

class network_page : public ::testing::Test
{
protected:
    // Called by the tests themselves, not by SetUp: each picks its file, and a test that counts
    // questions puts its hook in place first, so that one asked while the page is being built is
    // counted too.
    void open(char const* file)
    {
        pages = std::make_unique<device_pages>(file);
        pages->enter(PAGE);
        page = pages->page<network_editor>(PAGE);
        ASSERT_NE(page, nullptr);
    }

    template <class W>
    W* w(char const* name)
    {
        return field<W>(page, name);
    }

    // The tab that depends on the bus protocol belongs to the editor around the page, so its state
    // is asked there and not among the page's own widgets.
    bool net_params_enabled()
    {
        return pages->editor().tabs->isTabEnabled(pages->editor().net_params_tab);
    }

    std::unique_ptr<device_pages> pages;
    network_editor* page = nullptr;
};

} // namespace

TEST_F(network_page, a_configuration_without_network_settings_shows_the_defaults)
{
    questions hook(QMessageBox::Yes);
    open("pickers.kvr5");

    EXPECT_EQ(w<QSpinBox>("orvbus_addr")->value(), 1);
    EXPECT_EQ(w<QSpinBox>("modbus_addr")->value(), 1);
    EXPECT_EQ(w<QComboBox>("utc")->currentText(), QStringLiteral("+03"));
    EXPECT_EQ(w<QComboBox>("utc")->count(), 13);
    EXPECT_FALSE(w<QGroupBox>("use_sntp")->isChecked());
    // The time server and the time zone sit inside the unticked SNTP group, which disables them.
    EXPECT_FALSE(w<QLineEdit>("server_addr")->isEnabled());
    EXPECT_FALSE(w<QComboBox>("utc")->isEnabled());
    EXPECT_TRUE(w<QRadioButton>("master_orvbus")->isChecked());
    EXPECT_TRUE(w<QRadioButton>("slave_orvbus")->isChecked());
    // Speed, parity and stop bits are open only for a level that runs MODBUS; both levels start
    // with ORVBUS. Acknowledgement and time synchronisation go the other way and are open under
    // ORVBUS.
    for (char const* name : {"master_speed", "master_parity", "master_stop_bits", "slave_speed", "slave_parity",
                             "slave_stop_bits"})
        EXPECT_FALSE(w<QComboBox>(name)->isEnabled()) << name;
    EXPECT_TRUE(w<QCheckBox>("master_kvitir")->isEnabled());
    EXPECT_TRUE(w<QSpinBox>("master_net_sync")->isEnabled());
    EXPECT_EQ(get_ip(w<QLineEdit>("mask")), ip("255.255.255.0"));
    EXPECT_EQ(get_ip(w<QLineEdit>("gate")), ip("192.168.0.1"));
    EXPECT_EQ(get_ip(w<QLineEdit>("server_addr")), ip("192.168.0.1"));
    EXPECT_TRUE(w<QComboBox>("mode")->isHidden());
    EXPECT_TRUE(w<QLabel>("mode_label")->isHidden());
    EXPECT_FALSE(page->is_modified());
    EXPECT_TRUE(hook.asked.empty());
}

TEST_F(network_page, edits_reach_the_network_settings_when_the_page_is_left)
{
    open("pickers.kvr5");

    type_over(w<QSpinBox>("orvbus_addr"), QStringLiteral("12"));
    type_over(w<QSpinBox>("modbus_addr"), QStringLiteral("200"));
    type_over(w<QLineEdit>("ip_addr"), QStringLiteral("10.20.30.40"));
    type_over(w<QLineEdit>("mask"), QStringLiteral("255.255.0.0"));
    type_over(w<QLineEdit>("gate"), QStringLiteral("10.20.0.1"));
    // Zero digits are digits, although "0" is also the field's blank.
    type_over(w<QLineEdit>("mac"), QStringLiteral("021A2B304050"));
    pick(w<QComboBox>("byte_order"), QStringLiteral("Младшим регистром вперёд"));
    // The group is ticked before its fields are used, since the server address and the time zone
    // are disabled until then.
    toggle(w<QGroupBox>("use_sntp"));
    type_over(w<QLineEdit>("server_addr"), QStringLiteral("10.20.0.2"));
    pick(w<QComboBox>("utc"), QStringLiteral("+05"));
    // Choosing MODBUS for the upper level opens its speed, parity and stop bits, so the radio
    // button has to come before the three picks.
    click(w<QRadioButton>("slave_modbus"));
    pick(w<QComboBox>("slave_speed"), QStringLiteral("9600"));
    pick(w<QComboBox>("slave_parity"), QStringLiteral("Нечётность"));
    pick(w<QComboBox>("slave_stop_bits"), QStringLiteral("2"));
    click(w<QCheckBox>("master_kvitir"));
    type_over(w<QSpinBox>("master_net_sync"), QStringLiteral("10"));
    EXPECT_TRUE(page->is_modified());
    // Nothing has been stored yet: the device still holds the default settings it had when the
    // file was opened.
    EXPECT_EQ(pages->dev().net(), network_settings());

    pages->leave();

    network_settings const& net = pages->dev().net();
    EXPECT_EQ(net.netnum_orv(), 12);
    EXPECT_EQ(net.netnum_mod(), 200);
    EXPECT_EQ(net.master().tcp_host(), ip("10.20.30.40"));
    EXPECT_EQ(net.tcp_mask(), ip("255.255.0.0"));
    EXPECT_EQ(net.tcp_gate(), ip("10.20.0.1"));
    EXPECT_EQ(net.mac_addr().str(), L"02-1A-2B-30-40-50");
    // The low register first is the order cdab in the model.
    EXPECT_EQ(net.master().byteorder(), protocol_byteorder_definition::cdab);
    EXPECT_TRUE(net.is_use_sntp());
    EXPECT_EQ(net.sntp_ip(), ip("10.20.0.2"));
    EXPECT_EQ(net.time_zone(), 5u);
    EXPECT_TRUE(net.is_ack());
    EXPECT_EQ(net.time_sync(), 10u);
    // Each level's address is the net number of its own protocol.
    EXPECT_EQ(net.master().type(), protocol_type_definition::orvbus);
    EXPECT_EQ(net.master().addr(), 12);
    EXPECT_EQ(net.slave().type(), protocol_type_definition::modbus);
    EXPECT_EQ(net.slave().addr(), 200);
    EXPECT_EQ(net.slave().baud(), protocol_baud_definition::b9600);
    EXPECT_EQ(net.slave().parity(), protocol_parity_definition::odd);
    EXPECT_EQ(net.slave().stopbits(), protocol_stopbits_definition::two);
    EXPECT_EQ(net.mode(), network_mode_definition::comp);

    // A second visit fills the form from what was stored; the page must then agree with the model
    // and not count as modified.
    pages->enter(PAGE);
    EXPECT_EQ(w<QLineEdit>("mac")->displayText(), QStringLiteral("02-1A-2B-30-40-50"));
    EXPECT_FALSE(page->is_modified());
}

TEST_F(network_page, modbus_on_the_bus_switches_the_network_parameters_tab_off_and_orvbus_on_again)
{
    // No external modules: nothing to ask.
    questions hook(QMessageBox::Yes);
    open("network.kvr5");
    // The modification is copied, emptied of external modules and set back as a whole. The file
    // has modules in two slots, and with them the switch to MODBUS would ask its question.
    modif bare = pages->dev().mod();
    for (unsigned k = 0; k < modif::EXT_INP_MODULE_CNT; ++k)
        bare.set_ext_inps(k, ext_input_module_definition::none);
    pages->dev().set_mod(bare);
    // The page shows the bus on MODBUS as the file has it.
    ASSERT_TRUE(w<QRadioButton>("master_modbus")->isChecked());

    struct step
    {
        char const* radio;
        bool modbus;
    };
    // The file starts on MODBUS, so the first step is ORVBUS: clicking the button that is already
    // chosen would change nothing and prove nothing.
    for (step const s : {step{"master_orvbus", false}, step{"master_modbus", true}, step{"master_orvbus", false}}) {
        click(w<QRadioButton>(s.radio));
        EXPECT_EQ(net_params_enabled(), !s.modbus) << s.radio;
        EXPECT_EQ(w<QCheckBox>("master_kvitir")->isEnabled(), !s.modbus) << s.radio;
        EXPECT_EQ(w<QSpinBox>("master_net_sync")->isEnabled(), !s.modbus) << s.radio;
        // The line settings move opposite to the three checks above: open under MODBUS, closed
        // under ORVBUS.
        for (char const* name : {"master_speed", "master_parity", "master_stop_bits"})
            EXPECT_EQ(w<QComboBox>(name)->isEnabled(), s.modbus) << s.radio << " " << name;
    }
    EXPECT_TRUE(hook.asked.empty());
}

TEST_F(network_page, choosing_modbus_with_external_modules_asks_and_no_keeps_orvbus_and_the_modules)
{
    questions hook(QMessageBox::No);
    open("pickers.kvr5");
    std::vector<int> const before = ext_modules(pages->dev());
    // The file must have a module in the first slot, or there would be nothing to ask about.
    ASSERT_EQ(before[0], ext_input_module_definition::discrete);
    // No external channel in use on the bus: the modules alone are asked about.
    for (std::size_t i = 0; i < pages->dev().exts().size(); ++i)
        pages->dev().exts()[i].set_enabled(false);

    click(w<QRadioButton>("master_modbus"));

    // Exactly one question: putting the choice back to ORVBUS after "Нет" must not set off
    // another.
    ASSERT_EQ(hook.asked.size(), 1u);
    EXPECT_EQ(hook.asked[0].icon, QMessageBox::Question);
    EXPECT_EQ(hook.asked[0].title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(hook.asked[0].text, QStringLiteral("На шине присутствуют автономные модули, они будут сброшены. Продолжить?"));
    EXPECT_EQ(hook.asked[0].buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_EQ(hook.asked[0].parent, nullptr);
    EXPECT_TRUE(w<QRadioButton>("master_orvbus")->isChecked());
    EXPECT_FALSE(w<QRadioButton>("master_modbus")->isChecked());
    EXPECT_TRUE(net_params_enabled());
    EXPECT_TRUE(w<QCheckBox>("master_kvitir")->isEnabled());
    EXPECT_FALSE(w<QComboBox>("master_speed")->isEnabled());
    // After a refusal the modules, the tab and the fields are as they were, and the page has
    // nothing to store.
    EXPECT_EQ(ext_modules(pages->dev()), before);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(network_page, choosing_modbus_with_external_modules_and_yes_removes_them_at_once)
{
    questions hook(QMessageBox::Yes);
    open("pickers.kvr5");
    // DI06.01, the first input of the contacts module in the first external slot.
    channel const di06_01(channel::FIRST_EXT_DI);
    ASSERT_NE(di06_01.inp(pages->dev()), nullptr);

    click(w<QRadioButton>("master_modbus"));

    ASSERT_EQ(hook.asked.size(), 1u);
    // Before any apply: the modification has lost its five external slots.
    EXPECT_EQ(ext_modules(pages->dev()), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(di06_01.inp(pages->dev()), nullptr);
    EXPECT_EQ(pages->dev().net().master().type(), protocol_type_definition::orvbus);
    EXPECT_TRUE(w<QRadioButton>("master_modbus")->isChecked());
    EXPECT_FALSE(net_params_enabled());

    pages->leave();
    EXPECT_EQ(pages->dev().net().master().type(), protocol_type_definition::modbus);
    // The user has already agreed, so storing the protocol does not ask again.
    EXPECT_EQ(hook.asked.size(), 1u);
}

TEST_F(network_page, turning_the_bus_over_names_the_external_channels_in_use_on_it)
{
    questions hook(QMessageBox::No);
    open("pickers.kvr5");
    std::vector<int> const modules = ext_modules(pages->dev());
    // The start shared by both questions below; what follows it depends on whether modules are on
    // the bus.
    QString const channels = QStringLiteral("Настройки протокола ОРВБАС перестанут действовать для внешних каналов на "
                                            "шине: Внешний канал В001, Внешний канал В002 «Авария». Их нужно будет "
                                            "настроить для MODBUS.\n");

    // The channels and the modules in one question; "Нет" keeps both.
    click(w<QRadioButton>("master_modbus"));
    // One click gives one question even when there are two things to warn about.
    ASSERT_EQ(hook.asked.size(), 1u);
    EXPECT_EQ(hook.asked[0].text,
              channels + QStringLiteral("Автономные модули на шине будут сброшены.\nСменить протокол?"));
    EXPECT_EQ(hook.asked[0].title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(hook.asked[0].buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_TRUE(w<QRadioButton>("master_orvbus")->isChecked());
    EXPECT_EQ(ext_modules(pages->dev()), modules);

    // Without modules, the channels alone. The channel out of use (В003) and one on a LAN device are not
    // named.
    modif bare = pages->dev().mod();
    // Emptying the slots takes the sentence about the modules out of the next question and leaves
    // the one about the channels.
    for (unsigned k = 0; k < modif::EXT_INP_MODULE_CNT; ++k)
        bare.set_ext_inps(k, ext_input_module_definition::none);
    pages->dev().set_mod(bare);
    // Index 5 is device №6, moved to the LAN, and В004 is given that device and taken into use. It
    // is then active but not on the bus, so the change of protocol does not concern it.
    extern_device lan = pages->dev().ext_devs()[5];
    lan.set_net_type(extern_device::NET_LAN);
    pages->dev().ext_devs()[5] = lan;
    pages->dev().exts()[3].set_devnum(5);
    pages->dev().exts()[3].set_enabled(true);
    // The same hook goes on counting, now with the other answer.
    hook.answer = QMessageBox::Yes;
    click(w<QRadioButton>("master_modbus"));
    ASSERT_EQ(hook.asked.size(), 2u);
    EXPECT_EQ(hook.asked[1].text, channels + QStringLiteral("Сменить протокол?"));
    EXPECT_TRUE(w<QRadioButton>("master_modbus")->isChecked());

    // Back to the device's own protocol before the page applies: nothing is dropped, nothing asked.
    click(w<QRadioButton>("master_orvbus"));
    // The count stays at two because the device still holds ORVBUS: going back to it drops
    // nothing. The next click to MODBUS departs from the stored protocol again and asks a third
    // time.
    EXPECT_EQ(hook.asked.size(), 2u);
    click(w<QRadioButton>("master_modbus"));
    ASSERT_EQ(hook.asked.size(), 3u);

    // Applied, the channels on the bus read with a function of their type.
    pages->leave();
    EXPECT_EQ(pages->dev().net().master().type(), protocol_type_definition::modbus);
    // Both channels on the bus were set up for ORVBUS. Storing the new protocol has to leave each
    // with a MODBUS function that its type, analog or discrete, offers.
    for (std::size_t i : {0u, 1u}) {
        extern_chan const& c = pages->dev().exts()[i];
        EXPECT_TRUE(modbus_chan::offers(c.is_dsc(), c.modbus()->addr_space())) << i;
    }
}

TEST_F(network_page, showing_a_bus_on_modbus_beside_external_modules_asks_nothing_and_changes_nothing)
{
    questions hook(QMessageBox::Yes);
    open("network.kvr5");
    std::vector<int> const fitted = ext_modules(pages->dev());
    // Modules in the second and fourth slots, beside a bus already on MODBUS: the combination that
    // a click on MODBUS would ask about.
    ASSERT_EQ(fitted, (std::vector<int>{0, 1, 0, 5, 0}));

    // Built, shown, updated and left: only the tab follows the stored protocol.
    page->update();
    pages->leave();
    pages->enter(PAGE);

    EXPECT_TRUE(hook.asked.empty());
    EXPECT_EQ(ext_modules(pages->dev()), fitted);
    EXPECT_EQ(pages->dev().net().master().type(), protocol_type_definition::modbus);
    EXPECT_TRUE(w<QRadioButton>("master_modbus")->isChecked());
    EXPECT_FALSE(net_params_enabled());
}

TEST_F(network_page, pasted_settings_fill_the_form_and_reach_the_model_on_apply_without_a_question)
{
    questions hook(QMessageBox::Yes);
    open("pickers.kvr5");
    network_settings const before = pages->dev().net();
    // A second device with settings of its own serves as the source. It is kept to the end,
    // because the stored result is compared with it.
    std::unique_ptr<device_pages> other = std::make_unique<device_pages>("network.kvr5");
    network_editor* source = other->page<network_editor>(PAGE);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->can_copy());
    std::unique_ptr<unit> copied = source->copy();
    ASSERT_NE(copied, nullptr);
    // Units other than network settings are refused, here the list of external devices.
    EXPECT_FALSE(page->can_paste(&pages->dev().ext_devs()));
    ASSERT_TRUE(page->can_paste(copied.get()));

    // Pasting only fills the form. The tab follows the pasted protocol straight away, but unlike a
    // click on the radio button it neither asks nor removes the modules at this point.
    page->paste(copied.get());

    // The form shows the bus on MODBUS; the modification and the model wait for the apply.
    EXPECT_TRUE(w<QRadioButton>("master_modbus")->isChecked());
    EXPECT_FALSE(net_params_enabled());
    EXPECT_TRUE(hook.asked.empty());
    EXPECT_EQ(pages->dev().net(), before);
    EXPECT_EQ(ext_modules(pages->dev())[0], ext_input_module_definition::discrete);
    EXPECT_TRUE(page->is_modified());

    pages->leave();
    // The whole of the settings is compared, so values without a field in the form have to come
    // across with the copy as well.
    EXPECT_EQ(pages->dev().net(), other->dev().net());
}

TEST_F(network_page, what_the_form_does_not_show_survives_a_visit_and_an_edit)
{
    open("network.kvr5");
    network_settings const stored = pages->dev().net();
    // A time zone west of UTC and a byte order of four: neither combo can offer them.
    ASSERT_EQ(stored.time_zone(), static_cast<unsigned>(-5));
    ASSERT_EQ(stored.master().byteorder(), protocol_byteorder_definition::badc);
    EXPECT_EQ(w<QComboBox>("utc")->currentIndex(), -1);
    EXPECT_EQ(w<QComboBox>("byte_order")->currentIndex(), -1);
    EXPECT_EQ(w<QLineEdit>("mac")->displayText(), QStringLiteral("00-1A-2B-30-40-50"));
    // Two combos without a selection do not count as edits, and leaving the page in this state
    // must not store their empty choice.
    EXPECT_FALSE(page->is_modified());

    pages->leave();
    EXPECT_EQ(pages->dev().net(), stored);

    // An edit elsewhere keeps the rest of both levels: time-outs, port, path, the TCP choice.
    pages->enter(PAGE);
    type_over(w<QSpinBox>("modbus_addr"), QStringLiteral("33"));
    pages->leave();
    network_settings const& net = pages->dev().net();
    EXPECT_EQ(net.netnum_mod(), 33);
    // The bus runs MODBUS: its address is the MODBUS net number, as is the upper level's.
    EXPECT_EQ(net.master().addr(), 33);
    EXPECT_EQ(net.slave().addr(), 33);
    // The expected levels are the stored ones with nothing but the address changed, so any other
    // parameter lost on the way through the form fails the comparison.
    protocol::params expected_master = stored.master();
    expected_master.set_addr(33);
    protocol::params expected_slave = stored.slave();
    expected_slave.set_addr(33);
    EXPECT_EQ(net.master(), expected_master);
    EXPECT_EQ(net.slave(), expected_slave);
    // Values known from the file, so that the check does not rest on two objects that might both
    // have been read as defaults.
    EXPECT_EQ(net.master().portname(), L"ttyUSB3");
    EXPECT_EQ(net.master().ethernet_timeout(), 4500u);
    EXPECT_TRUE(net.master().use_tcp());
    EXPECT_EQ(net.time_zone(), static_cast<unsigned>(-5));
    EXPECT_EQ(net.mac_addr(), stored.mac_addr());

    // Chosen, they are stored.
    pages->enter(PAGE);
    // Two toggles leave the SNTP box as it was, so the difference in the time zone comes from the
    // pick alone.
    toggle(w<QGroupBox>("use_sntp"));
    toggle(w<QGroupBox>("use_sntp"));
    pick(w<QComboBox>("utc"), QStringLiteral("+02"));
    pick(w<QComboBox>("byte_order"), QStringLiteral("Старшим регистром вперёд"));
    pages->leave();
    EXPECT_EQ(pages->dev().net().time_zone(), 2u);
    EXPECT_EQ(pages->dev().net().master().byteorder(), protocol_byteorder_definition::abcd);
}

TEST_F(network_page, the_hidden_mode_is_always_stored_as_computer)
{
    open("pickers.kvr5");
    network_settings contr = pages->dev().net();
    contr.set_mode(network_mode_definition::contr);
    // The mode is set in the device directly, since the form hides its field and a user cannot
    // choose it.
    pages->dev().set_net(contr);
    page->update();
    // The page would store the computer mode, so it differs from the model although nobody has
    // touched a field. Applying settles it, after which the two agree.
    EXPECT_TRUE(page->is_modified());
    page->apply();
    EXPECT_EQ(pages->dev().net().mode(), network_mode_definition::comp);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(network_page, a_finding_about_the_settings_leads_to_its_field)
{
    open("pickers.kvr5");
    pages->tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages->tabs));
    network_settings const& net = pages->dev().net();

    struct finding
    {
        int cause;
        char const* field;
    };
    for (finding const f : {finding{1, "orvbus_addr"}, finding{2, "modbus_addr"}, finding{3, "master_net_sync"},
                            finding{4, "ip_addr"}, finding{5, "mac"}}) {
        // The page is left before each record, so navigation has to open its tab again and not
        // just move the focus.
        pages->leave();
        ASSERT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &net, f.cause)))
            << f.cause;
        EXPECT_EQ(current_page_in_tab(pages->tabs), page) << f.cause;
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << f.cause;
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(f.field)) << f.cause;
    }
    // Mask, gateway and SNTP server, and other units, are not this page's to take.
    for (int cause : {7, 8, 9})
        EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &net, cause))) << cause;
    // A cause number means something only together with its source: 1 leads to a field for the
    // network settings and to nothing here for the list of devices.
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().ext_devs(), 1)));
}

TEST_F(network_page, the_read_only_view_shows_the_report_of_the_network_settings)
{
    open("network.kvr5");
    pages->editor().set_readonly(true);
    pages->editor().update();

    // The form as a whole gives way to the label with the report, so both are checked: one hidden,
    // the other not.
    EXPECT_TRUE(w<QWidget>("editor")->isHidden());
    QLabel* view = w<QLabel>("view");
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(view->text().contains(QStringLiteral("TCP/IP адрес контроллера: 10.1.2.3"))) << view->text().toStdString();
    // The report is made from the stored settings, here the bus on MODBUS as the file has it.
    EXPECT_TRUE(view->text().contains(QStringLiteral("Протокол нижнего уровня: MODBUS")));
}
