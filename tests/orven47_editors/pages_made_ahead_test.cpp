// Pages made ahead in parts, as the device editor makes them while the window is idle, against the same
// pages made at their first visit: each makes its parts once, shows the same and keeps the same Tab order;
// and the channel lists of a page follow the device without being filled again.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/panel/ifaces_editor.hpp"
#include "orven47/editors/schemes/msch_editor.hpp"
#include "orven47/editors/staged_page.hpp"
#include "orven47/editors/widgets/combo_cell_delegate.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using strings = std::vector<std::string>;

struct staged_case
{
    char const* file;
    char const* caption;
    // The parts the page makes ahead.
    int parts;
};

std::vector<staged_case> const staged_pages = {
    {"regulators.kvr5", "Регуляторы", 3},
    {"externs.kvr5", "Внешние каналы", 2},
    {"network.kvr5", "Сетевые параметры", 2},
};

// The forms of the channel pages, one for each kind of channel.
std::vector<char const*> const channel_forms = {"inputs_editor", "outputs_editor", "calcs_editor"};

std::string described(QWidget const* w)
{
    return std::string(w->metaObject()->className()) + '#' + w->objectName().toStdString();
}

// Within an item view: its viewport, its headers, its cells' editors and the boxes it draws its cells
// with are the view's own, made as it is laid out and drawn.
bool in_view(QWidget const* w, QWidget const* page)
{
    for (QWidget const* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView const*>(p))
            return true;
    return false;
}

// What the page shows, widget by widget, in no particular order: each widget's class, name, whether it
// shows and what it holds.
strings shown(QWidget const* page)
{
    strings all;
    for (QWidget const* w : page->findChildren<QWidget*>()) {
        if (in_view(w, page))
            continue;
        std::string s = described(w) + (w->isVisibleTo(page) ? " shown" : " hidden");
        if (auto const* edit = qobject_cast<QLineEdit const*>(w))
            s += " [" + edit->text().toStdString() + ']';
        else if (auto const* combo = qobject_cast<QComboBox const*>(w))
            s += " [" + combo->currentText().toStdString() + "] " + std::to_string(combo->count());
        else if (auto const* label = qobject_cast<QLabel const*>(w))
            s += " [" + label->text().toStdString() + ']';
        else if (auto const* button = qobject_cast<QAbstractButton const*>(w))
            s += " [" + button->text().toStdString() + (button->isChecked() ? "] on" : "] off");
        else if (auto const* list = qobject_cast<QListWidget const*>(w))
            s += ' ' + std::to_string(list->count()) + ' ' + std::to_string(list->currentRow());
        else if (auto const* tree = qobject_cast<QTreeWidget const*>(w))
            s += ' ' + std::to_string(tree->topLevelItemCount())
                 + (tree->currentItem() ? " [" + tree->currentItem()->text(0).toStdString() + ']' : std::string());
        else if (auto const* table = qobject_cast<QTableWidget const*>(w))
            s += ' ' + std::to_string(table->rowCount()) + 'x' + std::to_string(table->columnCount());
        all.push_back(s);
    }
    std::sort(all.begin(), all.end());
    return all;
}

// The Tab stops of the page's window in the order Tab reaches them, shown or not; with page_only those of
// the page alone.
std::vector<QWidget*> tab_stops(QWidget* page, bool page_only = true)
{
    std::vector<QWidget*> stops;
    QWidget* const start = page->window();
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if ((!page_only || page->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && !in_view(w, page))
            stops.push_back(w);
    return stops;
}

strings names(std::vector<QWidget*> const& widgets)
{
    strings all;
    for (QWidget const* w : widgets)
        all.push_back(described(w));
    return all;
}

// The names of the stops from the one named first on, count of them.
strings stops_from(std::vector<QWidget*> const& stops, char const* first, std::size_t count)
{
    auto const at = std::find_if(stops.begin(), stops.end(),
                                 [first](QWidget const* w) { return w->objectName() == QLatin1String(first); });
    if (at == stops.end())
        return {};
    std::vector<QWidget*> const some(at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, stops.end() - at)));
    strings result;
    for (QWidget const* w : some)
        result.push_back(w->objectName().isEmpty() ? described(w) : w->objectName().toStdString());
    return result;
}

QWidget* page_of(device_pages& pages, char const* caption)
{
    return dynamic_cast<QWidget*>(pages.editor().page_at(pages.tab_of(QString::fromUtf8(caption))));
}

// The page made ahead: built, then its parts, as the device editor makes them before its first refresh.
int make_ahead(device_pages& pages, char const* caption)
{
    auto* staged = dynamic_cast<staged_page*>(pages.editor().page_at(pages.tab_of(QString::fromUtf8(caption))));
    EXPECT_NE(staged, nullptr) << caption;
    int parts = 0;
    while (staged && staged->make_next_part() && parts < 100)
        ++parts;
    return parts;
}

// The channels of a tree, in its order.
std::vector<QTreeWidgetItem*> leaves(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> all;
    std::function<void(QTreeWidgetItem*)> const walk = [&](QTreeWidgetItem* item) {
        if (item->childCount() == 0 && item->parent())
            all.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return all;
}

// The channel page's forms made so far.
strings forms_made(QWidget const* page)
{
    strings made;
    for (char const* form : channel_forms)
        if (page->findChild<QWidget*>(QString::fromLatin1(form)))
            made.push_back(form);
    return made;
}

} // namespace

TEST(pages_made_ahead, each_page_makes_its_parts_once)
{
    for (staged_case const& c : staged_pages) {
        device_pages pages(c.file);
        EXPECT_EQ(make_ahead(pages, c.caption), c.parts) << c.caption;
        EXPECT_EQ(make_ahead(pages, c.caption), 0) << c.caption;
    }
}

TEST(pages_made_ahead, a_page_made_ahead_shows_and_tabs_as_one_made_at_its_visit)
{
    for (staged_case const& c : staged_pages) {
        device_pages ahead(c.file);
        make_ahead(ahead, c.caption);
        ahead.enter(QString::fromUtf8(c.caption));
        device_pages visited(c.file);
        visited.enter(QString::fromUtf8(c.caption));
        QWidget* const made_ahead = page_of(ahead, c.caption);
        QWidget* const made_at_visit = page_of(visited, c.caption);
        ASSERT_NE(made_ahead, nullptr) << c.caption;
        ASSERT_NE(made_at_visit, nullptr) << c.caption;
        EXPECT_EQ(shown(made_ahead), shown(made_at_visit)) << c.caption;
        EXPECT_EQ(names(tab_stops(made_ahead)), names(tab_stops(made_at_visit))) << c.caption;
    }
}

// The parts made after a page take their place in the Tab order the form gives them, not the window's
// end: the state pages, made as a state group is first shown, follow the trend group's sliders; the
// canvas and its properties, made as a scheme is first shown, follow the scheme's name row.
TEST(pages_made_ahead, the_parts_keep_the_forms_tab_order)
{
    {
        device_pages pages("ifaces.kvr5");
        pages.enter(QStringLiteral("Интерфейсные группы"));
        auto* const page = pages.page<ifaces_editor>(QStringLiteral("Интерфейсные группы"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("cp1")), nullptr) << "no state group shown yet";
        // The first state group.
        page->findChild<QTreeWidget*>()->setCurrentItem(page->item_by_id(5001));
        EXPECT_EQ(stops_from(tab_stops(page), "period", 9),
                  (strings{"period", "cp1", "table1", "cp2", "table2", "cp3", "table3", "cp4", "table4"}));
    }
    {
        device_pages pages("schemes.kvr5");
        pages.enter(QStringLiteral("Мнемосхемы"));
        auto* const page = pages.page<msch_editor>(QStringLiteral("Мнемосхемы"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("canvas_splitter")), nullptr) << "no scheme shown yet";
        // The first scheme.
        page->findChild<QTreeWidget*>()->setCurrentItem(page->item_by_id(1001));
        bool const ahead = false;
        std::vector<QWidget*> const stops = tab_stops(page);
        QWidget const* const clear = named<QWidget>(page, "clear");
        QWidget const* const palette = named<QWidget>(page, "palette");
        QWidget const* const splitter = named<QWidget>(page, "canvas_splitter");
        ASSERT_NE(clear, nullptr);
        ASSERT_NE(splitter, nullptr);
        // After the row's last button only the palette's own stops come before the canvas's side.
        auto i = static_cast<std::size_t>(std::find(stops.begin(), stops.end(), clear) - stops.begin()) + 1;
        while (i < stops.size() && palette->isAncestorOf(stops[i]))
            ++i;
        ASSERT_LT(i, stops.size()) << ahead;
        EXPECT_TRUE(splitter->isAncestorOf(stops[i])) << ahead << ' ' << described(stops[i]);
        // The canvas's scroll area is no stop of its own, as the device editor sets up the page's forms.
        EXPECT_EQ(named<QWidget>(page, "canvas_area")->focusPolicy(), Qt::NoFocus) << ahead;
    }
}

// A channel page shows no form until a channel is selected, made ahead or not: each form is made when a
// channel of its kind is first shown, and only then.
TEST(pages_made_ahead, a_channel_page_makes_each_form_when_a_channel_of_its_kind_is_first_shown)
{
    for (char const* caption : {"Физические каналы", "Логические каналы"}) {
        device_pages pages("calcs.kvr5");
        QWidget* const page = page_of(pages, caption);
        ASSERT_NE(page, nullptr) << caption;
        EXPECT_EQ(dynamic_cast<staged_page*>(page), nullptr) << caption << ": nothing to make ahead";
        pages.enter(QString::fromUtf8(caption));
        EXPECT_EQ(forms_made(page), strings{}) << caption;
        auto* const tree = page->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr) << caption;
        strings seen;
        for (QTreeWidgetItem* channel : leaves(tree)) {
            tree->setCurrentItem(channel);
            auto const* const stack = page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
            ASSERT_NE(stack, nullptr) << caption;
            QWidget const* const form = stack->currentWidget();
            ASSERT_NE(form, nullptr) << caption;
            std::string const kind = form->objectName().toStdString();
            ASSERT_NE(std::find(channel_forms.begin(), channel_forms.end(), kind), channel_forms.end())
                << caption << ' ' << kind;
            EXPECT_TRUE(form->isVisibleTo(page)) << caption << ' ' << kind;
            if (std::find(seen.begin(), seen.end(), kind) == seen.end())
                seen.push_back(kind);
            strings made = forms_made(page);
            strings shown_so_far = seen;
            std::sort(made.begin(), made.end());
            std::sort(shown_so_far.begin(), shown_so_far.end());
            ASSERT_EQ(made, shown_so_far) << caption << " after " << channel->text(0).toStdString();
        }
        EXPECT_EQ(seen.size(), std::string(caption) == "Физические каналы" ? 3U : 2U) << caption;
    }
}

// The calculated channel's form made at the first show of a calculated channel, after the page's other
// widgets: Tab goes through its formula page, its hand input's and its time program's in their order,
// with nothing of the window between.
TEST(pages_made_ahead, the_calculated_channels_form_made_at_its_first_show_keeps_its_tab_order)
{
    device_pages pages("calcs.kvr5");
    pages.enter(QStringLiteral("Логические каналы"));
    QWidget* const page = page_of(pages, "Логические каналы");
    auto* const tree = page->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    for (QTreeWidgetItem* channel : leaves(tree)) {
        tree->setCurrentItem(channel);
        if (page->findChild<QWidget*>(QStringLiteral("calcs_editor")))
            break;
    }
    QWidget const* const form = page->findChild<QWidget*>(QStringLiteral("calcs_editor"));
    ASSERT_NE(form, nullptr);
    std::vector<QWidget*> const stops = tab_stops(page, false);
    auto const first = std::find_if(stops.begin(), stops.end(), [form](QWidget const* w) { return form->isAncestorOf(w); });
    auto const last = std::find_if(stops.rbegin(), stops.rend(), [form](QWidget const* w) { return form->isAncestorOf(w); });
    ASSERT_NE(first, stops.end());
    for (auto w = first; w != last.base(); ++w)
        EXPECT_TRUE(form->isAncestorOf(*w)) << described(*w);
    auto const at = [&stops](char const* name) {
        return std::find_if(stops.begin(), stops.end(),
                            [name](QWidget const* w) { return w->objectName() == QLatin1String(name); })
            - stops.begin();
    };
    EXPECT_LT(at("formula"), at("const_xmin"));
    EXPECT_LT(at("const_xmin"), at("const_grid"));
    EXPECT_LT(at("const_grid"), at("task_xmin"));
    EXPECT_LT(at("task_xmin"), static_cast<std::ptrdiff_t>(stops.size()));
}

namespace {

struct kept_lists_case
{
    char const* file;
    char const* caption;
    // The lists the page's part fills.
    std::function<std::vector<QAbstractItemModel*>(QWidget*)> lists;
};

std::vector<QAbstractItemModel*> combo_lists(QWidget* page, std::vector<char const*> const& combos)
{
    std::vector<QAbstractItemModel*> models;
    for (char const* name : combos)
        models.push_back(named<QComboBox>(page, name)->model());
    return models;
}

// Each entry's text, value and weight.
strings entries_of(QAbstractItemModel const* list)
{
    strings all;
    for (int row = 0; row < list->rowCount(); ++row) {
        QModelIndex const at = list->index(row, 0);
        all.push_back(at.data().toString().toStdString() + " = " + at.data(Qt::UserRole).toString().toStdString()
                      + (at.data(Qt::FontRole).value<QFont>().bold() ? " bold" : ""));
    }
    return all;
}

} // namespace

// The channel lists of a page are views of the device's channel list, whole as the page is made: a change
// the device editor is told of shows in them at once, the visit after it inserts no entry, and they then
// hold what the lists of a page made after the change hold.
TEST(pages_made_ahead, a_page_made_shows_a_change_in_its_lists_at_once_and_its_visit_refills_nothing)
{
    std::vector<kept_lists_case> const cases = {
        {"trends.kvr5", "Тренды", [](QWidget* page) { return combo_lists(page, {"chan"}); }},
        {"stat_tables_rights.kvr5", "Права доступа", [](QWidget* page) { return combo_lists(page, {"logon", "logoff"}); }},
        {"stat_tables_rights.kvr5", "Хозучет",
         [](QWidget* page) {
             auto* cells = dynamic_cast<combo_cell_delegate*>(named<QTableWidget>(page, "data")->itemDelegateForColumn(0));
             return std::vector<QAbstractItemModel*>{cells ? cells->entries() : nullptr};
         }},
    };
    // AI01.01 and DO01.01 made inactive: their entries lose their bold.
    auto const change = [](orven47& dev) {
        dev.inps()[0][0].set_enabled(false);
        dev.outs()[0][0].set_enabled(false);
    };
    for (kept_lists_case const& c : cases) {
        for (bool const changed : {false, true}) {
            device_pages ahead(c.file);
            QWidget* const page = page_of(ahead, c.caption);
            std::vector<QAbstractItemModel*> const lists = c.lists(page);
            int refilled = 0;
            for (QAbstractItemModel* list : lists) {
                ASSERT_NE(list, nullptr) << c.caption;
                EXPECT_GT(list->rowCount(), 1) << c.caption;
            }
            if (changed) {
                change(ahead.dev());
                ahead.changed();
            }
            // An entry for a stored channel the list leaves out (set_chan_combo) is no entry of the list.
            for (QAbstractItemModel* list : lists) {
                QObject::connect(list, &QAbstractItemModel::rowsInserted, [&refilled, list](QModelIndex const&, int first) {
                    refilled += list->index(first, 0).data(Qt::UserRole + 3).toBool() ? 0 : 1;
                });
                QObject::connect(list, &QAbstractItemModel::modelReset, [&refilled] { ++refilled; });
            }
            ahead.enter(QString::fromUtf8(c.caption));
            EXPECT_EQ(refilled, 0) << c.caption;

            device_pages visited(c.file);
            if (changed)
                change(visited.dev());
            visited.enter(QString::fromUtf8(c.caption));
            std::vector<QAbstractItemModel*> const made_at_visit = c.lists(page_of(visited, c.caption));
            for (std::size_t i = 0; i < lists.size(); ++i)
                EXPECT_EQ(entries_of(lists[i]), entries_of(made_at_visit[i])) << c.caption << ' ' << changed;
        }
    }
}
