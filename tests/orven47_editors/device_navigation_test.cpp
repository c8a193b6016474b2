// The jump from a validation record through the whole device editor: whichever page is current and
// whatever it holds unstored, the record leads to its page and item. Storing a page's form may put new
// units where the record's units were (an input's form stores a new input every time), so the record
// must not be read through the units it was made with.

#include "support/tab_pages.hpp"
#include "config_file.hpp"
#include "device_editor_host.hpp"
#include "host_status_bar.hpp"
#include "host_window.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/editors/items_editor.hpp"
#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/msch_editor.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/unit_path.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr int PAGES = 18;
constexpr int SCHEMES_TAB = 6;

// A record of one kind of unit: the unit as the device holds it now, the field, and the tab that takes it.
struct record_case
{
    char const* kind;
    std::function<unit const*(orven47 const&)> source;
    int cause;
    int tab;
    // The item of a page that tells its items by a numbering of its own; -1: the page's find tells it.
    int item = -1;
};

channel const AI01_01 = channel::as_inp(false, 0, 0);
channel const DI02_01 = channel::as_inp(true, 1, 0);
channel const DO01_01 = channel::as_out(0, 0);
channel const AO06_01 = channel::as_calc(5, 0);

record_case const record_cases[] = {
    {"modification", [](orven47 const& d) { return &d.mod(); }, 0, 0},
    {"analog input", [](orven47 const& d) { return AI01_01.inp(d); }, 8, 1},
    {"discrete input", [](orven47 const& d) { return DI02_01.inp(d); }, 1, 1},
    {"output", [](orven47 const& d) { return DO01_01.out(d); }, 0, 1},
    {"calculated channel", [](orven47 const& d) { return AO06_01.calc(d); }, 0, 2},
    {"trend", [](orven47 const& d) { return &d.trends()[1]; }, 0, 3},
    {"trend list", [](orven47 const& d) { return &d.trends(); }, 0, 3},
    {"accounting", [](orven47 const& d) { return &d.stat(); }, 2, 4},
    // The groups page numbers its items kind by kind, a thousand to a kind.
    {"trend group", [](orven47 const& d) { return &d.ifaces().trends()[0]; }, 0, 5, 2001},
    {"bar group", [](orven47 const& d) { return &d.ifaces().bars()[0]; }, 0, 5, 3001},
    {"value group", [](orven47 const& d) { return &d.ifaces().analogs()[0]; }, 0, 5, 4001},
    {"state group", [](orven47 const& d) { return &d.ifaces().states()[0]; }, 0, 5, 5001},
    {"scheme element", [](orven47 const& d) { return &d.mschs()[0]; }, 1, 6},
    {"pop-up window", [](orven47 const& d) { return &d.msch_faces()[0]; }, 0, 6},
    {"network settings", [](orven47 const& d) { return &d.net(); }, 1, 7},
    {"general settings", [](orven47 const& d) { return &d.gen(); }, 0, 8},
    {"regulator", [](orven47 const& d) { return &d.regs()[3]; }, 0, 9},
    {"command", [](orven47 const& d) { return &d.cmds()[0]; }, 0, 10},
    {"stage", [](orven47 const& d) { return &d.cycle()[0]; }, 0, 11},
    {"external device", [](orven47 const& d) { return &d.ext_devs()[1]; }, 0, 12},
    {"external channel", [](orven47 const& d) { return &d.exts()[1]; }, 0, 13},
    {"user", [](orven47 const& d) { return &d.rigs().rig[2]; }, 0, 14},
    {"user list", [](orven47 const& d) { return &d.rigs(); }, 0, 14},
    {"table", [](orven47 const& d) { return &d.tables()[1]; }, 0, 15},
    {"network parameter", [](orven47 const& d) { return &d.nets()[0]; }, 1, 16},
    {"channel given up", [](orven47 const& d) { return &d.ups()[0]; }, 1, 17},
};

validator::record record_of(record_case const& c, orven47 const& d)
{
    return validator::record(validator::record::error, L"находка", c.source(d), c.cause);
}

// data/pickers.kvr5 with a group of each kind, the schemes of data/schemes.kvr5 and the accounting and
// users of data/stat_tables_rights.kvr5 besides: a unit of every kind that a record can name, each with
// an item on its page.
std::unique_ptr<orven47> every_kind()
{
    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    iface_groups& groups = dev->ifaces();
    groups.trends().resize(1);
    groups.bars().resize(1);
    groups.analogs().resize(1);
    groups.states().resize(1);
    std::unique_ptr<orven47> const schemes = load_config("schemes.kvr5");
    dev->mschs() = schemes->mschs();
    dev->msch_faces() = schemes->msch_faces();
    dev->tables().set_count(3);
    std::unique_ptr<orven47> const accounts = load_config("stat_tables_rights.kvr5");
    dev->stat() = accounts->stat();
    dev->rigs() = accounts->rigs();
    return dev;
}

bool is_value_field(QWidget* w)
{
    // The line edits inside spin and combo boxes are edited through their owners.
    if (qobject_cast<QLineEdit*>(w))
        return !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget())
            && !static_cast<QLineEdit*>(w)->isReadOnly();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->isCheckable();
    return qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

// Changes one field of the page as the user does, the last shown field whose change the page counts as
// an edit not yet stored; false when no field does.
bool edit_pending(QWidget* page, editor& ed)
{
    QList<QWidget*> const fields = page->findChildren<QWidget*>();
    // From the last field up: the first ones are often the choices that decide the others.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        QWidget* w = *it;
        if (!w->isVisible() || !w->isEnabled() || !is_value_field(w))
            continue;
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            toggle(group);
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setFocus();
            QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_Up);
        } else {
            auto* line = static_cast<QLineEdit*>(w);
            line->setFocus();
            line->end(false);
            QTest::keyClick(line, Qt::Key_1);
        }
        if (ed.is_modified())
            return true;
    }
    // Tables whose cells get an editor only while one is edited.
    for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* const model = view->model();
        if (!view->isVisible() || !view->isEnabled() || !model || view->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 3); ++row)
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                if (!(model->flags(model->index(row, column, view->rootIndex())) & Qt::ItemIsEditable))
                    continue;
                QWidget* const cell = open_cell(view, row, column);
                if (auto* combo = qobject_cast<QComboBox*>(cell)) {
                    QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
                } else if (auto* line = qobject_cast<QLineEdit*>(cell)) {
                    line->end(false);
                    QTest::keyClick(line, Qt::Key_1);
                }
                if (ed.is_modified())
                    return true;
            }
    }
    return false;
}

// The pages whose edits reach the device as they are made, with nothing left to store.
bool stores_at_once(int tab)
{
    return tab == SCHEMES_TAB;
}

class device_navigation : public ::testing::TestWithParam<int>, protected device_editor_host
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open(every_kind()));
        ASSERT_EQ(tabs.count(), PAGES);
    }

    editor* page(int tab) const { return dynamic_cast<editor*>(page_in_tab(tabs, tab)); }

    box_recorder boxes;
};

TEST_P(device_navigation, a_record_of_every_kind_leads_to_its_item_over_an_edit_pending_on_the_current_page)
{
    int const current = GetParam();
    SCOPED_TRACE(tabs.tabText(current).toStdString());
    // The current page shows the unit of the record when it holds it, else a unit of its own.
    auto const own = std::find_if(std::begin(record_cases), std::end(record_cases),
                                  [current](record_case const& c) { return c.tab == current; });
    ASSERT_NE(own, std::end(record_cases));
    for (record_case const& c : record_cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(c.source(*dev), nullptr);
        validator::record const record = record_of(c, *dev);
        tabs.setCurrentIndex(current);
        ASSERT_EQ(ed->current_page(), page(current));
        EXPECT_TRUE(page(current)->navigate(c.tab == current ? record : record_of(*own, *dev)));
        bool const pending = edit_pending(page_in_tab(tabs, current), *page(current));
        EXPECT_TRUE(pending || stores_at_once(current)) << "no field of the page takes an edit";

        ASSERT_TRUE(ed->navigate(record));
        EXPECT_EQ(tabs.currentIndex(), c.tab);
        ASSERT_NE(c.source(*dev), nullptr);
        // The item of the unit now at the record's place is the one selected, also where the tab shown
        // anew refreshes its page.
        auto* items = dynamic_cast<items_editor*>(page_in_tab(tabs, c.tab));
        if (items) {
            EXPECT_EQ(items->current_id(), c.item >= 0 ? c.item : items->find(record_of(c, *dev)));
        }
        // The scheme's element of the cause is the canvas's current and only selected one.
        if (auto* schemes = dynamic_cast<msch_editor*>(page_in_tab(tabs, c.tab))) {
            msch* const shown = schemes->current_msch();
            ASSERT_NE(shown, nullptr);
            ASSERT_LT(std::size_t(c.cause), shown->element_count());
            msch_element* const e = &shown->element(std::size_t(c.cause));
            EXPECT_EQ(schemes->canvas()->current_element(), e);
            EXPECT_EQ(schemes->canvas()->selected(), std::vector<msch_element*>{e});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(each_page_current, device_navigation, ::testing::Range(0, PAGES));

// The configurations of the page tests.
char const* const PAGE_CONFIGS[] = {"calcs.kvr5", "channels.kvr5", "commands.kvr5", "externs.kvr5", "ifaces.kvr5",
                                    "inputs.kvr5", "network.kvr5", "outputs.kvr5", "pickers.kvr5", "regulators.kvr5",
                                    "schemes.kvr5", "stat_tables_rights.kvr5", "trends.kvr5"};

TEST(device_navigation_places, every_record_the_validation_of_the_page_configurations_gives_names_a_unit_with_a_place)
{
    // The configurations of the page tests between them give records of most kinds of unit.
    std::set<std::string> kinds;
    for (char const* file : PAGE_CONFIGS) {
        SCOPED_TRACE(file);
        std::unique_ptr<orven47> const dev = load_config(file);
        validator v(*dev);
        dev->validate(v);
        for (validator::record const& r : v) {
            ASSERT_NE(r.source(), nullptr);
            kinds.insert(typeid(*r.source()).name());
            std::optional<unit_path> const place = path_of(*dev, r.source());
            ASSERT_TRUE(place) << r.source()->name();
            EXPECT_EQ(unit_at(*dev, *place), r.source());
        }
    }
    EXPECT_GE(kinds.size(), 18u);
}

// A finding is listed by its source's name and its text: two that read alike look like one fault
// listed twice. The channels given to the upper level once took the network parameters' names, so a
// reference both lists held was listed twice as one network parameter's.
TEST(device_navigation_places, no_two_records_of_the_page_configurations_read_alike)
{
    for (char const* file : PAGE_CONFIGS) {
        SCOPED_TRACE(file);
        std::unique_ptr<orven47> const dev = load_config(file);
        validator v(*dev);
        dev->validate(v);
        std::set<std::wstring> shown;
        for (validator::record const& r : v)
            EXPECT_TRUE(shown.insert(r.source()->name() + L" · " + r.descr()).second)
                << QString::fromStdWString(r.source()->name() + L" · " + r.descr()).toStdString();
    }
}

} // namespace
