// The user's clicks and keys with the largest configuration, as the user gives them: put into the X
// server's queue (XTest) from a thread of the program's process, so that they wait for whatever the
// program is doing, and timed on the GUI thread's own work (busy_clock.hpp). Each measurement is a fresh
// process of the program started with the largest configuration's file, beside a bare Qt process given
// the same input in the same run. Run it under a display that stays up between the processes, as a
// user's does (xvfb-run with -noreset: Xvfb otherwise starts afresh as each process leaves, and the next
// one's first frame waits for its new screen's memory); docs/performance.md says how and what it gave.
//
//   --clicks  A click on a tab at a fixed delay after the end of the window's first paint, for every tab
//             but the one shown and every delay, a process for each: the time from the press put into
//             the queue to the end of the paint that shows the tab's page, how long of it the press
//             waited to be taken, and the longest piece of the GUI thread's work from the first paint
//             on. Beside it a bare QMainWindow of the same size whose QTabWidget has as many tabs, with
//             the same captions, each building a page of plain Qt widgets at its first choice.
//   --keys    Keys typed into a field: the end of its text, then 100 keys, Backspace and "x" by turns,
//             each once the last was over (the event loop idle again, no event for IDLE_GAP_MS, with the
//             window repainted) and a pause after it. A key is timed from its press put into the queue
//             to its answer: the end of the last piece of the GUI thread's work after it that is not the
//             cursor's blink; the time until idle is shown beside it. "work" is the GUI thread's work
//             from the press to the next key. The fields: a
//             physical channel's name, a command's "Наименование", a calculated channel's formula,
//             a scheme element's "Текст" in the property browser, and a command's start time (its keys
//             Backspace and "1" by turns); beside a bare QLineEdit, a bare QTextEdit and a bare
//             QTimeEdit. Each field is typed into twice a round, a process each: with the text cursor
//             blinking as users have it (the platform's flash time, left as it is), and held still (a
//             flash time of 0); a blink's repaint before a key's answer counts in the key's time and
//             work, and each blink's time is shown.
//   --memory  The resident memory of the program once it has settled after its first paint (its pages
//             built ahead, or not: building ahead switched off), a process for each, by turns: what the
//             building ahead adds to the process. With --without-style-sheet both take the program's
//             style sheet away before the first paint: what the sheet's share of it is.

#include "busy_clock.hpp"
#include "child_process.hpp"
#include "the_program.hpp"
#include "x_input.hpp"

#include "support/shown_tree_row.hpp"

#include "uishared/editor.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <X11/keysym.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::now_ns;
using bench::to_ms;

constexpr std::int64_t MS = 1000000;
// A key is over once the GUI thread has handled no event for this long.
constexpr int IDLE_GAP_MS = 30;
// The typist's pause after a key is over, before the next.
constexpr int KEY_PAUSE_MS = 20;
constexpr int KEYS = 100;
// The window of the program at its smallest, and of the bare processes.
constexpr int WINDOW_WIDTH = 960;
constexpr int WINDOW_HEIGHT = 720;

int env_int(char const* name, int fallback)
{
    char const* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

std::string env_text(char const* name)
{
    char const* text = std::getenv(name);
    return text ? text : "";
}

void sleep_until_ns(std::int64_t at)
{
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at)));
}

// Ends the child with a line for the driver.
[[noreturn]] void leave(char const* line, int code)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::_Exit(code);
}

bool inside(QObject* object, QWidget* ancestor, bool strictly)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || !ancestor)
        return false;
    return w == ancestor ? !strictly : ancestor->isAncestorOf(w);
}

main_window* the_window = nullptr;

// ---- the bare processes

// A page of plain Qt widgets, as a form page of the program is made: forty labelled fields of four kinds
// over a table of a hundred rows, in a scroll area, as the program's pages hold a form taller than the
// window. Without it the page's least height would make the bare window some 1,260 pixels high instead of
// the program's 720, and its every paint larger.
QWidget* bare_page()
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    for (int row = 0; row < 40; ++row) {
        QString const name = QStringLiteral("Поле %1").arg(row + 1);
        switch (row % 4) {
        case 0:
            form->addRow(name, new QLineEdit(QStringLiteral("значение %1").arg(row), page));
            break;
        case 1: {
            auto* box = new QComboBox(page);
            for (int item = 0; item < 16; ++item)
                box->addItem(QStringLiteral("Вариант %1").arg(item));
            form->addRow(name, box);
            break;
        }
        case 2:
            form->addRow(name, new QCheckBox(QStringLiteral("включено"), page));
            break;
        default:
            form->addRow(name, new QLabel(QStringLiteral("%1 мА").arg(row * 0.25), page));
            break;
        }
    }
    auto* table = new QTableWidget(100, 4, page);
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 4; ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1.%2").arg(row).arg(column)));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(table);
    area->setWidget(page);
    return area;
}

// A bare window of the program's height and the given width whose tab widget has a tab for each caption; the first page is there
// before the window shows, as the program's is, the others are built at their first choice.
QTabWidget* bare_tabs(QMainWindow& window, QStringList const& captions, int width)
{
    window.resize(width, WINDOW_HEIGHT);
    auto* tabs = new QTabWidget(&window);
    // The program's tab captions are of this size.
    QFont font = tabs->tabBar()->font();
    font.setPointSize(9);
    tabs->tabBar()->setFont(font);
    for (QString const& caption : captions)
        tabs->addTab(new QWidget, caption);
    auto built = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(captions.size()), false);
    auto const build = [tabs, built](int index) {
        if (index < 0 || (*built)[static_cast<std::size_t>(index)])
            return;
        (*built)[static_cast<std::size_t>(index)] = true;
        QWidget* stand_in = tabs->widget(index);
        QSignalBlocker const quiet(tabs);
        QString const caption = tabs->tabText(index);
        tabs->removeTab(index);
        tabs->insertTab(index, bare_page(), caption);
        tabs->setCurrentIndex(index);
        delete stand_in;
    };
    build(0);
    QObject::connect(tabs, &QTabWidget::currentChanged, build);
    window.setCentralWidget(tabs);
    return tabs;
}

// ---- clicks

// The child of one click: once the window's first paint is over, a thread of its own moves the pointer
// onto the tab a tenth of a second before the click is due and clicks it at the delay; the GUI thread
// notes when the press reached the tab bar and when a paint showed the tab's page.
class click_child
{
public:
    click_child(std::function<QTabWidget*()> find_tabs, int tab, int delay_ms)
        : find_tabs(std::move(find_tabs))
        , tab(tab)
        , delay_ms(delay_ms)
    {
        bench::busy_clock& clock = bench::busy_clock::instance();
        clock.on_event = [this](QObject* receiver, QEvent* event) { on_event(receiver, event); };
        clock.on_piece = [this](std::int64_t begun, std::int64_t ended) { on_piece(begun, ended); };
        if (tab >= 0)
            std::thread([this] { click(); }).detach();
    }

private:
    void on_event(QObject* receiver, QEvent* event)
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            // The page itself may be an empty stand-in: a widget of it painted is the page shown.
            if (pressed && tabs && inside(receiver, tabs->widget(tab), true))
                page_painted = true;
        } else if (event->type() == QEvent::MouseButtonPress && clicked.load() && !pressed && tabs
                   && receiver == tabs->tabBar()) {
            pressed = now_ns();
        }
    }

    void on_piece(std::int64_t begun, std::int64_t ended)
    {
        if (!first_paint) {
            if (painted)
                aim(ended);
        } else {
            longest = std::max(longest, ended - begun);
            if (page_painted && tabs->currentIndex() == tab) {
                std::printf("click %.3f waited %.3f longest %.3f faults %ld\n", to_ms(ended - clicked.load()),
                            to_ms(pressed - clicked.load()), to_ms(longest), gui_faults() - faults_at_paint);
                leave("done", 0);
            }
        }
        painted = false;
        page_painted = false;
    }

    // At the end of the first paint: the tab's place on the screen, for the clicking thread.
    void aim(std::int64_t paint_end)
    {
        first_paint = paint_end;
        faults_at_paint = gui_faults();
        tabs = find_tabs();
        if (!tabs)
            leave("error no tab widget", 4);
        QTabBar* bar = tabs->tabBar();
        if (tab < 0) {
            // What the driver asks first: the tabs, whether each shows whole in the bar, the window's size,
            // the width at which every tab would show and the screen's.
            for (int i = 0; i < tabs->count(); ++i)
                std::printf("tab %d %d %d %s\n", i, tabs->isTabEnabled(i) ? 1 : 0, shows_whole(bar, i) ? 1 : 0,
                            tabs->tabText(i).toUtf8().constData());
            QWidget* window = tabs->window();
            std::printf("current %d\nwindow %d %d\nevery tab %d\nscreen %d\n", tabs->currentIndex(), window->width(),
                        window->height(), window->width() - bar->width() + bar->sizeHint().width(),
                        window->screen()->geometry().width());
            leave("done", 0);
        }
        if (!shows_whole(bar, tab))
            leave("error the tab does not show whole", 4);
        QRect const place = bar->tabRect(tab);
        std::lock_guard<std::mutex> const lock(aiming);
        at = bar->mapToGlobal(place.center());
        aimed.notify_one();
    }

    // The pages of fresh memory the system has handed the GUI thread so far (its minor page faults).
    static long gui_faults()
    {
        struct rusage used {};
        return getrusage(RUSAGE_THREAD, &used) == 0 ? used.ru_minflt : 0;
    }

    // Whether the tab shows whole in the bar, where a click reaches it (the window may be too narrow).
    static bool shows_whole(QTabBar* bar, int index)
    {
        QRect const place = bar->tabRect(index);
        bool shown = bar->isVisible() && bar->rect().contains(place);
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            shown = shown && !(arrow->isVisible() && arrow->geometry().intersects(place));
        return shown;
    }

    void click()
    {
        x_input input;
        if (!input.error().empty())
            leave(("error " + input.error()).c_str(), 5);
        std::int64_t due = 0;
        QPoint to;
        {
            std::unique_lock<std::mutex> lock(aiming);
            aimed.wait(lock, [this] { return !at.isNull(); });
            due = first_paint + delay_ms * MS;
            to = at;
        }
        // A user's pointer is on the tab a moment before the click, too short a moment for its tool tip.
        sleep_until_ns(due - 100 * MS);
        input.move_to(to.x(), to.y());
        input.flush();
        sleep_until_ns(due);
        clicked = now_ns();
        input.button(true);
        input.button(false);
        input.flush();
    }

    std::function<QTabWidget*()> const find_tabs;
    int const tab;
    int const delay_ms;

    // The GUI thread's.
    QPointer<QTabWidget> tabs;
    bool painted = false;
    bool page_painted = false;
    std::int64_t pressed = 0;
    std::int64_t longest = 0;
    long faults_at_paint = 0;
    // Set by the GUI thread before the clicking thread reads it.
    std::int64_t first_paint = 0;

    std::mutex aiming;
    std::condition_variable aimed;
    QPoint at;
    std::atomic<std::int64_t> clicked{0};
};

int click_program_child(int argc, char** argv)
{
    int const width = env_int("BENCH_WIDTH", 0);
    click_child child([] { return the_window ? the_window->tab_widget() : nullptr; }, env_int("BENCH_TAB", -1),
                            env_int("BENCH_DELAY", 0));
    return bench::as_the_program<bench::clocked<application>>(
        argc, argv, [](application&) {},
        [width](main_window* window) {
            the_window = window;
            if (width > 0)
                window->resize(width, window->height());
        });
}

int click_bare_child(int argc, char** argv)
{
    bench::clocked<QApplication> app(argc, argv);
    QMainWindow window;
    QTabWidget* const tabs = bare_tabs(window, QString::fromUtf8(env_text("BENCH_CAPTIONS").c_str()).split(QLatin1Char('\n')),
                                       env_int("BENCH_WIDTH", WINDOW_WIDTH));
    click_child child([tabs] { return tabs; }, env_int("BENCH_TAB", -1), env_int("BENCH_DELAY", 0));
    window.show();
    return QApplication::exec();
}

// ---- keys

// The child of one field's keys. Once the window has been painted and the program has settled (its
// pages built ahead), the field is reached as a user reaches it and given the focus; then a thread of
// its own types, each key once the last is over.

// How the text cursor behaves while keys are timed, the same in the program and the bare window.
enum class cursor_mode { blinking, still };

char const* name_of(cursor_mode mode)
{
    return mode == cursor_mode::blinking ? "blinking" : "still";
}

// The child's mode, from the driver.
cursor_mode child_cursor()
{
    return env_text("BENCH_CURSOR") == "still" ? cursor_mode::still : cursor_mode::blinking;
}

// Held still, the cursor is never repainted on its own; blinking, it keeps the platform's flash time.
void set_cursor(cursor_mode mode)
{
    if (mode == cursor_mode::still)
        QApplication::setCursorFlashTime(0);
}

// A time field takes digits: its keys are Backspace and "1" by turns.
bool typed_as_time()
{
    std::string const field = env_text("BENCH_FIELD");
    return field == "command_start" || field == "bare_time";
}

class key_child
{
public:
    explicit key_child(std::function<QWidget*()> reach)
        : reach(std::move(reach))
    {
        bench::busy_clock& clock = bench::busy_clock::instance();
        clock.on_event = [this](QObject* receiver, QEvent* event) { on_event(receiver, event); };
        clock.on_piece = [this](std::int64_t begun, std::int64_t ended) {
            on_piece(begun, ended);
            if (!started && painted) {
                started = true;
                settle(1000, [this] { take_field(); });
            }
        };
        std::thread([this] { type(); }).detach();
    }

private:
    void on_event(QObject* receiver, QEvent* event)
    {
        if (bench::busy_clock::instance().depth == 1) {
            piece_event = event->type();
            // The text cursor blinks on a timer of the field's text control.
            piece_blinks = event->type() == QEvent::Timer
                           && (receiver->inherits("QWidgetTextControl") || receiver->inherits("QWidgetLineControl"));
        }
        switch (event->type()) {
        case QEvent::Paint:
            painted = true;
            if (field && inside(receiver, field->window(), false))
                window_painted = presses.load();
            break;
        case QEvent::KeyPress:
            if (receiver->isWindowType())
                ++presses;
            else if (field && receiver == field)
                ++field_keys;
            break;
        case QEvent::KeyRelease:
            if (receiver->isWindowType())
                ++releases;
            break;
        default:
            break;
        }
    }

    // The cursor's blink is a piece of its own: its timer, then the window's repaint it asked for. Events
    // posted are delivered before a timer's, so a repaint asked for before the blink is over by then and
    // the repaint right after the blink's timer is the blink's. Every other piece is the keys' answer: a
    // key is answered at the end of the last such piece after its press. A blink before a key's answer
    // delays the pieces after it and so counts in the key's time; one that comes once the key was
    // answered and painted does not.
    void on_piece(std::int64_t begun, std::int64_t ended)
    {
        if (piece_blinks) {
            blink_begun = begun;
        } else if (blink_begun != 0 && piece_event == QEvent::UpdateRequest) {
            blinks.push_back(to_ms(ended - blink_begun));
        } else {
            answered = ended;
        }
        if (!piece_blinks)
            blink_begun = 0;
    }

    // Calls then once the GUI thread has worked under 10 ms in the last quiet_ms (within 30 s at most).
    void settle(int quiet_ms, std::function<void()> then)
    {
        auto* tick = new QTimer(qApp);
        auto samples = std::make_shared<std::deque<std::int64_t>>();
        std::int64_t const since = now_ns();
        QObject::connect(tick, &QTimer::timeout, [=] {
            samples->push_back(bench::busy_clock::instance().busy.load());
            if (samples->size() > static_cast<std::size_t>(quiet_ms / 100))
                samples->pop_front();
            bool const quiet = samples->size() == static_cast<std::size_t>(quiet_ms / 100)
                               && samples->back() - samples->front() < 10 * MS;
            if (quiet || now_ns() - since > 30000 * MS) {
                tick->stop();
                tick->deleteLater();
                then();
            }
        });
        tick->start(100);
    }

    void take_field()
    {
        QWidget* reached = reach();
        if (!reached || !reached->isVisible() || !reached->isEnabled())
            leave("error the field cannot be reached", 4);
        // Scrolled into sight, as the user scrolls to it (a widget out of sight paints nothing).
        for (QWidget* up = reached->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up))
                area->ensureWidgetVisible(reached);
        QWidget* window = reached->window();
        window->activateWindow();
        window->raise();
        reached->setFocus(Qt::OtherFocusReason);
        field = QApplication::focusWidget() ? QApplication::focusWidget() : reached;
        if (!inside(field, reached, false))
            leave("error the field takes no focus", 4);
        {
            std::lock_guard<std::mutex> const lock(steps);
            over = field->mapToGlobal(field->rect().center());
        }
        stepped.notify_one();
        settle(500, [this] {
            std::lock_guard<std::mutex> const lock(steps);
            ready = true;
            stepped.notify_one();
        });
    }

    // Waits until the key given as press number n is over: taken, the window painted after it (within
    // two seconds: a key that changes nothing may paint nothing) and no event for IDLE_GAP_MS. The
    // window, not the field: a field of the program may show its change through another widget (a
    // channel's name repaints the tree, not always its own line at once).
    void wait_over(int n) const
    {
        bench::busy_clock const& clock = bench::busy_clock::instance();
        std::int64_t const given = now_ns();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            bool const taken = releases.load() >= n && presses.load() >= n;
            bool const shown = window_painted.load() >= n || now_ns() - given > 2000 * MS;
            if (taken && shown && !clock.working.load() && now_ns() - clock.last_end.load() >= IDLE_GAP_MS * MS)
                return;
        }
    }

    void type()
    {
        x_input input;
        if (!input.error().empty())
            leave(("error " + input.error()).c_str(), 5);
        std::unique_lock<std::mutex> lock(steps);
        stepped.wait(lock, [this] { return !over.isNull(); });
        // The pointer over the field, so that the window has the keyboard with or without a window manager.
        input.move_to(over.x(), over.y());
        input.flush();
        stepped.wait(lock, [this] { return ready; });
        lock.unlock();

        bench::busy_clock const& clock = bench::busy_clock::instance();
        auto const give = [&input](unsigned long keysym) {
            input.key(keysym, true);
            input.key(keysym, false);
            input.flush();
        };
        unsigned long const typed = typed_as_time() ? XK_1 : XK_x;
        give(XK_End);
        wait_over(1);
        struct key_time
        {
            double answered;
            double work;
            double till_idle;
        };
        std::vector<key_time> keys;
        for (int k = 0; k < KEYS; ++k) {
            std::int64_t const busy_before = clock.busy.load();
            std::int64_t const given = now_ns();
            give(k % 2 == 0 ? XK_BackSpace : typed);
            wait_over(k + 2);
            double const latency = to_ms(answered.load() - given);
            double const till_idle = to_ms(clock.last_end.load() - given);
            std::this_thread::sleep_for(std::chrono::milliseconds(KEY_PAUSE_MS));
            keys.push_back({latency, to_ms(clock.busy.load() - busy_before), till_idle});
        }
        QMetaObject::invokeMethod(
            qApp,
            [this, keys] {
                for (key_time const& k : keys)
                    std::printf("key %.3f %.3f %.3f\n", k.answered, k.work, k.till_idle);
                for (double const b : blinks)
                    std::printf("blink %.3f\n", b);
                std::printf("taken %d by %s\n", field_keys, field->metaObject()->className());
                std::printf("flash %d\n", QApplication::cursorFlashTime());
                leave("done", 0);
            },
            Qt::QueuedConnection);
    }

    std::function<QWidget*()> const reach;
    bool started = false;
    bool painted = false;
    QPointer<QWidget> field;
    int field_keys = 0;

    std::atomic<int> presses{0};
    std::atomic<int> releases{0};
    std::atomic<int> window_painted{0};

    // The piece under way: its outermost event, and whether it is the cursor's blink timer.
    QEvent::Type piece_event = QEvent::None;
    bool piece_blinks = false;
    // The start of the blink whose repaint is due; 0 for none.
    std::int64_t blink_begun = 0;
    std::vector<double> blinks;
    std::atomic<std::int64_t> answered{0};

    std::mutex steps;
    std::condition_variable stepped;
    QPoint over;
    bool ready = false;
};

// The tab of the caption chosen with a click, as the user chooses it; its page.
QWidget* choose_tab(QString const& caption)
{
    QTabWidget* tabs = the_window->tab_widget();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == caption) {
            tabs->setCurrentIndex(i);
            return tabs->widget(i);
        }
    }
    return nullptr;
}

void click_item(QAbstractItemView* view, QModelIndex const& index)
{
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// The item clicked near its text's start (a long text's middle may lie beyond the tree's edge), its
// branch opened and scrolled into sight first.
void click_tree_item(QTreeWidget* tree, QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(item);
    QRect const place = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(place.left() + 4, place.center().y()));
}

QWidget* shown_child(QWidget* page, char const* class_name, QString const& name = QString())
{
    for (QWidget* w : page->findChildren<QWidget*>(name))
        if (w->isVisible() && (!class_name || w->inherits(class_name)))
            return w;
    return nullptr;
}

// A physical channel's name: its form's first name line, the channel picked in the tree.
QWidget* channel_name()
{
    QWidget* page = choose_tab(QStringLiteral("Физические каналы"));
    auto* tree = page ? page->findChild<QTreeWidget*>() : nullptr;
    if (!tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).startsWith(QStringLiteral("AI"))) {
            click_tree_item(tree, *it);
            break;
        }
    }
    QWidget* form = shown_child(page, "inputs_editor");
    QWidget* pos = form ? form->findChild<QWidget*>(QStringLiteral("pos")) : nullptr;
    return pos ? pos->findChild<QLineEdit*>() : nullptr;
}

// The second command's "Наименование".
QWidget* command_name()
{
    QWidget* page = choose_tab(QStringLiteral("Команды"));
    auto* list = page ? page->findChild<QListWidget*>() : nullptr;
    if (!list || list->count() < 2)
        return nullptr;
    click_item(list, list->model()->index(1, 0));
    return page->findChild<QLineEdit*>(QStringLiteral("pos"));
}

// The second command's start time, a field that reads a time typed in full; the command set to start
// by the clock first where it does not, as the user ticks "timed".
QWidget* command_start()
{
    QWidget* page = choose_tab(QStringLiteral("Команды"));
    auto* list = page ? page->findChild<QListWidget*>() : nullptr;
    auto* timed = page ? page->findChild<QGroupBox*>(QStringLiteral("timed")) : nullptr;
    if (!list || list->count() < 2 || !timed)
        return nullptr;
    click_item(list, list->model()->index(1, 0));
    if (!timed->isChecked()) {
        timed->setChecked(true);
        emit timed->clicked(true);
    }
    return page->findChild<QTimeEdit*>(QStringLiteral("start"));
}

// The formula of the first calculated channel that has one.
QWidget* formula()
{
    QWidget* page = choose_tab(QStringLiteral("Логические каналы"));
    auto* tree = page ? page->findChild<QTreeWidget*>() : nullptr;
    if (!tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        tree->setCurrentItem(*it);
        if (QWidget* field = shown_child(page, "QTextEdit", QStringLiteral("formula")))
            return field;
    }
    return nullptr;
}

// The property browser's "Текст" of the first element of the first scheme that has one, the element
// chosen in the page's list of elements.
QWidget* scheme_text()
{
    QWidget* page = choose_tab(QStringLiteral("Мнемосхемы"));
    auto* schemes = page ? page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_")) : nullptr;
    if (!schemes)
        return nullptr;
    // The schemes are the items under the tree's folders.
    QTreeWidgetItem* scheme = nullptr;
    for (QTreeWidgetItemIterator it(schemes); *it && !scheme; ++it)
        if ((*it)->parent())
            scheme = *it;
    if (!scheme)
        return nullptr;
    // The first scheme shown makes the canvas and its property browser.
    click_tree_item(schemes, scheme);
    auto* elements = page->findChild<QComboBox*>(QStringLiteral("element_list"));
    auto* props = page->findChild<QWidget*>(QStringLiteral("props"));
    QTreeWidget* rows = props ? props->findChild<QTreeWidget*>() : nullptr;
    if (!elements || !rows)
        return nullptr;
    // The row may be an element's own (a text element's) or within a group of rows (a command element's
    // states each have one).
    auto const row = [rows]() -> QTreeWidgetItem* {
        return shown_tree_row(rows, QStringLiteral("Текст"));
    };
    // Each element in turn, as the user picks it from the list, until one shows the row; the browser
    // fills its rows once the pick has been handled.
    for (int i = 1; i < elements->count() && !row(); ++i) {
        elements->setCurrentIndex(i);
        emit elements->activated(i);
        QApplication::processEvents();
    }
    QTreeWidgetItem* r = row();
    return r ? open_tree_row_value(rows, r) : nullptr;
}

struct field_kind
{
    char const* name;
    QWidget* (*reach)();
    // The bare field it is set beside.
    char const* bare;
};

field_kind const FIELDS[] = {
    {"channel_name", channel_name, "bare_line"},
    {"command_name", command_name, "bare_line"},
    {"formula", formula, "bare_text"},
    {"scheme_text", scheme_text, "bare_line"},
    {"command_start", command_start, "bare_time"},
};


int key_program_child(int argc, char** argv)
{
    std::string const name = env_text("BENCH_FIELD");
    auto const kind = std::find_if(std::begin(FIELDS), std::end(FIELDS),
                                   [&name](field_kind const& f) { return name == f.name; });
    if (kind == std::end(FIELDS))
        leave("error no such field", 2);
    key_child child(kind->reach);
    return bench::as_the_program<bench::clocked<application>>(argc, argv, [](application&) { set_cursor(child_cursor()); },
                                                             [](main_window* window) { the_window = window; });
}

int key_bare_child(int argc, char** argv)
{
    bench::clocked<QApplication> app(argc, argv);
    set_cursor(child_cursor());
    QMainWindow window;
    window.resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    auto* line = new QLineEdit(QStringLiteral("Пуск насоса подачи"), central);
    auto* text = new QTextEdit(central);
    text->setPlainText(QStringLiteral("(AI01.01+AI01.02)*0.5-LIM(AI02.03;0;100)"));
    auto* time = new QTimeEdit(QTime(6, 30), central);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    layout->addWidget(line);
    layout->addWidget(text);
    layout->addWidget(time);
    window.setCentralWidget(central);
    std::string const bare = env_text("BENCH_FIELD");
    QWidget* field = bare == "bare_text" ? static_cast<QWidget*>(text)
                     : bare == "bare_time" ? static_cast<QWidget*>(time)
                                           : static_cast<QWidget*>(line);
    key_child child([field] { return field; });
    window.show();
    return QApplication::exec();
}

// ---- memory

// Once the window is painted and the program has settled (under 10 ms of work in the last second, within
// 30 s), writes the process's resident memory and its peak, in KiB, and leaves.
int memory_child(int argc, char** argv, bool ahead)
{
    bench::busy_clock& clock = bench::busy_clock::instance();
    bool painted = false;
    bool started = false;
    clock.on_event = [&painted](QObject*, QEvent* event) {
        if (event->type() == QEvent::Paint)
            painted = true;
    };
    clock.on_piece = [&](std::int64_t, std::int64_t) {
        if (started || !painted)
            return;
        started = true;
        auto* tick = new QTimer(qApp);
        auto samples = std::make_shared<std::deque<std::int64_t>>();
        std::int64_t const since = now_ns();
        QObject::connect(tick, &QTimer::timeout, [=] {
            samples->push_back(bench::busy_clock::instance().busy.load());
            if (samples->size() > 10)
                samples->pop_front();
            bool const quiet = samples->size() == 10 && samples->back() - samples->front() < 10 * MS;
            if (!quiet && now_ns() - since < 30000 * MS)
                return;
            tick->stop();
            long rss = 0;
            long hwm = 0;
            if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, status)) {
                    std::sscanf(line, "VmRSS: %ld", &rss);
                    std::sscanf(line, "VmHWM: %ld", &hwm);
                }
                std::fclose(status);
            }
            struct mallinfo2 const heap = ::mallinfo2();
            std::printf("memory %ld %ld %d\n", rss, hwm, quiet ? 1 : 0);
            std::printf("heap %zu %zu %zu\n", heap.uordblks / 1024, heap.fordblks / 1024, heap.hblkhd / 1024);
            std::printf("widgets %d\n", static_cast<int>(QApplication::allWidgets().size()));
            leave("done", 0);
        });
        tick->start(100);
    };
    bool const without_sheet = env_text("BENCH_WITHOUT_SHEET") == "1";
    return bench::as_the_program<bench::clocked<application>>(
        argc, argv,
        [ahead](application& app) {
            // The device editor's switch of building ahead.
            app.setProperty(BUILD_AHEAD_PROPERTY, ahead);
        },
        [without_sheet](main_window*) {
            // The window has set the sheet; the first page is restyled without it before it is shown.
            if (without_sheet)
                qApp->setStyleSheet(QString());
        });
}

// ---- the driver

struct options
{
    int rounds = 3;
    std::string file = KAVRO5_FULL_CONFIG_FILE;
    std::vector<int> delays{0, 100, 250, 500, 1000, 2000};
    std::vector<int> tabs;
    // The window's width; 0: as wide as every tab needs.
    int width = 0;
    // --memory: the program's style sheet taken away before the first paint.
    bool without_sheet = false;
    // --keys: the fields typed into (all when empty), and how the cursor behaves, each mode by turns.
    std::vector<std::string> fields;
    std::vector<cursor_mode> cursors{cursor_mode::blinking, cursor_mode::still};
};

// Runs a child to its "done", twice again at most when it gives none (under Xvfb on a loaded machine a
// child now and then fails to connect); its lines, or nothing.
std::vector<std::string> run_child(std::string const& role, std::vector<std::string> const& args,
                                   std::vector<std::string> const& env)
{
    static std::string const self = bench::self_path();
    for (int attempt = 0; attempt < 3; ++attempt) {
        int status = 0;
        std::vector<std::string> lines = bench::finish_child(bench::start_child(self, role, args, env), &status);
        if (!lines.empty() && lines.back() == "done")
            return lines;
        std::fprintf(stderr, "%s: status %d, %s\n", role.c_str(), status,
                     lines.empty() ? "nothing written" : lines.back().c_str());
    }
    return {};
}

struct tab_info
{
    int index;
    std::string caption;
};

int clicks_driver(options const& o)
{
    // The program asked first (untimed, which also brings its libraries and the file into the page
    // cache): its tabs, and which of them show whole at the width asked for; with none asked for, at the
    // width at which every tab shows.
    struct probe_result
    {
        int current = 0, width = 0, height = 0, every_tab = 0, screen = 0;
        std::vector<tab_info> tabs;
        std::vector<std::string> hidden;
        std::string captions;
    };
    auto const probe = [&o](int width) {
        probe_result p;
        std::vector<std::string> env{"BENCH_TAB=-1"};
        if (width > 0)
            env.push_back("BENCH_WIDTH=" + std::to_string(width));
        for (std::string const& line : run_child("click_program", {o.file}, env)) {
            int index = 0;
            int enabled = 0;
            int whole = 0;
            int consumed = 0;
            std::sscanf(line.c_str(), "current %d", &p.current);
            std::sscanf(line.c_str(), "window %d %d", &p.width, &p.height);
            std::sscanf(line.c_str(), "every tab %d", &p.every_tab);
            std::sscanf(line.c_str(), "screen %d", &p.screen);
            if (std::sscanf(line.c_str(), "tab %d %d %d %n", &index, &enabled, &whole, &consumed) == 3) {
                std::string const caption = line.substr(static_cast<std::size_t>(consumed));
                p.captions += (p.captions.empty() ? "" : "\n") + caption;
                bool const asked = o.tabs.empty() || std::find(o.tabs.begin(), o.tabs.end(), index) != o.tabs.end();
                if (!enabled || index == p.current || !asked)
                    continue;
                if (whole)
                    p.tabs.push_back({index, caption});
                else
                    p.hidden.push_back(caption);
            }
        }
        return p;
    };
    probe_result p = probe(o.width);
    if (o.width == 0 && p.every_tab > p.width)
        p = probe(p.every_tab + 4);
    if (p.width == 0)
        return 1;
    if (p.width > p.screen) {
        std::fprintf(stderr, "the window (%d wide) is wider than the screen (%d): give Xvfb a wider screen\n", p.width,
                     p.screen);
        return 1;
    }
    std::vector<tab_info> const& tabs = p.tabs;
    std::vector<std::string> const env_common{"BENCH_WIDTH=" + std::to_string(p.width), "BENCH_CAPTIONS=" + p.captions};

    double const load_before = bench::load_now();
    // By delay and tab: the click's time, its wait, the longest piece, the GUI thread's page faults from
    // the first paint on; the bare click's time and wait.
    struct figures
    {
        std::vector<double> click, waited, longest, faults, bare, bare_waited;
    };
    std::map<int, std::map<int, figures>> found;
    for (int round = 0; round < o.rounds; ++round) {
        for (int delay : o.delays) {
            for (tab_info const& t : tabs) {
                std::vector<std::string> env{"BENCH_TAB=" + std::to_string(t.index),
                                             "BENCH_DELAY=" + std::to_string(delay)};
                env.insert(env.end(), env_common.begin(), env_common.end());
                figures& f = found[delay][t.index];
                for (int k = 0; k < 2; ++k) {
                    // The rounds take turns which process goes first.
                    bool const program = (k + round) % 2 == 0;
                    std::vector<std::string> const lines = program ? run_child("click_program", {o.file}, env)
                                                                   : run_child("click_bare", {}, env);
                    double ms = 0;
                    double waited = 0;
                    double longest = 0;
                    long faults = 0;
                    bool got = false;
                    for (std::string const& line : lines)
                        got = got
                            || std::sscanf(line.c_str(), "click %lf waited %lf longest %lf faults %ld", &ms, &waited,
                                           &longest, &faults)
                                == 4;
                    if (!got) {
                        std::fprintf(stderr, "no click measured: tab %d, delay %d ms\n", t.index, delay);
                        return 1;
                    }
                    if (program) {
                        f.click.push_back(ms);
                        f.waited.push_back(waited);
                        f.longest.push_back(longest);
                        f.faults.push_back(static_cast<double>(faults));
                    } else {
                        f.bare.push_back(ms);
                        f.bare_waited.push_back(waited);
                    }
                }
            }
        }
    }

    std::printf("Clicks on a tab at a delay after the first paint: %d rounds, a fresh process each; the program's window %d x %d, the "
                "bare window %d x %d; load average %.1f before, %.1f after.\n"
                "Milliseconds from the press put into the X queue to the end of the paint showing the page; "
                "\"waited\": until the press was taken; \"longest\": the longest piece of GUI work from the first "
                "paint on; \"faults\": the pages of fresh memory the GUI thread was handed from the first paint on; "
                "the bare page's click and wait beside it, and the median of the rounds' ratios.\n",
                o.rounds, p.width, p.height, p.width, WINDOW_HEIGHT, load_before, bench::load_now());
    for (std::string const& caption : p.hidden)
        std::printf("not measured, not showing whole in the tab bar at this width: %s\n", caption.c_str());
    for (int delay : o.delays) {
        std::printf("\nclick %d ms after the first paint\n", delay);
        std::printf("%s %8s %8s %8s %8s %7s   %8s %8s %8s %6s\n", bench::padded("tab", 22).c_str(), "median", "worst",
                    "waited", "longest", "faults", "bare", "bare max", "waited", "ratio");
        int over = 0;
        int bare_over = 0;
        int count = 0;
        std::vector<double> all;
        std::vector<double> all_bare;
        for (tab_info const& t : tabs) {
            figures const& f = found[delay][t.index];
            std::vector<double> ratios;
            for (std::size_t r = 0; r < f.click.size() && r < f.bare.size(); ++r)
                ratios.push_back(f.click[r] / f.bare[r]);
            over += static_cast<int>(std::count_if(f.click.begin(), f.click.end(), [](double ms) { return ms > 50; }));
            bare_over += static_cast<int>(std::count_if(f.bare.begin(), f.bare.end(), [](double ms) { return ms > 50; }));
            count += static_cast<int>(f.click.size());
            all.insert(all.end(), f.click.begin(), f.click.end());
            all_bare.insert(all_bare.end(), f.bare.begin(), f.bare.end());
            std::printf("%s %8.1f %8.1f %8.1f %8.1f %7.0f   %8.1f %8.1f %8.1f %6.2f\n",
                        bench::padded(t.caption, 22).c_str(), bench::median(f.click), bench::greatest(f.click),
                        bench::median(f.waited), bench::median(f.longest), bench::median(f.faults),
                        bench::median(f.bare), bench::greatest(f.bare),
                        bench::median(f.bare_waited), bench::median(ratios));
        }
        std::printf("every click: median %.1f, worst %.1f, %d of %d over 50 ms; bare: median %.1f, worst %.1f, %d of %d "
                    "over 50 ms\n",
                    bench::median(all), bench::greatest(all), over, count, bench::median(all_bare),
                    bench::greatest(all_bare), bare_over, count);
    }
    return 0;
}

int keys_driver(options const& o)
{
    // The fields asked for (all when none is), and the bare fields beside them.
    std::vector<field_kind> fields;
    for (field_kind const& f : FIELDS)
        if (o.fields.empty() || std::find(o.fields.begin(), o.fields.end(), f.name) != o.fields.end())
            fields.push_back(f);
    if (fields.empty()) {
        std::fprintf(stderr, "no such field\n");
        return 2;
    }
    std::vector<std::string> kinds;
    for (field_kind const& f : fields)
        kinds.emplace_back(f.name);
    for (field_kind const& f : fields)
        if (std::find(kinds.begin(), kinds.end(), f.bare) == kinds.end())
            kinds.emplace_back(f.bare);

    double const load_before = bench::load_now();
    // By cursor mode, field and round: each key's time and work.
    using by_round = std::map<std::string, std::vector<std::vector<double>>>;
    std::map<cursor_mode, by_round> latency, busy, idle;
    // By field: how long each blink of the cursor took, its timer and its repaint.
    std::map<std::string, std::vector<double>> blink_times;
    // The flash time the blinking children had.
    int flash = -1;
    for (int round = 0; round < o.rounds; ++round) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            // Each round starts with another field.
            std::string const& kind = kinds[(k + static_cast<std::size_t>(round)) % kinds.size()];
            bool const bare = kind.compare(0, 5, "bare_") == 0;
            for (std::size_t m = 0; m < o.cursors.size(); ++m) {
                // The modes take turns which goes first.
                cursor_mode const mode = o.cursors[(m + static_cast<std::size_t>(round)) % o.cursors.size()];
                std::vector<std::string> const env{"BENCH_FIELD=" + kind, std::string("BENCH_CURSOR=") + name_of(mode)};
                std::vector<std::string> const lines = bare ? run_child("keys_bare", {}, env)
                                                            : run_child("keys_program", {o.file}, env);
                std::vector<double> times;
                std::vector<double> work;
                std::vector<double> till_idle;
                std::vector<double> blinked;
                int taken = 0;
                for (std::string const& line : lines) {
                    double ms = 0;
                    double b = 0;
                    double i = 0;
                    if (std::sscanf(line.c_str(), "key %lf %lf %lf", &ms, &b, &i) == 3) {
                        times.push_back(ms);
                        work.push_back(b);
                        till_idle.push_back(i);
                    }
                    if (std::sscanf(line.c_str(), "blink %lf", &ms) == 1)
                        blinked.push_back(ms);
                    std::sscanf(line.c_str(), "taken %d", &taken);
                    if (mode == cursor_mode::blinking)
                        std::sscanf(line.c_str(), "flash %d", &flash);
                }
                // The end of the text, then every key, reached the field.
                // A field not reached (the configuration has none such) is left out of the table, the others go on.
                if (times.size() != KEYS || taken != KEYS + 1) {
                    std::fprintf(stderr, "%s, cursor %s: %zu keys timed, %d taken by the field\n", kind.c_str(),
                                 name_of(mode), times.size(), taken);
                    continue;
                }
                latency[mode][kind].push_back(times);
                busy[mode][kind].push_back(work);
                idle[mode][kind].push_back(till_idle);
                blink_times[kind].insert(blink_times[kind].end(), blinked.begin(), blinked.end());
            }
        }
    }

    auto const pooled = [](std::vector<std::vector<double>> const& rounds) {
        std::vector<double> all;
        for (auto const& r : rounds)
            all.insert(all.end(), r.begin(), r.end());
        return all;
    };
    std::printf("Keys into a field: %d rounds of %d keys, a fresh process each, the cursor blinking and held still by "
                "turns; load average %.1f before, %.1f after.\n"
                "Milliseconds from the press put into the X queue until the key is answered: the end of the "
                "GUI thread's last piece of work after the press that is not the cursor's blink (a blink before "
                "it counts in it); \"work\": the GUI thread's work from the press to the next key; \"idle\": the "
                "worst time until the loop was idle (no event for %d ms) with the window repainted, a blink "
                "after the answer included; the bare field's median and worst beside it, and the median of the "
                "rounds' ratios of medians; \"blink\": the median and worst of the cursor's blinks while it was "
                "typed into, each its timer and the repaint it asked for.\n",
                o.rounds, KEYS, load_before, bench::load_now(), IDLE_GAP_MS);
    for (cursor_mode const mode : o.cursors) {
        if (mode == cursor_mode::blinking)
            std::printf("\nthe cursor blinking (flash time %d ms)\n", flash);
        else
            std::printf("\nthe cursor held still\n");
        std::printf("%-14s %8s %8s %8s %8s %8s %8s   %-10s %8s %8s %8s %6s\n", "field", "median", "p90", "worst",
                    "work", "work max", "idle", "bare", "median", "worst", "idle", "ratio");
        by_round& times = latency[mode];
        by_round& works = busy[mode];
        by_round& idles = idle[mode];
        for (field_kind const& f : fields) {
            if (times[f.name].empty() || times[f.bare].empty()) {
                std::printf("%-14s not measured\n", f.name);
                continue;
            }
            std::vector<double> all = pooled(times[f.name]);
            std::vector<double> const work = pooled(works[f.name]);
            std::vector<double> const bare_all = pooled(times[f.bare]);
            std::vector<double> ratios;
            for (std::size_t r = 0; r < times[f.name].size() && r < times[f.bare].size(); ++r)
                ratios.push_back(bench::median(times[f.name][r]) / bench::median(times[f.bare][r]));
            std::sort(all.begin(), all.end());
            double const p90 = all[all.size() * 9 / 10];
            std::printf("%-14s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f   %-10s %8.1f %8.1f %8.1f %6.2f\n", f.name,
                        bench::median(all), p90, bench::greatest(all), bench::median(work), bench::greatest(work),
                        bench::greatest(pooled(idles[f.name])), f.bare, bench::median(bare_all),
                        bench::greatest(bare_all), bench::greatest(pooled(idles[f.bare])), bench::median(ratios));
        }
    }
    if (std::find(o.cursors.begin(), o.cursors.end(), cursor_mode::blinking) != o.cursors.end()) {
        std::printf("\nthe cursor's blinks\n%-14s %8s %8s %8s\n", "field", "count", "median", "worst");
        for (std::string const& kind : kinds)
            std::printf("%-14s %8zu %8.2f %8.2f\n", kind.c_str(), blink_times[kind].size(),
                        bench::median(blink_times[kind]), bench::greatest(blink_times[kind]));
    }
    return 0;
}

// Comma-separated names.
std::vector<std::string> names(char const* text)
{
    std::vector<std::string> v;
    std::string const all = text;
    for (std::size_t at = 0; at <= all.size();) {
        std::size_t const end = std::min(all.find(',', at), all.size());
        if (end > at)
            v.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return v;
}

std::vector<int> numbers(char const* text)
{
    std::vector<int> v;
    for (char const* p = text; *p;) {
        char* end = nullptr;
        long const n = std::strtol(p, &end, 10);
        if (end == p)
            break;
        v.push_back(static_cast<int>(n));
        p = *end == ',' ? end + 1 : end;
    }
    return v;
}

double least(std::vector<double> const& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

int memory_driver(options const& o)
{
    double const load_before = bench::load_now();
    std::vector<double> ahead;
    std::vector<double> still;
    std::vector<double> ahead_peak;
    std::vector<double> still_peak;
    // The heap in use (blocks mapped apart included), and what it holds free.
    std::vector<double> ahead_heap;
    std::vector<double> still_heap;
    std::vector<double> ahead_free;
    std::vector<double> still_free;
    // The widgets the process holds.
    std::vector<double> ahead_widgets;
    std::vector<double> still_widgets;
    for (int round = 0; round < o.rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            bool const building = (k + round) % 2 == 0;
            long rss = 0;
            long hwm = 0;
            int quiet = 0;
            long in_use = 0;
            long free_in_heap = 0;
            long mapped = 0;
            long widgets = 0;
            bool got = false;
            std::vector<std::string> env;
            if (o.without_sheet)
                env.emplace_back("BENCH_WITHOUT_SHEET=1");
            for (std::string const& line : run_child(building ? "memory_ahead" : "memory_still", {o.file}, env)) {
                got = got || std::sscanf(line.c_str(), "memory %ld %ld %d", &rss, &hwm, &quiet) == 3;
                std::sscanf(line.c_str(), "heap %ld %ld %ld", &in_use, &free_in_heap, &mapped);
                std::sscanf(line.c_str(), "widgets %ld", &widgets);
            }
            (building ? ahead_widgets : still_widgets).push_back(static_cast<double>(widgets));
            (building ? ahead_heap : still_heap).push_back(static_cast<double>(in_use + mapped) / 1024.0);
            (building ? ahead_free : still_free).push_back(static_cast<double>(free_in_heap) / 1024.0);
            if (!got) {
                std::fprintf(stderr, "no memory measured\n");
                return 1;
            }
            if (!quiet)
                std::fprintf(stderr, "round %d: the program did not settle within 30 s\n", round);
            (building ? ahead : still).push_back(static_cast<double>(rss) / 1024.0);
            (building ? ahead_peak : still_peak).push_back(static_cast<double>(hwm) / 1024.0);
        }
    }
    std::vector<double> added;
    for (std::size_t r = 0; r < ahead.size() && r < still.size(); ++r)
        added.push_back(ahead[r] - still[r]);
    std::printf("Resident memory once settled after the first paint%s: %d rounds, a fresh process each; load average "
                "%.1f before, %.1f after.\n"
                "MiB, median (least - greatest); the peak beside it\n",
                o.without_sheet ? ", the style sheet taken away before it" : "", o.rounds, load_before, bench::load_now());
    std::printf("building ahead       %7.1f (%.1f - %.1f)   peak %7.1f   heap in use %6.1f, free in it %5.1f   "
                "widgets %.0f\n",
                bench::median(ahead), least(ahead), bench::greatest(ahead), bench::median(ahead_peak),
                bench::median(ahead_heap), bench::median(ahead_free), bench::median(ahead_widgets));
    std::printf("no building ahead    %7.1f (%.1f - %.1f)   peak %7.1f   heap in use %6.1f, free in it %5.1f   "
                "widgets %.0f\n",
                bench::median(still), least(still), bench::greatest(still), bench::median(still_peak),
                bench::median(still_heap), bench::median(still_free), bench::median(still_widgets));
    std::printf("added by building ahead: %.1f MiB (rounds %.1f - %.1f)\n", bench::median(added), least(added),
                bench::greatest(added));
    return 0;
}

int driver(int argc, char** argv)
{
    options o;
    bool clicks = false;
    bool keys = false;
    bool memory = false;
    bool wrong = false;
    for (int i = 1; i < argc && !wrong; ++i) {
        std::string const a = argv[i];
        bool const has_value = i + 1 < argc;
        if (a == "--clicks")
            clicks = true;
        else if (a == "--keys")
            keys = true;
        else if (a == "--memory")
            memory = true;
        else if (a == "--rounds" && has_value)
            o.rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--file" && has_value)
            o.file = argv[++i];
        else if (a == "--delays" && has_value)
            o.delays = numbers(argv[++i]);
        else if (a == "--tabs" && has_value)
            o.tabs = numbers(argv[++i]);
        else if (a == "--width" && has_value)
            o.width = std::max(0, std::atoi(argv[++i]));
        else if (a == "--without-style-sheet")
            o.without_sheet = true;
        else if (a == "--fields" && has_value)
            o.fields = names(argv[++i]);
        else if (a == "--cursor" && has_value) {
            std::string const mode = argv[++i];
            if (mode == "blinking" || mode == "still")
                o.cursors = {mode == "still" ? cursor_mode::still : cursor_mode::blinking};
            else if (mode != "both")
                wrong = true;
        }
        else
            wrong = true;
    }
    if (wrong || clicks + keys + memory != 1 || o.delays.empty() || (o.without_sheet && !memory)
        || ((!o.fields.empty() || o.cursors.size() != 2) && !keys)) {
        std::fprintf(stderr, "usage: bench_input --clicks [--rounds N] [--delays MS,MS...] [--tabs I,I...] [--width PX]\n"
                             "                   [--file CONFIG]\n"
                             "       bench_input --keys [--rounds N] [--file CONFIG] [--fields NAME,NAME...]\n"
                             "                   [--cursor blinking|still|both]\n"
                             "         fields: channel_name, command_name, formula, scheme_text (all by default)\n"
                             "       bench_input --memory [--rounds N] [--file CONFIG] [--without-style-sheet]\n"
                             "under a display: xvfb-run -a -s \"-noreset -screen 0 2560x1080x24\" bench_input ...\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_input gives its input through the X server: run it under xvfb-run\n");
        return 2;
    }
    bench::children_setup const setup(KAVRO5_DEVICES_DIR, KAVRO5_BIN_DIR);
    if (!setup.ok())
        return 1;
    if (memory)
        return memory_driver(o);
    return clicks ? clicks_driver(o) : keys_driver(o);
}

} // namespace

int main(int argc, char** argv)
{
    char const* role = bench::child_role();
    if (!role)
        return driver(argc, argv);
    // A child that hangs (input that never reached it) ends within two minutes.
    bench::end_after(120);
    std::string const r = role;
    if (r == "click_program")
        return click_program_child(argc, argv);
    if (r == "click_bare")
        return click_bare_child(argc, argv);
    if (r == "keys_program")
        return key_program_child(argc, argv);
    if (r == "keys_bare")
        return key_bare_child(argc, argv);
    if (r == "memory_ahead" || r == "memory_still")
        return memory_child(argc, argv, r == "memory_ahead");
    return 2;
}
