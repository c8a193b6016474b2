// Every question whose "Да" removes, resets or replaces configured data, reached as a user reaches it in
// the largest configuration (real ORVEN-4.7 module, in Russian, the pages built ahead) and answered as
// Enter answers it: "Нет" is its default button, and the configuration, its file and the controller stay
// as they were.

#include "russian_window.hpp"

#include "kavro5/application.hpp"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

namespace {

class enter_keeps_test : public russian_window_fixture
{
protected:
    void SetUp() override
    {
        russian_window_fixture::SetUp();
        QString const file = path(QStringLiteral("full.kvr5"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO5_FULL_CONFIG_FILE), file));
        open_window({QStringLiteral("kavro5"), file});
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        window->resize(1024, 768);
        QApplication::processEvents();
        ASSERT_TRUE(pages_built_ahead());
        // The validation results are gone on over, and the export goes to the temporary folder.
        drive_dialog = [this](QDialog& dlg) {
            dlg.show();
            if (dlg.objectName() == QStringLiteral("validator_dlg")) {
                click(dlg, "go_on");
            } else if (dlg.objectName() == QStringLiteral("export_usb_dlg")) {
                retype(child<QLineEdit>(dlg, "dir"), dir.path());
                child<QSpinBox>(dlg, "serial")->setValue(42);
                click(dlg, "ok");
            } else {
                dlg.reject();
            }
            return dlg.result();
        };
    }

    // The configuration as the window would save it.
    QByteArray saved()
    {
        QString const copy = path(QStringLiteral("copy%1.kvr5").arg(++copies));
        window->save_copy(copy);
        return read_file(copy);
    }

    // Runs ask, every box answered as Enter answers it, and checks that one question was asked, starting
    // with question and defaulting to "Нет", and that nothing changed.
    void expect_enter_keeps(QString const& tab, std::function<void(QWidget* page)> const& ask, QString const& question)
    {
        SCOPED_TRACE(question.toStdString());
        QByteArray const before = saved();
        QByteArray const file = read_file(window->current_file());
        QWidget* page = nullptr;
        if (!tab.isEmpty()) {
            page = enter_tab(tab);
            ASSERT_NE(page, nullptr);
            // Laid out, as the user sees it before a click.
            QApplication::processEvents();
        }
        std::vector<shown_box> asked;
        {
            scoped_message_box_hook const enter([&asked](QMessageBox const& box) {
                asked.push_back(seen(box));
                return box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
            });
            ask(page);
        }
        ASSERT_EQ(asked.size(), 1u) << (asked.empty() ? std::string() : asked.back().text.toStdString());
        EXPECT_EQ(asked[0].icon, QMessageBox::Question);
        EXPECT_TRUE(asked[0].text.startsWith(question)) << asked[0].text.toStdString();
        EXPECT_EQ(asked[0].default_button, QMessageBox::No);
        EXPECT_TRUE(saved() == before);
        EXPECT_TRUE(read_file(window->current_file()) == file);
        EXPECT_FALSE(shown_title().contains(QLatin1Char('*')));
        EXPECT_FALSE(window->is_config_modified());
    }

    static void press(QWidget* page, char const* button)
    {
        auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        application::run_guarded([b] {
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            return true;
        });
    }

    // The page bar's "Удалить".
    static void press_remove(QWidget* page)
    {
        for (auto* bar : page->findChildren<QToolBar*>()) {
            for (QAction* act : bar->actions()) {
                if (act->text() == QStringLiteral("Удалить")) {
                    QTest::mouseClick(bar->widgetForAction(act), Qt::LeftButton);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no Удалить";
    }

    // Clicks the first item of the page's tree that has a parent (a unit, not a section).
    static void click_unit_item(QWidget* page)
    {
        auto* tree = page->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->parent()) {
                (*it)->parent()->setExpanded(true);
                tree->scrollToItem(*it);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
                ASSERT_EQ(tree->currentItem(), *it);
                return;
            }
        }
        ADD_FAILURE() << "no unit item";
    }

    static void click_row(QWidget* page, int row)
    {
        auto* list = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
        ASSERT_NE(list, nullptr);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(list->currentRow(), row);
    }

    int copies = 0;
};

} // namespace

TEST_F(enter_keeps_test, on_the_pages)
{
    struct question_case
    {
        QString tab;
        std::function<void(QWidget* page)> ask;
        QString question;
    };
    std::vector<question_case> const cases{
        {QStringLiteral("Модификация"),
         [](QWidget* page) {
             auto* slot = child<QComboBox>(*page, "int1");
             slot->setFocus();
             QTest::keyClick(slot, slot->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
         },
         QStringLiteral("Каналы будут удалены: ")},
        {QStringLiteral("Настройки связи"),
         [](QWidget* page) {
             auto* modbus = child<QRadioButton>(*page, "master_modbus");
             press(page, modbus->isChecked() ? "master_orvbus" : "master_modbus");
         },
         QStringLiteral("Настройки протокола ОРВБАС перестанут действовать для внешних каналов на шине: ")},
        {QStringLiteral("Общие"), [](QWidget* page) { press(page, "pushButton_2"); },
         QStringLiteral("Все события архива и данные счетчика моточасов будут стёрты.")},
        {QStringLiteral("Общие"), [](QWidget* page) { press(page, "pushButton_3"); },
         QStringLiteral("Все данные хозучёта будут стёрты.")},
        {QStringLiteral("Общие"), [](QWidget* page) { press(page, "pushButton_4"); },
         QStringLiteral("Все данные трендов будут стёрты.")},
        {QStringLiteral("Хозучет"),
         [](QWidget* page) {
             auto* table = child<QTableWidget>(*page, "data");
             table->setCurrentCell(2, 1);
             press_remove(page);
         },
         QStringLiteral("Удалить параметр?")},
        {QStringLiteral("Интерфейсные группы"),
         [](QWidget* page) {
             click_unit_item(page);
             press_remove(page);
         },
         QStringLiteral("Удалить ")},
        {QStringLiteral("Мнемосхемы"),
         [](QWidget* page) {
             click_unit_item(page);
             press_remove(page);
         },
         QStringLiteral("Удалить мнемосхему?")},
        // The element row's "Очистить" (the property browser has a button of that name too).
        {QStringLiteral("Мнемосхемы"), [](QWidget* page) { press(child<QWidget>(*page, "name_row"), "clear"); },
         QStringLiteral("Удалить все элементы?")},
        {QStringLiteral("Циклограмма"), [](QWidget* page) { press(page, "stage_clear"); },
         QStringLiteral("Установить значения по умолчанию для текущей стадии?")},
        {QStringLiteral("Сетевые параметры"), [](QWidget* page) { press(page, "default_2"); },
         QStringLiteral("Установить значения по умолчанию?")},
        {QStringLiteral("Сетевые параметры"), [](QWidget* page) { press(page, "reset"); },
         QStringLiteral("Сбросить значение сетевых параметров?")},
        {QStringLiteral("Физические каналы"),
         [](QWidget* page) {
             click_tree_item(page, QStringLiteral("DO01.01"));
             // The program dialog: "Очистить формулу", then "ОК".
             QTimer::singleShot(0, [] {
                 auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                 ASSERT_NE(dialog, nullptr);
                 QTest::mouseClick(child<QPushButton>(*dialog, "clear"), Qt::LeftButton);
                 QTest::mouseClick(child<QPushButton>(*dialog, "ok"), Qt::LeftButton);
             });
             press(page, "fedit");
         },
         QStringLiteral("Очистить формулу?")},
    };
    for (question_case const& c : cases)
        expect_enter_keeps(c.tab, c.ask, c.question);
}

// A unit in use pasted over: the paste's question.
TEST_F(enter_keeps_test, on_a_paste_over_a_unit_in_use)
{
    QWidget* page = enter_tab(QStringLiteral("Тренды"));
    ASSERT_NE(page, nullptr);
    click_row(page, 0);
    trigger("copy");
    expect_enter_keeps(
        QStringLiteral("Тренды"),
        [this](QWidget* page) {
            click_row(page, 1);
            trigger("paste");
        },
        QStringLiteral("Настройки будут заменены вставленными: "));
}

// The window's commands: a read replaces the configuration and a write the controller's, an export the
// data file there, a save the file another program changed.
TEST_F(enter_keeps_test, on_the_window_commands)
{
    QString const data = QDir(dir.path()).filePath(QStringLiteral("eepr0042.dat"));
    write_file(data, "old");
    expect_enter_keeps(QString(), [this](QWidget*) { trigger("read"); },
                       QStringLiteral("Прочитать конфигурацию из прибора "));
    expect_enter_keeps(QString(), [this](QWidget*) { trigger("write"); },
                       QStringLiteral("Записать конфигурацию в прибор "));
    expect_enter_keeps(QString(), [this](QWidget*) { trigger("usb_export"); },
                       QStringLiteral("Файл %1 существует. Заменить?").arg(QDir::toNativeSeparators(data)));
    EXPECT_EQ(read_file(data), QByteArray("old"));

    // Another program's work in the file: the save asks, Enter keeps that work, and the file dialog offered
    // instead is cancelled.
    QString const file = window->current_file();
    write_file(file, read_file(file) + "<!-- другая программа -->\n");
    expect_enter_keeps(QString(), [this](QWidget*) { trigger("save"); },
                       QStringLiteral("Файл %1 изменён другой программой").arg(file));
    EXPECT_TRUE(read_file(file).endsWith("<!-- другая программа -->\n"));
    EXPECT_EQ(dialogs.size(), 1u);
}
