#pragma once

#include <QObject>

#include <cstddef>
#include <optional>
#include <vector>

class QTabWidget;
class QTimer;
class editor;

// Builds the pages of an editor's tabs ahead, while the program is idle, so that a tab clicked later shows
// a page already made instead of making it then. After the first paint of the tab shown it builds the pages
// not built yet, those with an ahead place first, then the rest in tab order, a step in each turn of the
// event loop that finds it with nothing else to do: a page is made in one turn, makes the parts it leaves
// for later (a staged_page) one a turn, is shown the device in the next, then styled, then laid out
// unseen, so that input waits for no more than one step. The page is shown in its tab only with its last
// step; until then it is never on the screen, and nothing of the building lays the tab widget out or
// paints the page shown again: the page is laid out where it stays, by its own layouts, and not drawn
// ahead (QWidget::render of a page hidden in its tab has Qt count the tab's widget as shown for the
// drawing, which lays the tab widget out again and paints it whole, the page shown with it). The page of
// the tab under the pointer goes before the others while it has steps left (a click is most likely
// there); the page it interrupted takes up its steps where it left them. A page visited while it is on its
// way is finished by the visit, and the next step waits until the page shown is painted. It waits while a
// modal window or a popup is open, or while the editor is busy with a page.
class ahead_builder : public QObject
{
    Q_OBJECT

public:
    // What the builder asks of the editor whose pages it builds: page i is that of tab i.
    class client
    {
    public:
        // The number of tabs, each with its page.
        virtual std::size_t page_total() const = 0;
        // The page of tab i; null while it is not built.
        virtual editor* page_built(std::size_t i) const = 0;
        // Where the page goes among those built ahead: places from 1 first, in their order; 0 after them.
        virtual int page_place(std::size_t i) const = 0;
        // The page of the current tab, which its visit prepares and shows.
        virtual editor* page_shown() const = 0;
        // Builds page i in its tab, out of sight.
        virtual void make_page(std::size_t i) = 0;
        // Page i shows the device as a visit shows it.
        virtual void show_device(std::size_t i) = 0;
        // Page i is shown in its tab.
        virtual void seat_page(std::size_t i) = 0;
        // The editor is building, showing or storing a page.
        virtual bool busy_with_page() const = 0;

    protected:
        ~client() = default;
    };

    // A builder of the pages of tabs; it takes no step before start(), or unless asked (step).
    ahead_builder(client& host, QTabWidget* tabs, QObject* parent);
    ~ahead_builder() override;

    // The idle turns begin with the first paint of the tab shown (tab_painted).
    void start();
    // No turn comes any more.
    void stop();
    // Takes the next step now, as an idle turn does; false when every page was built and prepared already.
    bool step();
    // Tab i is visited: its page, built and prepared by the visit, takes no more steps. The next turn waits
    // until the page shown is painted.
    void visited(std::size_t i);
    // A step is being taken.
    bool stepping() const { return in_step > 0; }

public slots:
    // A tab's widget was painted: the next turn is asked for when it waits for that.
    void tab_painted();

private slots:
    // The idle turn: one step, and the next turn when steps are left.
    void on_turn();

private:
    // Where building ahead is with a page it made: the parts the page left for later, its refresh, its
    // styles, and its layout.
    enum class stage { parts, refresh, polish, layout };
    struct progress
    {
        // The page's next step, while the page was made ahead and has steps left.
        std::optional<stage> next;
    };

    // Asks for the next idle turn after delay_ms, when steps are left.
    void next_turn(int delay_ms);
    // The next turn is asked for once the tab shown is painted.
    void after_paint();
    // Takes the step of preparing page i; returns the step after it, none when the page is ready.
    std::optional<stage> prepare(std::size_t i, stage at);
    // The page the next step is for: that of the tab under the pointer while it has steps left, else the
    // first that has (not built yet, or made ahead and not ready), by ahead place, then in tab order.
    std::optional<std::size_t> next_page() const;
    // The tab under the pointer, -1 when the pointer is not over a tab.
    int pointed_tab() const;
    progress& of(std::size_t i);
    progress const* of(std::size_t i) const;

    client& host;
    QTabWidget* const tabs;
    std::vector<progress> steps;
    // The idle turns; null until the first paint of the tab shown.
    QTimer* turns = nullptr;
    // How deep the builder is in its steps.
    int in_step = 0;
    // The next turn waits for the tab shown to be painted.
    bool awaiting_paint = false;
};
