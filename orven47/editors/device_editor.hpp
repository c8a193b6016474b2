#pragma once

#include "orven47/editors/ahead_builder.hpp"

#include "uishared/editor.hpp"

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;
class channel_list_holder;
class orven47;

// The editor the host window gets from an orven47 device. It is no widget itself: it fills the host's tab
// widget with one tab per page, owns the pages, forwards the host's operations to the page of the current
// tab and relays the pages' item_changed(), config_changed() and unit_changed(). A page is built only
// when it is first needed (its tab is shown, or a validation record is looked for): until then its tab holds an
// empty widget of its own (the page's holder, which the page is made in), and the page has no edits and nothing
// to refresh. Once the tab widget has been painted, the
// pages not built yet are built ahead while the program is idle, one at a time (ahead_builder).
class device_editor : public QObject, public editor, private ahead_builder::client
{
    Q_OBJECT

public:
    // One tab of the roster. add builds the page (normally through add_page) into its tab when the page is
    // first needed and returns the tab index; an entry without add gets no tab, and the tabs after it move
    // up. When tab_index is set, the tab's index is kept in that member from the start (-1 when the entry
    // has no tab). ahead_place puts the page before the others in the building ahead: places from 1 go
    // first, in their order, the pages without one (0) after them in tab order.
    struct page_entry
    {
        std::wstring caption;
        std::function<int(device_editor& ed, std::wstring const& caption)> add;
        int device_editor::*tab_index = nullptr;
        int ahead_place = 0;
    };
    using page_roster = std::vector<page_entry>;

    // The pages of the device, in tab order.
    static page_roster const& roster();

    // The maker the module gives the device: an editor over dev that fills tab (a QTabWidget) and calls
    // parent's update_controls() slot whenever it emits item_changed().
    static std::unique_ptr<editor> make(orven47& dev, QWidget* parent, void* tab);

    device_editor(orven47& dev, QTabWidget* tab_widget);
    // The same with another roster (tests build the editor over pages of their own).
    device_editor(orven47& dev, QTabWidget* tab_widget, page_roster const& pages_to_add);
    ~device_editor() override;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    void apply() override;
    bool apply_edits() override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    std::wstring paste_replaces(unit const& u) override;
    bool paste(unit const* u) override;
    bool navigate(validator::record const& record) override;
    bool is_busy() const override;

    // Builds a Page (a QWidget and an editor, constructed with the device, the editor's channel list when
    // it takes one, and its parent) in the holder of
    // the tab being built, takes it over and relays its item_changed(), config_changed() and unit_changed()
    // when it has them; the tab takes the caption. Returns the page and its tab index. A throwing page
    // constructor leaves the tab empty as it was. Only a roster entry's add calls it.
    template <class Page>
    std::pair<Page*, int> add_page(std::wstring const& caption);

    // The number of pages built so far.
    std::size_t page_count() const;
    // The page of tab index, built now if it was not yet (and then refreshed only when its tab is shown
    // or a validation record is looked for); null for an index outside the pages.
    editor* page_at(int index);
    // The page of the current tab; null only after the tab widget reported an index outside the pages.
    editor* current_page() const { return current; }

    // Takes the next step of building pages ahead now, as the idle turn does (ahead_builder); false when
    // every page was built and prepared already. A page built ahead is as a page never visited: nothing
    // edited, nothing stored, and it counts as refreshed only once its refresh is over. The building ahead is
    // switched off for the whole process by the application's property BUILD_AHEAD_PROPERTY
    // (building_ahead_on): then only these steps build pages ahead.
    bool build_ahead();

signals:
    void item_changed();
    // A change reached the device: a page stored its edits or changed the model at once.
    void config_changed();
    // A change reached the device within this unit alone: a page stored it as it was typed or chosen.
    void unit_changed(unit const* changed);
    // A change reached the device within this unit's own settings alone, none of its parts (a scheme's
    // name or settings, not its elements).
    void own_changed(unit const* changed);

private slots:
    void on_tab_changed(int index);

private:
    // A tab of the roster: its entry, the widget of the tab (which the page is made in, and shown in once
    // ready: seat), and the page.
    struct tab_page
    {
        page_entry entry;
        QWidget* holder = nullptr;
        std::unique_ptr<editor> page;
        // The page is shown in its holder.
        bool seated = false;
        // The page's widgets show the device: its last refresh went through. Until then they hold the
        // form's own values, and storing them would put those over the configuration.
        bool refreshed = false;
        // The count of changes (changes) when the page's last refresh was over, and the view mode and the
        // filter of inactive units it showed: while they hold, the page shows the device as it is, and
        // its visit keeps it as the user left it.
        std::uint64_t seen = 0;
        bool seen_readonly = false;
        bool seen_filter = false;
    };
    int attach(QWidget* widget, std::unique_ptr<editor> page, std::wstring const& caption);
    // Page i is shown in its tab's holder, when it is not yet.
    void seat(std::size_t i);
    // The parent a page is made with: the holder of the tab being built.
    QWidget* page_parent() const;
    // The page of tab i, built with the editor's read-only flag if it was not yet, and in its tab unless
    // not seated (building ahead seats it with its last step); the caller refreshes it.
    editor* build(std::size_t i, bool seated = true);
    // Removes the tabs and destroys the pages.
    void clear();
    // Refreshes page i from the device; it counts as refreshed once the refresh is over.
    // channels_in_line: the channel list was made with the page in this same call, from the device as it
    // is, so there is nothing to bring in line.
    void refresh(std::size_t i, bool channels_in_line = false);
    // Page i shows the device as it is: its last refresh went through and nothing changed since.
    bool up_to_date(std::size_t i) const;
    // The index of the page, or -1.
    int index_of(editor const* page) const;
    // The current page is refreshed: its widgets show the device, so that they may be stored.
    bool current_refreshed() const;
    // Stores the current page's edits; config_changed() when it had any. False when the page refused
    // them and still shows them.
    bool apply_current();
    // The channel list the pickers of the pages show, when there is one, brought in line with the device.
    void sync_channels();

    // What the building ahead asks of the editor.
    std::size_t page_total() const override;
    editor* page_built(std::size_t i) const override;
    int page_place(std::size_t i) const override;
    editor* page_shown() const override;
    void make_page(std::size_t i) override;
    void show_device(std::size_t i) override;
    void seat_page(std::size_t i) override;
    bool busy_with_page() const override;

    orven47& device;
    // The channel list the pickers of every page show, on the tab widget, kept in line with the device
    // here (sync_channels).
    QPointer<channel_list_holder> channels;
    std::deque<tab_page> pages;
    editor* current = nullptr;
    // The tab whose page add_page builds; -1 outside build().
    int building = -1;
    // Builds the pages not built yet ahead, once the tab widget is painted.
    ahead_builder* ahead = nullptr;
    // The changes the device has been told of while the editor lives: a store of a page, a paste, a
    // refresh the host asks for (the view mode or the filter of inactive units changed). A page refreshed
    // since the last of them shows the device as it is.
    std::uint64_t changes = 0;
    // How deep the editor is in building, showing or storing a page (is_busy).
    int working = 0;

public:
    // Public for the network settings page, which switches the network parameters tab on and off.
    QTabWidget* tabs;
    // Tab index of "Сетевые параметры"; -1 until that page is added.
    int net_params_tab = -1;
    // Tab index of "Отдача каналов"; -1 until that page is added.
    int up_params_tab = -1;
};

template <class Page>
std::pair<Page*, int> device_editor::add_page(std::wstring const& caption)
{
    // Made where it will stay, in its tab's holder: under the application's style sheet every move of a
    // finished form into another parent styles its whole tree again.
    // The pages whose pickers show the channel list get the editor's, which it keeps in line with the device.
    std::unique_ptr<Page> page;
    if constexpr (std::is_constructible_v<Page, orven47&, channel_list_holder&, QWidget*>)
        page = std::make_unique<Page>(device, *channels, page_parent());
    else
        page = std::make_unique<Page>(device, page_parent());
    Page* const made = page.get();
    int const index = attach(made, std::move(page), caption);
    return {made, index};
}
