// The programs of a discrete output as the user meets them in the program with the real ORVEN-4.7
// module: typed on the physical channels page, and kept in sight when a modification read from the
// controller simulator takes away a board whose input a program names.

#include "support/tab_pages.hpp"
#include "russian_window.hpp"
#include "sim/sim_connection.hpp"
#include "window_fixture.hpp"

#include "support/group_box_click.hpp"

#include "sim/orven_sim.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/out_formula.hpp"
#include "orven47/model/channels/output_modules.hpp"
#include "orven47/model/orven47.hpp"

#include "common/orvbus.hpp"
#include "uishared/editor.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace {

class out_program_window : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void TearDown() override
    {
        window_fixture::TearDown();
        comm::orvbus::set_tcp_port(0);
    }

    // The physical channels page with DO01.01 clicked in its tree: the output's form.
    QWidget* output_form()
    {
        QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
        if (!page)
            return nullptr;
        auto* tree = page->findChild<QTreeWidget*>();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if ((*it)->text(0).startsWith(QStringLiteral("DO01.01")))
                item = *it;
        if (!item) {
            ADD_FAILURE() << "no DO01.01";
            return nullptr;
        }
        click_item(tree, item);
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->isVisible() && qstrcmp(w->metaObject()->className(), "outputs_editor") == 0)
                return w;
        ADD_FAILURE() << "no output form";
        return nullptr;
    }

    static void click_item(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        // A page just built lays its tree out on the way back to the event loop.
        QApplication::processEvents();
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        EXPECT_EQ(tree->currentItem(), item);
    }

    // Clicks into the field and types the keys one by one, as a keyboard of any layout gives them.
    static void type_into(QTextEdit* edit, QString const& keys)
    {
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        for (QChar const c : keys) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    orven_sim sim;
};

} // namespace

TEST_F(out_program_window, a_switch_on_formula_is_typed_key_by_key_and_refused_only_when_stored)
{
    open_window();
    QWidget* form = output_form();
    ASSERT_NE(form, nullptr);
    click_group_check(form->findChild<QGroupBox*>(QStringLiteral("enabled")));
    auto* formula = form->findChild<QTextEdit*>(QStringLiteral("formula"));
    auto* state = form->findChild<QLabel*>(QStringLiteral("formula_state"));

    type_into(formula, QStringLiteral("("));
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("("));
    EXPECT_EQ(state->text(), QStringLiteral("Синтаксическая ошибка в конце формулы"));
    type_into(formula, QStringLiteral("AI01.01LL и AI02.01H)"));
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("(AI01.01LL и AI02.01H)"));
    EXPECT_EQ(state->text(), QStringLiteral("Формула верна"));
    EXPECT_TRUE(boxes.empty());

    // Leaving the output stores it; coming back shows it as stored.
    auto* tree = current_page_in_tab(window->tab_widget())->findChild<QTreeWidget*>();
    QTreeWidgetItem* const output_item = tree->currentItem();
    click_item(tree, output_item->parent()->child(1));
    click_item(tree, output_item);
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("(AI01.01LL и AI02.01H)  "));
    EXPECT_TRUE(boxes.empty());

    // A text that does not read says so beneath it while typed, and once, in a box, when stored; the
    // output stays shown with the text as typed, to be mended.
    type_into(formula, QStringLiteral(" и"));
    EXPECT_EQ(state->text(), QStringLiteral("Синтаксическая ошибка в формуле на символе 26 «и»"));
    EXPECT_TRUE(boxes.empty());
    QTreeWidgetItem* const other = output_item->parent()->child(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Синтаксическая ошибка в формуле на символе 26 «и»"));
    EXPECT_EQ(tree->currentItem(), output_item);
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("(AI01.01LL и AI02.01H)   и"));
}

TEST_F(out_program_window, a_formula_naming_an_input_of_a_board_taken_away_by_a_read_modification_is_kept_in_sight)
{
    open_window();
    // Slot 1 holds a contact board.
    QWidget* modification = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(modification, nullptr);
    auto* slot1 = modification->findChild<QComboBox*>(QStringLiteral("int1"));
    slot1->setCurrentIndex(slot1->findData(1));

    QWidget* form = output_form();
    ASSERT_NE(form, nullptr);
    click_group_check(form->findChild<QGroupBox*>(QStringLiteral("enabled")));
    auto* formula = form->findChild<QTextEdit*>(QStringLiteral("formula"));
    type_into(formula, QStringLiteral("(AI02.01LL и DI01.01)"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("formula_state"))->text(), QStringLiteral("Формула верна"));

    // The controller's slot 1 holds a universal board.
    modification = enter_tab(QStringLiteral("Модификация"));
    connect_over_tcp(*window->current_device(), sim);
    orven_sim::bytes ident = sim.ident();
    ident[5] = 5;
    sim.set_ident(ident);
    // The user takes it, told what goes.
    box_answers = {QMessageBox::Yes};
    QTest::mouseClick(modification->findChild<QPushButton*>(QStringLiteral("read_modif")), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Каналы будут удалены: DI01.01.\nНа удаляемые каналы ссылаются: DO01.01; "
                                            "проверка покажет эти ссылки как ошибки.\nСменить модули?"));
    boxes.clear();
    EXPECT_EQ(slot1->currentData().toInt(), 5);

    // The page shows the formula as the configuration holds it, and what is missing of it.
    form = output_form();
    ASSERT_NE(form, nullptr);
    formula = form->findChild<QTextEdit*>(QStringLiteral("formula"));
    auto* state = form->findChild<QLabel*>(QStringLiteral("formula_state"));
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("(AI02.01LL и DI01.01)  "));
    EXPECT_EQ(state->text(), QStringLiteral("DI01.01 не существует"));

    // Validation names that very reference, as an error.
    QStringList found;
    bool could_go_on = true;
    drive_dialog = noting_findings(found, could_go_on, true);
    trigger("validate");
    EXPECT_TRUE(found.contains(QStringLiteral("DO01.01: Формула срабатывания: DI01.01 не существует")));
    for (QString const& f : found)
        EXPECT_FALSE(f.contains(QStringLiteral("AI01.01"))) << f.toStdString();

    // The program dialog keeps it unless the user takes it out.
    QStringList rows;
    QTimer::singleShot(0, [&rows] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("formula"));
        for (int r = 0; r < table->rowCount(); ++r)
            rows << table->item(r, 1)->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("fedit")), Qt::LeftButton);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("AI02.01 - LL"), QStringLiteral("DI01.01 (не существует)")}));
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("(AI02.01LL и DI01.01)  "));

    // No write takes the formula while it names what is not there.
    sim.clear_requests();
    box_answers = {QMessageBox::Yes};
    trigger("write");
    EXPECT_FALSE(could_go_on);
    EXPECT_TRUE(found.contains(QStringLiteral("DO01.01: Формула срабатывания: DI01.01 не существует")));
    EXPECT_FALSE(asked(sim, comm::orvbus::OP_WRITE));
    EXPECT_TRUE(boxes.empty());

    // The user takes it out: the formula written and read back is the one the page showed.
    form = output_form();
    formula = form->findChild<QTextEdit*>(QStringLiteral("formula"));
    formula->setFocus();
    QTest::keyClick(formula, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(formula, Qt::Key_Delete);
    type_into(formula, QStringLiteral("(AI02.01LL)"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("formula_state"))->text(), QStringLiteral("Формула верна"));
    box_answers = {QMessageBox::Yes};
    trigger("write");
    EXPECT_TRUE(could_go_on);
    EXPECT_TRUE(asked(sim, comm::orvbus::OP_WRITE));
    ASSERT_EQ(boxes.size(), 1u) << "the question alone";

    // The question, then no save before the read.
    box_answers = {QMessageBox::Yes, QMessageBox::No};
    trigger("read");
    form = output_form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QTextEdit*>(QStringLiteral("formula"))->toPlainText(), QStringLiteral("(AI02.01LL)  "));
}

TEST_F(out_program_window, on_the_largest_configuration_a_program_says_its_state_beneath_it)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    window->resize(1024, 768);
    QWidget* form = output_form();
    ASSERT_NE(form, nullptr);
    auto* formula = form->findChild<QTextEdit*>(QStringLiteral("formula"));
    auto* state = form->findChild<QLabel*>(QStringLiteral("formula_state"));
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("(не AI03.01H и DI01.01 и Внешний канал В001L)  "));
    EXPECT_EQ(state->text(), QStringLiteral("Формула верна"));
    type_into(formula, QStringLiteral("и"));
    EXPECT_EQ(state->text(), QStringLiteral("Синтаксическая ошибка в формуле на символе 48 «и»"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(state->isVisibleTo(form));
}

namespace {

// A discrete output edited on a new configuration, in Russian, with a switch-on formula that does not
// read: the user's edits of the output are never given up unasked.
class unread_formula_test : public russian_window_fixture
{
protected:
    QString const unread = QStringLiteral("(AI01.01LL и");
    QString const refusal = QStringLiteral("Синтаксическая ошибка в конце формулы");

    // "Физические каналы", DO01.03: "Активен" ticked, "N3" typed as its name, "Инверсия" ticked, and
    // the formula that does not read typed; nothing shown so far.
    void edit_output()
    {
        open_window();
        QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
        ASSERT_NE(page, nullptr);
        tree = page->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0).startsWith(QStringLiteral("DO01.03")))
                item = *it;
            if ((*it)->text(0).startsWith(QStringLiteral("DO01.04")))
                next = *it;
        }
        ASSERT_TRUE(item && next);
        click(item);
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->isVisible() && qstrcmp(w->metaObject()->className(), "outputs_editor") == 0)
                form = w;
        ASSERT_NE(form, nullptr);
        click_group_check(form->findChild<QGroupBox*>(QStringLiteral("enabled")));
        QTest::keyClicks(name(), QStringLiteral("N3"));
        ASSERT_TRUE(invers()->isEnabled());
        invers()->setFocus();
        QTest::keyClick(invers(), Qt::Key_Space);
        ASSERT_TRUE(invers()->isChecked());
        formula()->setFocus();
        for (QChar const c : unread)
            QTest::sendKeyEvent(QTest::Click, formula(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        ASSERT_EQ(formula()->toPlainText(), unread);
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        page_index = window->tab_widget()->currentIndex();
    }

    void click(QTreeWidgetItem* at)
    {
        QApplication::processEvents();
        tree->scrollToItem(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(at).center());
        QApplication::processEvents();
    }

    QLineEdit* name() const { return form->findChild<QWidget*>(QStringLiteral("pos"))->findChild<QLineEdit*>(); }
    QCheckBox* invers() const { return form->findChild<QCheckBox*>(QStringLiteral("is_invers")); }
    QTextEdit* formula() const { return form->findChild<QTextEdit*>(QStringLiteral("formula")); }

    // One box, the refusal, saying below it what did not happen (a save: the configuration is not
    // saved); the user still on DO01.03 with everything typed.
    void expect_kept(QString const& note = QString())
    {
        QApplication::processEvents();
        ASSERT_FALSE(window.isNull());
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.back().text, refusal);
        EXPECT_EQ(boxes.back().informative, note);
        EXPECT_EQ(window->tab_widget()->currentIndex(), page_index);
        EXPECT_EQ(tree->currentItem(), item);
        EXPECT_TRUE(item->isSelected());
        EXPECT_FALSE(next->isSelected());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(item->text(0), QStringLiteral("DO01.03 - N3"));
        EXPECT_EQ(name()->text().trimmed(), QStringLiteral("N3"));
        EXPECT_TRUE(invers()->isChecked());
        EXPECT_EQ(formula()->toPlainText(), unread);
        EXPECT_TRUE(window->isWindowModified());
    }

    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* item = nullptr;
    QTreeWidgetItem* next = nullptr;
    QWidget* form = nullptr;
    int page_index = -1;
};

} // namespace

TEST_F(unread_formula_test, every_way_off_the_output_stops_with_the_box_and_writes_nothing)
{
    QString const unsaved = QStringLiteral("Конфигурация не сохранена.");
    struct
    {
        char const* name;
        std::function<void()> leave;
        bool saving;
    } const ways[] = {
        {"another_output", [this] { click(next); }, false},
        {"another_tab",
         [this] {
             QTabBar* bar = window->tab_widget()->tabBar();
             for (int i = 0; i < bar->count(); ++i)
                 if (bar->tabText(i) == QStringLiteral("Общие"))
                     QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
         },
         false},
        {"save", [this] { trigger("save"); }, true},
        {"save_as",
         [this] {
             dialog_answers.push_back(path("obekt.kvr5"));
             trigger("save_as");
         },
         true},
        {"html_export",
         [this] {
             dialog_answers.push_back(path("otchet.html"));
             trigger("export");
         },
         false},
        {"quit_saving",
         [this] {
             box_answers.push_back(QMessageBox::Yes);
             trigger("quit");
         },
         true},
        {"new_saving",
         [this] {
             box_answers.push_back(QMessageBox::Yes);
             trigger("new");
         },
         true},
        {"open_saving",
         [this] {
             box_answers.push_back(QMessageBox::Yes);
             dialog_answers.push_back(path("other.kvr5"));
             trigger("open");
         },
         true},
    };
    for (auto const& way : ways) {
        SCOPED_TRACE(way.name);
        edit_output();
        QString const title = window->windowTitle();
        device* const dev = window->current_device();
        way.leave();
        expect_kept(way.saving ? unsaved : QString());
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->current_device(), dev);
        EXPECT_TRUE(dialogs.empty()) << "no file was asked for";
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "a file was written";
        delete window.data();
        boxes.clear();
        dialogs.clear();
        dialog_answers.clear();
        box_answers.clear();
    }
}

TEST_F(unread_formula_test, the_mended_output_is_saved_whole_and_quit_without_saving_gives_it_up)
{
    edit_output();
    dialog_answers.push_back(path("obekt.kvr5"));
    trigger("save_as");
    expect_kept(QStringLiteral("Конфигурация не сохранена."));
    boxes.clear();

    // Mended in place, the output goes into the file with every edit.
    formula()->setFocus();
    QTest::keyClick(formula(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(formula(), QStringLiteral(" AI02.01H)"));
    dialog_answers.push_back(path("obekt.kvr5"));
    trigger("save_as");
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(window->current_file(), path("obekt.kvr5"));
    window_fixture::open_window({QStringLiteral("kavro5"), path("obekt.kvr5")});
    tree = nullptr;
    QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
    tree = page->findChild<QTreeWidget*>();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("DO01.03")))
            item = *it;
    EXPECT_EQ(item->text(0), QStringLiteral("DO01.03 - N3"));
    click(item);
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "outputs_editor") == 0)
            form = w;
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->findChild<QGroupBox*>(QStringLiteral("enabled"))->isChecked());
    EXPECT_EQ(name()->text().trimmed(), QStringLiteral("N3"));
    EXPECT_TRUE(invers()->isChecked());
    EXPECT_EQ(formula()->toPlainText().trimmed(), QStringLiteral("(AI01.01LL и AI02.01H)"));
    delete window.data();

    // The user may give the edit up, explicitly: No to the question at Quit.
    boxes.clear();
    edit_output();
    box_answers.push_back(QMessageBox::No);
    EXPECT_TRUE(close_window());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Сохранить конфигурацию?"));
}

// The refusal box runs an event loop of its own while the page is still storing: a New or a close that
// comes through that loop waits until the page's work is over, and nothing is destroyed under the page.
TEST_F(unread_formula_test, a_new_or_a_close_through_the_refusal_box_waits_for_the_page_at_work)
{
    for (char const* command : {"new", "close"}) {
        SCOPED_TRACE(command);
        edit_output();
        QPointer<QObject> const old_editor = dynamic_cast<QObject*>(window->current_editor());
        QPointer<QWidget> const old_form = form;
        bool busy_in_box = false;
        bool kept_in_box = false;
        scoped_message_box_hook const inner([&](QMessageBox const& box) {
            boxes.push_back(seen(box));
            if (box.text() != refusal)
                return QMessageBox::No; // "Сохранить конфигурацию?"
            busy_in_box = window->current_editor() && window->current_editor()->is_busy();
            if (qstrcmp(command, "close") == 0)
                QMetaObject::invokeMethod(static_cast<QObject*>(window.data()), "close", Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(static_cast<QObject*>(action(command)), "trigger", Qt::QueuedConnection);
            // What the box's own loop would run while it is shown.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            kept_in_box = !old_editor.isNull() && !old_form.isNull() && !window.isNull();
            return QMessageBox::Ok;
        });
        QTabBar* bar = window->tab_widget()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QStringLiteral("Общие"))
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        EXPECT_TRUE(busy_in_box);
        EXPECT_TRUE(kept_in_box);
        // Once the page's work is over, the command has its way; the deadline only ends a hang.
        if (qstrcmp(command, "close") == 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 60000));
        } else {
            ASSERT_FALSE(window.isNull());
            EXPECT_NE(dynamic_cast<QObject*>(window->current_editor()), old_editor.data());
            EXPECT_TRUE(QTest::qWaitFor([&] { return old_editor.isNull(); }, 60000));
            EXPECT_FALSE(window->isWindowModified());
            delete window.data();
        }
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, refusal);
        EXPECT_EQ(boxes[1].text, QStringLiteral("Сохранить конфигурацию?"));
        boxes.clear();
    }
}

// A formula that selects a set point of an input since made to work as a discrete one: the write would
// leave the set point out, so validation names it as an error, "Перейти" leads to the formula, and
// no write goes through.
TEST_F(out_program_window, a_set_point_of_an_input_working_as_discrete_is_named_by_validation)
{
    orven47 dev;
    analog_input ai = dynamic_cast<analog_input const&>(*channel(0).inp(dev));
    ai.set_enabled(true);
    ai.set_type(analog_input_definition::cur);
    ai.set_dsc(std::make_unique<discrete_input>(0));
    channel(0).set_inp(dev, std::make_unique<analog_input>(ai));
    output& o = dev.outs()[0][0];
    o.set_enabled(true);
    o.set_fml(0, out_formula::parse_text(L"(AI01.01LL)", formula_type_definition::a));
    open_window({QStringLiteral("kavro5"), write_config(dev, QStringLiteral("plant.kvr5"))});

    QString const finding =
        QStringLiteral("DO01.01: Формула срабатывания: AI01.01 Уставка LL не будет записана в прибор: канал дискретный");
    QStringList found;
    bool could_go_on = true;
    drive_dialog = noting_findings(found, could_go_on, false);
    trigger("validate");
    EXPECT_TRUE(found.contains(finding)) << found.join(QLatin1Char('\n')).toStdString();

    // "Перейти" on that finding leads to the output, whose form shows the formula.
    int const row = static_cast<int>(found.indexOf(finding));
    ASSERT_GE(row, 0);
    drive_dialog = [row](QDialog& dlg) {
        dlg.show();
        auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        QModelIndex const at = view->model()->index(row, 2);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("go")), Qt::LeftButton);
        return dlg.result();
    };
    trigger("validate");
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Физические каналы"));
    auto* tree = current_page_in_tab(tabs)->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_TRUE(tree->currentItem()->text(0).startsWith(QStringLiteral("DO01.01"))) << tree->currentItem()->text(0).toStdString();
    QTextEdit* formula = nullptr;
    for (auto* edit : current_page_in_tab(tabs)->findChildren<QTextEdit*>(QStringLiteral("formula")))
        if (edit->isVisible())
            formula = edit;
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("(AI01.01LL)  "));

    // The write stops at validation: nothing reaches the controller.
    connect_over_tcp(*window->current_device(), sim);
    sim.clear_requests();
    drive_dialog = noting_findings(found, could_go_on, true);
    box_answers = {QMessageBox::Yes};
    trigger("write");
    EXPECT_FALSE(could_go_on);
    EXPECT_TRUE(found.contains(finding));
    EXPECT_FALSE(asked(sim, comm::orvbus::OP_WRITE));
}
