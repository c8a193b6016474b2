// The page "Модификация" over a device opened from a configuration file: the slot-numbered entries,
// the designation and the order message as the user picks boards, what apply rebuilds, copy and
// paste, navigation, the read-only view, and reading the modification from the controller simulator.

#include "config_file.hpp"
#include "page_test_support.hpp"

#include "sim/orven_sim.hpp"
#include "sim/sim_connection.hpp"

#include "orven47/editors/params_editor.hpp"
#include "orven47/editors/paste_question.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/input.hpp"

#include "common/orvbus.hpp"
#include "common/protocol_params.hpp"
#include "common/validator.hpp"
#include "uishared/progress_dlg.hpp"

#include "support/bus_protocol.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using int_codes = std::array<int, 5>;

QString const ORDER_ERROR = QStringLiteral("Модификация некорректна, неправильная расстановка модулей: ");
// The boards of pickers.kvr5 break the order so.
QString const CONTACTS_AFTER_UNIVERSAL = QStringLiteral("ГР2 «1 - 24 контактных входа (DI02)» стоит после ГР1 «5 - 8 "
                                                        "универсальных входов (AI01)», а модули контактных входов "
                                                        "ставятся перед модулями универсальных входов");

// Builds the expected or pasted modification: ints are the boards of the five internal slots in
// order, ext1 the module in slot 6. The other extension slots stay as a default modif has them.
modif with_boards(int_codes const& ints, int ext1 = 0)
{
    modif m;
    for (unsigned i = 0; i < ints.size(); ++i)
        m.set_int_inps(i, modif::int_code(ints[i]));
    m.set_ext_inps(0, modif::ext_code(ext1));
    return m;
}

// What pasting boards 1, 5, 0, 0, 0 and contacts 48 over those of pickers.kvr5 loses, names on one line.
QString const PASTE_QUESTION =
    QStringLiteral("Каналы будут удалены: AI01.01 «Котёл 1 Давление», AI01.02, AI01.03 «Резерв», AI01.04 «Уровень», "
                   "DI02.01 «Насос Пуск», DI02.02, DI06.04 «Дверь», AO03.01 «Клапан».\nВставить?");

class params_editor_test : public ::testing::Test
{
protected:
    // pickers.kvr5: boards 5, 1, V, 0, 0 and an extension module of contacts in slot 6.
    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    // Declared after dev, because it is built from a reference to the device and, members being
    // destroyed in reverse, is gone before the device is.
    params_editor page{*dev, nullptr};
    // A board that drops channels set is taken as the user answers the question: "Да" unless a test
    // answers otherwise.
    box_recorder shown;

    // The answer is set before the first update(), so that it holds for any box shown from then
    // on. A question offering Yes gets it; an error box, which has no such button, gets Ok.
    // update() then puts the device's boards into the combos.
    void SetUp() override
    {
        shown.answer = [](QMessageBox const& box) {
            return box.standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        };
        page.update();
    }

    QComboBox* combo(char const* name) { return page.findChild<QComboBox*>(QString::fromLatin1(name)); }
    QString name_text() { return page.findChild<QLabel*>(QStringLiteral("name"))->text(); }
    QString order_text() { return page.findChild<QLabel*>(QStringLiteral("midif_status"))->text(); }

    // Picks the boards one slot after another, so the page passes through mixed states on the way
    // and what counts is its state after the last pick. The digit in the name is replaced each
    // time, giving int1 to int5.
    void pick_internal(int_codes const& codes)
    {
        char name[] = "int1";
        for (unsigned i = 0; i < codes.size(); ++i) {
            name[3] = static_cast<char>('1' + i);
            pick(combo(name), codes[i]);
        }
    }
};

TEST_F(params_editor_test, numbers_the_entries_by_slot_and_shows_the_device_after_update)
{
    QComboBox* first = combo("int1");
    ASSERT_EQ(first->count(), 7);
    // Text and code are checked together, as the other tests pick by code. The number in brackets
    // is the slot: the first internal combo offers DI01, the fifth AO05. The extension combos go
    // on from there, ext1 being slot 6 (DI06) and ext5 slot 10 (AI10).
    std::vector<std::pair<QString, int>> const expected{
        {"1Ex - 24 контактных Ex входа (DI01)", 9991}, {"5Ex - 8 универсальных Ex входов (AI01)", 9995},
        {"VEx - 8 токовых Ex выходов (AO01)", 9980},   {"1 - 24 контактных входа (DI01)", 1},
        {"5 - 8 универсальных входов (AI01)", 5},      {"V - 8 универсальных выходов (AO01)", 80},
        {"0 - нет модуля", 0}};
    for (int i = 0; i < first->count(); ++i) {
        EXPECT_EQ(first->itemText(i), expected[i].first);
        EXPECT_EQ(first->itemData(i, Qt::UserRole).toInt(), expected[i].second);
    }
    EXPECT_EQ(combo("int5")->itemText(5), QStringLiteral("V - 8 универсальных выходов (AO05)"));
    EXPECT_EQ(combo("ext1")->itemText(0), QStringLiteral("ЕМ50.22 - 16 контактных (DI06)"));
    QComboBox* last = combo("ext5");
    ASSERT_EQ(last->count(), 7);
    EXPECT_EQ(last->itemText(1), QStringLiteral("ЕМ50.21 - 8 термопар (AI10)"));
    EXPECT_EQ(last->itemText(3), QStringLiteral("ЕМ50.23/24 - 8 токовых (AI10)"));
    EXPECT_EQ(last->itemData(3, Qt::UserRole).toInt(), 9);
    EXPECT_EQ(last->itemText(6), QStringLiteral("0 - нет модуля"));

    ASSERT_EQ(combo("ver_po")->count(), 1);
    EXPECT_EQ(combo("ver_po")->itemText(0), QStringLiteral("1.00"));
    EXPECT_EQ(combo("ver_po")->itemData(0, Qt::UserRole).toInt(), 'A');
    EXPECT_EQ(combo("int1")->currentData().toInt(), 5);
    EXPECT_EQ(combo("int3")->currentData().toInt(), 80);
    EXPECT_EQ(combo("ext1")->currentData().toInt(), 1);
    // The designation takes one group of signs per internal slot: codes 5, 1, 80, 0, 0 give 5, 1,
    // V, 0, 0. The module in slot 6 leaves no trace in it.
    EXPECT_EQ(name_text(), QStringLiteral("ОРВЕН-4.7-51V00"));
    // A universal board before a contact board is out of order.
    EXPECT_EQ(order_text(), ORDER_ERROR + CONTACTS_AFTER_UNIVERSAL);
    EXPECT_FALSE(page.is_modified());
    // The message is red, grey while disabled.
    QPalette const colours = page.findChild<QLabel*>(QStringLiteral("midif_status"))->palette();
    EXPECT_EQ(colours.color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(colours.color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("read_modif"))->toolTip(),
              QStringLiteral("Извлекает модификацию из\u00A0Контрол\u00ADлера"));
}

TEST_F(params_editor_test, picking_internal_boards_shows_the_designation_and_checks_their_order_at_once)
{
    struct order_case
    {
        int_codes codes;
        char const* designation;
        // Empty for boards in order.
        QString fault;
    };
    // The cases follow each other on one page, so a correct order must also clear the message of
    // the case before. Code 80 reads V and 9980 VEx. The faults are contacts after universal
    // inputs, a board after an empty slot, and an Ex board after an ordinary one. In the fifth
    // case an ordinary contact board may follow the Ex outputs, so the order of inputs and outputs
    // holds within each of the two groups.
    std::vector<order_case> const cases{
        {{1, 5, 80, 0, 0}, "ОРВЕН-4.7-15V00", {}},
        {{5, 1, 0, 0, 0}, "ОРВЕН-4.7-51000", CONTACTS_AFTER_UNIVERSAL},
        {{5, 0, 0, 0, 0}, "ОРВЕН-4.7-50000", {}},
        {{0, 5, 0, 0, 0},
         "ОРВЕН-4.7-05000",
         QStringLiteral("ГР2 «5 - 8 универсальных входов (AI02)» стоит после ГР1 «0 - нет модуля», а пустые места "
                        "ставятся после модулей")},
        {{9991, 9995, 9980, 1, 5}, "ОРВЕН-4.7-1Ex5ExVEx15", {}},
        {{80, 9980, 0, 0, 0},
         "ОРВЕН-4.7-VVEx000",
         QStringLiteral("ГР2 «VEx - 8 токовых Ex выходов (AO02)» стоит после ГР1 «V - 8 универсальных выходов "
                        "(AO01)», а Ex-модули ставятся перед обычными")},
        {{0, 0, 0, 0, 0}, "ОРВЕН-4.7-00000", {}},
    };
    for (order_case const& c : cases) {
        pick_internal(c.codes);
        EXPECT_EQ(name_text(), QString::fromUtf8(c.designation));
        EXPECT_EQ(order_text(), c.fault.isEmpty() ? QString() : ORDER_ERROR + c.fault) << c.designation;
    }
    // Nothing reaches the device before apply.
    EXPECT_EQ(dev->mod().int_inps(0).value(), 5);
    EXPECT_TRUE(page.is_modified());
}

TEST_F(params_editor_test, a_board_that_drops_channels_set_asks_first_and_no_keeps_the_board_shown)
{
    QComboBox* slot1 = combo("int1");
    QComboBox* slot6 = combo("ext1");
    // Moves one entry with the arrow key, so the change goes through the combo's own handling like
    // the user's. The entries run 1Ex, 5Ex, VEx, 1, 5, V, 0; from 5 one step up is 1 and two are
    // VEx.
    auto step = [](QComboBox* c, Qt::Key key) {
        c->setFocus();
        QTest::keyClick(c, key);
    };
    // From universal inputs (5) one step up to contact inputs (1), the question answered by Enter.
    shown.answer = nullptr;
    // With no answer set, the recorder takes the box's default button, as Enter would. That is
    // "Нет", so the combo must go back to 5 and neither the designation nor the modified state may
    // change.
    step(slot1, Qt::Key_Up);
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown.boxes[0].default_button, QMessageBox::No);
    EXPECT_EQ(shown.boxes[0].text, QStringLiteral("Каналы будут удалены: AI01.01 «Котёл 1 Давление», AI01.02, AI01.03 "
                                                  "«Резерв», AI01.04 «Уровень».\nСменить модули?"));
    EXPECT_EQ(slot1->currentData().toInt(), 5);
    EXPECT_EQ(name_text(), QStringLiteral("ОРВЕН-4.7-51V00"));
    EXPECT_FALSE(page.is_modified());

    // Taken, the board stays chosen; a further step of the same slot asks nothing more, nor does the
    // step back to the device's board.
    shown.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    // This step asks a second time, as the first question was refused. Agreed to, it covers the
    // slot: the moves to VEx and back to the device's board raise no box, and the count of boxes
    // stays at 2.
    step(slot1, Qt::Key_Up);
    EXPECT_EQ(slot1->currentData().toInt(), 1);
    EXPECT_TRUE(page.is_modified());
    step(slot1, Qt::Key_Up);
    EXPECT_EQ(slot1->currentData().toInt(), 9980);
    step(slot1, Qt::Key_Down);
    step(slot1, Qt::Key_Down);
    EXPECT_EQ(slot1->currentData().toInt(), 5);
    EXPECT_EQ(shown.boxes.size(), 2u);
    EXPECT_FALSE(page.is_modified());

    // An extension slot asks the same, and "Нет" leaves the page as it was.
    dev->inps()[5][3].set_posit(L"Дверь");
    shown.answer = [](QMessageBox const&) { return QMessageBox::No; };
    step(slot6, Qt::Key_Down);
    ASSERT_EQ(shown.boxes.size(), 3u);
    EXPECT_EQ(shown.boxes[2].text, QStringLiteral("Каналы будут удалены: DI06.04 «Дверь».\nСменить модули?"));
    EXPECT_EQ(slot6->currentData().toInt(), 1);

    // A pasted modification is asked of with every paste's question, which names what the boards shown
    // lose; Enter answers "Нет" and pastes nothing.
    modif const pasted = with_boards({1, 5, 0, 0, 0}, 48);
    shown.answer = nullptr;
    EXPECT_FALSE(paste_confirmed(&page, page, pasted));
    ASSERT_EQ(shown.boxes.size(), 4u);
    EXPECT_EQ(shown.boxes[3].text, PASTE_QUESTION);
    EXPECT_EQ(shown.boxes[3].default_button, QMessageBox::No);
    EXPECT_EQ(page.get_modif(), dev->mod());
    EXPECT_FALSE(page.is_modified());

    // Nothing is asked while the page shows the device's boards.
    page.update();
    EXPECT_EQ(shown.boxes.size(), 4u);
}

TEST_F(params_editor_test, an_external_slot_changes_neither_designation_nor_message_but_is_a_modification)
{
    pick_internal({1, 5, 80, 0, 0});
    pick(combo("ext2"), 5);
    EXPECT_EQ(name_text(), QStringLiteral("ОРВЕН-4.7-15V00"));
    EXPECT_EQ(order_text(), QString());
    EXPECT_TRUE(page.is_modified());

    page.apply();
    EXPECT_EQ(dev->mod().ext_inps(1).value(), 5);
    // ext2 is slot 7, index 6 among the inputs and index 1 among the extension modules; module 5
    // gives it 8 inputs.
    EXPECT_EQ(dev->inps()[6].size(), 8u);
    EXPECT_FALSE(page.is_modified());
}

// The fourth slot was empty, so filling it may not touch the names set in slots 1 to 3. Then board
// 5 in slot 1 gives way to board 1: 8 inputs become 24 and the old names go with the board, while
// slot 2 still keeps its own. The question raised by that pick is answered Yes by the fixture.
TEST_F(params_editor_test, apply_rebuilds_only_the_slots_whose_board_changed)
{
    pick(combo("int4"), 5);
    EXPECT_TRUE(page.is_modified());
    page.apply();
    EXPECT_FALSE(page.is_modified());
    EXPECT_EQ(dev->mod().int_inps(3).value(), 5);
    EXPECT_EQ(dev->inps()[3].size(), 8u);
    // The other slots keep their inputs and channels as configured.
    EXPECT_EQ(dev->inps()[0][0].posit(), L"Котёл 1   Давление");
    EXPECT_EQ(dev->inps()[1][0].posit(), L"Насос     Пуск");
    EXPECT_EQ(dev->calcs()[2][0].posit(), L"Клапан");

    // A board replaced: its slot starts afresh.
    pick(combo("int1"), 1);
    page.apply();
    EXPECT_EQ(dev->inps()[0].size(), 24u);
    EXPECT_EQ(dev->inps()[0][0].posit(), L"");
    EXPECT_EQ(dev->inps()[1][0].posit(), L"Насос     Пуск");
}

// The page offers a single version, so a device with another letter is shown as 1.00 and differs
// from the page without any pick. That is why it counts as modified at once, and apply() writes
// the offered version while the boards stay.
TEST_F(params_editor_test, another_modification_letter_shows_the_one_version_and_apply_stores_it)
{
    modif m = dev->mod();
    modif::version ver = m.ver();
    ver.modpo = 'B';
    m.set_ver(ver);
    dev->set_mod(m);
    page.update();

    EXPECT_EQ(combo("ver_po")->currentText(), QStringLiteral("1.00"));
    EXPECT_TRUE(page.is_modified());
    page.apply();
    EXPECT_EQ(dev->mod().ver(), modif::version::v1_0);
    EXPECT_EQ(dev->mod().int_inps(1).value(), 1);
}

TEST_F(params_editor_test, under_modbus_the_external_slots_are_disabled_and_still_read)
{
    // The protocol belongs to the device, and the page takes notice of it at the next update().
    // After the switch there and back slot 6 must still hold its module, and the page must not
    // count as modified.
    set_bus_protocol(*dev, protocol_type_definition::modbus);
    page.update();

    EXPECT_FALSE(page.findChild<QGroupBox*>(QStringLiteral("ext"))->isEnabled());
    EXPECT_TRUE(page.findChild<QGroupBox*>(QStringLiteral("inter"))->isEnabled());
    // Each group's title, a label over it, reads as its group does.
    EXPECT_FALSE(page.findChild<QLabel*>(QStringLiteral("ext_title"))->isEnabled());
    EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("inter_title"))->isEnabled());

    // Back on ORVBUS the external slots take boards again, their title with them.
    set_bus_protocol(*dev, protocol_type_definition::orvbus);
    page.update();
    EXPECT_TRUE(page.findChild<QGroupBox*>(QStringLiteral("ext"))->isEnabled());
    EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("ext_title"))->isEnabled());
    EXPECT_EQ(combo("ext1")->currentData().toInt(), 1);
    EXPECT_EQ(page.get_modif().ext_inps(0).value(), 1);
    EXPECT_FALSE(page.is_modified());
}

TEST_F(params_editor_test, copy_hands_out_the_shown_modification_and_paste_shows_one_without_applying)
{
    pick(combo("int4"), 5);
    std::unique_ptr<unit> copied = page.copy();
    auto const* m = dynamic_cast<modif const*>(copied.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->int_inps(3).value(), 5);
    EXPECT_EQ(dev->mod().int_inps(3).value(), 0);

    EXPECT_TRUE(page.can_copy());
    EXPECT_TRUE(page.can_paste(m));
    EXPECT_FALSE(page.can_paste(&dev->gen()));
    EXPECT_FALSE(page.can_paste(nullptr));

    modif const pasted = with_boards({1, 5, 0, 0, 0}, 48);
    // paste() answers whether it changed what is shown: true here, false when the same boards are
    // pasted again. The device keeps board 5 in slot 1 until apply().
    EXPECT_TRUE(page.paste(&pasted));
    EXPECT_EQ(name_text(), QStringLiteral("ОРВЕН-4.7-15000"));
    EXPECT_EQ(order_text(), QString());
    EXPECT_EQ(combo("ext1")->currentData().toInt(), 48);
    EXPECT_EQ(page.get_modif(), pasted);
    EXPECT_EQ(dev->mod().int_inps(0).value(), 5);
    EXPECT_TRUE(page.is_modified());
    // The same boards once more change nothing.
    EXPECT_FALSE(page.paste(&pasted));
    EXPECT_EQ(page.get_modif(), pasted);
}

TEST_F(params_editor_test, takes_the_records_about_the_modification)
{
    validator v(*dev);
    dev->validate(v);
    auto const order = std::find_if(v.begin(), v.end(), [&](validator::record const& r) {
        return r.source() == &dev->mod();
    });
    ASSERT_NE(order, v.end());
    EXPECT_EQ(order->descr(), (ORDER_ERROR + CONTACTS_AFTER_UNIVERSAL).toStdWString());
    EXPECT_TRUE(page.navigate(*order));
    EXPECT_FALSE(page.navigate(validator::record(validator::record::error, L"", &dev->gen(), 0)));
}

TEST_F(params_editor_test, the_read_only_view_shows_the_report_instead_of_the_combos)
{
    // The mode shows with the next update(), so each switch is followed by one. Going back must
    // bring the combos again, not just hide the report.
    page.set_readonly(true);
    page.update();
    auto* view = page.findChild<QLabel*>(QStringLiteral("view"));
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("editor"))->isHidden());
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->textFormat(), Qt::RichText);
    EXPECT_TRUE(view->text().contains(QStringLiteral("ОРВЕН-4.7 Версия ПО 1.00"))) << view->text().toStdString();

    page.set_readonly(false);
    page.update();
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("editor"))->isHidden());
    EXPECT_TRUE(view->isHidden());
}

// Reading the modification from the controller simulator.
class params_read_test : public params_editor_test
{
protected:
    orven_sim sim;

    void SetUp() override
    {
        params_editor_test::SetUp();
        connect_over_tcp(*dev, sim);
    }
    // The port is a static setting of the protocol class, so it is put back to 0 for the tests
    // that follow. TearDown() runs before the fixture's members are destroyed, hence while the
    // simulator still exists.
    void TearDown() override { comm::orvbus::set_tcp_port(0); }

    // Space presses the button, and the whole read, with its boxes, runs inside this call. The
    // results can be checked as soon as it returns, but whatever must happen during the read has
    // to be arranged before.
    void click_read() { QTest::keyClick(page.findChild<QPushButton*>(QStringLiteral("read_modif")), Qt::Key_Space); }
};

// The channels lost when 5, 1, V and module 1 in slot 6 become 1, 5, V and module 2. Slot 3 keeps
// its board, so AO03.01 is not named, and slot 6 has no set channel here, so it adds nothing
// although its module changes.
QString const READ_QUESTION = QStringLiteral("Каналы будут удалены: AI01.01 «Котёл 1 Давление», AI01.02, AI01.03 "
                                             "«Резерв», AI01.04 «Уровень», DI02.01 «Насос Пуск», DI02.02.\n"
                                             "Сменить модули?");

TEST_F(params_read_test, the_controller_boards_are_adopted_and_only_changed_slots_rebuilt)
{
    sim.set_ident(with_boards({1, 5, 80, 0, 0}, 2).raw());
    click_read();

    // Slots 1, 2 and 6 change boards: the channels set in them go, as the user agreed.
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown.boxes[0].text, READ_QUESTION);
    EXPECT_EQ(dev->mod(), with_boards({1, 5, 80, 0, 0}, 2));
    EXPECT_EQ(page.get_modif(), dev->mod());
    EXPECT_EQ(name_text(), QStringLiteral("ОРВЕН-4.7-15V00"));
    EXPECT_EQ(order_text(), QString());
    EXPECT_EQ(dev->inps()[0].size(), 24u);
    EXPECT_EQ(dev->inps()[5].size(), 8u);
    EXPECT_EQ(dev->calcs()[2][0].posit(), L"Клапан");
    // Only the modification is read.
    auto const requests = sim.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].op, comm::orvbus::OP_IDENTIFY);
    EXPECT_EQ(page.findChild<progress_dlg*>(), nullptr);
}

TEST_F(params_read_test, a_read_the_user_does_not_take_leaves_device_and_page_as_they_were)
{
    // An edit not yet applied stays on the page.
    pick(combo("int4"), 5);
    // Slot 4 differs between page and device at this point. The question must still name just the
    // device's channels, and after No the pick stays in the combo, while the device keeps its
    // boards.
    modif const before = dev->mod();
    shown.answer = [](QMessageBox const&) { return QMessageBox::No; };
    sim.set_ident(with_boards({1, 5, 80, 0, 0}, 2).raw());
    click_read();

    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].text, READ_QUESTION);
    EXPECT_EQ(dev->mod(), before);
    EXPECT_EQ(dev->inps()[0][0].posit(), L"Котёл 1   Давление");
    EXPECT_EQ(combo("int4")->currentData().toInt(), 5);
    EXPECT_EQ(combo("int1")->currentData().toInt(), 5);
}

TEST_F(params_read_test, a_refused_read_leaves_device_and_page_as_they_were_with_one_error)
{
    struct refusal
    {
        char const* text;
        std::function<void(orven_sim::bytes&)> spoil;
    };
    // Each case spoils one thing in a good reply and names the message expected for it: byte 0 for
    // the controller type, byte 2 for the version (2 reads as 2.00), byte 5 for a board code, and
    // a cut to 10 bytes for the modification as a whole.
    std::vector<refusal> const cases{
        {"Несоответствие типа контроллера", [](orven_sim::bytes& b) { b[0] = 0x52; }},
        {"Неподдерживаемая версия контроллера 2.00", [](orven_sim::bytes& b) { b[2] = 2; }},
        {"Неподдерживаемая плата", [](orven_sim::bytes& b) { b[5] = 7; }},
        {"Недопустимая модификация", [](orven_sim::bytes& b) { b.resize(10); }},
    };
    // An edit not yet applied stays on the page.
    pick(combo("int4"), 5);
    modif const before = dev->mod();
    for (refusal const& c : cases) {
        // The boxes are cleared and the reply is built anew in each round, so one error is counted
        // per case and the spoilt bytes do not add up.
        shown.boxes.clear();
        orven_sim::bytes ident = with_boards({1, 5, 80, 0, 0}).raw();
        c.spoil(ident);
        sim.set_ident(ident);
        click_read();

        ASSERT_EQ(shown.boxes.size(), 1u) << c.text;
        EXPECT_EQ(shown.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(shown.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(dev->mod(), before);
        EXPECT_EQ(combo("int4")->currentData().toInt(), 5);
        // The fourth place reads 5 from the unapplied pick. It brings a second order fault,
        // universal inputs behind outputs, next to the one of the device's boards.
        EXPECT_EQ(name_text(), QStringLiteral("ОРВЕН-4.7-51V50"));
        // The order check runs after every click.
        EXPECT_EQ(order_text(), ORDER_ERROR + CONTACTS_AFTER_UNIVERSAL
                                    + QStringLiteral("; ГР4 «5 - 8 универсальных входов (AI04)» стоит после ГР3 «V - 8 "
                                                     "универсальных выходов (AO03)», а модули универсальных входов "
                                                     "ставятся перед модулями выходов"));
    }
}

TEST_F(params_read_test, an_interrupted_read_changes_nothing)
{
    sim.set_ident(with_boards({1, 5, 80, 0, 0}).raw());
    // click_read() returns only when the read is over, so the interrupt button is pressed from a
    // timer. With interval 0 it fires whenever the event loop has nothing else to do, and it needs
    // the read to keep that loop running. The flag lets it press once, since the dialog may still
    // be found at later ticks.
    QTimer watcher;
    bool pressed = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* progress = page.findChild<progress_dlg*>(); progress && !pressed) {
            pressed = true;
            QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("interrupt")), Qt::LeftButton);
        }
    });
    watcher.start(0);
    modif const before = dev->mod();
    click_read();
    watcher.stop();

    EXPECT_TRUE(pressed);
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].text, QStringLiteral("Прерывание операции"));
    EXPECT_EQ(dev->mod(), before);
    EXPECT_EQ(page.get_modif(), before);
    EXPECT_EQ(page.findChild<progress_dlg*>(), nullptr);
}

} // namespace
