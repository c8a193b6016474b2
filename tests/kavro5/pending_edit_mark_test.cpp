// The mark of unsaved changes in the title comes with the user's first edit on a page, while the page
// still holds it and before the page stores it, as the close question would already ask about it;
// looking through the pages and their items leaves it off. With the real ORVEN-4.7 module.

#include "russian_window.hpp"

#include "common/device.hpp"
#include "common/xml.hpp"
#include "uishared/editor.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

// The work whose amount follows the size of the configuration rather than the edit: whole
// configurations saved into trees and documents written, so far in this process.
struct whole_work
{
    unsigned long saves = device::whole_saves();
    unsigned long documents = s11n::xml::documents_written();
};

::testing::AssertionResult no_whole_work_since(whole_work const& before)
{
    whole_work const now;
    if (now.saves == before.saves && now.documents == before.documents)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << now.saves - before.saves << " whole configuration(s) saved and "
                                         << now.documents - before.documents << " document(s) written";
}

class pending_edit_mark_test : public russian_window_fixture
{
public:
    // For the tables of cases.
    using window_fixture::enter_tab;

    void open_full()
    {
        open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
        window->resize(1024, 768);
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_FALSE(marked());
    }

    // The configuration counts as changed, and closing asks whether to save it (answered Cancel).
    void expect_close_question()
    {
        EXPECT_TRUE(window->is_config_modified());
        box_answers = {QMessageBox::Cancel};
        EXPECT_FALSE(close_window());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Сохранить конфигурацию?"));
    }

    // Whether the title shows the mark, once the input so far has been handled.
    bool marked()
    {
        QCoreApplication::processEvents();
        bool const mark = shown_title().endsWith(QLatin1Char('*'));
        EXPECT_EQ(mark, window->isWindowModified());
        return mark;
    }

    // Clicks the item of the view, as the user picks it.
    static void click(QAbstractItemView* view, QModelIndex const& index)
    {
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // The shown form of this class among the page's widgets.
    static QWidget* shown_form(QWidget* page, char const* class_name)
    {
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->isVisible() && qstrcmp(w->metaObject()->className(), class_name) == 0)
                return w;
        ADD_FAILURE() << "no form " << class_name;
        return nullptr;
    }

    // Types one character over the field's text, as the user does (the largest configuration's texts
    // fill their fields).
    static void type_into(QWidget* field)
    {
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isEnabled());
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        else if (auto* text = qobject_cast<QTextEdit*>(field))
            text->selectAll();
        QTest::keyClicks(field, QStringLiteral("Z"));
    }

    // The combo box's next entry (or the one before the last), chosen from the keyboard.
    static void choose_next(QWidget* field)
    {
        auto* combo = qobject_cast<QComboBox*>(field);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEnabled());
        ASSERT_GT(combo->count(), 1);
        int const was = combo->currentIndex();
        combo->setFocus();
        QTest::keyClick(combo, was + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_NE(combo->currentIndex(), was);
    }

    // The scheme page showing its first scheme; null when it cannot.
    QWidget* first_scheme()
    {
        QWidget* page = enter_tab(QStringLiteral("Мнемосхемы"));
        auto* schemes = page ? page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_")) : nullptr;
        if (!schemes)
            return nullptr;
        QTreeWidgetItem* const first = schemes->topLevelItem(0)->child(0);
        // From the schemes' group down to the first scheme.
        if (schemes->currentItem() != first) {
            schemes->setFocus();
            QTest::keyClick(schemes, Qt::Key_Down);
        }
        return schemes->currentItem() == first ? page : nullptr;
    }

    // The scheme page with an element of the first scheme chosen in its list whose properties have the
    // row; the editor of that row's value, opened by a click.
    QWidget* scheme_property(QString const& name)
    {
        QWidget* page = first_scheme();
        auto* elements = page ? page->findChild<QComboBox*>(QStringLiteral("element_list")) : nullptr;
        auto* props = page ? page->findChild<QWidget*>(QStringLiteral("props")) : nullptr;
        QTreeWidget* rows = props ? props->findChild<QTreeWidget*>() : nullptr;
        if (!elements || !rows)
            return nullptr;
        auto const row = [rows, &name]() -> QTreeWidgetItem* {
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                if (rows->topLevelItem(i)->text(0) == name && !rows->topLevelItem(i)->isHidden())
                    return rows->topLevelItem(i);
            return nullptr;
        };
        elements->setFocus();
        for (int i = 0; i < elements->count() && !row(); ++i)
            QTest::keyClick(elements, Qt::Key_Down);
        QTreeWidgetItem* r = row();
        if (!r)
            return nullptr;
        rows->scrollToItem(r);
        QPoint const at(rows->header()->sectionViewportPosition(1) + 10, rows->visualItemRect(r).center().y());
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        return rows->itemWidget(r, 1);
    }

    // The name field of the first scheme.
    QLineEdit* scheme_name()
    {
        QWidget* page = first_scheme();
        return page ? page->findChild<QLineEdit*>(QStringLiteral("name")) : nullptr;
    }

    // Erases the last characters of the field's text (the largest configuration's texts fill their
    // fields), types "Nas" there, which marks the title, and then the text as it was again, key by key.
    void change_and_type_back(QLineEdit* field)
    {
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isEnabled());
        QString const was = field->text();
        int const erased = std::min(3, int(was.size()));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        for (int i = 0; i < erased; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("Nas"));
        ASSERT_NE(field->text(), was);
        EXPECT_TRUE(marked());
        while (field->text().size() > was.size() - erased)
            QTest::keyClick(field, Qt::Key_Backspace);
        // One key press per character with the character's text: keyClicks knows only Latin keys.
        for (QChar const c : was.right(erased))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        ASSERT_EQ(field->text(), was);
    }

    // The form of the first channel whose item starts with the text, picked on its page.
    QWidget* channel_form(QString const& item, char const* form_class,
                          QString const& caption = QStringLiteral("Физические каналы"))
    {
        QWidget* page = enter_tab(caption);
        click_tree_item(page, item);
        return shown_form(page, form_class);
    }

    // The second command's name field, the command picked on its page.
    QLineEdit* second_command_name()
    {
        QWidget* page = enter_tab(QStringLiteral("Команды"));
        auto* list = page->findChild<QListWidget*>();
        if (!list || list->count() < 2)
            return nullptr;
        click(list, list->model()->index(1, 0));
        return page->findChild<QLineEdit*>(QStringLiteral("pos"));
    }

    // The channel picked, then its form's "enabled" box ticked.
    void tick_channel(QString const& item, char const* form_class,
                      QString const& caption = QStringLiteral("Физические каналы"))
    {
        QWidget* form = channel_form(item, form_class, caption);
        ASSERT_NE(form, nullptr);
        ASSERT_FALSE(marked());
        tick(form->findChild<QGroupBox*>(QStringLiteral("enabled")));
    }

    // Ticks a checkable group box from the keyboard.
    static void tick(QGroupBox* box)
    {
        ASSERT_NE(box, nullptr);
        bool const was = box->isChecked();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_NE(box->isChecked(), was);
    }
};

struct mark_case
{
    char const* name;
    // Goes to the field as the user does, editing nothing; the field.
    std::function<QWidget*(pending_edit_mark_test&)> reach;
    // The one edit.
    std::function<void(QWidget*)> edit;
};

void PrintTo(mark_case const& c, std::ostream* os)
{
    *os << c.name;
}

using t = pending_edit_mark_test;

std::vector<mark_case> const& first_edits()
{
    static std::vector<mark_case> const cases = {
        {"physical_channel_name",
         [](t& f) { return name_line(f.channel_form(QStringLiteral("AI"), "inputs_editor")); },
         t::type_into},
        {"calculated_channel_name",
         [](t& f) {
             return name_line(
                 f.channel_form(QStringLiteral("AO06.01"), "calcs_editor", QStringLiteral("Логические каналы")));
         },
         t::type_into},
        {"input_sensor_type",
         [](t& f) -> QWidget* {
             QWidget* form = f.channel_form(QStringLiteral("AI"), "inputs_editor");
             return form ? form->findChild<QComboBox*>(QStringLiteral("type")) : nullptr;
         },
         t::choose_next},
        {"command_name", [](t& f) -> QWidget* { return f.second_command_name(); }, t::type_into},
        {"general_settings",
         [](t& f) -> QWidget* {
             return f.enter_tab(QStringLiteral("Общие"))->findChild<QComboBox*>(QStringLiteral("light"));
         },
         t::choose_next},
        {"table_cell",
         [](t& f) -> QWidget* {
             QWidget* page = f.enter_tab(QStringLiteral("Таблицы"));
             auto* list = page->findChild<QListWidget*>();
             auto* data = page->findChild<QTableWidget*>(QStringLiteral("data"));
             if (!list || !data || list->count() < 2 || data->rowCount() < 1)
                 return nullptr;
             t::click(list, list->model()->index(1, 0));
             return data;
         },
         [](QWidget* field) {
             // A double click opens the cell's editor; the value typed is the cell's once Enter ends it.
             auto* data = qobject_cast<QTableWidget*>(field);
             ASSERT_NE(data, nullptr);
             QModelIndex const cell = data->model()->index(0, data->columnCount() - 1);
             QRect const at = data->visualRect(cell);
             QTest::mouseClick(data->viewport(), Qt::LeftButton, {}, at.center());
             QTest::mouseDClick(data->viewport(), Qt::LeftButton, {}, at.center());
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             ASSERT_NE(editor, nullptr);
             editor->selectAll();
             QTest::keyClicks(editor, QStringLiteral("7"));
             QTest::keyClick(editor, Qt::Key_Return);
         }},
        {"scheme_element_property",
         [](t& f) { return f.scheme_property(QStringLiteral("Символ")); },
         t::type_into},
    };
    return cases;
}

class each_first_edit : public pending_edit_mark_test, public ::testing::WithParamInterface<mark_case>
{
};

INSTANTIATE_TEST_SUITE_P(full_config, each_first_edit, ::testing::ValuesIn(first_edits()),
                         [](auto const& info) { return std::string(info.param.name); });

} // namespace

TEST_P(each_first_edit, on_the_largest_configuration_marks_the_title_at_once_and_the_close_asks)
{
    mark_case const& c = GetParam();
    open_full();
    QWidget* field = c.reach(*this);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(marked()) << "looking marked the title";
    c.edit(field);
    EXPECT_TRUE(marked());
    expect_close_question();
}

// A form that stores a choice at once (a channel switched on) marks the title as the page's apply does.
TEST_F(pending_edit_mark_test, a_box_ticked_or_a_choice_made_on_a_new_configuration_marks_the_title_at_once)
{
    struct
    {
        char const* name;
        std::function<void(pending_edit_mark_test&)> edit;
    } const cases[] = {
        {"input_switched_on", [](t& f) { f.tick_channel(QStringLiteral("AI01.01"), "inputs_editor"); }},
        {"output_switched_on", [](t& f) { f.tick_channel(QStringLiteral("DO01.01"), "outputs_editor"); }},
        {"calculated_channel_switched_on",
         [](t& f) { f.tick_channel(QStringLiteral("AO06.01"), "calcs_editor", QStringLiteral("Логические каналы")); }},
        {"command_made_active",
         [](t& f) {
             QWidget* page = f.enter_tab(QStringLiteral("Команды"));
             ASSERT_FALSE(f.marked());
             t::tick(page->findChild<QGroupBox*>(QStringLiteral("enabled")));
         }},
        {"general_settings",
         [](t& f) {
             auto* combo = f.enter_tab(QStringLiteral("Общие"))->findChild<QComboBox*>(QStringLiteral("light"));
             ASSERT_NE(combo, nullptr);
             ASSERT_FALSE(f.marked());
             combo->setFocus();
             QTest::keyClick(combo, Qt::Key_Down);
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        open_window();
        window->resize(1024, 768);
        ASSERT_FALSE(marked());
        c.edit(*this);
        EXPECT_TRUE(marked());
        EXPECT_TRUE(window->is_config_modified());
        delete window.data();
    }
}

// Looking is no edit: every page shown by a click on its tab, and the items of its lists and trees
// picked by mouse and by the arrow keys, on the largest configuration.
TEST_F(pending_edit_mark_test, looking_through_every_page_and_its_items_leaves_the_title_unmarked)
{
    open_full();
    QTabWidget* tabs = window->tab_widget();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        QString const caption = tabs->tabText(i);
        SCOPED_TRACE(caption.toStdString());
        QWidget* page = enter_tab(caption);
        ASSERT_NE(page, nullptr);
        QList<QAbstractItemView*> items;
        for (auto* list : page->findChildren<QListWidget*>(QStringLiteral("_list_editor_")))
            items << list;
        for (auto* tree : page->findChildren<QTreeWidget*>())
            if (tree->isVisible() && !tree->parent()->inherits("QtTreePropertyBrowser"))
                items << tree;
        for (QAbstractItemView* view : items) {
            QModelIndex at = view->model()->index(0, 0);
            for (int step = 0; step < 6 && at.isValid(); ++step) {
                click(view, at);
                auto* tree = qobject_cast<QTreeView*>(view);
                at = tree ? tree->indexBelow(at) : view->model()->index(at.row() + 1, 0);
            }
            view->setFocus();
            for (int step = 0; step < 6; ++step)
                QTest::keyClick(view, Qt::Key_Down);
        }
        EXPECT_FALSE(marked());
    }
    // The scheme page's element list, stepped through from the keyboard.
    QWidget* schemes = enter_tab(QStringLiteral("Мнемосхемы"));
    auto* elements = schemes->findChild<QComboBox*>(QStringLiteral("element_list"));
    ASSERT_NE(elements, nullptr);
    elements->setFocus();
    for (int step = 0; step < 6; ++step)
        QTest::keyClick(elements, Qt::Key_Down);
    EXPECT_FALSE(marked());
}

// With the test module's page: typing back what was there takes the mark away, until the change has
// reached the configuration; a save ends it.
using pending_edit_mark_undo_test = window_fixture;

TEST_F(pending_edit_mark_undo_test, typing_back_takes_the_mark_away_until_the_change_is_stored)
{
    open_window();
    QLineEdit* edit = text_edit();
    ASSERT_NE(edit, nullptr);
    auto const marked = [this] {
        QCoreApplication::processEvents();
        return window->isWindowModified();
    };
    type_text("а");
    EXPECT_TRUE(marked());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(marked());
    EXPECT_FALSE(window->is_config_modified());

    type_text("б");
    trigger("validate"); // stored: the change is the configuration's now
    boxes.clear();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(marked());
    EXPECT_TRUE(window->is_config_modified());

    dialog_answers.push_back(path("saved.kvr5"));
    trigger("save");
    EXPECT_FALSE(marked());
}

namespace {

// With the test module's note, which its page stores key by key and tells of as the one unit changed:
// the mark follows the note against its saved form, and neither a key nor the window's first paint
// saves the whole configuration.
class unit_told_mark_test : public window_fixture
{
protected:
    QByteArray module_keys() const override { return "testnote"; }

    void SetUp() override
    {
        window_fixture::SetUp();
        chosen_key = L"testnote";
    }

    bool marked()
    {
        QCoreApplication::processEvents();
        return window->isWindowModified();
    }

    QLineEdit* note() const { return window->findChild<QLineEdit*>(QStringLiteral("note_edit")); }

    // Types the text at the note's end, then takes it away again.
    void type_and_back(QString const& text, bool by_undo)
    {
        QLineEdit* field = note();
        ASSERT_NE(field, nullptr);
        QString const was = field->text();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, text);
        ASSERT_EQ(field->text(), was + text);
        EXPECT_TRUE(marked());
        for (int i = 0; i < text.size() && field->text() != was; ++i) {
            if (by_undo)
                QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
            else
                QTest::keyClick(field, Qt::Key_Backspace);
        }
        ASSERT_EQ(field->text(), was);
    }
};

} // namespace

TEST_F(unit_told_mark_test, a_unit_typed_and_typed_back_leaves_no_mark_and_no_key_saves_the_whole_configuration)
{
    write_file(path("plant.kvr5"), config(QStringLiteral("текст"), QStringLiteral("3"), QStringLiteral("testnote")));
    open_window({QStringLiteral("kavro5"), path("plant.kvr5")});
    ASSERT_NE(note(), nullptr);
    whole_work const opened;
    window->repaint();
    EXPECT_FALSE(marked());
    EXPECT_TRUE(no_whole_work_since(opened)) << "the first paint";

    for (bool const by_undo : {false, true}) {
        SCOPED_TRACE(by_undo ? "undone" : "erased");
        type_and_back(QStringLiteral("Nas"), by_undo);
        EXPECT_FALSE(marked());
    }
    EXPECT_TRUE(no_whole_work_since(opened)) << "the keys";
    EXPECT_FALSE(window->is_config_modified());
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

// A change whose extent no page told (the text stored by the page's apply) keeps the mark whatever is
// typed back, until Save; from there on the note is compared with its form as saved then.
TEST_F(unit_told_mark_test, a_change_of_no_told_extent_keeps_the_mark_until_saved)
{
    open_window();
    ASSERT_NE(note(), nullptr);
    type_text("правка");
    trigger("validate"); // stored
    boxes.clear();
    type_and_back(QStringLiteral("N"), false);
    EXPECT_TRUE(marked());
    EXPECT_TRUE(window->is_config_modified());

    // The note changed, then saved so: its old text typed back is a change now.
    QTest::keyClicks(note(), QStringLiteral("ab"));
    dialog_answers.push_back(path("saved.kvr5"));
    trigger("save");
    EXPECT_FALSE(marked());
    type_and_back(QStringLiteral("cd"), false);
    EXPECT_FALSE(marked());
    QTest::keyClick(note(), Qt::Key_Backspace);
    QTest::keyClick(note(), Qt::Key_Backspace);
    EXPECT_TRUE(marked());
    EXPECT_TRUE(window->is_config_modified());
    QTest::keyClicks(note(), QStringLiteral("ab"));
    EXPECT_FALSE(marked());
    EXPECT_FALSE(window->is_config_modified());
}

namespace {

// A field whose page stores it as it is typed, and how the user reaches it.
struct key_stored_case
{
    char const* name;
    std::function<QLineEdit*(pending_edit_mark_test&)> reach;
};

void PrintTo(key_stored_case const& c, std::ostream* os)
{
    *os << c.name;
}

class each_key_stored_field : public pending_edit_mark_test, public ::testing::WithParamInterface<key_stored_case>
{
};

INSTANTIATE_TEST_SUITE_P(
    full_config, each_key_stored_field,
    ::testing::Values(key_stored_case{"command_name",
                                      [](pending_edit_mark_test& f) { return f.second_command_name(); }},
                      key_stored_case{"scheme_element_symbol",
                                      [](pending_edit_mark_test& f) {
                                          return qobject_cast<QLineEdit*>(f.scheme_property(QStringLiteral("Символ")));
                                      }}),
    [](auto const& info) { return std::string(info.param.name); });

} // namespace

// Typed and erased again on the largest configuration, the field leaves no mark; a change elsewhere keeps
// it, whether told as a unit of its own (a scheme's name, key by key) or of no told extent (a choice
// stored as its page is left).
TEST_P(each_key_stored_field, typed_back_leaves_no_mark_and_a_change_elsewhere_keeps_it)
{
    key_stored_case const& c = GetParam();
    open_full();
    change_and_type_back(c.reach(*this));
    EXPECT_FALSE(marked());
    EXPECT_FALSE(window->is_config_modified());

    QLineEdit* name = scheme_name();
    ASSERT_NE(name, nullptr);
    QString const scheme_was = name->text();
    ASSERT_FALSE(scheme_was.isEmpty());
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Backspace);
    change_and_type_back(c.reach(*this));
    EXPECT_TRUE(marked()) << "the scheme's name";
    name = scheme_name();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, scheme_was.right(1), Qt::NoModifier);
    ASSERT_EQ(name->text(), scheme_was);
    EXPECT_FALSE(marked()) << "the scheme's name typed back";

    choose_next(enter_tab(QStringLiteral("Общие"))->findChild<QComboBox*>(QStringLiteral("light")));
    change_and_type_back(c.reach(*this));
    EXPECT_TRUE(marked()) << "the choice stored";
    expect_close_question();
}

// Keys into the field on the largest configuration, and the window's first paint before them, neither
// save the whole configuration nor write it: the mark follows the unit the keys changed. Its last
// characters changed keep the mark; typed back, it goes.
TEST_P(each_key_stored_field, keys_neither_save_nor_write_the_whole_configuration)
{
    whole_work const before_open;
    open_full();
    window->repaint();
    EXPECT_FALSE(marked());
    whole_work const shown;
    QLineEdit* field = GetParam().reach(*this);
    ASSERT_NE(field, nullptr);
    QString const was = field->text();
    // An empty field (a symbol not set) is typed into and erased again.
    int const n = std::min(10, int(was.size()));
    QString const other(std::max(n, 1), QChar(was.endsWith(QChar(u'Ж')) ? u'Я' : u'Ж'));

    // Erases the last `erased` characters and types the text in their place, one key per character.
    auto const retype = [field](int erased, QString const& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        for (int i = 0; i < erased; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        for (QChar const c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    retype(n, other);
    ASSERT_EQ(field->text(), was.left(was.size() - n) + other);
    EXPECT_TRUE(marked()) << "changed";
    retype(int(other.size()), was.right(n));
    ASSERT_EQ(field->text(), was);
    EXPECT_FALSE(marked()) << "typed back";
    EXPECT_TRUE(no_whole_work_since(shown)) << 2 * (n + other.size()) << " keys";
    // Opening reads the file and copies the configuration as opened; neither writes it.
    EXPECT_TRUE(no_whole_work_since(before_open)) << "opening and the first paint";

    // The question compares the whole configuration: there the user waits for an answer anyway.
    EXPECT_FALSE(window->is_config_modified());
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(boxes.empty());
}

namespace {

// A page with a name field: the caption of its tab, and how the user reaches the field of an item.
struct name_field_case
{
    char const* name;
    QString caption;
    // The item clicked in the page's list or tree: the first whose caption starts with this.
    QString item;
    char const* field;
};

void PrintTo(name_field_case const& c, std::ostream* os)
{
    *os << c.name;
}

class each_name_field : public pending_edit_mark_test, public ::testing::WithParamInterface<name_field_case>
{
protected:
    // The field's line edit, open for input, on the first item whose caption starts with the case's
    // text and that has it, the item clicked.
    QLineEdit* reach(name_field_case const& c)
    {
        QWidget* page = enter_tab(c.caption);
        if (!page)
            return nullptr;
        auto const field = [page, &c]() -> QLineEdit* {
            QCoreApplication::processEvents();
            for (QWidget* w : page->findChildren<QWidget*>(QLatin1String(c.field))) {
                auto* line = qobject_cast<QLineEdit*>(w);
                if (!line)
                    line = w->findChild<QLineEdit*>();
                if (line && line->isVisible() && line->isEnabled())
                    return line;
            }
            return nullptr;
        };
        QAbstractItemView* view = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
        if (!view)
            view = page->findChild<QTreeWidget*>();
        if (!view)
            return nullptr;
        auto* tree = qobject_cast<QTreeView*>(view);
        if (tree)
            tree->expandAll();
        for (QModelIndex at = view->model()->index(0, 0); at.isValid();
             at = tree ? tree->indexBelow(at) : view->model()->index(at.row() + 1, 0)) {
            if (!at.data().toString().startsWith(c.item))
                continue;
            click(view, at);
            if (QLineEdit* line = field())
                return line;
        }
        ADD_FAILURE() << "no item with the field " << c.field;
        return nullptr;
    }
};

using n = name_field_case;

INSTANTIATE_TEST_SUITE_P(
    saved_file, each_name_field,
    ::testing::Values(n{"physical_channel", QStringLiteral("Физические каналы"), QStringLiteral("AI"), "pos"},
                      n{"output", QStringLiteral("Физические каналы"), QStringLiteral("DO"), "pos"},
                      n{"calculated_channel", QStringLiteral("Логические каналы"), QStringLiteral("AO06.01"), "pos"},
                      n{"trend", QStringLiteral("Тренды"), QString(), "caption"},
                      n{"interface_group", QStringLiteral("Интерфейсные группы"), QString(), "pos"},
                      n{"scheme", QStringLiteral("Мнемосхемы"), QStringLiteral("Мнемосхема 1"), "name"},
                      n{"command", QStringLiteral("Команды"), QString(), "pos"},
                      n{"stage", QStringLiteral("Циклограмма"), QString(), "pos"},
                      n{"external_channel", QStringLiteral("Внешние каналы"), QString(), "pos"},
                      n{"table", QStringLiteral("Таблицы"), QString(), "caption"}),
    [](auto const& info) { return std::string(info.param.name); });

} // namespace

// Typed into and undone back to the stored text, the name leaves no mark, and Quit asks nothing; on the
// largest configuration, opened from its file.
TEST_P(each_name_field, typed_and_undone_leaves_no_mark_and_quit_asks_nothing)
{
    name_field_case const& c = GetParam();
    open_full();
    QLineEdit* field = reach(c);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEnabled());
    ASSERT_FALSE(marked()) << "looking marked the title";
    QString const stored = field->text();

    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("Nas"));
    ASSERT_NE(field->text(), stored);
    EXPECT_TRUE(marked());
    for (int i = 0; i < 6 && field->text() != stored; ++i)
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(field->text(), stored);
    EXPECT_FALSE(marked());
    EXPECT_FALSE(window->is_config_modified());

    EXPECT_TRUE(close_window());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}
