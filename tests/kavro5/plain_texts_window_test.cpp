// What the window tells a Russian user, with the real ORVEN-4.7 module, where a text used to mislead or
// could not be acted on: validation findings about references to no channel and about the rows of
// "Отдача каналов", a network parameter's finding while its page is closed, the MAC address advice,
// the regulator's and the statistics' findings, the verification of the scheme pictures, the scheme
// page's memory figure and the users named beside "Хозучет".

#include "support/tab_pages.hpp"
#include "russian_window.hpp"

#include "sim/orven_sim.hpp"
#include "sim/sim_connection.hpp"
#include "support/bus_protocol.hpp"
#include "support/full_config.hpp"
#include "support/picture_bomb.hpp"

#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/comm/up_params.hpp"
#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"

#include "common/orvbus.hpp"

#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <set>

namespace {

// Slot values: the global channel number plus one.
constexpr unsigned AI01_01 = 1;
constexpr unsigned AI01_03 = 3;

class plain_texts_window : public russian_window_fixture
{
protected:
    void TearDown() override
    {
        russian_window_fixture::TearDown();
        comm::orvbus::set_tcp_port(0);
    }

    void open(orven47 const& dev)
    {
        open_window({QStringLiteral("kavro5"), write_config(dev, QStringLiteral("plant.kvr5"))});
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        window->resize(1024, 768);
    }

    orven47& dev() { return dynamic_cast<orven47&>(*window->current_device()); }

    // The findings of a validation, each "source: text", those whose source starts with one of heads.
    QStringList findings_of(QStringList const& heads)
    {
        QStringList all;
        bool could_go_on = true;
        drive_dialog = noting_findings(all, could_go_on, false);
        trigger("validate");
        QStringList wanted;
        for (QString const& f : all)
            for (QString const& head : heads)
                if (f.startsWith(head)) {
                    wanted << f;
                    break;
                }
        return wanted;
    }

    // "Перейти" on the finding "source: text".
    void go_to(QString const& finding)
    {
        bool found = false;
        drive_dialog = [&](QDialog& dlg) {
            if (dlg.objectName() != QStringLiteral("validator_dlg")) {
                dlg.reject();
                return dlg.result();
            }
            dlg.show();
            auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
            QAbstractItemModel const* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                QString const shown = model->index(row, 1).data().toString() + QStringLiteral(": ")
                    + model->index(row, 2).data().toString();
                if (shown != finding)
                    continue;
                found = true;
                QModelIndex const at = model->index(row, 2);
                view->scrollTo(at);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
                QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("go")), Qt::LeftButton);
                return dlg.result();
            }
            dlg.reject();
            return dlg.result();
        };
        trigger("validate");
        EXPECT_TRUE(found) << finding.toStdString();
    }

    QString current_tab() const
    {
        QTabWidget* tabs = window->tab_widget();
        return tabs->tabText(tabs->currentIndex());
    }


    QString status(char const* name) const
    {
        auto* label = window->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(plain_texts_window, a_reference_to_no_channel_says_so_and_each_row_of_a_slot_page_is_its_own)
{
    orven47 plant;
    // Trends on a number beyond the numbering, on one past any 16-bit field, and on no channel.
    for (unsigned i = 0; i < 3; ++i)
        plant.trends()[i].set_enabled(true);
    plant.trends()[0].set_chan(1374);
    plant.trends()[1].set_chan(99999);
    plant.trends()[2].set_chan(static_cast<unsigned>(channel::INVALID));
    // The same inactive input as network parameter 2 and as the second channel given upwards.
    plant.nets()[1].set_value(AI01_03);
    plant.ups()[1].set_value(AI01_03);
    ASSERT_NO_FATAL_FAILURE(open(plant));

    EXPECT_EQ(findings_of({QStringLiteral("Тренд"), QStringLiteral("Сетевой"), QStringLiteral("Отдача")}),
              (QStringList{
                  QStringLiteral("Тренд 1: Канал с номером 1374 не существует"),
                  QStringLiteral("Тренд 2: Канал с номером 99999 не существует"),
                  QStringLiteral("Тренд 3: Канал не задан"),
                  QStringLiteral("Сетевой параметр 2: AI01.03 неактивен"),
                  QStringLiteral("Отдача каналов, канал 2: AI01.03 неактивен"),
              }));

    // "Перейти" leads to the row the finding names, on its own page.
    for (auto const& [finding, page] :
         {std::pair{QStringLiteral("Отдача каналов, канал 2: AI01.03 неактивен"), QStringLiteral("Отдача каналов")},
          std::pair{QStringLiteral("Сетевой параметр 2: AI01.03 неактивен"), QStringLiteral("Сетевые параметры")}}) {
        SCOPED_TRACE(finding.toStdString());
        go_to(finding);
        EXPECT_EQ(current_tab(), page);
        auto* table = current_page_in_tab(window->tab_widget())->findChild<QTableWidget*>(QStringLiteral("table1"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->currentRow(), 1);
        QWidget* focused = window->focusWidget();
        EXPECT_TRUE(focused == table || table->isAncestorOf(focused));
    }
}

TEST_F(plain_texts_window, a_network_parameter_finding_while_the_lower_level_speaks_modbus_says_what_opens_its_page)
{
    orven47 plant;
    plant.nets()[1].set_value(AI01_03);
    set_bus_protocol(plant, protocol_type_definition::modbus);
    ASSERT_NO_FATAL_FAILURE(open(plant));

    QString const finding = QStringLiteral(
        "Сетевой параметр 2: AI01.03 неактивен. Страница «Сетевые параметры» недоступна, пока протокол нижнего "
        "уровня — MODBUS: сначала выберите ОРВБАС на странице «Настройки связи»");
    EXPECT_EQ(findings_of({QStringLiteral("Сетевой")}), QStringList{finding});

    // "Перейти" opens where the finding says, at the choice it names, not the page that takes no edit.
    go_to(finding);
    EXPECT_EQ(current_tab(), QStringLiteral("Настройки связи"));
    auto* orvbus = current_page_in_tab(window->tab_widget())->findChild<QRadioButton*>(QStringLiteral("master_orvbus"));
    ASSERT_NE(orvbus, nullptr);
    EXPECT_EQ(window->focusWidget(), orvbus);
    EXPECT_EQ(orvbus->text(), QStringLiteral("ОРВБАС"));

    // Once ОРВБАС is chosen the page opens and the finding leads to its row.
    QTest::keyClick(orvbus, Qt::Key_Space);
    EXPECT_TRUE(orvbus->isChecked());
    go_to(QStringLiteral("Сетевой параметр 2: AI01.03 неактивен"));
    EXPECT_EQ(current_tab(), QStringLiteral("Сетевые параметры"));
    EXPECT_TRUE(current_page_in_tab(window->tab_widget())->isEnabled());
}

TEST_F(plain_texts_window, the_mac_address_advice_is_typed_as_it_reads_and_stored_and_printed_so)
{
    orven47 plant;
    network_settings net = plant.net();
    net.set_mac_addr(s_mac_address(std::wstring(L"01-1A-2B-30-40-50")));
    plant.set_net(net);
    ASSERT_NO_FATAL_FAILURE(open(plant));

    QString const advice = QStringLiteral("02-1A-2B-30-40-50");
    EXPECT_EQ(findings_of({QStringLiteral("Настройки связи: Недопустимый")}),
              QStringList{QStringLiteral("Настройки связи: Недопустимый первый байт MAC-адреса. Попробуйте ") + advice});

    // The advice typed into the field as it reads, dashes and all.
    QWidget* page = enter_tab(QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    auto* mac = page->findChild<QLineEdit*>(QStringLiteral("mac"));
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->displayText(), QStringLiteral("01-1A-2B-30-40-50"));
    mac->setFocus();
    QTest::keyClick(mac, Qt::Key_Home);
    QTest::keyClicks(mac, advice);
    EXPECT_EQ(mac->displayText(), advice);
    EXPECT_TRUE(findings_of({QStringLiteral("Настройки связи: Недопустимый")}).isEmpty());
    EXPECT_EQ(dev().net().mac_addr().str(), advice.toStdWString());
    boxes.clear(); // the validation's "ошибок не найдено"

    // Saved and reported in the field's own form.
    QString const saved = path(QStringLiteral("saved.kvr5"));
    window->save_copy(saved);
    EXPECT_TRUE(read_file(saved).contains("<mac_addr>02-1A-2B-30-40-50</mac_addr>"));
    dialog_answers.push_back(path(QStringLiteral("report.html")));
    trigger("export");
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_TRUE(QString::fromUtf8(read_file(path(QStringLiteral("report.html"))))
                    .contains(QStringLiteral("MAC адрес контроллера: 02-1A-2B-30-40-50")));
}

TEST_F(plain_texts_window, a_file_of_the_older_mac_form_opens_and_is_saved_in_the_fields_form)
{
    orven47 plant;
    network_settings net = plant.net();
    net.set_mac_addr(s_mac_address(std::wstring(L"02-1A-0B-30-40-05")));
    plant.set_net(net);
    QString const file = write_config(plant, QStringLiteral("old.kvr5"));
    QByteArray bytes = read_file(file);
    ASSERT_TRUE(bytes.contains("02-1A-0B-30-40-05"));
    write_file(file, bytes.replace("02-1A-0B-30-40-05", "2-1A-B-30-40-5"));

    open_window({QStringLiteral("kavro5"), file});
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    QWidget* page = enter_tab(QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("mac"))->displayText(), QStringLiteral("02-1A-0B-30-40-05"));
    QString const saved = path(QStringLiteral("saved.kvr5"));
    window->save_copy(saved);
    EXPECT_TRUE(read_file(saved).contains("<mac_addr>02-1A-0B-30-40-05</mac_addr>"));
}

TEST_F(plain_texts_window, regulator_and_statistics_findings_have_no_stray_blank_or_colon)
{
    orven47 plant;
    plant.regs()[0].set_enabled(true);
    plant.regs()[0].set_chan(AI01_01);
    // Group 2's Ко is 0 and its Ти out of range.
    regulator::coeff_group group = plant.regs()[0].cgroup(1);
    group.Ko = 0.0f;
    group.Ti = 0.0f;
    plant.regs()[0].set_cgroup(1, group);
    // The second statistic on no channel, the third on a number beyond the numbering.
    statistica& stat = plant.stat();
    stat[0] = {stat_definition::avg, channel(0)};
    stat[1] = {stat_definition::avg, channel()};
    stat[2] = {stat_definition::avg, channel(1400)};
    stat.set_count(3);
    ASSERT_NO_FATAL_FAILURE(open(plant));

    EXPECT_EQ(findings_of({QStringLiteral("Регулятор 1: Группа"), QStringLiteral("Хозучетная")}),
              (QStringList{
                  QStringLiteral("Регулятор 1: Группа коэффициентов 2: Ко должно быть не равно нулю"),
                  QStringLiteral("Регулятор 1: Группа коэффициентов 2: Tи должно быть в диапазоне [0.1 .. 999.9]"),
                  QStringLiteral("Хозучетная статистика: Канал статистики 1: канал AI01.01 отключен"),
                  QStringLiteral("Хозучетная статистика: Канал статистики 2: канал не задан"),
                  QStringLiteral("Хозучетная статистика: Канал статистики 3: канал с номером 1400 не существует"),
              }));
}

TEST_F(plain_texts_window, a_verification_names_the_scheme_pictures_that_differ_in_agreement)
{
    orven47 plant;
    plant.mschs().resize(1);
    msch_list::img_type img;
    img.name = L"1";
    QByteArray const png = sized_png(1000, 7, 10, 20);
    img.picture.buf.assign(png.begin(), png.end());
    img.picture.x = 10;
    img.picture.y = 20;
    plant.mschs().images() = {img};
    ASSERT_NO_FATAL_FAILURE(open(plant));

    orven_sim sim;
    connect_over_tcp(dev(), sim);
    drive_dialog = go_on_over_warnings;
    box_answers = {QMessageBox::Yes};
    trigger("write");
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();

    // The library's bytes in the controller changed, as by a write cut short.
    std::uint32_t const at = memory_map::MSCH_IMAGES + 3;
    sim.set_memory(at, {static_cast<unsigned char>(sim.memory(at, 1)[0] ^ 0xFF)});
    boxes.clear();
    box_answers = {QMessageBox::Yes};
    trigger("verify");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Мнемосхемы: картинки не совпадают"));
}

TEST_F(plain_texts_window, the_scheme_page_shows_its_memory_with_the_decimal_comma_and_hozuchet_names_the_users)
{
    orven47 plant;
    plant.mschs().resize(1);
    QByteArray const background = sized_png(600, 3, 50, 40);
    plant.mschs()[0].set_bg_image(std::vector<unsigned char>(background.begin(), background.end()));
    rig_list& rigs = plant.rigs();
    rigs.enabled = true;
    rigs.rig[0].enabled = true;
    rigs.rig[2].enabled = true;
    rigs.rig[0].set_name(L"Оператор");
    rigs.rig[0].hoz = attribute_type_definition::value_type::view;
    rigs.rig[2].hoz = attribute_type_definition::value_type::view;
    ASSERT_NO_FATAL_FAILURE(open(plant));

    ASSERT_NE(enter_tab(QStringLiteral("Мнемосхемы")), nullptr);
    EXPECT_EQ(status("msch_size"), QStringLiteral("Подложки: 0,6 из 2048 Кбайт"));

    QWidget* page = enter_tab(QStringLiteral("Хозучет"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("rigs"))->text(),
              QStringLiteral("Просмотр: Пользователь 1 - Оператор; Пользователь 3"));
}

// The largest configuration with its references broken every way there is: no finding names nothing
// by "нет", begins or ends with a blank or a colon, or puts a blank before a colon.
TEST_F(plain_texts_window, the_findings_of_the_largest_configuration_with_broken_references_read_whole)
{
    orven47 full = full_config();
    full.trends()[0].set_chan(1374);
    full.trends()[1].set_chan(static_cast<unsigned>(channel::INVALID));
    full.nets()[0].set_value(channel::END + 1);
    full.ups()[0].set_value(channel::END + 1);
    full.stat()[0].chan = channel();
    full.stat()[1].chan = channel(1400);
    full.ifaces().states()[0][0] = 2000;
    orven47 const reloaded = without_referenced_lists(full);
    ASSERT_NO_FATAL_FAILURE(open(reloaded));

    QStringList const found = findings_of({QString()});
    ASSERT_GT(found.size(), 100);
    QRegularExpression const stray(QStringLiteral("(^\\s|\\s$|^:|:$| :|нет не существует|нет not found)"));
    int outside = 0;
    for (QString const& finding : found) {
        // "source: text", each part read on its own.
        int const colon = finding.indexOf(QStringLiteral(": "));
        ASSERT_GT(colon, 0) << finding.toStdString();
        for (QString const& part : {finding.left(colon), finding.mid(colon + 2)})
            EXPECT_FALSE(stray.match(part).hasMatch()) << finding.toStdString();
        outside += finding.contains(QStringLiteral("с номером"));
    }
    EXPECT_GE(outside, 5);
}
