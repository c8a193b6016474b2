// The page "Внешние каналы" over a device opened from a configuration file: the list and the form of
// the current channel, the protocol its device is reached with, the analog and discrete rules, what is
// stored when the item or the page is left (and that merely showing a channel stores nothing new), the
// name and the active flag that act at once, copy and paste, navigation and the read-only view.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/comm/extern_chans_editor.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/comm/extern_device.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/comm/network_settings.hpp"

#include "common/validator.hpp"
#include "uishared/widget_values.hpp"

#include "support/bus_protocol.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

namespace {

// The caption is both the tab that is entered and the key the editor is looked up by, so a tab
// renamed in the program has to be renamed here too.
QString const PAGE = QStringLiteral("Внешние каналы");
using ldef = limit_definition;

// externs.kvr5: the bus runs ORVBUS. Devices: №1 LAN MODBUS, №2 on the bus, №3 LAN ORVBUS, all active;
// №4 inactive. Channels:
//   В001 analog over ORVBUS (device 2), remote channel 5, scale -10 .. 250.5, LL 5 unlocked, H 200,
//        V- 3 in 5 min, manual hysteresis 1.5 %, delays 2.35 s and 1 s, a break flag and a statistic
//   В002 analog over MODBUS (device 1): function 0x4, register 0x1A2B, float, byte order cdab
//   В003 discrete over MODBUS (device 1): function 0x2, bit 16, normally closed, texts
//   В004 discrete over ORVBUS (device 3) with its own settings: button КН3, alarm H, remote channel 256
//   В005 inactive, device number 71 (beyond the external devices)
class extern_chans_page : public ::testing::Test
{
protected:
    // Each test opens its own device from the file, so what one test stores cannot reach another.
    // The page and its list are looked up once, after the page is entered. A fatal failure here
    // keeps googletest from running the test body, so no test goes on with a null page.
    void SetUp() override
    {
        pages = std::make_unique<device_pages>("externs.kvr5");
        pages->enter(PAGE);
        page = pages->page<extern_chans_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        list = w<QListWidget>("_list_editor_");
    }

    // Widgets are found by object name and type, both of which must match what the page gives
    // them: renaming a widget in the form breaks the tests that ask for it, not the compilation.
    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }
    QComboBox* combo(char const* name) { return w<QComboBox>(name); }
    QCheckBox* box(char const* name) { return w<QCheckBox>(name); }
    // isVisibleTo(page) asks whether the widget would be visible if the page were, so a row hidden
    // by the page is told apart from a page that is itself not on the screen.
    bool shown(char const* name) { return w<QWidget>(name)->isVisibleTo(page); }
    // isEnabled() is the effective state: a widget is also reported disabled when a group around
    // it is. That is how "meas" reads as disabled while the channel's "enabled" box is unticked.
    bool enabled(char const* name) { return w<QWidget>(name)->isEnabled(); }
    // In "protocol_settings" index 0 is the ORVBUS page and 1 the MODBUS page; in "chan_sett_page"
    // 0 is analog and 1 is discrete.
    int stack(char const* name) { return w<QStackedWidget>(name)->currentIndex(); }

    // A reference into the open device, not a copy, so it shows what the page has stored so far.
    // The index counts from zero: model(0) is В001, and row i of the list is model(i).
    extern_chan& model(std::size_t i) { return pages->dev().exts()[i]; }

    // Clicking another row also leaves the current one, and leaving it is what stores its edits.
    // Tests therefore select some other row before they read the edited channel from the model.
    void select(int row)
    {
        click_row(list, row);
    }

    bool bold(int row) { return list->item(row)->font().bold(); }

    // The raw pointers refer to widgets of the pages held here and are good as long as pages is.
    // Leaving and entering the page again keeps the same editor, so they are not looked up a
    // second time.
    std::unique_ptr<device_pages> pages;
    extern_chans_editor* page = nullptr;
    QListWidget* list = nullptr;
};

// The rows are taken in their order, so comparing two results checks the order of the choices as
// well as their texts.
std::vector<QString> captions(QComboBox const& c)
{
    std::vector<QString> texts;
    for (int i = 0; i < c.count(); ++i)
        texts.push_back(c.itemText(i));
    return texts;
}

// Takes a table of the model as a pair of first entry and one past the last. Expected rows come
// from the same table that defines the values, so a caption changed there needs no change in the
// tests.
template <class Entry>
std::vector<QString> captions(std::pair<Entry const*, Entry const*> const& entries)
{
    std::vector<QString> texts;
    for (Entry const* e = entries.first; e != entries.second; ++e)
        texts.push_back(QString::fromWCharArray(e->tag.caption));
    return texts;
}

// Replaces a line edit's text by typing, then Return.
void retype_entered(QWidget* field, QString const& text)
{
    retype(field, text);
    // Return makes a line edit report its editing as finished while the focus stays where it is.
    QTest::keyClick(field, Qt::Key_Return);
}

// QIcon has no comparison of its own, so both icons are rendered at one size and compared pixel by
// pixel.
bool same_icon(QIcon const& icon, char const* resource)
{
    QSize const size(16, 16);
    return icon.pixmap(size).toImage() == QIcon(QString::fromLatin1(resource)).pixmap(size).toImage();
}

} // namespace

TEST_F(extern_chans_page, lists_the_channels_and_shows_an_analog_orvbus_channel)
{
    ASSERT_EQ(list->count(), 128);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Внешний канал В001 - Давление  котел 1"));
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("Внешний канал В005 - Резерв"));
    EXPECT_EQ(list->item(127)->text(), QStringLiteral("Внешний канал В128"));
    // Rows 0 to 3 are the four active channels. Row 4 is В005, which has a name but is inactive,
    // and row 5 is a channel out of use, so both must be in the plain font.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bold(i), i < 4) << i;

    // Device numbers 1 ... 64, the active devices in bold.
    QComboBox* devnum = combo("devnum");
    ASSERT_EQ(values(*devnum), range(0, 64));
    // The rows carry device numbers counted from zero while their texts count from one: row 63
    // holds 63 and reads "64". The same shift lies between the "2" shown below for В001 and the
    // number in the model.
    EXPECT_EQ(devnum->itemText(63), QStringLiteral("64"));
    // Devices №1 to №3 are active, №4 is not. A row with no font of its own yields a default
    // QFont, which is not bold, so plain rows need no font set.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(devnum->itemData(i, Qt::FontRole).value<QFont>().bold(), i < 3) << i;

    // Nothing has been clicked yet: entering the page is enough to make the first channel current
    // and fill the form.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(w<QLabel>("name")->text(), QStringLiteral("Внешний канал В001"));
    MultiLineEdit* pos = w<MultiLineEdit>("pos");
    // The model keeps the name as one string and the form splits it into two lines. The list shows
    // it whole, with the padding between the lines left in, hence the two spaces in the caption of
    // В001 above.
    EXPECT_EQ(pos->lines(), 2);
    EXPECT_EQ(pos->line(0)->text(), QStringLiteral("Давление"));
    EXPECT_EQ(pos->line(1)->text(), QStringLiteral("котел 1"));
    EXPECT_EQ(combo("meas")->currentText(), QStringLiteral("кПа"));
    EXPECT_EQ(devnum->currentText(), QStringLiteral("2"));
    EXPECT_EQ(stack("protocol_settings"), 0);
    EXPECT_EQ(combo("orv_chan_type")->currentText(), QStringLiteral("Аналоговый"));
    EXPECT_EQ(w<QSpinBox>("orv_chan_number")->value(), 5);
    EXPECT_EQ(stack("chan_sett_page"), 0);
    EXPECT_EQ(w<QLineEdit>("Umin")->text(), QStringLiteral("-10"));
    // Numbers are shown with a decimal comma, and the tests below type them with one too.
    EXPECT_EQ(w<QLineEdit>("Umax")->text(), QStringLiteral("250,5"));
    EXPECT_EQ(combo("precision")->currentText(), QStringLiteral("0,1"));
    EXPECT_EQ(combo("sc_lim_out")->currentText(), QStringLiteral("Обрыв"));
    EXPECT_EQ(w<QSpinBox>("m")->value(), 3);
    EXPECT_EQ(w<QSpinBox>("n")->value(), -2);

    // ORVBUS: the channel's own set points unless the device's are taken; no MODBUS-only fields.
    EXPECT_TRUE(shown("self_lim"));
    EXPECT_TRUE(shown("delays_field"));
    EXPECT_FALSE(shown("mod_rescan"));
    EXPECT_FALSE(shown("square"));
    // A set point in use opens its value and its lock button; one not in use, as L below, closes
    // both. The button pressed and drawn as an open lock stands for the "unlocked" of LL in the
    // file.
    EXPECT_TRUE(box("use_ll")->isChecked());
    EXPECT_EQ(w<QLineEdit>("ll")->text(), QStringLiteral("5"));
    EXPECT_TRUE(enabled("ll"));
    EXPECT_TRUE(w<QPushButton>("edit_ll")->isChecked());
    EXPECT_TRUE(same_icon(w<QPushButton>("edit_ll")->icon(), ":images/lock_open.png"));
    EXPECT_FALSE(enabled("l"));
    EXPECT_FALSE(enabled("edit_l"));
    // Each rate has its own period, open only while that rate is in use: V- is 3 in 5 min, so
    // "speed_down" is enabled and shows 5, while V+ is unused and "speed_up" is disabled.
    EXPECT_TRUE(enabled("speed_down"));
    EXPECT_EQ(w<QSpinBox>("speed_down")->value(), 5);
    EXPECT_FALSE(enabled("speed_up"));
    // The rate set points have no lock to offer: their buttons exist in the form but are hidden,
    // not just disabled.
    EXPECT_FALSE(shown("edit_ls"));
    EXPECT_FALSE(shown("edit_hs"));
    EXPECT_TRUE(enabled("hyster_value"));
    // H is in use and the alarm is on, which is what self-disconnection asks for; L is not needed
    // as well.
    EXPECT_TRUE(enabled("self"));
    EXPECT_FALSE(page->is_modified());
}

TEST_F(extern_chans_page, showing_the_channels_stores_nothing_new)
{
    // A copy taken before any row is clicked, to hold against the model once the rows have been
    // visited.
    extern_chans const before = pages->dev().exts();
    // Row 0 is current from the start, so this order shows and leaves each of the five channels,
    // and ends on row 0 again.
    for (int row : {1, 2, 3, 4, 0}) {
        select(row);
        EXPECT_FALSE(page->is_modified()) << row;
    }
    // A device number the combo has no row for is kept, and its channel is polled over ORVBUS.
    select(4);
    // With no row for device 71 the combo has no selection. Leaving the channel must not write
    // that empty choice back, or the stored number would be lost.
    EXPECT_EQ(combo("devnum")->currentIndex(), -1);
    EXPECT_EQ(stack("protocol_settings"), 0);
    // The page is left while В005 is current, so the channel with the number the combo cannot show
    // goes through the store as well.
    pages->leave();

    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        extern_chan const& c = model(i);
        // Equality alone would not do: it does not take in the channel's number, since a pasted
        // channel equals its source in another slot. The fields that matter here are compared one
        // by one.
        EXPECT_EQ(c, before[i]);
        EXPECT_EQ(c.pos(), before[i].pos());
        EXPECT_EQ(c.devnum(), before[i].devnum());
        EXPECT_EQ(c.is_break(), before[i].is_break());
        EXPECT_EQ(c.stat(), before[i].stat());
        EXPECT_EQ(c.del_on(), before[i].del_on());
        EXPECT_EQ(c.orv_chan_num(), before[i].orv_chan_num());
        EXPECT_EQ(c.num(), i);
    }
    // Fixed values from the file, because the loop above would also pass if both sides had been
    // read as the same defaults. Numbers are stored from zero: device 71 is 70, and remote channel
    // 256 is 255 below.
    EXPECT_EQ(model(4).devnum(), 70);
    EXPECT_TRUE(model(0).is_break());
    EXPECT_EQ(model(0).stat(), stat_definition::avg);
    EXPECT_FLOAT_EQ(model(0).del_on(), 2.35f);
    EXPECT_EQ(model(3).orv_chan_num(), 255);

    // Picking a device stores it.
    pages->enter(PAGE);
    select(4);
    // The fields of an inactive channel are disabled, so the channel is taken into use before its
    // device can be picked.
    QTest::keyClick(w<QGroupBox>("enabled"), Qt::Key_Space);
    pick(combo("devnum"), QStringLiteral("1"));
    // Device №1 speaks MODBUS, so the settings turn over as soon as it is picked; the number
    // reaches the model when the row is left.
    EXPECT_EQ(stack("protocol_settings"), 1);
    select(0);
    EXPECT_EQ(model(4).devnum(), 0);
}

TEST_F(extern_chans_page, the_protocol_of_the_channels_device_chooses_the_settings)
{
    select(1);
    EXPECT_EQ(stack("protocol_settings"), 1);
    EXPECT_EQ(combo("mod_chan_type")->currentText(), QStringLiteral("Аналоговый"));
    // The rows offered depend on the channel type: an analog channel gets the codes 2 and 3, shown
    // as functions 0x3 and 0x4, a discrete one 0 and 1, shown as 0x1 and 0x2.
    EXPECT_EQ(values(*combo("mod_addr_space")), (std::vector<int>{2, 3}));
    EXPECT_EQ(combo("mod_addr_space")->currentText(), QStringLiteral("0x4"));
    EXPECT_EQ(w<QSpinBox>("mod_addr")->value(), 0x1A2B);
    // The address is edited in hexadecimal, so digits typed into it are read in base 16.
    EXPECT_EQ(w<QSpinBox>("mod_addr")->displayIntegerBase(), 16);
    EXPECT_EQ(w<QLabel>("mod_addr_lb")->text(), QStringLiteral("Адрес регистра"));
    EXPECT_EQ(combo("mod_data_type")->currentText(), QStringLiteral("Вещественное"));
    EXPECT_EQ(captions(*combo("mod_byteorder")), captions(protocol_byteorder_definition::_float()));
    EXPECT_EQ(get_combo(combo("mod_byteorder")), protocol_byteorder_definition::cdab);
    EXPECT_TRUE(enabled("mod_byteorder"));
    EXPECT_TRUE(box("mod_group_scan")->isChecked());
    EXPECT_TRUE(shown("mod_rescan"));
    // For MODBUS the rescaling box is in view, but a float leaves it disabled. Over ORVBUS the
    // same box is hidden.
    EXPECT_FALSE(enabled("mod_rescan"));
    EXPECT_TRUE(shown("square"));
    EXPECT_FALSE(shown("self_lim"));
    EXPECT_FALSE(shown("delays_field"));

    // A discrete mapping: bit functions, a cell address, no data type or byte order.
    select(2);
    EXPECT_EQ(stack("protocol_settings"), 1);
    EXPECT_EQ(stack("chan_sett_page"), 1);
    EXPECT_EQ(values(*combo("mod_addr_space")), (std::vector<int>{0, 1}));
    EXPECT_EQ(combo("mod_addr_space")->currentText(), QStringLiteral("0x2"));
    EXPECT_EQ(w<QLabel>("mod_addr_lb")->text(), QStringLiteral("Адрес ячейки"));
    for (char const* name : {"mod_data_type", "mod_data_type_label", "mod_byteorder", "mod_byteorder_label"})
        EXPECT_FALSE(enabled(name)) << name;
    // The data type and byte order above stay in view disabled, whereas the settings that belong
    // to a discrete ORVBUS channel are hidden altogether.
    for (char const* name : {"self_def", "dsc_butt", "dsc_butt_cap"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_TRUE(enabled("lim_type"));
    // The "normally closed" of В003 in the file is the inversion box of the form.
    EXPECT_TRUE(box("inv")->isChecked());
    EXPECT_EQ(w<QLineEdit>("on_text")->text(), QStringLiteral("Вкл"));

    // The same channel with its device moved to the bus follows the bus protocol.
    pages->dev().ext_devs()[0].set_net_type(extern_device::NET_BUS);
    pages->changed();
    pages->leave();
    pages->enter(PAGE);
    select(1);
    EXPECT_EQ(stack("protocol_settings"), 0);
    set_bus_protocol(pages->dev(), protocol_type_definition::modbus);
    pages->changed();
    pages->leave();
    pages->enter(PAGE);
    EXPECT_EQ(stack("protocol_settings"), 1);
}

TEST_F(extern_chans_page, the_modbus_channel_type_offers_its_functions_and_is_stored)
{
    select(1);
    QComboBox* type = combo("mod_chan_type");
    pick(type, QStringLiteral("Дискретный"));
    EXPECT_EQ(values(*combo("mod_addr_space")), (std::vector<int>{0, 1}));
    // The function 0x4 chosen before is not among the discrete ones, so the first row is taken
    // instead of leaving the combo empty.
    EXPECT_EQ(combo("mod_addr_space")->currentIndex(), 0);
    EXPECT_EQ(w<QLabel>("mod_addr_lb")->text(), QStringLiteral("Адрес ячейки"));
    EXPECT_FALSE(enabled("mod_data_type"));
    EXPECT_FALSE(enabled("mod_byteorder"));
    EXPECT_EQ(stack("chan_sett_page"), 1);

    // The type is switched back and forth before anything is stored: the functions, the address
    // label and the settings page must follow it each time, not just the first.
    pick(type, QStringLiteral("Аналоговый"));
    EXPECT_EQ(values(*combo("mod_addr_space")), (std::vector<int>{2, 3}));
    EXPECT_EQ(stack("chan_sett_page"), 0);
    EXPECT_EQ(w<QLabel>("mod_addr_lb")->text(), QStringLiteral("Адрес регистра"));

    pick(type, QStringLiteral("Дискретный"));
    pick(combo("mod_addr_space"), QStringLiteral("0x2"));
    // The field is in base 16, so "ff" is 255, the 0xFF expected in the model.
    type_over(w<QSpinBox>("mod_addr"), QStringLiteral("ff"));
    select(0);
    extern_chan const& c = model(1);
    EXPECT_EQ(c.type(), extern_chan_type_definition::discrete);
    ASSERT_NE(c.modbus(), nullptr);
    EXPECT_TRUE(c.modbus()->is_dsc());
    EXPECT_EQ(c.modbus()->addr_space(), modbus_addr_space_definition::discrete_inputs);
    EXPECT_EQ(c.modbus()->addr(), 0xFF);
    // The tick of "mod_group_scan" was not touched: it is stored as scanning disabled and has to
    // live through the changes of type.
    EXPECT_TRUE(c.modbus()->group_scan_disabled());
}

TEST_F(extern_chans_page, a_type_picked_over_orvbus_holds_over_modbus_with_a_function_of_its_own)
{
    select(0);
    ASSERT_EQ(stack("protocol_settings"), 0);
    pick(combo("orv_chan_type"), QStringLiteral("Дискретный"));
    // The MODBUS fields are not on show here but are kept in step with the ORVBUS type. Otherwise
    // the channel would be stored as discrete with a register function left in its MODBUS part.
    EXPECT_EQ(combo("mod_chan_type")->currentText(), QStringLiteral("Дискретный"));
    EXPECT_EQ(values(*combo("mod_addr_space")), (std::vector<int>{0, 1}));
    EXPECT_EQ(combo("mod_addr_space")->currentText(), QStringLiteral("0x1"));
    select(1);
    extern_chan const& c = model(0);
    EXPECT_EQ(c.type(), extern_chan_type_definition::discrete);
    ASSERT_NE(c.modbus(), nullptr);
    EXPECT_TRUE(c.modbus()->is_dsc());
    EXPECT_EQ(c.modbus()->addr_space(), modbus_addr_space_definition::coils);

    // And the other way: a type picked over MODBUS is the ORVBUS type too.
    pick(combo("mod_chan_type"), QStringLiteral("Дискретный"));
    EXPECT_EQ(combo("orv_chan_type")->currentText(), QStringLiteral("Дискретный"));
}

TEST_F(extern_chans_page, a_channel_taken_into_use_shows_and_keeps_a_function_of_its_type)
{
    // В006 on the MODBUS device, as an older version left a new channel: reading coils though analog.
    model(5).modbus()->set_addr_space(modbus_addr_space_definition::coils);
    pages->changed();
    pages->leave();
    pages->enter(PAGE);
    select(5);
    ASSERT_EQ(stack("protocol_settings"), 1);
    // Coils are not offered to an analog channel, so the combo stays empty. Showing the mismatch
    // is not an edit: the channel is out of use and is left as it is stored.
    EXPECT_EQ(combo("mod_addr_space")->currentIndex(), -1);
    EXPECT_FALSE(page->is_modified());

    // Ticking the box replaces the unsuitable function by the first one of the type and stores it
    // at once, before the row is left. The checks after select(0) make sure that the later store
    // does not undo it.
    QTest::keyClick(w<QGroupBox>("enabled"), Qt::Key_Space);
    EXPECT_EQ(combo("mod_addr_space")->currentText(), QStringLiteral("0x3"));
    EXPECT_EQ(model(5).modbus()->addr_space(), modbus_addr_space_definition::holding_registers);
    select(0);
    EXPECT_TRUE(model(5).is_enabled());
    EXPECT_EQ(model(5).modbus()->addr_space(), modbus_addr_space_definition::holding_registers);

    // A function of the other kind in a channel in use is named by validation, which leads to it.
    model(1).modbus()->set_addr_space(modbus_addr_space_definition::coils);
    validator v(pages->dev());
    pages->dev().validate(v);
    validator::record const* function = nullptr;
    // The loop keeps the last record about В002, so the fixture file must not give that channel
    // another finding after this one.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].source() == &model(1))
            function = &v[i];
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->cause(), extern_chan::CAUSE_FUNCTION);
    EXPECT_EQ(function->descr(), L"Функция 0x1 не подходит для типа канала «Аналоговый»: допустимы 0x3, 0x4");
    // QApplication::focusWidget() tells something only while the window is active, so the window
    // is activated and waited for before any focus is checked.
    pages->tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages->tabs));
    // Row 0 is current at this point, so navigation has to change the row as well as set the
    // focus.
    ASSERT_TRUE(pages->editor().navigate(*function));
    EXPECT_EQ(list->currentRow(), 1);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("mod_addr_space"));
}

TEST_F(extern_chans_page, data_types_rule_byte_orders_rescaling_and_precision)
{
    select(1);
    QComboBox* order = combo("mod_byteorder");
    // The double orders keep the order chosen.
    pick(combo("mod_data_type"), QStringLiteral("С двойной точностью"));
    EXPECT_EQ(captions(*order), captions(protocol_byteorder_definition::_double()));
    // The order cdab occurs in both tables, so refilling the combo for doubles finds it again by
    // value instead of falling back to the first row.
    EXPECT_EQ(get_combo(order), protocol_byteorder_definition::cdab);

    // A word read without rescaling cannot show fractions: the precision goes to "1".
    pick(combo("precision"), QStringLiteral("0,1"));
    pick(combo("mod_data_type"), QStringLiteral("Целое (без знака)"));
    // A word is a single register, so there is no order of registers to choose.
    EXPECT_FALSE(enabled("mod_byteorder"));
    EXPECT_TRUE(enabled("mod_rescan"));
    EXPECT_EQ(combo("precision")->currentText(), QStringLiteral("0,1"));
    // Picking the word type alone left the precision at "0,1"; it is the click on the rescaling
    // box that sets it to "1".
    click(box("mod_rescan"));
    EXPECT_EQ(combo("precision")->currentText(), QStringLiteral("1"));
    pick(combo("mod_data_type"), QStringLiteral("Целое (со знаком)"));
    EXPECT_FALSE(enabled("mod_rescan"));

    // The square scale leaves only the correction n.
    click(box("square"));
    EXPECT_FALSE(enabled("m"));
    EXPECT_TRUE(enabled("n"));
    select(0);
    extern_chan const& c = model(1);
    EXPECT_EQ(c.modbus()->data_type(), modbus_data_type_definition::int16);
    // The signed type has disabled the rescaling box, but a disabled box is still stored with the
    // state it shows.
    EXPECT_TRUE(c.modbus()->recalc_scale());
    EXPECT_EQ(c.precision(), precision_definition::p1);
    EXPECT_TRUE(c.is_square());
}

TEST_F(extern_chans_page, set_points_follow_their_boxes_and_are_stored)
{
    QCheckBox* use_l = box("use_l");
    auto* lock_l = w<QPushButton>("edit_l");
    // A set point taken into use starts locked; the click on the button below opens it.
    click(use_l);
    EXPECT_TRUE(enabled("l"));
    EXPECT_TRUE(lock_l->isEnabled());
    EXPECT_TRUE(same_icon(lock_l->icon(), ":images/lock.png"));
    QTest::mouseClick(lock_l, Qt::LeftButton);
    EXPECT_TRUE(same_icon(lock_l->icon(), ":images/lock_open.png"));
    type_over(w<QLineEdit>("l"), QStringLiteral("7,5"));

    // Self-disconnection wants L or H and the alarm on.
    EXPECT_TRUE(enabled("self"));
    // The file has H in use, so this click takes it out of use. L, ticked above, is then enough to
    // keep self-disconnection open.
    click(box("use_h"));
    EXPECT_TRUE(enabled("self"));
    // Now neither L nor H is in use. LL still is, but it does not count for self-disconnection.
    click(use_l);
    EXPECT_FALSE(enabled("l"));
    EXPECT_FALSE(lock_l->isEnabled());
    EXPECT_FALSE(enabled("self"));
    // The value and the open lock stay in their widgets while L is unticked, so ticking it again
    // brings back 7,5 unlocked, as the stored limit below shows.
    click(use_l);
    click(box("alarm"));
    EXPECT_FALSE(enabled("self"));
    click(box("alarm"));

    // The device's own set points replace the channel's.
    click(box("self_lim"));
    EXPECT_FALSE(enabled("lim_field"));
    EXPECT_FALSE(enabled("delays_field"));
    click(box("self_lim"));
    EXPECT_TRUE(enabled("lim_field"));

    click(box("use_v_max"));
    EXPECT_TRUE(enabled("speed_up"));
    type_over(w<QSpinBox>("speed_up"), QStringLiteral("12"));
    type_over(w<QLineEdit>("v_max"), QStringLiteral("4"));
    type_over(w<QLineEdit>("Umax"), QStringLiteral("300"));
    type_over(w<QDoubleSpinBox>("del_on"), QStringLiteral("3,2"));
    select(1);

    extern_chan const& c = model(0);
    // The arguments of limit are in use, value and unlocked: L comes back as typed, 7,5 with its
    // lock open, in the same form as the file's LL.
    EXPECT_EQ(c.lim(ldef::l), limit(true, 7.5f, true));
    // A set point out of use is stored cleared: the 200 that H had in the file is gone, not kept
    // beside a false flag.
    EXPECT_EQ(c.lim(ldef::h), limit(false, 0.0f, false));
    // The upper rate typed into "v_max" is stored as hs, and its period separately as speed_up.
    EXPECT_EQ(c.lim(ldef::hs), limit(true, 4.0f, false));
    EXPECT_EQ(c.lim(ldef::ll), limit(true, 5.0f, true));
    EXPECT_EQ(c.speed_up(), 12u);
    EXPECT_EQ(c.sc().high, extern_chan::real(300.0f));
    EXPECT_FLOAT_EQ(c.del_on(), 3.2f);
    EXPECT_FLOAT_EQ(c.del_off(), 1.0f);
    EXPECT_FALSE(c.is_self_lim());
}

TEST_F(extern_chans_page, a_discrete_orvbus_channel_with_its_own_settings)
{
    select(3);
    EXPECT_EQ(stack("protocol_settings"), 0);
    EXPECT_EQ(stack("chan_sett_page"), 1);
    // The field counts remote channels from 1 to 256 while the model keeps 0 to 255, so the last
    // channel is the case where a missing shift would show.
    EXPECT_EQ(w<QSpinBox>("orv_chan_number")->value(), 256);
    EXPECT_EQ(w<QSpinBox>("orv_chan_number")->maximum(), 256);
    EXPECT_EQ(w<QSpinBox>("orv_chan_number")->minimum(), 1);
    EXPECT_TRUE(box("self_def")->isChecked());
    EXPECT_EQ(combo("dsc_butt")->currentText(), QStringLiteral("КН3"));
    EXPECT_TRUE(enabled("dsc_butt"));
    // An acknowledgement button has no alarm kind.
    EXPECT_FALSE(enabled("lim_type"));
    EXPECT_TRUE(enabled("delays_field"));

    // Choosing no button makes the channel an ordinary alarm again, which opens the choice of its
    // kind; picking "LT" before this would meet a disabled combo.
    pick(combo("dsc_butt"), QStringLiteral("НЕТ"));
    EXPECT_TRUE(enabled("lim_type"));
    pick(combo("lim_type"), QStringLiteral("LT"));
    retype_entered(w<QLineEdit>("off_text"), QStringLiteral("Норма"));
    click(box("inv"));
    type_over(w<QDoubleSpinBox>("del_off"), QStringLiteral("2"));

    // The alarm off takes the own settings away.
    click(box("alarm"));
    // Unticking the alarm disables these fields but does not empty them: after the second click
    // the values picked above are still there and are stored below.
    EXPECT_FALSE(enabled("self_def"));
    EXPECT_FALSE(enabled("dsc_butt"));
    EXPECT_FALSE(enabled("lim_type"));
    EXPECT_FALSE(enabled("del_on"));
    click(box("alarm"));

    // Switching the kind here turns the channel analog.
    pick(combo("orv_chan_type"), QStringLiteral("Аналоговый"));
    // The switch to analog and back happens within one visit, so the discrete settings already
    // entered must survive in their widgets until the page is left.
    EXPECT_EQ(stack("chan_sett_page"), 0);
    pick(combo("orv_chan_type"), QStringLiteral("Дискретный"));
    // Here the edits are stored by leaving the page, where the other tests leave the row.
    pages->leave();

    extern_chan const& c = model(3);
    EXPECT_EQ(c.type(), extern_chan_type_definition::discrete);
    EXPECT_EQ(c.butt(), ack_type_definition::none);
    EXPECT_EQ(c.lim_type(), ldef::lt);
    EXPECT_EQ(c.off_text(), L"Норма");
    EXPECT_TRUE(c.is_inv());
    EXPECT_FALSE(c.is_out());
    // The own settings of a discrete channel, shown as "self_def", are kept in the same flag that
    // "self_lim" shows for an analog one.
    EXPECT_TRUE(c.is_self_lim());
    EXPECT_FLOAT_EQ(c.del_off(), 2.0f);
    EXPECT_FLOAT_EQ(c.del_on(), 1.5f);
    EXPECT_EQ(c.devnum(), 2);
}

TEST_F(extern_chans_page, typing_the_name_updates_the_caption_at_once_and_keeps_the_cursor)
{
    QLineEdit* first = w<MultiLineEdit>("pos")->line(0);
    first->setFocus();
    // The cursor is put at the start on purpose: at the end of the text, a cursor moved by a
    // refresh could not be told from one that stayed.
    first->setCursorPosition(0);
    unit_changes changes(page);
    type_keys(first, QStringLiteral("Г"));
    // One key gives exactly one notice, and it names the edited channel.
    EXPECT_EQ(changes.told, std::vector<unit const*>{&model(0)});
    // Setting the text of a line edit moves its cursor to the end. The page must therefore not
    // write the name back into the field the user is typing in when its own change is announced.
    EXPECT_EQ(first->cursorPosition(), 1);
    EXPECT_EQ(first->text(), QStringLiteral("ГДавление"));
    // The second line keeps its place: eight letters and two spaces stood before "котел 1", now
    // nine letters and one space do.
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("Внешний канал В001 - ГДавление котел 1")));
    EXPECT_EQ(model(0).pos().substr(0, 9), L"ГДавление");
    EXPECT_TRUE(model(0).is_break());

    // The second key shows that the cursor held through the refresh after the first: a moved
    // cursor would put "Х" somewhere else.
    type_keys(first, QStringLiteral("Х"));
    EXPECT_EQ(first->cursorPosition(), 2);
    EXPECT_EQ(first->text(), QStringLiteral("ГХДавление"));
}

TEST_F(extern_chans_page, ticking_active_marks_the_channel_at_once)
{
    select(4);
    QGroupBox* active = w<QGroupBox>("enabled");
    // The unticked group box disables everything inside it, this combo included.
    EXPECT_FALSE(enabled("meas"));
    QTest::keyClick(active, Qt::Key_Space);
    ASSERT_TRUE(active->isChecked());
    EXPECT_TRUE(model(4).is_enabled());
    EXPECT_TRUE(bold(4));
    EXPECT_TRUE(enabled("meas"));

    // Unticking waits for the channel to be applied.
    QTest::keyClick(active, Qt::Key_Space);
    // The list follows the box at once while the model still holds the old flag. That difference
    // is what makes the page modified until the row is left.
    EXPECT_FALSE(bold(4));
    EXPECT_TRUE(model(4).is_enabled());
    EXPECT_TRUE(page->is_modified());
    select(0);
    EXPECT_FALSE(model(4).is_enabled());
}

TEST_F(extern_chans_page, a_pasted_channel_takes_the_number_of_its_slot)
{
    ASSERT_TRUE(page->can_copy());
    // The copy is a unit of its own, owned by the test, so it does not depend on the channel it
    // was made from or on the row shown.
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&pages->dev().ext_devs()[0]));
    select(10);

    // A paste is stored straight away: the model is read below without leaving the row, and the
    // page does not count as modified.
    page->paste(copied.get());

    extern_chan const& pasted = model(10);
    EXPECT_EQ(pasted.num(), 10u);
    // The two are equal although their numbers are 10 and 0, because the number belongs to the
    // slot and takes no part in the comparison.
    EXPECT_EQ(pasted, model(0));
    EXPECT_TRUE(pasted.is_break());
    EXPECT_EQ(pasted.stat(), stat_definition::avg);
    EXPECT_EQ(list->item(10)->text(), QStringLiteral("Внешний канал В011 - Давление  котел 1"));
    EXPECT_TRUE(bold(10));
    EXPECT_EQ(w<QLabel>("name")->text(), QStringLiteral("Внешний канал В011"));
    EXPECT_FALSE(page->is_modified());
    EXPECT_EQ(model(0).num(), 0u);
}

TEST_F(extern_chans_page, a_finding_selects_its_channel_and_focuses_its_field)
{
    pages->tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages->tabs));
    // A set point outside the scale is found by validation with a cause of its own.
    model(0).set_lim(ldef::h, limit(true, 300.0f, false));
    validator v(pages->dev());
    pages->dev().validate(v);
    validator::record const* set_point = nullptr;
    // As the last record about the channel is kept, the finding on H must be the last one for
    // В001.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].source() == &model(0))
            set_point = &v[i];
    ASSERT_NE(set_point, nullptr);
    EXPECT_EQ(set_point->cause(), extern_chan::CAUSE_LIMITS + ldef::h);
    // Another row is made current first, so that navigation has to bring the channel back as well
    // as find the field.
    select(5);
    ASSERT_TRUE(pages->editor().navigate(*set_point));
    EXPECT_EQ(list->currentRow(), 0);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("h"));

    struct finding
    {
        int cause;
        char const* field;
    };
    for (finding const f : {finding{1, "Umin"}, finding{2, "Umax"}, finding{3, "devnum"}, finding{5, "zero_value"},
                            finding{6, "speed_down"}, finding{8, "m"}, finding{9, "n"}, finding{12, "hyster_value"},
                            finding{40, "del_on"}, finding{41, "del_off"}, finding{20, "ll"}, finding{26, "v_min"}}) {
        select(5);
        // These records are made by hand: navigation goes by the source and the cause, so no real
        // fault in the channel is needed and the text can be empty.
        ASSERT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &model(0), f.cause)))
            << f.cause;
        EXPECT_EQ(list->currentRow(), 0);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << f.cause;
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(f.field)) << f.cause;
    }
    ASSERT_TRUE(page->navigate(validator::record(validator::record::error, L"", &model(0), 255)));
    // The name field is made of several line edits and one of those takes the focus, so its parent
    // is checked instead of an object name.
    EXPECT_TRUE(w<MultiLineEdit>("pos")->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"", &model(3), 4)));
    EXPECT_EQ(list->currentRow(), 3);
    // A record about a device is refused, even though its cause 1 is a valid one for a channel.
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().ext_devs()[0], 1)));
}

TEST_F(extern_chans_page, the_read_only_view_is_shown_and_stores_nothing)
{
    // An edit that has not been stored yet when the editor turns read-only.
    type_over(w<QLineEdit>("Umin"), QStringLiteral("-50"));
    pages->editor().set_readonly(true);
    pages->editor().update();
    QLabel* view = w<QLabel>("view");
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(view->text().contains(QStringLiteral("Давление")));
    // Leaving normally stores the form; in the read-only view it must not, so the low end of the
    // scale stays at -10 and the -50 typed above is dropped.
    pages->leave();
    EXPECT_EQ(model(0).sc().low, extern_chan::real(-10.0f));

    pages->editor().set_readonly(false);
    pages->editor().update();
    pages->enter(PAGE);
    // Back in edit mode the form is filled from the model again, which is why "Umin" reads -10 and
    // not the text typed earlier.
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(w<QLineEdit>("Umin")->text(), QStringLiteral("-10"));
}

TEST_F(extern_chans_page, tooltips)
{
    struct tip
    {
        char const* widget;
        QString text;
    };
    // The texts are compared exactly, down to double spaces, line breaks and the non-breaking
    // space, so any retouch of a tip in the form has to be repeated here.
    for (tip const& t :
         {tip{"pos", QStringLiteral("Задает наименование канала. До 16 символов")},
          tip{"orv_chan_type", QStringLiteral("Задает вид канала: аналоговый, дискретный\n\rвходной, дискретный выходной ")},
          tip{"mod_chan_type", QStringLiteral("Задает вид канала: аналоговый, дискретный\n\rвходной, дискретный выходной")},
          tip{"use_ll", QStringLiteral("Включает или отключает нижнюю аварийную  уставку")},
          tip{"inv", QStringLiteral("Для внешнего канала типа «Выход» задает\n\rинверсию, а для типа «Дискретный»\u00A0- "
                                    "нормальное\n\rсостояние контактов Данное поле недоступно,\n\rесли в поле «Тип "
                                    "канала» задано значение «Аналоговый»")},
          tip{"self_def", QStringLiteral("Определяет, будут ли задаваться дополнительные \n\r настройки канала, а также "
                                         "будет ли переопределяться \n\r вид сигнализации")}})
        EXPECT_EQ(w<QWidget>(t.widget)->toolTip(), t.text) << t.widget;
}

namespace {

// The page's widgets that Tab may reach, in the order of the window's focus chain: by name, an unnamed
// one (a spin box's own line edit) by its parent's name and its class.
QStringList tab_chain(QWidget* page)
{
    QStringList chain;
    QWidget* const start = page->window();
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the window, and widgets outside the page are passed over.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        chain << (w->objectName().isEmpty()
                      ? w->parentWidget()->objectName() + QLatin1Char('.') + QLatin1String(w->metaObject()->className())
                      : w->objectName());
    }
    return chain;
}

} // namespace

// Made ahead, the page makes its list and common fields, then its protocol and analog groups and its
// discrete and delay groups as parts; a click that finds a part left makes it and shows the page as one
// made whole: the same fields in the same Tab order, the same channels shown.
TEST(extern_chans_page_made_ahead, a_click_with_parts_left_shows_what_a_page_made_whole_shows)
{
    page_twins<extern_chans_editor> twins("externs.kvr5", PAGE);
    extern_chans_editor* const whole = twins.whole;
    extern_chans_editor* const staged = twins.staged;
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(staged, nullptr);
    // A plain lookup with a yes or no answer, since a widget that is not there yet is an expected
    // result here.
    auto const has = [staged](char const* name) {
        return staged->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
    };
    EXPECT_TRUE(has("pos"));
    EXPECT_FALSE(has("orv_chan_type"));
    ASSERT_TRUE(staged->make_next_part());
    EXPECT_TRUE(has("orv_chan_type"));
    EXPECT_TRUE(has("mod_addr"));
    EXPECT_TRUE(has("ll"));
    EXPECT_FALSE(has("lim_type"));
    EXPECT_FALSE(has("del_on"));
    // Entering stands for the user's click on the tab: whatever part is still left has to be made
    // before the page is shown.
    twins.ahead.enter(PAGE);
    EXPECT_FALSE(staged->make_next_part()) << "the click made the part left";
    EXPECT_TRUE(has("lim_type"));
    EXPECT_TRUE(has("del_on"));

    EXPECT_EQ(tab_chain(staged), tab_chain(whole));
    // Two empty chains would be equal too, so the comparison above needs a floor for the length.
    EXPECT_GT(tab_chain(whole).size(), 40);
    auto* const staged_list = named<QListWidget>(staged, "_list_editor_");
    auto* const whole_list = named<QListWidget>(whole, "_list_editor_");
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        click_row(staged_list, row);
        click_row(whole_list, row);
        // Both pages save the same state after the same clicks, so a field of the late part that
        // was not filled would show as a difference here.
        EXPECT_EQ(staged->save(), whole->save());
        for (char const* stack : {"protocol_settings", "chan_sett_page"})
            EXPECT_EQ(named<QStackedWidget>(staged, stack)->currentIndex(),
                      named<QStackedWidget>(whole, stack)->currentIndex());
        EXPECT_FALSE(staged->is_modified());
    }

    // Made whole ahead, two parts.
    device_pages parts("externs.kvr5");
    auto* made = parts.page<extern_chans_editor>(PAGE);
    int count = 0;
    // make_next_part() answers true for each part it makes and false when none is left, so the
    // number of turns is the number of parts.
    while (made->make_next_part())
        ++count;
    EXPECT_EQ(count, 2);
}

// Going from a MODBUS channel to an ORVBUS one and back hides and shows rows of the analog group
// (rescaling, square scale): the group's stack takes the height its rows need each time, with no gap.
TEST_F(extern_chans_page, the_settings_stack_fits_the_rows_shown_for_each_protocol)
{
    auto* stack = w<QStackedWidget>("chan_sett_page");
    // Each protocol is visited twice, because a height left over from the taller page appears only
    // when the rows are hidden again.
    for (int row : {1, 0, 1, 0}) {
        SCOPED_TRACE(row);
        select(row);
        EXPECT_EQ(shown("mod_rescan"), row == 1);
        // A stacked widget by default asks for the size of its largest page. The height is
        // compared with the page on show, so the rows that the other protocol needs must not leave
        // room behind.
        EXPECT_EQ(stack->height(), stack->currentWidget()->sizeHint().height());
    }
}
