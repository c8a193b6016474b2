// Looking is no edit, and no edit is lost. With the real ORVEN-4.7 module and the Russian translation:
// going through every page, every item of its lists and trees, every scheme and window and their
// elements leaves the configuration as it was opened (no mark, no question on closing), the largest
// one, one whose texts are longer than their fields and a new one alike; and a pending edit of a field
// that only the configuration file keeps marks the title, is asked about on closing and reaches the
// file, with nothing else changed.

#include "russian_window.hpp"

#include "support/full_config.hpp"

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/channels/out_formula.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/regulator_list.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"

#include <QAbstractItemView>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace {

class looking_is_no_edit_test : public russian_window_fixture
{
public:
    // For the tables of cases.
    using window_fixture::enter_tab;
    using window_fixture::path;
    using window_fixture::write_file;

    // The configuration file opened in the window, at 1024 x 768; a new configuration for an empty name.
    void open(QString const& file)
    {
        QStringList arguments{QStringLiteral("kavro5")};
        if (!file.isEmpty())
            arguments << file;
        open_window(arguments);
        window->resize(1024, 768);
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_FALSE(marked());
    }

    // Whether the title shows the mark, once the input so far has been handled.
    bool marked()
    {
        QCoreApplication::processEvents();
        return window->isWindowModified();
    }

    // Every item of the view, from the first to the last, as the Down key reaches them; a tree is
    // opened whole first. The number of items.
    int step_through(QAbstractItemView& view)
    {
        if (auto* tree = qobject_cast<QTreeView*>(&view))
            tree->expandAll();
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Home);
        int steps = 1;
        for (QModelIndex at = view.currentIndex();; ++steps) {
            QTest::keyClick(&view, Qt::Key_Down);
            if (view.currentIndex() == at)
                return steps;
            at = view.currentIndex();
        }
    }

    // Every enabled page, every item of its lists and trees, and on the scheme page every element of
    // every scheme and window, picked from its element list.
    void look_at_everything()
    {
        QTabWidget* tabs = window->tab_widget();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            QString const caption = tabs->tabText(i);
            SCOPED_TRACE(caption.toStdString());
            QWidget* page = enter_tab(caption);
            ASSERT_NE(page, nullptr);
            for (auto* list : page->findChildren<QListWidget*>(QStringLiteral("_list_editor_")))
                step_through(*list);
            for (auto* tree : page->findChildren<QTreeWidget*>()) {
                if (!tree->isVisible() || tree->parent()->inherits("QtTreePropertyBrowser"))
                    continue;
                if (tree->objectName() == QStringLiteral("_tree_editor_") && caption == QStringLiteral("Мнемосхемы"))
                    look_at_schemes(*page, *tree);
                else
                    step_through(*tree);
            }
            EXPECT_FALSE(marked());
        }
    }

    // The configuration shown is the file's (a new one for an empty name), nothing marks it, and the
    // window closes without a question.
    void expect_as_opened_and_closed(QString const& file);

    // Each scheme and window, and on each every element picked from the element list.
    void look_at_schemes(QWidget& page, QTreeWidget& schemes)
    {
        auto* elements = page.findChild<QComboBox*>(QStringLiteral("element_list"));
        ASSERT_NE(elements, nullptr);
        schemes.expandAll();
        for (QTreeWidgetItemIterator it(&schemes); *it; ++it) {
            if (!(*it)->parent())
                continue;
            schemes.scrollToItem(*it);
            QTest::mouseClick(schemes.viewport(), Qt::LeftButton, {}, schemes.visualItemRect(*it).center());
            ASSERT_EQ(schemes.currentItem(), *it);
            elements->setFocus();
            for (int e = 0; e < elements->count(); ++e)
                QTest::keyClick(elements, Qt::Key_Down);
        }
    }

};

// The largest configuration with every text a user gives it (a value holding a Cyrillic letter) longer
// than any field: names, units, state texts, comments, captions. A file may hold such texts; they stand
// as the file gives them until the user edits them.
QByteArray long_texts_config()
{
    s11n::storage root(nullptr, L"kavro", L"");
    full_config().save(root);
    std::wstring const text = L"Наименование длиннее любого поля " + std::wstring(160, L'Ж');
    std::function<void(s11n::storage&)> const lengthen = [&](s11n::storage& node) {
        static std::set<std::wstring> const codes = {L"ext_inps", L"type", L"fml"};
        if (!node.is_binary() && !codes.count(node.name())) {
            for (wchar_t ch : node.value_view()) {
                if (ch >= 0x400 && ch <= 0x4FF) {
                    node.set_value(text);
                    break;
                }
            }
        }
        for (s11n::storage& child : node)
            lengthen(child);
    };
    lengthen(root);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    s11n::xml::write(out, root);
    return out.data();
}

struct look_case
{
    char const* name;
    // The file to open, written into the folder given; empty for a new configuration.
    std::function<QString(looking_is_no_edit_test&)> file;
};

void PrintTo(look_case const& c, std::ostream* os)
{
    *os << c.name;
}

class each_configuration : public looking_is_no_edit_test, public ::testing::WithParamInterface<look_case>
{
};

INSTANTIATE_TEST_SUITE_P(
    configurations, each_configuration,
    ::testing::Values(look_case{"largest",
                                [](looking_is_no_edit_test&) { return QStringLiteral(KAVRO5_FULL_CONFIG_FILE); }},
                      look_case{"texts_longer_than_their_fields",
                                [](looking_is_no_edit_test& f) {
                                    QString const file = f.path(QStringLiteral("long.kvr5"));
                                    looking_is_no_edit_test::write_file(file, long_texts_config());
                                    return file;
                                }},
                      look_case{"new", [](looking_is_no_edit_test&) { return QString(); }}),
    [](auto const& info) { return std::string(info.param.name); });

// The leaf paths (names from the root, without positions) whose texts differ between the trees, and
// the nodes one has and the other lacks.
void differences(s11n::storage const& a, s11n::storage const& b, std::string const& at, std::set<std::string>& out)
{
    std::string const here = at.empty() ? std::string() : at + "/";
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        std::string const name = QString::fromStdWString(i->name()).toStdString();
        if (i->name() != j->name() || i->value_view() != j->value_view())
            out.insert(here + name);
        differences(*i, *j, here + name, out);
    }
    if (i != a.end() || j != b.end())
        out.insert(here + "(count)");
}

} // namespace

TEST_P(each_configuration, looking_at_every_page_item_scheme_and_element_changes_nothing)
{
    QString const file = GetParam().file(*this);
    open(file);
    look_at_everything();
    expect_as_opened_and_closed(file);
}

// The pages built ahead while the window stands idle, as the program builds them after its first paint:
// that marks nothing, and looking at the pages so built changes nothing either.
TEST_P(each_configuration, pages_built_ahead_and_then_looked_at_change_nothing)
{
    QString const file = GetParam().file(*this);
    open(file);
    ASSERT_TRUE(pages_built_ahead());
    EXPECT_FALSE(marked());
    EXPECT_FALSE(window->is_config_modified());
    look_at_everything();
    expect_as_opened_and_closed(file);
}

namespace {

void looking_is_no_edit_test::expect_as_opened_and_closed(QString const& file)
{
    EXPECT_FALSE(marked());
    EXPECT_FALSE(window->is_config_modified());
    if (!file.isEmpty()) {
        s11n::storage shown(nullptr, L"kavro", L"");
        window->current_device()->save(shown);
        std::set<std::string> changed;
        differences(read_tree(file), shown, "", changed);
        changed.erase("exchange");
        EXPECT_TRUE(changed.empty()) << *changed.begin();
    }
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

using t = looking_is_no_edit_test;

// The form shown on the page, of this class.
QWidget* shown_form(QWidget* page, char const* class_name)
{
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), class_name) == 0)
            return w;
    ADD_FAILURE() << "no form " << class_name;
    return nullptr;
}

// The page with its first item whose caption starts with the text picked by a click; the form shown.
QWidget* pick(t& f, QString const& caption, QString const& start, char const* form_class)
{
    QWidget* page = f.enter_tab(caption);
    if (!page)
        return nullptr;
    QAbstractItemView* view = page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    if (!view)
        view = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
    if (auto* tree = qobject_cast<QTreeWidget*>(view))
        tree->expandAll();
    QAbstractItemModel* m = view ? view->model() : nullptr;
    std::function<QModelIndex(QModelIndex const&)> const find = [&](QModelIndex const& parent) {
        for (int r = 0; m && r < m->rowCount(parent); ++r) {
            QModelIndex const i = m->index(r, 0, parent);
            if (i.data().toString().startsWith(start))
                return i;
            if (QModelIndex const below = find(i); below.isValid())
                return below;
        }
        return QModelIndex();
    };
    QModelIndex const item = find(QModelIndex());
    if (!item.isValid()) {
        ADD_FAILURE() << "no item " << start.toStdString();
        return nullptr;
    }
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    EXPECT_EQ(view->currentIndex(), item);
    return form_class ? shown_form(page, form_class) : page;
}

template <class W>
W* field(QWidget* form, char const* name)
{
    W* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Types the text in place of the description.
void describe(QWidget* form)
{
    auto* text = field<QTextEdit>(form, "comment");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isEnabled());
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Edited remark"));
}

// Another entry of the combo box, chosen from the keyboard: the last one, or the first when the last is
// chosen (the keys pass over the headers of a channel list).
void choose_next(QComboBox* combo)
{
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEnabled());
    ASSERT_GT(combo->count(), 1);
    int const was = combo->currentIndex();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_End);
    if (combo->currentIndex() == was)
        QTest::keyClick(combo, Qt::Key_Home);
    EXPECT_NE(combo->currentIndex(), was);
}

// Output n of the first output board of the configuration as one that takes a button of its own: of
// kind, and without programs.
void plain_output(orven47& dev, unsigned n, out_type_definition::value_type kind)
{
    output& out = dev.outs()[0][n];
    out.set_type(kind);
    for (unsigned p = 0; p < output::MAX_FLM; ++p) {
        out.set_algo(p, false);
        out.set_fml(p, out_formula());
    }
}

// Every input, output and external channel named longer than the two lines of its name field: a
// description edited beside such a name leaves the name whole.
void long_names(orven47& dev)
{
    std::wstring const name = L"Насос подачи воды котельной №2";
    for (unsigned m = 0; m < dev.inps().size(); ++m)
        for (unsigned i = 0; i < dev.inps()[m].size(); ++i)
            dev.inps()[m][i].set_posit(name);
    for (unsigned m = 0; m < dev.outs().size(); ++m)
        for (unsigned i = 0; i < dev.outs()[m].size(); ++i)
            dev.outs()[m][i].set_posit(name);
    for (std::size_t i = 0; i < dev.exts().size(); ++i)
        dev.exts()[i].set_pos(name);
}

// Ticks the box (a check box, a checkable group box) from the keyboard.
template <class Box>
void tick(Box* box)
{
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    bool const was = box->isChecked();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_NE(box->isChecked(), was);
}

struct file_edit
{
    char const* name;
    // Goes to the field and edits it, as the user does.
    std::function<void(t&)> edit;
    // The keys of the file the edit changes.
    std::set<std::string> keys;
    // What the largest configuration needs for the edit.
    std::function<void(orven47&)> prepare = {};
};

void PrintTo(file_edit const& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<file_edit> const& file_edits()
{
    static QString const physical = QStringLiteral("Физические каналы");
    static std::vector<file_edit> const cases = {
        {"input_comment", [](t& f) { describe(pick(f, physical, QStringLiteral("AI"), "inputs_editor")); },
         {"inputs/module/input/comment"}, long_names},
        {"output_comment", [](t& f) { describe(pick(f, physical, QStringLiteral("DO"), "outputs_editor")); },
         {"outputs/module/output/comment"}, long_names},
        {"output_initial_state",
         [](t& f) {
             QWidget* form = pick(f, physical, QStringLiteral("DO01.01"), "outputs_editor");
             choose_next(field<QComboBox>(form, "init_value"));
         },
         {"outputs/module/output/init_value"},
         [](orven47& dev) {
             plain_output(dev, 0, out_type_definition::discrete);
             dev.outs()[0][0].set_virt_butt(true);
         }},
        {"output_button",
         [](t& f) {
             tick(field<QGroupBox>(pick(f, physical, QStringLiteral("DO01.01"), "outputs_editor"), "is_virt_button"));
         },
         {"outputs/module/output/virt_butt"},
         [](orven47& dev) { plain_output(dev, 0, out_type_definition::discrete); }},
        {"output_memory_block",
         [](t& f) {
             tick(field<QCheckBox>(pick(f, physical, QStringLiteral("DO01.01"), "outputs_editor"), "is_memblock"));
         },
         {"outputs/module/output/mem_block"},
         [](orven47& dev) { plain_output(dev, 0, out_type_definition::block); }},
        {"calculated_channel_comment",
         [](t& f) {
             describe(pick(f, QStringLiteral("Логические каналы"), QStringLiteral("AO06.01"), "calcs_editor"));
         },
         {"calcs/calc_module/aoutput/comment"}},
        {"command_comment",
         [](t& f) { describe(pick(f, QStringLiteral("Команды"), QStringLiteral("Команда с002"), nullptr)); },
         // A command the user edits is stored with the flag of its cause channel derived anew, which the
         // largest configuration holds as the page derives it.
         {"commands/command/comment"}},
        {"command_delay",
         [](t& f) {
             auto* delay = field<QDoubleSpinBox>(
                 pick(f, QStringLiteral("Команды"), QStringLiteral("Команда с002"), nullptr), "delay_start");
             ASSERT_NE(delay, nullptr);
             delay->setFocus();
             QTest::keyClick(delay, Qt::Key_Up);
         },
         {"commands/command/delay"}},
        {"stage_comment",
         [](t& f) { describe(pick(f, QStringLiteral("Циклограмма"), QStringLiteral("Стадия 2"), nullptr)); },
         {"cycle/stage/comment"}},
        {"regulator_comment",
         [](t& f) { describe(pick(f, QStringLiteral("Регуляторы"), QStringLiteral("Регулятор 3"), nullptr)); },
         {"regulators/regulator/comment"}},
        {"regulator_hand_setter_of_the_ratio",
         [](t& f) {
             choose_next(field<QComboBox>(pick(f, QStringLiteral("Регуляторы"), QStringLiteral("Регулятор 3"), nullptr),
                                          "ratio_hand_chan"));
         },
         {"regulators/regulator/ratio_hand_chan"},
         [](orven47& dev) {
             dev.regs()[2].set_schema(schema_type_definition::ratio);
             // A channel set by hand from a list, for the setter to name.
             calc_input& hand = dev.calcs()[5][0];
             hand.set_type(calc_type_definition::hand);
             calc_const list = hand.c_const();
             list.set_list_only(true);
             hand.set_const(list);
         }},
        {"external_device_comment",
         [](t& f) { describe(pick(f, QStringLiteral("Внешние устройства"), QString(), nullptr)); },
         {"ext_devs/extern_device/comment"}},
        {"external_channel_comment",
         [](t& f) { describe(pick(f, QStringLiteral("Внешние каналы"), QString(), nullptr)); },
         {"extern_chans/extern_chan/comment"}, long_names},
        {"external_channel_precision",
         [](t& f) {
             choose_next(field<QComboBox>(pick(f, QStringLiteral("Внешние каналы"), QString(), nullptr), "precision"));
         },
         {"extern_chans/extern_chan/precision"}},
    };
    return cases;
}

class each_file_edit : public looking_is_no_edit_test, public ::testing::WithParamInterface<file_edit>
{
protected:
    // The edit made in the largest configuration (prepared for it), then, with ahead, the pages left
    // built ahead while the edit is pending: the title is marked, closing asks, and the file saved
    // differs from the one opened in the edit's keys alone.
    void edit_mark_and_close(file_edit const& c, bool ahead)
    {
        orven47 dev = full_config();
        if (c.prepare)
            c.prepare(dev);
        QString const file = write_config(dev, QStringLiteral("plant.kvr5"));
        s11n::storage const opened = read_tree(file);
        open(file);
        c.edit(*this);
        EXPECT_TRUE(marked());
        if (ahead) {
            ASSERT_TRUE(pages_built_ahead());
            EXPECT_TRUE(marked());
        }

        box_answers = {QMessageBox::Yes};
        drive_dialog = go_on_over_warnings;
        EXPECT_TRUE(close_window());
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text, QStringLiteral("Сохранить конфигурацию?"));

        std::set<std::string> changed;
        differences(opened, read_tree(file), "", changed);
        EXPECT_EQ(changed, c.keys);
    }
};

class file_edit_while_building_ahead : public each_file_edit
{
};

INSTANTIATE_TEST_SUITE_P(largest_configuration, each_file_edit, ::testing::ValuesIn(file_edits()),
                         [](auto const& info) { return std::string(info.param.name); });

} // namespace

TEST_P(each_file_edit, marks_the_title_at_once_is_asked_about_on_closing_and_reaches_the_file)
{
    edit_mark_and_close(GetParam(), false);
}

// An edit pending on the current page while the pages left are built ahead, one an idle turn: it stays
// pending, still marks the title and reaches the file, with nothing else changed.
TEST_F(file_edit_while_building_ahead, stays_pending_marks_the_title_and_reaches_the_file)
{
    for (file_edit const& c : file_edits()) {
        if (std::string(c.name) == "command_delay") {
            edit_mark_and_close(c, true);
        }
    }
}
