#include "orven47/editors/device_editor.hpp"

#include "orven47/editors/depth_guard.hpp"
#include "orven47/editors/tab_holder.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/logic/commands_editor.hpp"
#include "orven47/editors/comm/ext_devices_editor.hpp"
#include "orven47/editors/comm/extern_chans_editor.hpp"
#include "orven47/editors/general_editor.hpp"
#include "orven47/editors/channels/hards_editor.hpp"
#include "orven47/editors/panel/ifaces_editor.hpp"
#include "orven47/editors/schemes/msch_editor.hpp"
#include "orven47/editors/comm/net_params_editor.hpp"
#include "orven47/editors/comm/network_editor.hpp"
#include "orven47/editors/params_editor.hpp"
#include "orven47/editors/paste_question.hpp"
#include "orven47/editors/logic/regulators_editor.hpp"
#include "orven47/editors/revisited_page.hpp"
#include "orven47/editors/panel/rigs_editor.hpp"
#include "orven47/editors/logic/stage_editor.hpp"
#include "orven47/editors/staged_page.hpp"
#include "orven47/editors/panel/stat_editor.hpp"
#include "orven47/editors/panel/tables_editor.hpp"
#include "orven47/editors/panel/trends_editor.hpp"
#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/comm/up_params_editor.hpp"

#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/comm/network_settings.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/unit_path.hpp"

#include "common/unit.hpp"
#include "uishared/Focuser.hpp"
#include "uishared/auto_wait_cursor.hpp"
#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/shared_flags.hpp"

#include <QMessageBox>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// The roster entry of an ordinary page.
template <class Page>
int add_plain(device_editor& ed, std::wstring const& caption)
{
    return ed.add_page<Page>(caption).second;
}

// The roster entry of a channel page: which tree it shows is fixed before its first update.
template <bool Physical>
int add_channels(device_editor& ed, std::wstring const& caption)
{
    auto const [page, index] = ed.add_page<hards_editor>(caption);
    page->physical = Physical;
    return index;
}

} // namespace

device_editor::page_roster const& device_editor::roster()
{
    // The pages in their fixed tab order. The two channel pages share one class and have its physical
    // flag set right after they are added, before either is first updated. An entry without an adder
    // (a roster a test builds) makes no tab.
    //
    // The pages whose first visit takes longest with the largest configuration are built ahead first,
    // the dearest first (bench_pages, first_visit): a click that comes before the building is over, even
    // one given as the window appears, then meets the dearest page made or on its way, and a page left
    // for the click costs less to make.
    static page_roster const pages = {
        {L"Модификация", add_plain<params_editor>},
        {L"Физические каналы", add_channels<true>},
        {L"Логические каналы", add_channels<false>},
        {L"Тренды", add_plain<trends_editor>},
        {L"Хозучет", add_plain<stat_editor>},
        {L"Интерфейсные группы", add_plain<ifaces_editor>},
        {L"Мнемосхемы", add_plain<msch_editor>},
        {L"Настройки связи", add_plain<network_editor>},
        {L"Общие", add_plain<general_editor>},
        {L"Регуляторы", add_plain<regulators_editor>, nullptr, 3},
        {L"Команды", add_plain<commands_editor>, nullptr, 2},
        {L"Циклограмма", add_plain<stage_editor>, nullptr, 4},
        {L"Внешние устройства", add_plain<ext_devices_editor>},
        {L"Внешние каналы", add_plain<extern_chans_editor>, nullptr, 1},
        {L"Права доступа", add_plain<rigs_editor>},
        {L"Таблицы", add_plain<tables_editor>},
        {L"Сетевые параметры", add_plain<net_params_editor>, &device_editor::net_params_tab, 6},
        {L"Отдача каналов", add_plain<up_params_editor>, &device_editor::up_params_tab, 5},
    };
    return pages;
}

std::unique_ptr<editor> device_editor::make(orven47& dev, QWidget* parent, void* tab)
{
    auto made = std::make_unique<device_editor>(dev, static_cast<QTabWidget*>(tab));
    // By name: the host is known to the module only as a widget with this slot.
    QObject::connect(made.get(), SIGNAL(item_changed()), parent, SLOT(update_controls()));
    return made;
}

device_editor::device_editor(orven47& dev, QTabWidget* tab_widget)
    : device_editor(dev, tab_widget, roster())
{
}

device_editor::device_editor(orven47& dev, QTabWidget* tab_widget, page_roster const& pages_to_add)
    : device(dev)
    , tabs(tab_widget)
{
    depth_guard const busy(working);
    ahead = new ahead_builder(*this, tabs, this);
    channels = new channel_list_holder(device, tabs);
    try {
        // Every tab gets its caption at once; the pages are built as they are needed (building all
        // eighteen of the largest configuration would hold the window's first paint for most of a second).
        for (page_entry const& entry : pages_to_add) {
            if (!entry.add)
                continue;
            // The tab's own widget, which its page is made in and stays in: a page moved into another
            // parent would have the whole of it styled again.
            auto* holder = new tab_holder;
            connect(holder, &tab_holder::painted, ahead, &ahead_builder::tab_painted);
            auto* in_holder = new QVBoxLayout(holder);
            in_holder->setContentsMargins(0, 0, 0, 0);
            int const index = tabs->addTab(holder, editor_to_qstr(entry.caption));
            tab_page& t = pages.emplace_back();
            t.entry = entry;
            t.holder = holder;
            if (entry.tab_index)
                this->*entry.tab_index = index;
        }

        if (!pages.empty()) {
            current = build(0);
            refresh(0);
        }
    } catch (...) {
        clear();
        throw;
    }

    // Only now: adding the tabs above must not reach the slot.
    connect(tabs, &QTabWidget::currentChanged, this, &device_editor::on_tab_changed);

    // The status bar's count of scheme elements follows the configuration from its first showing on,
    // whether or not the schemes page was ever built: every change of the device is told here.
    show_element_use(device);
    // The channel pickers of every page show the device's channel list, which hears of each change here
    // once: a unit stored as it is typed brings its own section in line, any other store all of it.
    connect(this, &device_editor::config_changed, this, [this] {
        ++changes;
        sync_channels();
        show_element_use(device);
    });
    connect(this, &device_editor::unit_changed, this, [this](unit const* changed) {
        ++changes;
        if (std::shared_ptr<channel_list> const& list = channels->made())
            list->sync(changed);
        show_element_use(device);
    });
    // A scheme's own settings hold no channel: the list stays as it is.
    connect(this, &device_editor::own_changed, this, [this] {
        ++changes;
        show_element_use(device);
    });
    connect(this, &device_editor::item_changed, this, [this] { show_element_use(device); });

    // Network parameters exist only on the ORVBUS field bus: with MODBUS as the lower-level bus
    // protocol their tab is switched off (the network settings page switches it as the choice changes).
    if (net_params_tab >= 0)
        tabs->setTabEnabled(net_params_tab, net_params::in_use(dev));

    // The pages not built yet are built ahead once the window is on the screen, never before: the first
    // paint waits for nothing of theirs.
    if (building_ahead_on())
        ahead->start();
}

device_editor::~device_editor()
{
    clear();
}

void device_editor::clear()
{
    // Destroying the pages removes their tabs; none of that may reach on_tab_changed any more. Nor may
    // what the pages tell as they go reach the status bar, which shows the next configuration by then.
    disconnect(tabs, nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
    if (ahead)
        ahead->stop();
    current = nullptr;
    // Each page goes before its holder, which would take it along.
    for (tab_page& t : pages)
        t.page.reset();
    for (tab_page& t : pages) {
        delete t.holder;
        t.holder = nullptr;
    }
    pages.clear();
    // The pages' pickers are gone with them; the next configuration's editor puts a list of its own.
    delete channels;
    channels = nullptr;
}

std::size_t device_editor::page_count() const
{
    return static_cast<std::size_t>(
        std::count_if(pages.begin(), pages.end(), [](tab_page const& t) { return t.page != nullptr; }));
}

editor* device_editor::page_at(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size())
        return nullptr;
    depth_guard const busy(working);
    return build(static_cast<std::size_t>(index));
}

void device_editor::refresh(std::size_t i, bool channels_in_line)
{
    editor* const page = pages[i].page.get();
    pages[i].refreshed = false;
    // A page shows the device as it is: its pickers too, whatever reached the device untold.
    if (!channels_in_line)
        sync_channels();
    page->update();
    if (i < pages.size() && pages[i].page.get() == page) {
        pages[i].refreshed = true;
        pages[i].seen = changes;
        pages[i].seen_readonly = page->is_readonly();
        pages[i].seen_filter = is_filter_disabled();
    }
}

bool device_editor::up_to_date(std::size_t i) const
{
    tab_page const& t = pages[i];
    return t.page && t.refreshed && t.seen == changes && t.seen_readonly == t.page->is_readonly()
        && t.seen_filter == is_filter_disabled();
}

int device_editor::index_of(editor const* page) const
{
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (page && pages[i].page.get() == page)
            return static_cast<int>(i);
    return -1;
}

bool device_editor::current_refreshed() const
{
    int const i = index_of(current);
    return i >= 0 && pages[static_cast<std::size_t>(i)].refreshed;
}

bool device_editor::is_busy() const
{
    return working > 0 || (ahead && ahead->stepping());
}

void device_editor::sync_channels()
{
    if (std::shared_ptr<channel_list> const& list = channels->made())
        list->sync();
}

editor* device_editor::build(std::size_t i, bool seated)
{
    tab_page& t = pages[i];
    if (!t.page) {
        building = static_cast<int>(i);
        try {
            t.entry.add(*this, t.entry.caption);
        } catch (...) {
            building = -1;
            throw;
        }
        building = -1;
        if (!t.page)
            throw std::logic_error("device_editor: a roster entry built no page");
        t.page->set_readonly(is_readonly());
    }
    if (seated)
        seat(i);
    return t.page.get();
}

QWidget* device_editor::page_parent() const
{
    if (building >= 0)
        if (QWidget* holder = pages[static_cast<std::size_t>(building)].holder)
            return holder;
    return tabs;
}

int device_editor::attach(QWidget* widget, std::unique_ptr<editor> page, std::wstring const& caption)
{
    if (building < 0 || pages[static_cast<std::size_t>(building)].page)
        throw std::logic_error("device_editor: a page is added only into its own tab");
    tab_page& t = pages[static_cast<std::size_t>(building)];
    // Out of sight in its tab until it is ready to be shown there (seat).
    widget->hide();
    t.page = std::move(page);
    // Pages that declare no item_changed() reach the host only through the relay after a tab change.
    if (widget->metaObject()->indexOfSignal("item_changed()") >= 0)
        connect(widget, SIGNAL(item_changed()), this, SIGNAL(item_changed()));
    if (widget->metaObject()->indexOfSignal("config_changed()") >= 0)
        connect(widget, SIGNAL(config_changed()), this, SIGNAL(config_changed()));
    if (widget->metaObject()->indexOfSignal("unit_changed(const unit*)") >= 0)
        connect(widget, SIGNAL(unit_changed(const unit*)), this, SIGNAL(unit_changed(const unit*)));
    if (widget->metaObject()->indexOfSignal("own_changed(const unit*)") >= 0)
        connect(widget, SIGNAL(own_changed(const unit*)), this, SIGNAL(own_changed(const unit*)));
    init_scrolling(widget);
    init_tab_stops(widget);
    int const index = tabs->indexOf(t.holder);
    // The roster's caption, which the tab has had from the start: a text set again would have the tab bar
    // laid out and repainted for nothing.
    if (QString const text = editor_to_qstr(caption); tabs->tabText(index) != text)
        tabs->setTabText(index, text);
    return index;
}

void device_editor::seat(std::size_t i)
{
    tab_page& t = pages[i];
    auto* const widget = dynamic_cast<QWidget*>(t.page.get());
    if (!widget || t.seated)
        return;
    // The page fills its tab, shown with it: the tab widget itself is not touched, nor the page shown.
    t.holder->layout()->addWidget(widget);
    widget->show();
    t.seated = true;
}

QObject* device_editor::aux_object()
{
    return nullptr;
}

bool device_editor::is_modified()
{
    // A page not shown the device yet holds nothing the user typed.
    return current && current_refreshed() && current->is_modified();
}

void device_editor::update()
{
    depth_guard const busy(working);
    auto_wait_cursor wait(false);
    // Asked for when what the pages show changed outside them (the view mode, the filter of inactive
    // units): every page shows it at its next visit.
    ++changes;
    // Pages built later take the flag as they are built.
    for (tab_page const& t : pages)
        if (t.page)
            t.page->set_readonly(is_readonly());
    sync_channels();
    if (int const i = index_of(current); i >= 0)
        refresh(static_cast<std::size_t>(i));
}

void device_editor::apply()
{
    apply_edits();
}

bool device_editor::apply_edits()
{
    depth_guard const busy(working);
    auto_wait_cursor wait(false);
    // A read-only view leaves the page's input widgets unrefreshed: writing them back would put stale
    // values over the model (the host applies before it leaves the view mode).
    return !current || is_readonly() || current->is_readonly() || apply_current();
}

bool device_editor::apply_current()
{
    // Widgets that never showed the device hold the form's own values, not the user's: they are never
    // stored (a tab left before its page was refreshed would otherwise wipe what the page edits).
    if (!current_refreshed())
        return true;
    // A number field still being typed in keeps what leaving it would: the page never reads a value
    // out of the field's range.
    Focuser::settle_focused(tabs);
    bool const edited = current->is_modified();
    bool const stored = current->apply_edits();
    if (edited)
        emit config_changed();
    return stored;
}

bool device_editor::can_copy()
{
    return current && current_refreshed() && current->can_copy();
}

std::unique_ptr<unit> device_editor::copy()
{
    return current && current_refreshed() ? current->copy() : nullptr;
}

bool device_editor::can_paste(unit const* u)
{
    return current && current->can_paste(u);
}

std::wstring device_editor::paste_replaces(unit const& u)
{
    return current ? current->paste_replaces(u) : std::wstring();
}

bool device_editor::paste(unit const* u)
{
    if (!current || !u || !paste_confirmed(tabs, *current, *u) || !current->paste(u))
        return false;
    // Some pages store what is pasted at once: the other pages and the pickers follow.
    emit config_changed();
    return true;
}

bool device_editor::navigate(validator::record const& record)
{
    // The record points at its unit by address, and storing a form may put a new unit in the old one's
    // place (every store of an input's form does, and the pages store theirs as they select an item): the
    // unit is found again by its place in the device each time a page is to see the record. A unit the
    // device does not hold goes to the pages as it is.
    depth_guard const busy(working);
    std::optional<unit_path> const place = path_of(device, record.source());
    auto const now = [&] {
        return place ? validator::record(record.type(), record.descr(), unit_at(device, *place), record.cause())
                     : record;
    };
    // Every page built is refreshed from the model below; the current page's edits go into the model first,
    // and edits it refuses are not refreshed away.
    if (current && current_refreshed() && !is_readonly() && !current->is_readonly()) {
        Focuser::settle_focused(tabs);
        if (!current->apply_edits())
            return false;
    }
    ++changes;
    sync_channels();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].page)
            refresh(i);
    // The pages settle on the record twice before the one that takes it is chosen. A page not built yet
    // is built to be asked, up to the first page that takes the record: the pages after it have no say.
    bool taken = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        editor* page = pages[i].page.get();
        if (!page) {
            if (taken)
                continue;
            page = build(i);
            refresh(i);
        }
        if (page->navigate(now())) {
            page->navigate(now());
            taken = true;
        }
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        editor* page = pages[i].page.get();
        if (page && page->navigate(now())) {
            int const shown = tabs->currentIndex();
            tabs->setCurrentIndex(static_cast<int>(i));
            // Showing the page refreshes it, which rebuilds its items: the page is taken to the record's
            // once more, after the refresh.
            if (shown != static_cast<int>(i) && current == page)
                page->navigate(now());
            return true;
        }
    }
    return false;
}

bool device_editor::build_ahead()
{
    return ahead->step();
}

std::size_t device_editor::page_total() const
{
    return pages.size();
}

editor* device_editor::page_built(std::size_t i) const
{
    return i < pages.size() ? pages[i].page.get() : nullptr;
}

int device_editor::page_place(std::size_t i) const
{
    return pages[i].entry.ahead_place;
}

editor* device_editor::page_shown() const
{
    return current;
}

void device_editor::make_page(std::size_t i)
{
    build(i, false);
}

void device_editor::show_device(std::size_t i)
{
    if (!up_to_date(i))
        refresh(i);
}

void device_editor::seat_page(std::size_t i)
{
    seat(i);
}

bool device_editor::busy_with_page() const
{
    return working > 0;
}

void device_editor::on_tab_changed(int index)
{
    depth_guard const busy(working);
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) {
        current = nullptr;
        return;
    }
    // A page that refuses its edits has said why; leaving it would drop what the user typed there, so
    // its tab is shown again, the edits as they were.
    if (current && !is_readonly() && !current->is_readonly() && !apply_current()) {
        int const at = index_of(current);
        int const held = at >= 0 ? tabs->indexOf(pages[static_cast<std::size_t>(at)].holder) : -1;
        if (held >= 0 && held != index) {
            QSignalBlocker const quiet(tabs);
            tabs->setCurrentIndex(held);
            return;
        }
    }
    // A page on its way ahead is finished here: the visit shows it the device and draws it. The building
    // ahead waits for the page shown to be painted.
    ahead->visited(static_cast<std::size_t>(index));
    // A page that makes the channel list for its pickers makes it from the device as it is now.
    bool const list_was_held = channels->made() != nullptr;
    try {
        current = build(static_cast<std::size_t>(index));
    } catch (std::exception const& e) {
        // A page that cannot be built leaves its tab empty and the editor without a current page. Its
        // reason is told once the switch is over: a box's loop would run inside the page's building.
        current = nullptr;
        QString const reason = editor_to_qstr(error_text(e));
        QTimer::singleShot(0, tabs, [tabs = tabs, reason] {
            show_error(tabs, editor_from_qstr(reason).c_str(), -1, QMessageBox::Critical);
        });
        emit item_changed();
        return;
    }
    // A page that shows the device as it is stays as the user left it: its current item, its lists and
    // where they were scrolled to.
    if (!up_to_date(static_cast<std::size_t>(index)))
        refresh(static_cast<std::size_t>(index), !list_was_held && channels->made());
    else if (auto* again = dynamic_cast<revisited_page*>(current))
        again->revisit();
    emit item_changed();
}
