// A change of boards as a Russian user makes it on the page "Модификация" of a boiler room built from a
// new configuration: the order message says which slot breaks which rule, a board that drops channels
// set or used asks first, and afterwards validation names every reference left pointing at nothing
// while a write takes none of them to the controller.

#include "russian_window.hpp"

#include "sim/orven_sim.hpp"
#include "sim/sim_connection.hpp"
#include "support/boiler_room.hpp"

#include "common/orvbus.hpp"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace {

class board_change_window : public russian_window_fixture
{
protected:
    void TearDown() override
    {
        russian_window_fixture::TearDown();
        comm::orvbus::set_tcp_port(0);
    }

    // The validation dialog's driver: notes its findings as "source: text" and whether it lets the user
    // go on, then closes it.
    void note_findings()
    {
        drive_dialog = [this](QDialog& dlg) {
            if (dlg.objectName() != QStringLiteral("validator_dlg")) {
                dlg.reject();
                return dlg.result();
            }
            dlg.show();
            QAbstractItemModel const* model = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))->model();
            findings.clear();
            for (int row = 0; row < model->rowCount(); ++row)
                findings << model->index(row, 1).data().toString() + QStringLiteral(": ")
                        + model->index(row, 2).data().toString();
            auto* go_on = dlg.findChild<QPushButton*>(QStringLiteral("go_on"));
            could_go_on = go_on->isVisible() && go_on->isEnabled();
            dlg.reject();
            return dlg.result();
        };
    }

    bool asked(std::uint8_t op) const
    {
        auto const requests = sim.requests();
        return std::any_of(requests.begin(), requests.end(), [op](orven_sim::request const& r) { return r.op == op; });
    }

    orven_sim sim;
    QStringList findings;
    bool could_go_on = true;
};

// The user steps the combo with the arrow keys toward the entry with the value; a step the page takes
// back ends the steps.
void choose(QComboBox* combo, int value)
{
    int const index = combo->findData(value);
    ASSERT_GE(index, 0) << value;
    combo->setFocus();
    while (combo->currentIndex() != index) {
        int const before = combo->currentIndex();
        QTest::keyClick(combo, before < index ? Qt::Key_Down : Qt::Key_Up);
        if (combo->currentIndex() == before)
            return;
    }
}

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
    choose(slot1, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(slot1->currentData().toInt(), 5);

    // "Да" takes it; the universal board then put in slot 2 drops nothing set and asks nothing.
    box_answers = {QMessageBox::Yes};
    choose(slot1, 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, question);
    EXPECT_EQ(slot1->currentData().toInt(), 1);
    choose(slot2, 5);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(slot2->currentData().toInt(), 5);
    EXPECT_TRUE(status->text().isEmpty());

    // Every reference to the channels gone is an error, and none names the contact input now in their
    // place.
    note_findings();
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
    EXPECT_FALSE(asked(comm::orvbus::OP_WRITE));
    EXPECT_EQ(boxes.size(), 2u);
}
