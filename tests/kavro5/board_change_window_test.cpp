// A change of boards as a Russian user makes it on the page "Модификация" of a boiler room built from a
// new configuration: the order message says which slot breaks which rule, a board that drops channels
// set or used asks first, and afterwards validation names every reference left pointing at nothing
// while a write takes none of them to the controller.

#include "russian_window.hpp"

#include "sim/orven_sim.hpp"
#include "sim/sim_connection.hpp"
#include "support/boiler_room.hpp"

#include "common/orvbus.hpp"

#include <QComboBox>
#include <QLabel>

namespace {

class board_change_window : public russian_window_fixture
{
protected:
    void TearDown() override
    {
        russian_window_fixture::TearDown();
        comm::orvbus::set_tcp_port(0);
    }

    orven_sim sim;
    QStringList findings;
    bool could_go_on = true;
};

} // namespace

TEST_F(board_change_window, contact_inputs_put_first_ask_before_dropping_channels_and_leave_no_use_written)
{
    open_window({QStringLiteral("kavro5"), write_config(boiler_room(), QStringLiteral("boiler.kvr5"))});
    QWidget* page = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(page, nullptr);
    auto* slot1 = child<QComboBox>(*page, "int1");
    auto* slot2 = child<QComboBox>(*page, "int2");
    auto* status = child<QLabel>(*page, "midif_status");
    EXPECT_EQ(status->text(), QStringLiteral("Модификация некорректна, неправильная расстановка модулей: ГР2 «1 - 24 "
                                             "контактных входа (DI02)» стоит после ГР1 «5 - 8 универсальных входов "
                                             "(AI01)», а модули контактных входов ставятся перед модулями "
                                             "универсальных входов"));
    EXPECT_TRUE(boxes.empty()) << "nothing is asked while the page shows the configuration";

    QString const question = QStringLiteral(
        "Каналы будут удалены: AI01.01 «Т подачи», AI01.02 «Т обратки», AI01.03 «Давление», AI01.04 «Уровень».\n"
        "На удаляемые каналы ссылаются: AO06.01, Тренд 1, Тренд 2, Мнемосхема 1, Регулятор 1; проверка покажет эти "
        "ссылки как ошибки.\n"
        "Сменить модули?");
    // "Нет" keeps the board.
    box_answers = {QMessageBox::No};
    choose_by_keys(slot1, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(slot1->currentData().toInt(), 5);

    // "Да" takes it; the universal board then put in slot 2 drops nothing set and asks nothing.
    box_answers = {QMessageBox::Yes};
    choose_by_keys(slot1, 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, question);
    EXPECT_EQ(slot1->currentData().toInt(), 1);
    choose_by_keys(slot2, 5);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(slot2->currentData().toInt(), 5);
    EXPECT_TRUE(status->text().isEmpty());

    // Every reference to the channels gone is an error, and none names the contact input now in their
    // place.
    drive_dialog = noting_findings(findings, could_go_on, false);
    trigger("validate");
    EXPECT_EQ(findings, (QStringList{
                            QStringLiteral("AO06.01: Формула: AI01.02 не существует"),
                            QStringLiteral("AO06.01: Формула: AI01.01 не существует"),
                            QStringLiteral("Тренд 1: AI01.01 не существует"),
                            QStringLiteral("Тренд 2: AI01.02 не существует"),
                            QStringLiteral("Мнемосхема 1: Значение [1] AI01.01 не соответствует тип модуля канала"),
                            QStringLiteral("Мнемосхема 1: Транспарант [2] AI01.01 не соответствует тип модуля канала"),
                            QStringLiteral("Регулятор 1: Канал переменной AI01.01 не существует"),
                        }));
    EXPECT_FALSE(could_go_on);

    // The write stops at those errors: the controller gets no byte.
    connect_over_tcp(*window->current_device(), sim);
    box_answers = {QMessageBox::Yes};
    trigger("write");
    EXPECT_FALSE(could_go_on);
    EXPECT_FALSE(findings.isEmpty());
    EXPECT_FALSE(asked(sim, comm::orvbus::OP_WRITE));
    EXPECT_EQ(boxes.size(), 2u);
}
