#include "support/tab_pages.hpp"
#include "window_fixture.hpp"

#include "orven47/model/comm/extern_chan_definitions.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/editor.hpp"
#include "uishared/text_width.hpp"

#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/orven47.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"

#include "support/picture_bomb.hpp"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The program with the real ORVEN-4.7 module, as a user starts it.
class orven47_window_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }
};

namespace {

// The item of the tree whose caption starts with the text, searched two levels deep.
QTreeWidgetItem* tree_item_starting(QTreeWidget* tree, QString const& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(text))
            return *it;
    return nullptr;
}

// The shown form of this class among the page's widgets.
QWidget* shown_form(QWidget* page, char const* class_name)
{
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), class_name) == 0)
            return w;
    return nullptr;
}

void click_box(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void type_over(QLineEdit* edit, QString const& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// AI01.01 on the physical channels page made active with set points H = 12 and HH = 10, which
// validation finds contradicting.
void contradict_set_points(QWidget* page)
{
    auto* tree = page->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* ai = tree_item_starting(tree, QStringLiteral("AI01.01"));
    ASSERT_NE(ai, nullptr);
    tree->setCurrentItem(ai);
    QWidget* form = shown_form(page, "inputs_editor");
    ASSERT_NE(form, nullptr);
    auto* active = form->findChild<QGroupBox*>(QStringLiteral("enabled"));
    ASSERT_NE(active, nullptr);
    if (!active->isChecked())
        active->setChecked(true);
    click_box(form->findChild<QCheckBox*>(QStringLiteral("h")));
    type_over(form->findChild<QLineEdit*>(QStringLiteral("h_value")), QStringLiteral("12"));
    click_box(form->findChild<QCheckBox*>(QStringLiteral("hh")));
    type_over(form->findChild<QLineEdit*>(QStringLiteral("hh_value")), QStringLiteral("10"));
}

// The page shows AI01.01's form with the set point HH in focus, where the jump from the finding
// about the contradicting set points lands.
void expect_at_contradicting_set_point(QWidget* page)
{
    auto* tree = page->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_TRUE(tree->currentItem()->text(0).startsWith(QStringLiteral("AI01.01")));
    QWidget* form = shown_form(page, "inputs_editor");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->focusWidget(), form->findChild<QLineEdit*>(QStringLiteral("hh_value")));
}

// The validation dialog's driver that activates the record with this text by a double click, as the
// user does, noting the source it names in chosen.
std::function<int(QDialog&)> activating(QString const& finding, QString& chosen)
{
    return [finding, &chosen](QDialog& dlg) {
        dlg.show();
        auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 2).data().toString() == finding) {
                QModelIndex const at = model->index(row, 2);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
                chosen = model->index(row, 1).data().toString();
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
                break;
            }
        }
        return dlg.result();
    };
}

} // namespace

TEST_F(orven47_window_test, starts_with_a_new_configuration_and_saves_and_opens_it)
{
    open_window();
    ASSERT_NE(window->current_editor(), nullptr);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("ОРВЕН")));
    EXPECT_TRUE(boxes.empty());

    dialog_answers.push_back(path("plant.kvr5"));
    trigger("save_as");
    s11n::storage const saved = read_tree(path("plant.kvr5"));
    EXPECT_EQ(saved.name(), L"kavro");
    std::wstring key;
    saved.get(L"device", key, true);
    EXPECT_EQ(key, L"orven47");
    EXPECT_NE(saved.find(L"modif"), saved.end());

    trigger("new");
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("open");
    EXPECT_EQ(window->current_file(), path("plant.kvr5"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(orven47_window_test, exports_the_configuration_through_the_modules_report_writer)
{
    open_window();
    EXPECT_TRUE(action("export")->isEnabled());

    // A configuration whose first trend has markup in its position text.
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("save_as");
    QByteArray file = read_file(path("plant.kvr5"));
    QByteArray const plain = QStringLiteral("<pos>Тренд 1</pos>").toUtf8();
    ASSERT_TRUE(file.contains(plain));
    file.replace(file.indexOf(plain), plain.size(), QStringLiteral("<pos>&lt;b&gt;Печь&lt;/b&gt;</pos>").toUtf8());
    write_file(path("marked.kvr5"), file);
    dialog_answers.push_back(path("marked.kvr5"));
    trigger("open");
    ASSERT_EQ(window->current_file(), path("marked.kvr5"));

    dialog_answers.push_back(path("plant.html"));
    trigger("export");
    EXPECT_TRUE(boxes.empty());
    // In the configuration's folder, with its name.
    EXPECT_EQ(dialogs.back().dir, path("marked.html"));
    QString const report = QString::fromUtf8(read_file(path("plant.html")));
    EXPECT_TRUE(report.startsWith(QStringLiteral("<html>\n<head>\n<title>ОРВЕН-4.7</title>\n"))) << report.left(200).toStdString();
    EXPECT_TRUE(report.endsWith(QStringLiteral("</body>\n</html>\n")));
    for (char const* heading : {"Модификация", "Настройки связи", "Общие настройки", "Входные модули", "Выходные модули",
                                "Расчетные каналы",
                                "Внешние каналы", "Тренды", "Интерфейсные группы", "Мнемосхемы"})
        EXPECT_TRUE(report.contains(QStringLiteral("<h1>%1</h1>").arg(QString::fromUtf8(heading)))) << heading;
    EXPECT_TRUE(report.contains(QStringLiteral("<h3>Тренд 1 &quot;&lt;b&gt;Печь&lt;/b&gt;&quot; (отключен)</h3>")));
    EXPECT_FALSE(report.contains(QStringLiteral("<b>")));
    EXPECT_EQ(window->current_file(), path("marked.kvr5")); // the report is no configuration file
}

// A file whose scheme background states 16,384 x 16,384 pixels in a few hundred bytes is refused whole,
// as any picture the panel cannot show, naming the scheme; the window keeps its configuration and never
// decodes the picture.
TEST_F(orven47_window_test, a_file_with_a_background_larger_than_the_panel_is_refused_naming_the_scheme)
{
    open_window();
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("save_as");
    s11n::storage tree = read_tree(path("plant.kvr5"));
    auto const list = tree.find(L"msch_list");
    ASSERT_NE(list, tree.end());
    s11n::storage& scheme = list->put_child(L"msch");
    scheme.put(L"caption", std::wstring(L"Котёл"), true);
    QByteArray const bomb = picture_bomb("PNG");
    scheme.put(L"bg_image", std::vector<unsigned char>(bomb.begin(), bomb.end()), true);
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        s11n::xml::write(buffer, tree);
        write_file(path("bomb.kvr5"), bytes);
    }
    device* const before = window->current_device();

    dialog_answers.push_back(path("bomb.kvr5"));
    trigger("open");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("An error occurred"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Конфигурация из файла %1 не загружена:\nМнемосхема 1 - Котёл: подложка - "
                                            "16384x16384 точек больше, чем показывает панель, - 1024x718 точек")
                                 .arg(path("bomb.kvr5")));
    EXPECT_EQ(window->current_device(), before);
    EXPECT_EQ(window->current_file(), path("plant.kvr5"));
}

TEST_F(orven47_window_test, a_finding_about_an_input_just_stored_leads_to_its_channel)
{
    // An input's form stores a new input in the channel each time it is applied: the validation
    // record made before the jump must not keep the one it replaced.
    open_window();
    QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(contradict_set_points(page));

    QString const finding = QStringLiteral("Уставка HH должна быть больше уставки H");
    QString chosen;
    drive_dialog = activating(finding, chosen);
    trigger("validate"); // F2
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(modal_dialogs, std::vector<QString>{QStringLiteral("validator_dlg")});
    EXPECT_TRUE(chosen.startsWith(QStringLiteral("AI01.01"))) << chosen.toStdString();

    // The jump lands on the channel's form, at the set point the finding is about.
    EXPECT_EQ(current_page_in_tab(window->tab_widget()), page);
    expect_at_contradicting_set_point(page);

}

namespace {

// The class of the page at each tab, empty for a tab whose page is not built yet.
std::vector<std::string> tab_classes(QTabWidget const& tabs)
{
    std::vector<std::string> classes;
    for (int i = 0; i < tabs.count(); ++i) {
        QWidget const* const page = page_in_tab(tabs, i);
        classes.emplace_back(page ? page->metaObject()->className() : "");
    }
    return classes;
}

} // namespace

TEST_F(orven47_window_test, a_page_is_built_when_first_needed_and_a_copy_reaches_a_page_not_built)
{
    open_window();
    QTabWidget* tabs = window->tab_widget();
    ASSERT_EQ(tabs->count(), 18);
    std::vector<std::string> start = tab_classes(*tabs);
    EXPECT_EQ(start[0], "params_editor");
    EXPECT_EQ(std::count(start.begin(), start.end(), ""), 17);

    // A trend copied with its activity turned over.
    QWidget* page = enter_tab(QStringLiteral("Тренды"));
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->metaObject()->className(), "trends_editor");
    auto* active = page->findChild<QGroupBox*>(QStringLiteral("enabled"));
    ASSERT_NE(active, nullptr);
    bool const copied_state = !active->isChecked();
    active->setChecked(copied_state);
    trigger("copy");

    // A new configuration, its changes dropped: the trends page is not built until its tab is shown.
    box_answers = {QMessageBox::No};
    trigger("new");
    ASSERT_NE(window->tab_widget(), nullptr);
    tabs = window->tab_widget();
    int const trends_tab = 3;
    ASSERT_EQ(tabs->tabText(trends_tab), QStringLiteral("Тренды"));
    EXPECT_EQ(page_in_tab(tabs, trends_tab), nullptr);
    EXPECT_FALSE(window->current_editor()->is_modified());
    EXPECT_FALSE(shown_title().contains(QLatin1Char('*')));

    page = enter_tab(QStringLiteral("Тренды"));
    ASSERT_NE(page, nullptr);
    active = page->findChild<QGroupBox*>(QStringLiteral("enabled"));
    ASSERT_NE(active, nullptr);
    ASSERT_NE(active->isChecked(), copied_state);
    ASSERT_TRUE(action("paste")->isEnabled());
    trigger("paste");
    EXPECT_EQ(active->isChecked(), copied_state);
    EXPECT_TRUE(shown_title().contains(QLatin1Char('*')));
}

TEST_F(orven47_window_test, applying_with_pages_not_built_changes_nothing_and_a_finding_builds_its_page)
{
    open_window();
    // A channel whose set points contradict, saved and opened again.
    QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(contradict_set_points(page));
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("save_as");
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("open");
    ASSERT_EQ(window->current_file(), path("plant.kvr5"));
    QTabWidget* tabs = window->tab_widget();
    EXPECT_EQ(page_in_tab(tabs, 1), nullptr);

    // Nothing to store: the configuration stays the one saved.
    window->current_editor()->apply();
    EXPECT_FALSE(window->current_editor()->is_modified());
    dialog_answers.push_back(path("again.kvr5"));
    trigger("save_as");
    EXPECT_EQ(read_file(path("again.kvr5")), read_file(path("plant.kvr5")));

    // The finding leads to the channel on a page built for it.
    QString const finding = QStringLiteral("Уставка HH должна быть больше уставки H");
    QString chosen;
    drive_dialog = activating(finding, chosen);
    trigger("validate");
    // What the user sees once the window has had its turn after the jump.
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(chosen.startsWith(QStringLiteral("AI01.01"))) << chosen.toStdString();
    ASSERT_EQ(tabs->currentIndex(), 1);
    page = current_page_in_tab(tabs);
    EXPECT_STREQ(page->metaObject()->className(), "hards_editor");
    expect_at_contradicting_set_point(page);
    // The pages after the one that took the finding wait for their tabs.
    EXPECT_EQ(page_in_tab(tabs, 17), nullptr);
}

// A channel's or an output's name typed in one go goes on from the first line of the field into the
// second and is stored whole; a letter past both lines is refused with a note under the field.
TEST_F(orven47_window_test, a_name_typed_in_one_go_fills_both_lines_and_is_stored_whole)
{
    open_window();
    QApplication::setActiveWindow(window);
    QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
    ASSERT_NE(page, nullptr);
    auto* tree = page->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    for (auto const& [item_start, form_class] : {std::pair{"AI01.01", "inputs_editor"}, std::pair{"DO", "outputs_editor"}}) {
        SCOPED_TRACE(form_class);
        QTreeWidgetItem* item = tree_item_starting(tree, QString::fromLatin1(item_start));
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
        QWidget* form = shown_form(page, form_class);
        ASSERT_NE(form, nullptr);
        auto* field = form->findChild<QWidget*>(QStringLiteral("pos"));
        ASSERT_NE(field, nullptr);
        QList<QLineEdit*> const lines = field->findChildren<QLineEdit*>();
        ASSERT_EQ(lines.size(), 2);
        auto* note = field->findChild<QLabel*>(QStringLiteral("refusal_note"));
        ASSERT_NE(note, nullptr);
        // The name of an inactive channel cannot be edited.
        if (auto* active = form->findChild<QGroupBox*>(QStringLiteral("enabled")); active && !active->isChecked())
            active->setChecked(true);
        ASSERT_TRUE(lines[0]->isEnabled());

        // The whole name selected and typed over, the keys going where the focus is.
        lines[0]->setFocus();
        QTest::keyClick(lines[0], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("NasosNomer1Kotel2"));
        EXPECT_EQ(lines[0]->text(), QStringLiteral("NasosNomer"));
        EXPECT_EQ(lines[1]->text(), QStringLiteral("1Kotel2"));
        EXPECT_TRUE(item->text(0).endsWith(QStringLiteral(" - NasosNomer 1Kotel2"))) << item->text(0).toStdString();
        EXPECT_FALSE(note->isVisible());

        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("ABCD"));
        EXPECT_EQ(lines[1]->text(), QStringLiteral("1Kotel2ABC"));
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QStringLiteral("Не больше 20 символов"));

        // Stored: the channel shows it again after another one was shown.
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_FALSE(note->isVisible());
        tree->setCurrentItem(item);
        EXPECT_EQ(lines[0]->text(), QStringLiteral("NasosNomer"));
        EXPECT_EQ(lines[1]->text(), QStringLiteral("1Kotel2ABC"));
    }
    EXPECT_TRUE(boxes.empty());
}

// An external discrete channel's texts take the six letters the controller holds, as an input's do: the
// seventh letter typed is refused. One a file holds longer stands as the file gives it while it is only
// looked at, and validation names its field, where "Перейти" leads.
TEST_F(orven47_window_test, an_external_channels_texts_take_what_the_controller_holds)
{
    orven47 plant;
    plant.ext_devs()[0].set_enabled(true);
    extern_chan& pump = plant.exts()[1];
    pump.set_enabled(true);
    pump.set_type(extern_chan_type_definition::discrete);
    pump.set_on_text(L"Горит");
    pump.set_off_text(L"Погасла");
    QString const file = write_config(plant, QStringLiteral("plant.kvr5"));
    open_window({QStringLiteral("kavro5"), file});
    QApplication::setActiveWindow(window);

    QWidget* page = enter_tab(QStringLiteral("Внешние каналы"));
    ASSERT_NE(page, nullptr);
    auto* list = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->currentRow(), 1);
    auto* lim_str = page->findChild<QLineEdit*>(QStringLiteral("lim_str"));
    auto* on_text = page->findChild<QLineEdit*>(QStringLiteral("on_text"));
    auto* off_text = page->findChild<QLineEdit*>(QStringLiteral("off_text"));
    ASSERT_TRUE(lim_str && on_text && off_text);
    ASSERT_TRUE(on_text->isVisible());
    for (QLineEdit* text : {lim_str, on_text, off_text})
        EXPECT_EQ(text_width(text), 6) << text->objectName().toStdString();
    EXPECT_EQ(on_text->toolTip(),
              QStringLiteral("Задает текст, который отображается, если канал находится во включенном состоянии"));
    // Looking is no edit: the text longer than its field shows and stays as the file gives it.
    EXPECT_EQ(off_text->text(), QStringLiteral("Погасла"));
    EXPECT_FALSE(window->isWindowModified());

    QString const finding = QStringLiteral("Текст при выключении «Погасла» длиннее 6 символов, которые хранит контроллер");
    QString chosen;
    drive_dialog = activating(finding, chosen);
    trigger("validate");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(chosen.startsWith(QStringLiteral("Внешний канал В002"))) << chosen.toStdString();
    EXPECT_EQ(current_page_in_tab(window->tab_widget()), page);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(window->focusWidget(), off_text);

    // Typed: six letters of seven, on every field.
    for (QLineEdit* text : {lim_str, on_text}) {
        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        // One key a letter, as the keyboard sends a Cyrillic one.
        for (QChar const letter : QStringLiteral("Светится"))
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        EXPECT_EQ(text->text(), QStringLiteral("Светит")) << text->objectName().toStdString();
    }
    trigger("save");
    s11n::storage const saved = read_tree(file);
    std::vector<s11n::storage const*> channels;
    for (s11n::storage const& c : saved.get_child(L"extern_chans"))
        channels.push_back(&c);
    ASSERT_GT(channels.size(), 1u);
    EXPECT_EQ(channels[1]->get_child(L"limit_val").value(), L"Светит");
    EXPECT_EQ(channels[1]->get_child(L"on_text").value(), L"Светит");
    EXPECT_EQ(channels[1]->get_child(L"off_text").value(), L"Погасла");
}

// A paste over a unit in use asks first, naming the unit it replaces; "Нет" leaves every byte and no
// mark, "Да" pastes. Over a unit not in use it asks nothing.
TEST_F(orven47_window_test, a_paste_over_a_unit_in_use_asks_naming_it_and_no_keeps_every_byte)
{
    open_window();
    auto* dev = dynamic_cast<orven47*>(window->current_device());
    ASSERT_NE(dev, nullptr);
    extern_chan& configured = dev->exts()[3];
    configured.set_enabled(true);
    configured.set_type(extern_chan_type_definition::discrete);
    configured.set_on_text(L"Работа");
    configured.set_off_text(L"Стоп");
    QWidget* page = enter_tab(QStringLiteral("Внешние каналы"));
    ASSERT_NE(page, nullptr);
    auto* list = child<QListWidget>(*page, "_list_editor_");
    ASSERT_NE(list, nullptr);
    auto const click_item = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    click_item(0);
    trigger("copy");
    click_item(3);
    int copies = 0;
    auto const saved = [this, &copies] {
        QString const copy = path(QStringLiteral("copy%1.kvr5").arg(++copies));
        window->save_copy(copy);
        return read_file(copy);
    };
    QByteArray const before = saved();
    ASSERT_TRUE(before.contains("<on_text>Работа</on_text>"));
    ASSERT_FALSE(shown_title().contains(QLatin1Char('*')));

    boxes.clear();
    box_answers = {QMessageBox::No};
    trigger("paste");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Настройки будут заменены вставленными: %1.\nВставить?").arg(list->item(3)->text()));
    EXPECT_TRUE(list->item(3)->text().contains(QStringLiteral("В004"))) << list->item(3)->text().toStdString();
    EXPECT_FALSE(shown_title().contains(QLatin1Char('*')));
    click_item(4);
    EXPECT_TRUE(saved() == before);
    EXPECT_FALSE(shown_title().contains(QLatin1Char('*')));

    // Over an unused channel nothing is asked.
    boxes.clear();
    box_answers.clear();
    trigger("paste");
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();

    click_item(3);
    boxes.clear();
    box_answers = {QMessageBox::Yes};
    trigger("paste");
    EXPECT_EQ(boxes.size(), 1u);
    click_item(4);
    EXPECT_FALSE(dev->exts()[3].is_enabled());
    EXPECT_TRUE(shown_title().contains(QLatin1Char('*')));
}
