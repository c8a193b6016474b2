// Going through the device editor's pages again and again, as a user does through a working day, with
// the largest configuration open in the window: once every page has been shown, a visit keeps nothing.

#include "support/tab_pages.hpp"
#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <malloc.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class page_visits_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    // Every tab clicked once, in order, each shown and painted.
    void round(QTabWidget* tabs)
    {
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            // The bar scrolls to the current tab; a tab out of its view is reached by the keyboard.
            if (bar->tabRect(i).intersects(bar->rect()) && bar->tabRect(i).right() < bar->width() - 40)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            else
                tabs->setCurrentIndex(i);
            ASSERT_EQ(tabs->currentIndex(), i);
            current_page_in_tab(tabs)->grab();
            QApplication::processEvents();
        }
    }

    // The pages (with items, also the first item of each branch of a tree) made by their visits, then the
    // same made ahead, with the largest configuration and the Russian texts: each image the same.
    void expect_made_ahead_as_by_visit(bool items, std::size_t at_least);
};

// The bytes the process holds on its heap now, the large blocks mapped apart included.
std::size_t heap_in_use()
{
    struct mallinfo2 const heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

TEST_F(page_visits_test, visits_after_the_first_round_keep_no_objects_and_no_memory)
{
    ASSERT_NO_FATAL_FAILURE(open_largest());
    QTabWidget* tabs = window->tab_widget();
    // The first rounds build the pages and fill what Qt keeps once (fonts, glyphs, style rules).
    for (int i = 0; i < 3; ++i)
        round(tabs);
    int const objects = window->findChildren<QObject*>().size();
    std::size_t const heap = heap_in_use();

    for (int i = 0; i < 5; ++i)
        round(tabs);

    EXPECT_EQ(window->findChildren<QObject*>().size(), objects);
    // Before, each round kept some 90 KiB: a picture in the pixmap cache for every paint of the tab
    // bar's scroll arrows, and wheel filters installed again by the pages that fill tables.
    long const grown = static_cast<long>(heap_in_use()) - static_cast<long>(heap);
    EXPECT_LT(grown, 32 * 1024) << grown << " bytes kept by five rounds of visits";
}

// Counts the style changes that reach widgets already styled: a finished form moved into another parent
// has its whole tree styled again under the application's style sheet (a widget being made gets one too,
// before it is styled at all). A widget is styled when Qt polishes it, which it tells the widget by a
// Polish event: made before the window opens, the watch sees every widget of the pages polished.
class style_change_watch : public QObject
{
public:
    style_change_watch() { qApp->installEventFilter(this); }
    ~style_change_watch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::Polish) {
            if (polished.insert(watched).second)
                connect(watched, &QObject::destroyed, this, [this](QObject* gone) { polished.erase(gone); });
        } else if (event->type() == QEvent::StyleChange && polished.count(watched) != 0) {
            ++restyled;
        }
        return false;
    }

    int restyled = 0;

private:
    std::set<QObject*> polished;
};

// Visits every enabled page but the first: a failure names each page whose first showing styled more
// than a few widgets already styled, or whose form is not white. Returns the forms seen.
int visit_and_count_restyled(QTabWidget* tabs, style_change_watch& watch)
{
    std::map<std::string, int> restyled;
    int forms = 0;
    for (int i = 1; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        int const before = watch.restyled;
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        // Made before the form names it, a form still takes the style sheet's rules by its name: the
        // white of the forms.
        for (QWidget* form : current_page_in_tab(tabs)->findChildren<QWidget*>(QStringLiteral("editor"))) {
            if (!form->isVisible() || form->height() < 20 || qstrcmp(form->metaObject()->className(), "form_page") != 0)
                continue;
            ++forms;
            QImage const shown = form->grab().toImage();
            EXPECT_EQ(shown.pixelColor(4, shown.height() / 2), QColor(Qt::white))
                << tabs->tabText(i).toStdString() << " " << form->metaObject()->className();
        }
        // A few widgets take a style sheet of their own as they are set up; a form moved restyles
        // hundreds.
        if (watch.restyled - before > 40)
            restyled[tabs->tabText(i).toStdString()] = watch.restyled - before;
    }
    EXPECT_TRUE(restyled.empty()) << [&] {
        std::string pages;
        for (auto const& [page, count] : restyled)
            pages += page + ": " + std::to_string(count) + "\n";
        return pages;
    }();
    return forms;
}

// The first visit of each page builds it where it stays: neither the page nor its forms move into the
// tab, a scroll area or a stack once made, which restyled some thousand widgets on the larger pages
// (the first visits of "Команды" and "Физические каналы" took twice as long for it).
TEST_F(page_visits_test, a_page_is_made_where_it_stays_and_no_finished_form_is_styled_again)
{
    style_change_watch watch;
    ASSERT_NO_FATAL_FAILURE(open_largest());
    EXPECT_GE(visit_and_count_restyled(window->tab_widget(), watch), 8);
}

// Pages built ahead while the window was idle are shown as they were made: their first showing styles
// nothing again and shows the same white forms; the first paint came before any of them was built.
TEST_F(page_visits_test, pages_built_ahead_are_shown_as_made_after_the_first_paint)
{
    style_change_watch watch;
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    window->resize(1024, 768);
    EXPECT_EQ(pages_not_built(), 17);
    // The window's first paint builds nothing ahead by itself: the pages wait for the turns after it.
    window->grab();
    EXPECT_EQ(pages_not_built(), 17);
    ASSERT_TRUE(pages_built_ahead());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_GE(visit_and_count_restyled(window->tab_widget(), watch), 8);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(boxes.empty());
}

// Counts the paints that cover at least half of a widget: the whole of it painted again; and where the
// widget was at each of them.
class whole_paint_count : public QObject
{
public:
    explicit whole_paint_count(QWidget* watched)
        : widget(watched)
    {
        widget->installEventFilter(this);
    }
    ~whole_paint_count() override
    {
        if (widget)
            widget->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget && event->type() == QEvent::Paint) {
            QRect const painted = static_cast<QPaintEvent*>(event)->rect();
            if (2 * painted.width() * painted.height() >= widget->width() * widget->height()) {
                ++count;
                places.push_back(widget->geometry());
            }
        }
        return false;
    }

    QPointer<QWidget> const widget;
    int count = 0;
    std::vector<QRect> places;
};

// The window's first frame is laid out as it stays: the page shown is painted whole as the window shows,
// and it does not move or change its size while the window settles (the status bar, sized by the
// application's font before its style's smaller one, once shrank after the first paint, and the whole
// window was laid out again, the page taller), nor while every other page is built ahead and takes its tab:
// whenever it is painted again, it is painted where it was first.
TEST_F(page_visits_test, the_window_shows_its_first_frame_as_laid_out_and_it_stays_so)
{
    window = new main_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    QWidget* const page = current_page_in_tab(window->tab_widget());
    whole_paint_count shown(page);
    window->show();
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    ASSERT_GE(shown.count, 1);
    ASSERT_TRUE(pages_built_ahead());
    EXPECT_EQ(pages_not_built(), 0);
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(window->tab_widget()->currentIndex(), 0);
    EXPECT_TRUE(page->isVisible());
    for (QRect const& place : shown.places)
        EXPECT_EQ(place, shown.places.front()) << "the page shown moved or changed its size";
    EXPECT_EQ(page->geometry(), shown.places.front());
}

// What the window shows of the tab bar is the bar as it draws itself now.
void expect_bar_shown_as_drawn(QMainWindow& window, QTabBar& bar)
{
    QPoint const at = bar.mapTo(&window, QPoint(0, 0));
    QImage const on_screen =
        window.screen()->grabWindow(window.winId(), at.x(), at.y(), bar.width(), bar.height()).toImage();
    QImage const drawn = window.grab(QRect(at, bar.size())).toImage();
    EXPECT_TRUE(on_screen.convertToFormat(QImage::Format_RGB32) == drawn.convertToFormat(QImage::Format_RGB32))
        << "the tab bar on the screen is not the bar as it draws itself";
}

// The pages built ahead take their tabs and leave the tab bar as the user sees it: every tab where it was,
// with the first tab shown and with the last, the bar scrolled to it, the tab shown in sight (the tabs
// before it taking their pages once moved it out to the right). A tab clicked then shows its page painted
// whole once.
TEST_F(page_visits_test, pages_built_ahead_take_their_tabs_leaving_the_tab_shown_in_sight)
{
    for (bool const last : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(open_largest());
        QTabWidget* const tabs = window->tab_widget();
        QTabBar* const bar = tabs->tabBar();
        ASSERT_FALSE(bar->rect().contains(bar->tabRect(bar->count() - 1)));
        int const shown = last ? tabs->count() - 1 : 0;
        tabs->setCurrentIndex(shown);
        for (int turn = 0; turn < 1000 && pages_not_built() >= 16; ++turn)
            QApplication::processEvents();
        ASSERT_LT(pages_not_built(), 16);

        ASSERT_TRUE(pages_built_ahead());
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(tabs->currentIndex(), shown) << last;
        EXPECT_TRUE(current_page_in_tab(tabs)->isVisible()) << last;
        expect_bar_shown_as_drawn(*window, *bar);
        QRect const tab = bar->tabRect(tabs->currentIndex());
        EXPECT_TRUE(bar->rect().contains(tab)) << last;
        for (QToolButton const* arrow : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible() && arrow->geometry().intersects(tab)) << last;

        int const other = last ? tabs->count() - 2 : 1;
        ASSERT_TRUE(bar->rect().contains(bar->tabRect(other)));
        whole_paint_count visited(page_in_tab(tabs, other));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(other).center());
        ASSERT_EQ(tabs->currentIndex(), other);
        for (int turn = 0; turn < 10 && visited.count == 0; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(visited.count, 1) << last;
        ASSERT_TRUE(close_window());
    }
}

// Each tab's page as its visit shows it after one turn of the event loop, the tabs visited in order, the
// text cursors steady: the first frame the user sees of it, which is to be its final layout already (a
// page made by the visit once laid its form out for a name field of one line, the boxes above it
// squeezed, until the next turn). With items, then a page of a tree as it shows the first item of each
// of its branches, in turn, each after one turn too.
std::vector<QImage> visited_pages(QTabWidget* tabs, bool items = false)
{
    std::vector<QImage> shown;
    auto const settled = [&shown, tabs] {
        QApplication::processEvents();
        shown.push_back(current_page_in_tab(tabs)->grab().toImage());
    };
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settled();
        auto* const tree = items ? current_page_in_tab(tabs)->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_")) : nullptr;
        for (int branch = 0; tree && branch < tree->topLevelItemCount(); ++branch) {
            QTreeWidgetItem* item = tree->topLevelItem(branch);
            while (item->childCount() > 0) {
                item->setExpanded(true);
                item = item->child(0);
            }
            tree->scrollToItem(item);
            tree->setCurrentItem(item);
            settled();
        }
    }
    return shown;
}

void page_visits_test::expect_made_ahead_as_by_visit(bool items, std::size_t at_least)
{
    russian_translation const russian;
    ASSERT_TRUE(russian.loaded());
    int const flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // The pages made by their visits: none is built ahead for this window.
    hold_building_ahead(true);
    ASSERT_NO_FATAL_FAILURE(open_largest());
    std::vector<QImage> const made_by_visit = visited_pages(window->tab_widget(), items);
    ASSERT_TRUE(close_window());

    hold_building_ahead(false);
    ASSERT_NO_FATAL_FAILURE(open_largest());
    ASSERT_TRUE(pages_built_ahead());
    QTabWidget* const tabs = window->tab_widget();
    std::vector<QImage> const made_ahead = visited_pages(tabs, items);
    QApplication::setCursorFlashTime(flash);

    ASSERT_EQ(made_ahead.size(), made_by_visit.size());
    ASSERT_GE(made_ahead.size(), at_least);
    for (std::size_t i = 0; i < made_ahead.size(); ++i) {
        // Without items the images are the tabs' pages in order, and a failure names the tab.
        std::string const what = items ? "image " + std::to_string(i) : tabs->tabText(static_cast<int>(i)).toStdString();
        QImage const& ahead = made_ahead[i];
        QImage const& visit = made_by_visit[i];
        ASSERT_EQ(ahead.size(), visit.size()) << what;
        int differ = 0;
        for (int y = 0; y < ahead.height(); ++y)
            for (int x = 0; x < ahead.width(); ++x)
                differ += ahead.pixel(x, y) != visit.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0) << what << ": pixels that differ";
    }
}

// A page made ahead while the window was idle shows at its visit the image of the same page made by the
// visit itself: every page, pixel for pixel, with the largest configuration and the Russian texts.
TEST_F(page_visits_test, a_page_made_ahead_shows_what_the_same_page_made_by_its_visit_shows)
{
    expect_made_ahead_as_by_visit(false, 18);
}

// So do the pages of a tree once they show an item of each branch: what such a page makes for its first
// item (a channel's form, a scheme's canvas and its property browser, a state group's pages) looks as it
// does on the page made by its visit.
TEST_F(page_visits_test, a_page_made_ahead_shows_its_items_as_the_same_page_made_by_its_visit)
{
    expect_made_ahead_as_by_visit(true, 28);
}

// A new configuration, and a file opened, while the pages of the one before are being built ahead: the
// pages left of the old one are never built, the new one's are built in their turn, and nothing is
// marked or asked on the way.
TEST_F(page_visits_test, a_configuration_made_or_opened_while_pages_are_built_ahead_takes_their_place)
{
    ASSERT_NO_FATAL_FAILURE(open_largest());
    for (int turn = 0; turn < 1000 && pages_not_built() > 13; ++turn)
        QApplication::processEvents();
    ASSERT_LE(pages_not_built(), 13);
    ASSERT_GT(pages_not_built(), 0);
    QTabWidget* const old_tabs = window->tab_widget();

    trigger("new");
    EXPECT_NE(window->tab_widget(), old_tabs);
    EXPECT_EQ(pages_not_built(), 17);
    for (int turn = 0; turn < 1000 && pages_not_built() > 14; ++turn)
        QApplication::processEvents();
    ASSERT_GT(pages_not_built(), 0);

    dialog_answers.push_back(QStringLiteral(KAVRO5_FULL_CONFIG_FILE));
    trigger("open");
    EXPECT_EQ(window->current_file(), QStringLiteral(KAVRO5_FULL_CONFIG_FILE));
    EXPECT_EQ(pages_not_built(), 17);
    ASSERT_TRUE(pages_built_ahead());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->is_config_modified());
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
