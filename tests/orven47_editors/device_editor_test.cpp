// The device editor over probe pages: construction, forwarding to the current page, tab changes,
// navigation, the relay of item_changed, and the editor the device and the built module make.

#include "support/tab_pages.hpp"
#include "config_file.hpp"
#include "host_status_bar.hpp"
#include "host_window.hpp"
#include "page_test_support.hpp"
#include "probe_page.hpp"
#include "signalling_probe_page.hpp"
#include "test_unit.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/editors/general_editor.hpp"
#include "orven47/editors/params_editor.hpp"
#include "orven47/editors/staged_page.hpp"
#include "orven47/model/comm/network_settings.hpp"
#include "orven47/model/orven47.hpp"

#include "common/device.hpp"
#include "uishared/shared_flags.hpp"

#include "support/bus_protocol.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using strings = std::vector<std::string>;

// A probe page of class Page tagged tag, logging into log.
template <class Page>
std::function<int(device_editor&, std::wstring const&)> probe(std::string tag, page_log& log,
                                                               std::vector<probe_page*>* made = nullptr,
                                                               unit const* own = nullptr)
{
    return [tag, &log, made, own](device_editor& ed, std::wstring const& caption) {
        auto const [page, index] = ed.add_page<Page>(caption);
        page->tag = tag;
        page->log = &log;
        page->own = own;
        if (made)
            made->push_back(page);
        return index;
    };
}

class throwing_page : public probe_page
{
public:
    throwing_page(orven47& dev, QWidget* parent)
        : probe_page(dev, parent)
    {
        throw std::runtime_error("page not built");
    }
};

QStringList captions(QTabWidget const& tabs)
{
    QStringList found;
    for (int i = 0; i < tabs.count(); ++i)
        found << tabs.tabText(i);
    return found;
}

void click_tab(QTabWidget& tabs, int index)
{
    QTabBar* bar = tabs.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Three probe pages A, B (with item_changed) and C on a shown tab widget; the slot of the host counts
// the relayed item_changed() and notes it in the log. The pages are listed in pages as they are built.
class device_editor_fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tabs.resize(600, 400);
        tabs.show();
        ed = std::make_unique<device_editor>(dev, &tabs,
                                             device_editor::page_roster{
                                                 {L"Первая", probe<probe_page>("A", log, &pages)},
                                                 {L"Вторая", probe<signalling_probe_page>("B", log, &pages)},
                                                 {L"Третья", probe<probe_page>("C", log, &pages)},
                                             });
        QObject::connect(ed.get(), &device_editor::item_changed, [this] { log.push_back("item_changed"); });
    }

    void TearDown() override
    {
        ed.reset();
    }

    // Every page built, by a visit to each tab, and the first tab current again; the log starts afresh.
    void build_all()
    {
        for (int i = 1; i < tabs.count(); ++i)
            click_tab(tabs, i);
        click_tab(tabs, 0);
        ASSERT_EQ(pages.size(), 3u);
        log.clear();
    }

    orven47 dev;
    QTabWidget tabs;
    page_log log;
    std::vector<probe_page*> pages;
    std::unique_ptr<device_editor> ed;
};

} // namespace

TEST_F(device_editor_fixture, gives_every_tab_its_caption_but_builds_and_updates_only_the_first_page)
{
    EXPECT_EQ(captions(tabs), (QStringList{"Первая", "Вторая", "Третья"}));
    EXPECT_EQ(ed->page_count(), 1u);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(page_in_tab(tabs, 0), pages[0]);
    EXPECT_EQ(dynamic_cast<probe_page*>(page_in_tab(tabs, 1)), nullptr);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(ed->current_page(), pages[0]);
    EXPECT_EQ(log, strings{"A:update"});
    EXPECT_TRUE(ed->has_content());
    EXPECT_EQ(ed->aux_object(), nullptr);
    EXPECT_FALSE(ed->can_append_item());
    EXPECT_FALSE(ed->can_remove_item());
    EXPECT_FALSE(ed->in_poll_state());
}

TEST_F(device_editor_fixture, forwards_every_operation_to_the_current_page_only)
{
    click_tab(tabs, 1);
    ASSERT_EQ(ed->current_page(), pages[1]);
    probe_page& b = *pages[1];
    test_unit own(L"свой", 0, true);
    test_unit other(L"чужой", 0, true);
    b.modified = true;
    b.copyable = true;
    b.own = &own;
    b.copy_caption = L"копия";
    log.clear();

    EXPECT_TRUE(ed->is_modified());
    EXPECT_TRUE(ed->can_copy());
    std::unique_ptr<unit> copied = ed->copy();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->name(), L"копия");
    EXPECT_TRUE(ed->can_paste(&own));
    EXPECT_FALSE(ed->can_paste(&other));
    ed->paste(&own);
    ed->apply();
    ed->update();
    EXPECT_EQ(log, (strings{"B:is_modified", "B:can_copy", "B:copy", "B:can_paste", "B:can_paste", "B:paste own",
                            "B:is_modified", "B:apply", "B:update"}));

    b.modified = false;
    b.copyable = false;
    EXPECT_FALSE(ed->is_modified());
    EXPECT_FALSE(ed->can_copy());
}

TEST_F(device_editor_fixture, leaving_a_tab_applies_its_page_and_the_entered_page_is_updated_before_item_changed)
{
    build_all();
    // The edits of the page left change the device, which the page entered then shows.
    pages[0]->modified = true;
    click_tab(tabs, 2);
    EXPECT_EQ(log, (strings{"A:is_modified", "A:apply", "C:update", "item_changed"}));
    EXPECT_EQ(ed->current_page(), pages[2]);
}

TEST_F(device_editor_fixture, tells_of_a_change_only_when_a_page_with_edits_is_stored_or_a_page_says_so)
{
    build_all();
    int changes = 0;
    QObject::connect(ed.get(), &device_editor::config_changed, [&changes] { ++changes; });

    click_tab(tabs, 1); // A had no edits
    ed->apply();
    EXPECT_EQ(changes, 0);

    pages[1]->modified = true;
    ed->apply();
    EXPECT_EQ(changes, 1);
    click_tab(tabs, 2); // B is left with its edits
    EXPECT_EQ(changes, 2);

    // A page that changes the device at once says so itself.
    static_cast<signalling_probe_page*>(pages[1])->store();
    EXPECT_EQ(changes, 3);

    // The read-only view stores nothing.
    pages[2]->modified = true;
    ed->set_readonly(true);
    ed->update();
    ed->apply();
    click_tab(tabs, 0);
    EXPECT_EQ(changes, 3);
}

TEST_F(device_editor_fixture, a_read_only_editor_applies_no_page_and_gives_every_page_its_flag)
{
    build_all();
    ed->set_readonly(true);
    ed->update();
    for (probe_page const* page : pages)
        EXPECT_TRUE(page->is_readonly());
    log.clear();

    ed->apply();
    click_tab(tabs, 1);
    EXPECT_EQ(log, (strings{"B:update ro", "item_changed"}));

    ed->set_readonly(false);
    ed->update();
    for (probe_page const* page : pages)
        EXPECT_FALSE(page->is_readonly());
}

TEST_F(device_editor_fixture, relays_item_changed_of_the_pages_that_have_it)
{
    build_all();
    host_window host;
    QObject::connect(ed.get(), SIGNAL(item_changed()), &host, SLOT(update_controls()));
    static_cast<signalling_probe_page*>(pages[1])->change();
    EXPECT_EQ(host.updates, 1);
    EXPECT_FALSE(pages[0]->metaObject()->indexOfSignal("item_changed()") >= 0);
}

TEST_F(device_editor_fixture, navigation_applies_the_current_page_then_refreshes_every_page)
{
    build_all();
    test_unit nobody(L"ничей", 0, true);
    EXPECT_FALSE(ed->navigate(validator::record(validator::record::error, L"ошибка", &nobody, 0)));
    EXPECT_EQ(tabs.currentIndex(), 0);
    strings const expected_start{"A:apply", "A:update", "B:update", "C:update"};
    ASSERT_GE(log.size(), expected_start.size());
    EXPECT_EQ(strings(log.begin(), log.begin() + 4), expected_start);
    EXPECT_TRUE(entries_starting(log, "A:navigate yes").empty());
}

TEST_F(device_editor_fixture, navigation_selects_the_lowest_tab_that_takes_the_record)
{
    build_all();
    test_unit target(L"цель", 0, true);
    pages[1]->own = &target;
    pages[2]->own = &target;

    EXPECT_TRUE(ed->navigate(validator::record(validator::record::warning, L"предупреждение", &target, 3)));
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(ed->current_page(), pages[1]);
    // Each page that takes the record is offered it twice, then the first taker once more, and once again
    // after its tab is shown (every page was refreshed by the navigation: the tab shown refreshes none).
    EXPECT_EQ(entries_starting(log, "B:navigate").size(), 4u);
    EXPECT_EQ(entries_starting(log, "C:navigate").size(), 2u);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(strings(log.end() - 3, log.end()), (strings{"A:apply", "item_changed", "B:navigate yes"}));

    // On the page shown already the record is taken without a refresh in between.
    log.clear();
    EXPECT_TRUE(ed->navigate(validator::record(validator::record::warning, L"предупреждение", &target, 3)));
    EXPECT_EQ(entries_starting(log, "B:navigate").size(), 3u);
    EXPECT_EQ(log.back(), "B:navigate yes");
}

TEST_F(device_editor_fixture, without_a_current_page_the_operations_do_nothing)
{
    build_all();
    // A tab the host added itself lies outside the pages.
    tabs.addTab(new QWidget, QStringLiteral("Чужая"));
    click_tab(tabs, 3);
    ASSERT_EQ(ed->current_page(), nullptr);
    log.clear();

    test_unit u(L"блок", 0, true);
    EXPECT_FALSE(ed->is_modified());
    EXPECT_FALSE(ed->can_copy());
    EXPECT_EQ(ed->copy(), nullptr);
    EXPECT_FALSE(ed->can_paste(&u));
    ed->paste(&u);
    ed->apply();
    ed->update();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ed->navigate(validator::record(validator::record::error, L"ошибка", &u, 0)));
    EXPECT_EQ(log, (strings{"A:update", "B:update", "C:update", "A:navigate no", "B:navigate no", "C:navigate no",
                            "A:navigate no", "B:navigate no", "C:navigate no"}));

    // Coming back to a page needs no page left behind to be applied; the navigation refreshed it.
    log.clear();
    click_tab(tabs, 0);
    EXPECT_EQ(log, (strings{"item_changed"}));
}

TEST_F(device_editor_fixture, destruction_removes_the_tabs_without_touching_the_pages)
{
    build_all();
    click_tab(tabs, 1);
    log.clear();
    ed.reset();
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_EQ(log, (strings{"A:destroyed", "B:destroyed", "C:destroyed"}));
}

TEST_F(device_editor_fixture, a_page_is_built_in_place_when_its_tab_is_first_shown_and_only_then)
{
    tabs.setTabToolTip(2, QStringLiteral("подсказка"));
    std::vector<int> shown;
    QObject::connect(&tabs, &QTabWidget::currentChanged, [&shown](int index) { shown.push_back(index); });
    log.clear();

    click_tab(tabs, 2);
    ASSERT_EQ(pages.size(), 2u);
    probe_page* const c = pages[1];
    EXPECT_EQ(c->tag, "C");
    EXPECT_EQ(page_in_tab(tabs, 2), c);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(ed->current_page(), c);
    // The page is built in its tab unseen by the tab widget's listeners.
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(captions(tabs), (QStringList{"Первая", "Вторая", "Третья"}));
    EXPECT_EQ(tabs.tabToolTip(2), QStringLiteral("подсказка"));
    EXPECT_EQ(log, (strings{"A:is_modified", "A:apply", "C:update", "item_changed"}));

    click_tab(tabs, 0);
    click_tab(tabs, 2);
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(ed->page_count(), 2u);
    EXPECT_EQ(page_in_tab(tabs, 2), c);

    // Tabs whose page was never built go with the editor too.
    log.clear();
    ed.reset();
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_EQ(log, (strings{"A:destroyed", "C:destroyed"}));
}

TEST_F(device_editor_fixture, a_page_built_later_takes_the_read_only_flag_and_relays_its_signals)
{
    int changes = 0;
    QObject::connect(ed.get(), &device_editor::config_changed, [&changes] { ++changes; });
    ed->set_readonly(true);
    ed->update();
    log.clear();

    click_tab(tabs, 1);
    ASSERT_EQ(pages.size(), 2u);
    auto* b = static_cast<signalling_probe_page*>(pages[1]);
    EXPECT_TRUE(b->is_readonly());
    EXPECT_EQ(log, (strings{"B:update ro", "item_changed"}));

    log.clear();
    b->change();
    EXPECT_EQ(log, strings{"item_changed"});
    b->store();
    EXPECT_EQ(changes, 1);
}

TEST_F(device_editor_fixture, a_page_that_cannot_be_built_when_shown_is_told_and_leaves_no_current_page)
{
    int tries = 0;
    device_editor::page_roster const roster{
        {L"Первая", probe<probe_page>("A", log)},
        {L"Вторая", [&tries](device_editor& ed, std::wstring const& c) {
             ++tries;
             return ed.add_page<throwing_page>(c).second;
         }},
    };
    ed.reset();
    ed = std::make_unique<device_editor>(dev, &tabs, roster);
    box_recorder recorder;
    click_tab(tabs, 1);
    // Told once the switch is over, not from inside the page's building.
    EXPECT_TRUE(recorder.boxes.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("page not built"));
    EXPECT_EQ(ed->current_page(), nullptr);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_FALSE(ed->is_modified());
    EXPECT_EQ(ed->copy(), nullptr);

    // Back on a page that stands, and a second try at the page that does not.
    click_tab(tabs, 0);
    EXPECT_NE(ed->current_page(), nullptr);
    click_tab(tabs, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(recorder.boxes.size(), 2u);
}

// Input handled while a page is being refreshed (the page's refresh itself switches the tab here) leaves
// the page before it showed the device: its widgets hold nothing of the user's, and nothing is stored
// or asked of them.
TEST_F(device_editor_fixture, a_page_left_before_its_refresh_is_over_is_never_stored)
{
    build_all();
    probe_page* const b = pages[1];
    // A change elsewhere, so that entering the page refreshes it.
    static_cast<signalling_probe_page*>(b)->store();
    b->modified = true;
    b->on_update = [this, b] {
        b->on_update = nullptr;
        EXPECT_TRUE(ed->is_busy());
        EXPECT_FALSE(ed->is_modified());
        EXPECT_FALSE(ed->can_copy());
        EXPECT_EQ(ed->copy(), nullptr);
        tabs.setCurrentIndex(2);
    };
    click_tab(tabs, 1);
    EXPECT_FALSE(ed->is_busy());
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(ed->current_page(), pages[2]);
    for (std::string const& entry : log)
        EXPECT_TRUE(entry != "B:apply" && entry != "B:is_modified" && entry != "B:can_copy") << entry;
    EXPECT_NE(std::find(log.begin(), log.end(), "C:update"), log.end());

    // Once shown whole, the page is stored when left, as any page.
    log.clear();
    click_tab(tabs, 1);
    click_tab(tabs, 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "B:apply"), log.end());
}

// A page entered again is refreshed only when something it shows may have changed since its last
// refresh: a page stored edits or changed the device at once, something was pasted, the host asked for
// a refresh, or the filter of inactive units or the view mode changed. Otherwise it stays as the user
// left it.
TEST_F(device_editor_fixture, a_page_entered_again_is_refreshed_only_after_a_change)
{
    build_all();
    test_unit own(L"свой", 0, true);
    struct change
    {
        char const* what;
        std::function<void()> make;
        bool refreshes;
    };
    std::vector<change> const changes = {
        {"nothing", [] {}, false},
        {"edits stored as the page is left", [this] { pages[0]->modified = true; }, true},
        {"edits stored by the host", [this] {
             pages[0]->modified = true;
             ed->apply();
             pages[0]->modified = false;
         }, true},
        {"a change the page made at once", [this] { static_cast<signalling_probe_page*>(pages[1])->store(); }, true},
        {"a paste", [this, &own] {
             pages[0]->own = &own;
             ed->paste(&own);
         }, true},
        {"a refresh the host asked for", [this] { ed->update(); }, true},
        {"the filter of inactive units", [] { set_filter_disabled(true); }, true},
        {"the filter back", [] { set_filter_disabled(false); }, true},
    };
    for (change const& c : changes) {
        click_tab(tabs, 0);
        pages[0]->modified = false;
        log.clear();
        c.make();
        click_tab(tabs, 2);
        EXPECT_EQ(std::count(log.begin(), log.end(), "C:update"), c.refreshes ? 1 : 0) << c.what;
        EXPECT_EQ(log.back(), "item_changed") << c.what;
    }
    set_filter_disabled(false);
}

TEST(device_editor, navigation_builds_the_pages_up_to_the_first_that_takes_the_record)
{
    orven47 dev;
    QTabWidget tabs;
    tabs.resize(600, 400);
    tabs.show();
    page_log log;
    std::vector<probe_page*> made;
    test_unit target(L"цель", 0, true);
    device_editor ed(dev, &tabs,
                     device_editor::page_roster{
                         {L"Первая", probe<probe_page>("A", log, &made)},
                         {L"Вторая", probe<probe_page>("B", log, &made)},
                         {L"Третья", probe<probe_page>("C", log, &made, &target)},
                         {L"Четвертая", probe<probe_page>("D", log, &made, &target)},
                     });
    log.clear();

    EXPECT_TRUE(ed.navigate(validator::record(validator::record::error, L"ошибка", &target, 0)));
    EXPECT_EQ(tabs.currentIndex(), 2);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(ed.page_count(), 3u);
    EXPECT_EQ(ed.current_page(), made[2]);
    EXPECT_EQ(page_in_tab(tabs, 2), made[2]);
    // Each page built is refreshed before it is asked; the page after the taker is left unbuilt.
    EXPECT_EQ(log, (strings{"A:apply", "A:update", "A:navigate no", "B:update", "B:navigate no", "C:update",
                            "C:navigate yes", "C:navigate yes", "A:navigate no", "B:navigate no", "C:navigate yes",
                            "A:is_modified", "A:apply", "C:navigate yes"}));
    EXPECT_EQ(dynamic_cast<probe_page*>(page_in_tab(tabs, 3)), nullptr);

    // A record no page takes has every page asked, and the current tab stays.
    test_unit nobody(L"ничей", 0, true);
    EXPECT_FALSE(ed.navigate(validator::record(validator::record::error, L"ошибка", &nobody, 0)));
    EXPECT_EQ(ed.page_count(), 4u);
    EXPECT_EQ(tabs.currentIndex(), 2);
}

namespace {

// The application's switch of building pages ahead, set for a test and put back after it.
class scoped_building_ahead
{
public:
    explicit scoped_building_ahead(bool on)
        : before(qApp->property(BUILD_AHEAD_PROPERTY))
    {
        qApp->setProperty(BUILD_AHEAD_PROPERTY, on);
    }
    ~scoped_building_ahead() { qApp->setProperty(BUILD_AHEAD_PROPERTY, before); }

private:
    QVariant before;
};

// A probe page that leaves three parts of its making for later, each noted as it is made. Its refresh
// makes the parts still left first, noting how many.
class staged_probe_page : public probe_page, public staged_page
{
public:
    using probe_page::probe_page;

    bool make_next_part() override
    {
        if (left == 0)
            return false;
        --left;
        log->push_back(tag + ":part");
        // A part adds its widgets to the page's layout, as a form's group of fields does.
        if (!layout())
            new QVBoxLayout(this);
        layout()->addWidget(new QLabel(QString::fromStdString(tag + " part " + std::to_string(left))));
        return true;
    }

    void update() override
    {
        if (left > 0)
            log->push_back(tag + ":rest " + std::to_string(std::exchange(left, 0)));
        probe_page::update();
    }

private:
    int left = 3;
};

// Four probe pages A to D over a tab widget not shown yet, with building ahead switched on; B made in
// parts when staged.
class building_ahead : public ::testing::Test
{
protected:
    void make(bool ahead = true, bool staged = false)
    {
        switch_ = std::make_unique<scoped_building_ahead>(ahead);
        tabs.resize(600, 400);
        ed = std::make_unique<device_editor>(dev, &tabs,
                                             device_editor::page_roster{
                                                 {L"Первая", probe<probe_page>("A", log, &pages)},
                                                 {L"Вторая", staged ? probe<staged_probe_page>("B", log, &pages)
                                                                    : probe<probe_page>("B", log, &pages)},
                                                 {L"Третья", probe<probe_page>("C", log, &pages)},
                                                 {L"Четвертая", probe<probe_page>("D", log, &pages)},
                                             });
        log.clear();
    }

    void TearDown() override { ed.reset(); }

    // Turns of the event loop until the pages built reach count; false when they did not within many
    // turns (each turn builds a page at most, so a few are enough).
    bool turns_until(std::size_t count)
    {
        for (int turn = 0; turn < 200 && ed->page_count() < count; ++turn)
            QCoreApplication::processEvents();
        return ed->page_count() == count;
    }
    // Turns enough for every step left: a page is made in one turn and shown the device in the next.
    static void settle()
    {
        for (int turn = 0; turn < 50; ++turn)
            QCoreApplication::processEvents();
    }

    orven47 dev;
    QTabWidget tabs;
    page_log log;
    std::vector<probe_page*> pages;
    std::unique_ptr<scoped_building_ahead> switch_;
    std::unique_ptr<device_editor> ed;
};

// Notes in the log the first paint of the fourth tab's page, once there is one.
class first_paint_of_fourth : public QObject
{
public:
    first_paint_of_fourth(QTabWidget& tabs, page_log& log)
        : tabs(tabs)
        , log(log)
    {
        qApp->installEventFilter(this);
    }
    ~first_paint_of_fourth() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen && watched == page_in_tab(tabs, 3)
            && dynamic_cast<probe_page*>(watched)) {
            seen = true;
            log.push_back("D:painted");
        }
        return false;
    }

private:
    QTabWidget& tabs;
    page_log& log;
    bool seen = false;
};

void post_click(QTabWidget& tabs, int index)
{
    QTabBar* bar = tabs.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QPoint const at = bar->tabRect(index).center();
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton,
                                                     Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at),
                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace

TEST_F(building_ahead, starts_after_the_first_paint_and_builds_the_pages_left_in_tab_order_editing_nothing)
{
    make();
    // Nothing is built ahead while the tabs are not on the screen.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(ed->page_count(), 1u);

    tabs.show();
    ASSERT_TRUE(turns_until(4));
    settle();
    ASSERT_EQ(pages.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page_in_tab(tabs, i), pages[static_cast<std::size_t>(i)]);
    // Each page built ahead is shown the device once, as a visit shows it, and asked nothing else; the
    // first page stays current and nothing was stored.
    EXPECT_EQ(log, (strings{"B:update", "C:update", "D:update"}));
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(ed->current_page(), pages[0]);
    EXPECT_EQ(ed->build_ahead(), false);

    // A page built ahead shows the device already: while nothing changes, its tab shows it as it was made.
    log.clear();
    click_tab(tabs, 2);
    EXPECT_EQ(log, (strings{"A:is_modified", "A:apply"}));
}

TEST_F(building_ahead, builds_one_page_a_turn_and_a_click_waiting_goes_before_the_next)
{
    make();
    tabs.show();
    // The second page is made in one turn and shown the device in the next.
    ASSERT_TRUE(turns_until(2));
    EXPECT_TRUE(log.empty());

    // The click on the fourth tab, queued as input is, is handled before the turn already due: the
    // fourth page is built for the click itself and painted, and only then do the turns go on with the
    // second page and the third.
    first_paint_of_fourth painted(tabs, log);
    post_click(tabs, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs.currentIndex(), 3);
    ASSERT_TRUE(turns_until(4));
    settle();
    EXPECT_EQ(log, (strings{"A:is_modified", "A:apply", "D:update", "D:painted", "B:update", "C:update"}));
    // Built in that order: the fourth page, made for the click, is current.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(page_in_tab(tabs, 3), pages[2]);
    EXPECT_EQ(ed->current_page(), pages[2]);
}

TEST_F(building_ahead, waits_while_a_modal_window_is_open_and_goes_on_after)
{
    make();
    tabs.show();
    ASSERT_TRUE(turns_until(2));
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(ed->page_count(), 2u);
    EXPECT_TRUE(log.empty());
    dialog.hide();
    // The next turn comes after a short wait; the deadline only ends a hang.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ed->page_count() == 4; }, 20000));
    settle();
    EXPECT_EQ(log, (strings{"B:update", "C:update", "D:update"}));
}

TEST_F(building_ahead, is_held_by_the_application_switch)
{
    make(false);
    tabs.show();
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(ed->page_count(), 1u);
    EXPECT_TRUE(log.empty());
    // Steps asked for by hand still build the next page in tab order, then show it the device.
    EXPECT_TRUE(ed->build_ahead());
    EXPECT_EQ(ed->page_count(), 2u);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ed->build_ahead());
    EXPECT_EQ(log, strings{"B:update"});
}

// A page made in parts is built ahead a part a step: no step makes more than one, and the page is shown
// the device only once they are all made. A click on its tab while parts are left takes the page at
// once, its refresh making the rest, and the steps go on with the next page; nothing was stored of the
// page, which never showed the device before.
TEST_F(building_ahead, makes_a_page_a_part_a_step_and_a_click_takes_the_page_with_its_parts_left)
{
    make(false, true);
    tabs.show();
    strings steps;
    auto step = [&] {
        log.clear();
        EXPECT_TRUE(ed->build_ahead());
        EXPECT_LE(log.size(), 1u) << (log.empty() ? "" : log.back());
        steps.insert(steps.end(), log.begin(), log.end());
    };
    // Made, then its three parts, then shown the device.
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(steps, (strings{"B:part", "B:part", "B:part", "B:update"}));
    while (ed->page_count() < 3)
        step();
    ASSERT_EQ(pages.size(), 3u);

    // Again, with a click after the first part.
    ed.reset();
    pages.clear();
    make(false, true);
    tabs.show();
    steps.clear();
    step();
    step();
    EXPECT_EQ(steps, strings{"B:part"});
    log.clear();
    click_tab(tabs, 1);
    EXPECT_EQ(log, (strings{"A:is_modified", "A:apply", "B:rest 2", "B:update"}));
    EXPECT_EQ(ed->current_page(), pages[1]);
    log.clear();
    EXPECT_TRUE(ed->build_ahead());
    EXPECT_EQ(ed->page_count(), 3u);
    EXPECT_TRUE(log.empty());
}

// The page of the tab under the pointer is built ahead first, whole, before the page that was on its way;
// that page then goes on from the part it had reached, and the pages left follow in tab order. A pointer
// over the current tab, or off the tabs, changes nothing of the order.
TEST_F(building_ahead, the_page_under_the_pointer_goes_first_and_the_page_it_interrupted_goes_on_after)
{
    make(false, true);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QTabBar* bar = tabs.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // One step of building ahead, and what the pages noted in it.
    auto const step = [&] {
        log.clear();
        EXPECT_TRUE(ed->build_ahead());
        return log;
    };
    // The second page made and its first part, the pointer on the current tab.
    QTest::mouseMove(bar, bar->tabRect(0).center());
    ASSERT_TRUE(bar->underMouse());
    EXPECT_TRUE(step().empty());
    EXPECT_EQ(step(), strings{"B:part"});

    // The fourth tab pointed at: its page is made, shown the device, styled and laid out.
    QTest::mouseMove(bar, bar->tabRect(3).center());
    EXPECT_TRUE(step().empty());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(step(), strings{"D:update"});
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(step().empty());
    EXPECT_EQ(page_in_tab(tabs, 3), pages[2]);

    // The pointer off the tabs: the second page goes on from its second part, then the third is built.
    QTest::mouseMove(&tabs, QPoint(300, 300));
    ASSERT_FALSE(bar->underMouse());
    log.clear();
    for (int i = 0; i < 20 && ed->build_ahead(); ++i) {
    }
    EXPECT_EQ(log, (strings{"B:part", "B:part", "B:update", "C:update"}));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(page_in_tab(tabs, 2), pages[3]);
}

// Pages with an ahead place are built ahead before the others, in the order of their places, and those
// without one after them in tab order.
TEST_F(building_ahead, pages_with_a_place_go_first_in_its_order_then_the_rest_in_tab_order)
{
    switch_ = std::make_unique<scoped_building_ahead>(false);
    tabs.resize(600, 400);
    ed = std::make_unique<device_editor>(dev, &tabs,
                                         device_editor::page_roster{
                                             {L"Первая", probe<probe_page>("A", log, &pages)},
                                             {L"Вторая", probe<probe_page>("B", log, &pages)},
                                             {L"Третья", probe<probe_page>("C", log, &pages), nullptr, 2},
                                             {L"Четвертая", probe<probe_page>("D", log, &pages), nullptr, 1},
                                             {L"Пятая", probe<probe_page>("E", log, &pages)},
                                             {L"Шестая", probe<probe_page>("F", log, &pages), nullptr, 3},
                                         });
    tabs.show();
    log.clear();
    for (int i = 0; i < 100 && ed->build_ahead(); ++i) {
    }
    EXPECT_EQ(log, (strings{"D:update", "C:update", "F:update", "B:update", "E:update"}));
    strings made;
    for (probe_page const* page : pages)
        made.push_back(page->tag);
    EXPECT_EQ(made, (strings{"A", "D", "C", "F", "B", "E"}));
    EXPECT_EQ(page_in_tab(tabs, 3), pages[1]);
}

namespace {

// Counts the paints a widget gets while it lives.
class paint_counter : public QObject
{
public:
    explicit paint_counter(QWidget* watched)
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

    int count = 0;
};

// What a widget looked like at each paint it got while it lives: its place in its parent, and the places
// of the labels in it, in their order.
class paint_watch : public QObject
{
public:
    struct look
    {
        QRect place;
        std::vector<QRect> labels;
    };

    explicit paint_watch(QWidget* watched)
        : watched(watched)
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            look now{watched->geometry(), {}};
            for (QLabel const* label : watched->findChildren<QLabel*>())
                now.labels.push_back(label->isVisible() ? label->geometry() : QRect());
            looks.push_back(now);
        }
        return false;
    }

    QWidget* const watched;
    std::vector<look> looks;
};

// Runs steps of the building ahead, the events of each handled after it; false if one had nothing to do.
bool steps_ahead(device_editor& ed, int steps)
{
    for (int step = 0; step < steps; ++step) {
        if (!ed.build_ahead())
            return false;
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

// A page made ahead is made, shown the device, styled, laid out unseen and put into its tab while the user
// goes on seeing the page shown as it was: whenever that page is painted, it is where it was and whole, and
// the page on its way is never on the screen until its tab is chosen.
TEST_F(building_ahead, a_page_made_ahead_stays_out_of_sight_and_leaves_the_page_shown_as_it_is)
{
    make(false);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QRect const place = pages[0]->geometry();
    ASSERT_FALSE(place.isEmpty());

    paint_watch shown(pages[0]);
    // Made, shown the device and styled, the events of each step handled after it.
    ASSERT_TRUE(steps_ahead(*ed, 3));
    EXPECT_EQ(log, strings{"B:update"});
    ASSERT_EQ(ed->page_count(), 2u);
    EXPECT_NE(page_in_tab(tabs, 1), pages[1]);
    EXPECT_FALSE(pages[1]->isVisible());
    // Laid out, it takes its tab, unseen as well.
    ASSERT_TRUE(steps_ahead(*ed, 1));
    EXPECT_EQ(page_in_tab(tabs, 1), pages[1]);
    EXPECT_FALSE(pages[1]->isVisible());
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Вторая"));
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_EQ(pages[0]->geometry(), place);
    // Nor was it painted again for it at all.
    EXPECT_TRUE(shown.looks.empty()) << shown.looks.size() << " paints of the page shown";
    for (paint_watch::look const& look : shown.looks)
        EXPECT_EQ(look.place, place) << "the page shown painted elsewhere";
    // The next step builds the third page.
    ASSERT_TRUE(ed->build_ahead());
    EXPECT_EQ(ed->page_count(), 3u);
}

// A page made ahead in parts is shown whole the first time it is on the screen: at its first paint it
// fills its tab as the page before it did, its parts laid out one under another within it. A resize of
// the tab widget still lays the page out again.
TEST_F(building_ahead, a_page_made_ahead_in_parts_is_whole_at_its_first_paint)
{
    make(false, true);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QRect const place = pages[0]->geometry();

    // Made, its three parts, shown the device, styled, laid out, and put into its tab.
    ASSERT_TRUE(steps_ahead(*ed, 7));
    EXPECT_EQ(log, (strings{"B:part", "B:part", "B:part", "B:update"}));
    EXPECT_EQ(ed->page_count(), 2u);
    ASSERT_EQ(page_in_tab(tabs, 1), pages[1]);
    EXPECT_FALSE(pages[1]->isVisible());

    paint_watch seen(pages[1]);
    tabs.setCurrentIndex(1);
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    ASSERT_FALSE(seen.looks.empty()) << "the page chosen was never painted";
    paint_watch::look const& first = seen.looks.front();
    EXPECT_EQ(first.place, place);
    ASSERT_EQ(first.labels.size(), 3u);
    int below = 0;
    for (QRect const& label : first.labels) {
        EXPECT_FALSE(label.isEmpty()) << "a part not laid out";
        EXPECT_GE(label.top(), below);
        EXPECT_LE(label.bottom(), place.height());
        below = label.bottom();
    }

    tabs.resize(700, 500);
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    EXPECT_GT(pages[1]->width(), 600);
}

// A page the user switches to by a click or a key is shown painted, its form in its scroll area with it,
// and a press that switches nothing leaves the page shown as it is. (It once was painted exactly once, as
// a whole, by holding the repaints of the tab widget's own stack of pages; its forms are now painted by
// themselves and again with the rest, as Qt switches a page.)
TEST_F(building_ahead, a_page_switched_to_by_a_click_or_a_key_is_shown_painted)
{
    make(false);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    click_tab(tabs, 1);
    ASSERT_EQ(pages.size(), 2u);
    click_tab(tabs, 0);
    // A form in a scroll area on the second page, as the pages have theirs.
    auto* form = new QWidget;
    auto* rows = new QFormLayout(form);
    for (int row = 0; row < 5; ++row)
        rows->addRow(QString::number(row), new QLineEdit);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(form);
    (new QVBoxLayout(pages[1]))->addWidget(area);
    settle();
    QTabBar* bar = tabs.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);

    for (bool const by_key : {false, true}) {
        paint_counter painted(form);
        if (by_key)
            QTest::keyClick(bar, Qt::Key_Right);
        else
            click_tab(tabs, 1);
        settle();
        EXPECT_EQ(tabs.currentIndex(), 1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_GE(painted.count, 1) << (by_key ? "key" : "click");
        click_tab(tabs, 0);
        settle();
        EXPECT_FALSE(form->isVisible());
    }

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    settle();
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_TRUE(tabs.updatesEnabled());
}

// Counts the times the scroll buttons of a tab bar are shown while it lives.
class scroll_buttons_shown : public QObject
{
public:
    explicit scroll_buttons_shown(QTabBar* bar)
        : buttons(bar->findChildren<QToolButton*>())
    {
        for (QToolButton* button : buttons)
            button->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }

    bool visible() const
    {
        return std::any_of(buttons.begin(), buttons.end(), [](QToolButton* b) { return b->isVisible(); });
    }

    QList<QToolButton*> const buttons;
    int count = 0;
};

// A page that takes its tab leaves the tab bar's scroll buttons as they were: hidden while every tab fits
// (shown for a moment, each would ask the window system where the pointer is), shown while they do not.
TEST_F(building_ahead, a_page_taking_its_tab_leaves_the_scroll_buttons_as_they_were)
{
    make(false);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QTabBar* bar = tabs.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->usesScrollButtons());
    scroll_buttons_shown wide(bar);
    ASSERT_EQ(wide.buttons.size(), 2);
    ASSERT_TRUE(steps_ahead(*ed, 1));
    EXPECT_EQ(ed->page_count(), 2u);
    EXPECT_EQ(wide.count, 0);
    EXPECT_FALSE(wide.visible());

    // Too narrow for its tabs, the bar keeps its buttons as the other pages take their tabs.
    tabs.resize(120, 400);
    settle();
    ASSERT_TRUE(wide.visible());
    EXPECT_TRUE(bar->usesScrollButtons());
    while (steps_ahead(*ed, 1))
        EXPECT_TRUE(wide.visible());
    EXPECT_EQ(ed->page_count(), 4u);
    EXPECT_TRUE(wide.visible());
    EXPECT_TRUE(bar->usesScrollButtons());
    click_tab(tabs, 1);
    EXPECT_EQ(tabs.currentIndex(), 1);
}

// A page made ahead takes its tab laid out at the tab's size, before it is ever shown, small tabs and
// large: its widgets placed one under another within it, as its first showing places them.
TEST_F(building_ahead, a_page_made_ahead_is_laid_out_at_its_tabs_size_before_it_shows)
{
    for (QSize const size : {QSize(600, 400), QSize(1600, 1000)}) {
        make(false, true);
        tabs.resize(size);
        tabs.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
        for (int i = 0; i < 20 && page_in_tab(tabs, 1) == nullptr; ++i)
            ASSERT_TRUE(steps_ahead(*ed, 1));
        ASSERT_EQ(page_in_tab(tabs, 1), pages[1]);
        EXPECT_FALSE(pages[1]->isVisible());
        EXPECT_EQ(pages[1]->size(), pages[0]->size()) << size.width();
        QList<QLabel*> const parts = pages[1]->findChildren<QLabel*>();
        ASSERT_EQ(parts.size(), 3);
        int below = -1;
        for (QLabel const* part : parts) {
            QRect const place = part->geometry();
            EXPECT_GT(place.width(), size.width() / 2) << size.width() << " a part not laid out";
            EXPECT_GT(place.top(), below) << size.width();
            EXPECT_LE(place.bottom(), pages[1]->height()) << size.width();
            below = place.bottom();
        }
        ed.reset();
        pages.clear();
        tabs.hide();
    }
}

TEST(device_editor, remembers_the_network_tabs_where_their_pages_land)
{
    orven47 dev;
    QTabWidget tabs;
    page_log log;
    device_editor ed(dev, &tabs,
                     device_editor::page_roster{
                         {L"Модификация", probe<probe_page>("A", log)},
                         {L"Тренды", nullptr},
                         {L"Сетевые параметры", probe<probe_page>("N", log), &device_editor::net_params_tab},
                         {L"Отдача каналов", nullptr, &device_editor::up_params_tab},
                     });
    EXPECT_EQ(captions(tabs), (QStringList{"Модификация", "Сетевые параметры"}));
    EXPECT_EQ(ed.net_params_tab, 1);
    EXPECT_EQ(ed.up_params_tab, -1);
    EXPECT_EQ(ed.tabs, &tabs);
}

TEST(device_editor, the_network_parameters_tab_is_off_while_the_bus_speaks_modbus)
{
    for (auto const type : {protocol_type_definition::orvbus, protocol_type_definition::modbus}) {
        orven47 dev;
        set_bus_protocol(dev, type);
        QTabWidget tabs;
        page_log log;
        device_editor ed(dev, &tabs,
                         device_editor::page_roster{
                             {L"Модификация", probe<probe_page>("A", log)},
                             {L"Сетевые параметры", probe<probe_page>("N", log), &device_editor::net_params_tab},
                         });
        EXPECT_EQ(tabs.isTabEnabled(ed.net_params_tab), type == protocol_type_definition::orvbus);
        EXPECT_TRUE(tabs.isTabEnabled(0));
    }
}

TEST(device_editor, a_first_page_that_cannot_be_built_leaves_no_tab_and_reaches_the_caller)
{
    orven47 dev;
    QTabWidget tabs;
    page_log log;
    device_editor::page_roster const roster{
        {L"Первая", [](device_editor& ed, std::wstring const& c) { return ed.add_page<throwing_page>(c).second; }},
        {L"Вторая", probe<probe_page>("A", log)},
    };
    EXPECT_THROW(device_editor(dev, &tabs, roster), std::runtime_error);
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_TRUE(log.empty());
}

TEST(device_editor, the_roster_holds_the_eighteen_tabs_in_their_order)
{
    std::vector<std::wstring> found;
    for (auto const& entry : device_editor::roster())
        found.push_back(entry.caption);
    EXPECT_EQ(found, (std::vector<std::wstring>{
                         L"Модификация", L"Физические каналы", L"Логические каналы", L"Тренды", L"Хозучет",
                         L"Интерфейсные группы", L"Мнемосхемы", L"Настройки связи", L"Общие", L"Регуляторы",
                         L"Команды", L"Циклограмма", L"Внешние устройства", L"Внешние каналы", L"Права доступа",
                         L"Таблицы", L"Сетевые параметры", L"Отдача каналов"}));
    auto const& roster = device_editor::roster();
    EXPECT_EQ(roster[16].tab_index, &device_editor::net_params_tab);
    EXPECT_EQ(roster[17].tab_index, &device_editor::up_params_tab);
    // The pages dearest to make are built ahead first, the dearest first.
    std::vector<std::pair<int, std::wstring>> placed;
    for (auto const& entry : roster)
        if (entry.ahead_place > 0)
            placed.emplace_back(entry.ahead_place, entry.caption);
    std::sort(placed.begin(), placed.end());
    std::vector<std::wstring> first;
    for (auto const& [place, caption] : placed)
        first.push_back(caption);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"Внешние каналы", L"Команды", L"Регуляторы", L"Циклограмма",
                                                 L"Отдача каналов", L"Сетевые параметры"}));
}

TEST(device_editor, the_device_makes_it_with_the_registered_maker_and_connects_the_host)
{
    host_status_bar status;
    orven47::set_editor_maker(&device_editor::make);
    orven47 dev;
    QTabWidget tabs;
    host_window host;
    std::unique_ptr<editor> made = dev.make_editor(&host, &tabs);
    orven47::set_editor_maker(nullptr);

    auto* ed = dynamic_cast<device_editor*>(made.get());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(dev.get_editor(), made.get());
    EXPECT_EQ(ed->tabs, &tabs);
    // One tab for each page of the roster that is built.
    auto const& roster = device_editor::roster();
    auto const built = std::count_if(roster.begin(), roster.end(), [](auto const& e) { return bool(e.add); });
    EXPECT_EQ(tabs.count(), built);
    EXPECT_EQ(ed->page_count(), 1u);

    emit ed->item_changed();
    EXPECT_EQ(host.updates, 1);
}

TEST(device_editor, the_built_module_gives_its_devices_the_device_editor)
{
    // The variable may be missing when the test runs by hand: the build's devices folder then.
    if (qEnvironmentVariableIsEmpty("KAVRO5_MODULE_DIR"))
        qputenv("KAVRO5_MODULE_DIR", QByteArray(KAVRO5_DEVICES_DIR));
    host_status_bar status;
    device::factory_runtime runtime;
    std::unique_ptr<device> dev = device::factory::make(L"orven47");
    ASSERT_NE(dev, nullptr);
    QTabWidget tabs;
    host_window host;
    std::unique_ptr<editor> made = dev->make_editor(&host, &tabs);
    ASSERT_NE(made, nullptr);

    // The module's classes are its own: the editor is known here only by its meta-object.
    auto* object = dynamic_cast<QObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->metaObject()->className(), "device_editor");
    QMetaObject::invokeMethod(object, "item_changed");
    EXPECT_EQ(host.updates, 1);
    made.reset();
}

TEST(device_editor, the_modification_and_general_pages_stand_at_their_tabs)
{
    host_status_bar status;
    auto dev = load_config("pickers.kvr5");
    QTabWidget tabs;
    host_window host;
    std::unique_ptr<editor> made = device_editor::make(*dev, &host, &tabs);

    // Tabs 0 and 8 of the roster; a roster entry without its page yet makes no tab.
    auto const& roster = device_editor::roster();
    ASSERT_TRUE(roster[0].add && roster[8].add);
    int const general_tab = static_cast<int>(std::count_if(roster.begin(), roster.begin() + 8,
                                                           [](auto const& e) { return bool(e.add); }));
    auto* modification = dynamic_cast<params_editor*>(page_in_tab(tabs, 0));
    ASSERT_NE(modification, nullptr);
    // The general page is built when its tab is first shown.
    EXPECT_EQ(dynamic_cast<general_editor*>(page_in_tab(tabs, general_tab)), nullptr);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Модификация"));
    EXPECT_EQ(tabs.tabText(general_tab), QStringLiteral("Общие"));
    // The first tab is current and shows the device.
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(modification->findChild<QLabel*>(QStringLiteral("name"))->text(), QStringLiteral("ОРВЕН-4.7-51V00"));

    // An edit reaches the device and the host's controls when the user leaves the tab.
    pick(modification->findChild<QComboBox*>(QStringLiteral("int4")), 5);
    EXPECT_EQ(host.updates, 0);
    EXPECT_TRUE(made->is_modified());
    tabs.setCurrentIndex(general_tab);
    EXPECT_EQ(host.updates, 1);
    EXPECT_EQ(dev->mod().int_inps(3).value(), 5);
    auto* settings = dynamic_cast<general_editor*>(page_in_tab(tabs, general_tab));
    ASSERT_NE(settings, nullptr);
    pick(settings->findChild<QComboBox*>(QStringLiteral("light")), 40);
    EXPECT_EQ(host.updates, 1);
    tabs.setCurrentIndex(0);
    EXPECT_EQ(host.updates, 2);
    EXPECT_EQ(dev->gen().light_level(), 40u);
}
