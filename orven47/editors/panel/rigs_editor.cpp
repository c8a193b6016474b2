/*
 * Edits the users of the device's rig list one at a time: caption, password, logon output, timeout
 * and a tree of access rights, plus the logoff output and automatic logon that belong to the whole
 * list. load fills the form from a user and keeps in the loaded_ members the raw values the
 * widgets cannot show exactly; save reads the form back and returns those raw values where nothing
 * was changed, so it has to follow a load. Most edits reach the device when the item is applied,
 * but enabling clicks, a typed caption and the two rights buttons write to it at once.
 */
#include "orven47/editors/panel/rigs_editor.hpp"

#include "ui_rigs_editor.h"

#include "orven47/editors/panel/caption_delegate.hpp"
#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/combo_cell_delegate.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/item_captions.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Signed, because list ids are ints and an invalid id can be negative; is_valid compares against
// it directly.
constexpr int USERS = static_cast<int>(rig_list::MAX_USERS);
// The tree's node kinds besides the areas (0-11, rights_area): a scheme or group under its branch.
constexpr int LEAF = 12;
constexpr int RIGHTS_COLUMN = 1;

// The logon and logoff combos carry an output as its channel number plus one, 0 for none.
int output_value(channel c)
{
    // Channel 4 becomes 5, and a channel numbered 0 counts as none and becomes 0.
    return c.number() > 0 ? c.number() + 1 : 0;
}

// A value the user has not changed stands for the channel shown, whatever the model held for none.
channel output_of_value(int value, channel shown)
{
    // Without this test, opening and storing a user could replace the model's own form of "none"
    // with channel(0) and make an untouched user look edited.
    if (value == output_value(shown))
        return shown;
    // The reverse of output_value: 5 gives channel 4, while 0 or a negative value gives channel 0.
    return channel(value > 0 ? value - 1 : 0);
}

// The right of area (item index of a branch) in the user; null past the rights the user keeps.
rig::right* right_of(rig& u, int area, unsigned index)
{
    // The result points into the rig passed in, so it is good only as long as that rig lives. An
    // index at or past the end of the array gives null, which callers test before they read or
    // write.
    auto in = [index](auto& rights) -> rig::right* { return index < rights.size() ? &rights[index] : nullptr; };
    switch (area) {
    case rights_area::mnemos:
        return in(u.mnemos);
    case rights_area::nimo:
        return in(u.nimo);
    case rights_area::trends:
        return in(u.trends);
    case rights_area::infos:
        return in(u.infos);
    case rights_area::states:
        return in(u.states);
    case rights_area::regs:
        return &u.regs;
    case rights_area::cycle:
        return &u.cycle;
    case rights_area::curr_err:
        return &u.curr_err;
    case rights_area::hoz:
        return &u.hoz;
    case rights_area::lims:
        return &u.lims;
    case rights_area::time:
        return &u.time;
    case rights_area::calibr:
        return &u.calibr;
    default:
        return nullptr;
    }
}

// This and the four functions after it share one signature, so that add_group_branch can take any
// of them as a plain function pointer. The index is used unchecked and must be below the size of
// the container; build_tree ensures that by capping the count at that size.
std::wstring scheme_name(orven47 const& dev, unsigned i)
{
    return dev.mschs()[i].name();
}
std::wstring trend_group_name(orven47 const& dev, unsigned i)
{
    return dev.ifaces().trends()[i].name();
}
std::wstring bar_group_name(orven47 const& dev, unsigned i)
{
    return dev.ifaces().bars()[i].name();
}
std::wstring alarm_group_name(orven47 const& dev, unsigned i)
{
    return dev.ifaces().analogs()[i].name();
}
std::wstring state_group_name(orven47 const& dev, unsigned i)
{
    return dev.ifaces().states()[i].name();
}

// One right that stands directly at the top level of the tree. The area becomes the node's type,
// from which for_each_right later learns which right the node carries.
struct single_area
{
    wchar_t const* caption;
    int area;
};

// In the tree's order.
single_area const SINGLE_AREAS[] = {
    {L"Текущие события", rights_area::curr_err}, {L"Регуляторы", rights_area::regs},
    {L"Циклограмма", rights_area::cycle},        {L"Хозучетная статистика", rights_area::hoz},
    {L"Настройка каналов", rights_area::lims},   {L"Установка времени", rights_area::time},
    {L"Калибровка", rights_area::calibr},
};

} // namespace

rigs_editor::rigs_editor(orven47& dev, channel_list_holder& channels, QWidget* parent)
    : list_editor(parent)
    , ui(new Ui::rigs_editor)
    , device(dev)
    , channel_holder(channels)
{
    ui->setupUi(this);
    init(ui->view, ui->expl, ui->list);
    set_text_width(ui->caption, static_cast<int>(rig::CAPTION_WIDTH));
    ui->pass->setMaxLength(static_cast<int>(rig::PASS_SIZE));
    // Each label on one line and a user's whole name in its field, however large the font.
    fit_field_letters(ui->caption);
    // The labels of each column are fitted together, so the fields beside them stay aligned.
    fit_label_column({ui->logoff_lb, ui->auto_logon_lb}, ui->logoff_lb->minimumWidth());
    fit_label_column({ui->caption_lb, ui->pass_lb, ui->logon_lb, ui->timeout_lb}, ui->caption_lb->minimumWidth());
    // A stored timeout above this range is shown as 86399; load and save use the same bound to
    // recognise an untouched value.
    ui->timeout->setRange(0, 86399);
    offer_output_combo(ui->logoff);
    offer_output_combo(ui->logon);

    // textChanged also fires when load sets the text, which is why update_controls checks the
    // loading flag. The clicked signals below come from the user's clicks and not from setChecked,
    // so showing a user does not run on_enabled_clicked.
    connect(ui->caption, &QLineEdit::textChanged, this, [this] { update_controls(); });
    connect(ui->active, &QCheckBox::clicked, this, [this] { on_enabled_clicked(); });
    connect(ui->groupBox, &QGroupBox::clicked, this, [this] { on_enabled_clicked(); });
    connect(ui->reset, &QPushButton::clicked, this, [this] { reset_rights(); });
    connect(ui->set_all, &QPushButton::clicked, this, [this] { set_all_rights(); });

    // The rights column shows each level as a combo box would; only the cell being edited holds one,
    // over the levels its area offers.
    QTreeWidget* tree = ui->_tree_editor_2_;
    auto* rights = new combo_cell_delegate(tree, nullptr, [](QComboBox* combo) { combo->setObjectName(QString()); });
    rights->set_chooser([this, tree](QModelIndex const& index) -> QAbstractItemModel* {
        // The area is the type of the top-level node. A leaf has the type LEAF, which names no
        // area, so the lookup climbs to its branch; a single area is its own top node.
        QModelIndex const top = index.parent().isValid() ? index.parent() : index;
        QTreeWidgetItem const* node = tree->topLevelItem(top.row());
        return node ? rights_list(node->type())->model() : nullptr;
    });
    tree->setItemDelegateForColumn(RIGHTS_COLUMN, rights);
    tree->setItemDelegateForColumn(0, new caption_delegate(tree));
    combo_cell_delegate::set_triggers(tree);
}

rigs_editor::~rigs_editor() = default;

rig::password rigs_editor::encode_password(QString const& text)
{
    // Text past PASS_SIZE characters is cut, and the array starts zeroed, so no byte is left
    // undefined before encoding.
    rig::password pass{};
    unit::encode_t9str(editor_from_qstr(text.left(static_cast<int>(rig::PASS_SIZE))), pass.data(), rig::PASS_SIZE);
    return pass;
}

QString rigs_editor::decode_password(rig::password const& pass)
{
    return editor_to_qstr(unit::decode_t9str(pass.data(), rig::PASS_SIZE, true));
}

// Tree building.

QComboBox* rigs_editor::rights_list(int area)
{
    // One hidden combo per area, made on first need and kept for the page's lifetime. It is never
    // shown: its items translate a level into its text, and its model feeds the combo of the cell
    // being edited. The page keeps ownership of the returned pointer.
    std::unique_ptr<QComboBox>& list = rights_lists[area];
    if (!list) {
        list = std::make_unique<QComboBox>();
        list->hide();
        fill_combo(list.get(), offered_rights(area));
    }
    return list.get();
}

void rigs_editor::show_right(QTreeWidgetItem* node, int area, int value)
{
    QComboBox const* list = rights_list(area);
    int const row = list->findData(value);
    // A level the area does not offer leaves the cell as it was. During load that means the first
    // level, put there by add_rights_combo.
    if (row < 0)
        return;
    // UserRole holds the level that save reads back, DisplayRole the text the user sees; the two
    // are set together so that they cannot disagree.
    node->setData(RIGHTS_COLUMN, Qt::UserRole, list->itemData(row));
    node->setData(RIGHTS_COLUMN, Qt::DisplayRole, list->itemText(row));
}

void rigs_editor::add_rights_combo(QTreeWidgetItem* node, int area)
{
    // Editable for the rights column's combo alone: the captions have no editor.
    node->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    // The first level, as a new combo box shows.
    QComboBox const* list = rights_list(area);
    if (list->count() > 0)
        show_right(node, area, list->itemData(0).toInt());
}

void rigs_editor::add_group_branch(int area, wchar_t const* caption, unsigned count,
                                   std::wstring (*leaf_name)(orven47 const&, unsigned))
{
    QTreeWidget* tree = ui->_tree_editor_2_;
    // The branch gets the area as its type and no right of its own. A leaf's position under it
    // equals the index of the scheme or group in the device and of the right in the user, so
    // leaves must be added in order, with none skipped. With a count of 0 the branch still
    // appears, without leaves.
    auto* branch = new QTreeWidgetItem(area);
    branch->setText(0, QString::fromWCharArray(caption));
    tree->addTopLevelItem(branch);
    for (unsigned i = 0; i < count; ++i) {
        auto* leaf = new QTreeWidgetItem(branch, LEAF);
        leaf->setText(0, editor_to_qstr(leaf_name(device, i)));
        add_rights_combo(leaf, area);
    }
}

void rigs_editor::build_tree()
{
    QTreeWidget* tree = ui->_tree_editor_2_;
    // Deletes the old nodes together with the levels in them, so whatever the form holds must be
    // collected before the tree is rebuilt.
    tree->clear();
    tree->setColumnCount(2);

    iface_groups const& groups = device.ifaces();
    // A container holds no more than the rights a user keeps for it; the bound only guards the arrays.
    auto leaves = [](std::size_t count, std::size_t rights) { return static_cast<unsigned>(std::min(count, rights)); };
    add_group_branch(rights_area::mnemos, L"Мнемосхемы", leaves(device.mschs().size(), rig::MAX_MNEMOS),
                     scheme_name);
    add_group_branch(rights_area::trends, L"Группы трендов", leaves(groups.trends().size(), rig::MAX_TRENDS),
                     trend_group_name);
    add_group_branch(rights_area::nimo, L"Группы барграфов", leaves(groups.bars().size(), rig::MAX_NIMO),
                     bar_group_name);
    add_group_branch(rights_area::infos, L"Группы сигнализации", leaves(groups.analogs().size(), rig::MAX_INFOS),
                     alarm_group_name);
    add_group_branch(rights_area::states, L"Группы состояний", leaves(groups.states().size(), rig::MAX_STATES),
                     state_group_name);

    for (single_area const& s : SINGLE_AREAS) {
        auto* node = new QTreeWidgetItem(s.area);
        node->setText(0, QString::fromWCharArray(s.caption));
        tree->addTopLevelItem(node);
        add_rights_combo(node, s.area);
    }

    // Refilling clears the choice in the combo; load selects the list's automatic logon user again
    // after build_tree returns.
    fill_auto_logon();
    tree->setHeaderLabels({QStringLiteral("Элементы"), QStringLiteral("Права")});
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    init_scrolling(tree);
}

template <class F>
void rigs_editor::for_each_right(F f) const
{
    // Visits the nodes that carry a level and passes f the area, the index within it and the node;
    // single areas get index 0. Both load and save go through here, so reading and writing pair
    // nodes with rights in the same way.
    QTreeWidget const* tree = ui->_tree_editor_2_;
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        QTreeWidgetItem* node = tree->topLevelItem(top);
        int const area = node->type();
        if (node->childCount() == 0) {
            // A group branch without leaves also has no children, but it holds no level, so it is
            // passed over rather than taken for a single area.
            if (node->data(RIGHTS_COLUMN, Qt::UserRole).isValid())
                f(area, 0u, node);
            continue;
        }
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->data(RIGHTS_COLUMN, Qt::UserRole).isValid())
                f(area, static_cast<unsigned>(i), node->child(i));
    }
}

void rigs_editor::fill_auto_logon()
{
    QComboBox* combo = ui->auto_logon;
    combo->clear();
    combo->addItem(QStringLiteral("Нет"), 0);
    // Only enabled users are offered, each carrying its index plus one because 0 means none: with
    // users 0 and 2 enabled the combo holds the values 0, 1 and 3.
    rig_list const& users = device.rigs();
    for (int i = 0; i < USERS; ++i)
        if (users.rig[static_cast<std::size_t>(i)].enabled)
            combo->addItem(editor_to_qstr(users.rig[static_cast<std::size_t>(i)].name()), i + 1);
}

void rigs_editor::offer_output_combo(QComboBox* combo)
{
    offer_channels(combo, channel_holder.list(), picker_offer().entry(QStringLiteral("Нет"), 0).douts(1, false, offers::passes_inactive_filter));
}

// Showing and building a user.

void rigs_editor::load(rig const& user)
{
    // While this is set, the textChanged signal from filling the caption does not write the shown
    // text into the current user. The rollback restores the flag on return, even when an exception
    // leaves the function.
    QScopedValueRollback<bool> filling(loading, true);
    rig_list const& users = device.rigs();

    // Must come before any level or the automatic logon is set, as it recreates the tree's nodes
    // and refills that combo.
    build_tree();
    set_checked(ui->active, users.enabled);
    ui->active->setEnabled(true);
    set_checked(ui->groupBox, user.enabled);
    set_combo(ui->auto_logon, static_cast<int>(users.auto_logon_user), false);

    loaded_logoff = users.logoff;
    set_chan_combo(ui->logoff, output_value(users.logoff), 1);

    loaded_pass = user.pass;
    ui->pass->setText(decode_password(user.pass));
    // Taken back from the field rather than from the decoded string, so that save compares against
    // exactly what the widget kept.
    loaded_pass_text = ui->pass->text();
    set_text(ui->caption, user.caption);

    loaded_logon = user.logon;
    set_chan_combo(ui->logon, output_value(user.logon), 1);

    loaded_timeout = user.timeout;
    ui->timeout->setValue(static_cast<int>(std::min<unsigned>(user.timeout, 86399)));

    // right_of takes a rig it may change, so a copy is used and the const user stays untouched.
    rig shown(user);
    for_each_right([this, &shown](int area, unsigned index, QTreeWidgetItem* node) {
        if (rig::right const* r = right_of(shown, area, index))
            show_right(node, area, static_cast<int>(r->value()));
    });

    update_controls();
}

rig rigs_editor::save() const
{
    rig u;
    u.enabled = is_checked(ui->groupBox);
    u.set_name(editor_from_qstr(ui->caption->text()));
    // An unchanged text returns the stored bytes as they were, since decoding and encoding again
    // need not reproduce them.
    u.pass = ui->pass->text() == loaded_pass_text ? loaded_pass : encode_password(ui->pass->text());
    u.logon = output_of_value(get_chan_combo(ui->logon), loaded_logon);
    unsigned const timeout = static_cast<unsigned>(ui->timeout->value());
    // A stored 90000 is shown as 86399. If the field still says 86399 the stored 90000 is
    // returned; if the user enters 600, 600 is returned.
    u.timeout = timeout == std::min<unsigned>(loaded_timeout, 86399) ? loaded_timeout : timeout;
    // Rights without a node in the tree, such as those past the number of groups the device has,
    // keep the value of a newly made rig.
    for_each_right([&u](int area, unsigned index, QTreeWidgetItem* node) {
        if (rig::right* r = right_of(u, area, index))
            *r = rig::right(static_cast<std::int32_t>(node->data(RIGHTS_COLUMN, Qt::UserRole).toUInt()));
    });
    return u;
}

unsigned rigs_editor::shown_auto_logon() const
{
    return static_cast<unsigned>(get_combo(ui->auto_logon));
}

channel rigs_editor::shown_logoff() const
{
    return output_of_value(get_chan_combo(ui->logoff), loaded_logoff);
}

void rigs_editor::store_list_fields()
{
    // These two values belong to the list and not to a user, so they are stored separately from
    // save's result.
    rig_list& users = device.rigs();
    users.auto_logon_user = shown_auto_logon();
    users.logoff = shown_logoff();
    // The combo now stands for the new channel; without this a later unchanged value would be
    // compared with the old one.
    loaded_logoff = users.logoff;
}

// Enabling and what reaches the model at once.

void rigs_editor::update_controls()
{
    bool const active = is_checked(ui->active);
    ui->groupBox->setEnabled(active);
    list_->setEnabled(active);

    int const id = current_id();
    if (!is_valid(id))
        return;
    rig_list& users = device.rigs();
    ::rig& user = users.rig[static_cast<std::size_t>(id)];
    // Typing changes the stored name at once, ahead of apply_item. Under load the text may belong
    // to a rig that is not the stored one, as in a paste, so nothing is written then.
    if (!loading)
        user.set_name(editor_from_qstr(ui->caption->text()));

    // While an inactive user is shown only "Нет" can be chosen.
    for (int v = 1; v <= USERS; ++v)
        enable_combo_item(ui->auto_logon, v, user.enabled);

    // The logoff output can be chosen only while the list is active and at least one user is
    // enabled.
    bool const any_enabled = std::any_of(users.rig.begin(), users.rig.end(), [](::rig const& u) { return u.enabled; });
    bool const logoff = active && any_enabled;
    ui->logoff->setEnabled(logoff);
    ui->logoff_lb->setEnabled(logoff);
    ui->auto_logon->setEnabled(active);
    ui->auto_logon_lb->setEnabled(active);
}

void rigs_editor::on_enabled_clicked()
{
    bool const user_active = is_checked(ui->groupBox);
    if (!user_active)
        ui->_tree_editor_2_->setCurrentItem(nullptr);

    rig_list& users = device.rigs();
    int const id = current_id();
    if (is_valid(id)) {
        // Stored before fill_auto_logon runs, because that function reads the enabled flags from
        // the device to decide whom to offer.
        users.rig[static_cast<std::size_t>(id)].enabled = user_active;
        if (QListWidgetItem* item = item_by_id(id))
            set_bold(item, user_active);
    }
    users.enabled = is_checked(ui->active);
    emit unit_changed(&users);

    // Read before the refill, which clears the combo, and then selected again by value.
    int const chosen = get_combo(ui->auto_logon);
    fill_auto_logon();
    set_combo(ui->auto_logon, chosen, false);

    update_controls();
    emit item_changed();
}

::rig* rigs_editor::store_current_user()
{
    int const id = current_id();
    if (!is_valid(id))
        return nullptr;
    ::rig& user = device.rigs().rig[static_cast<std::size_t>(id)];
    // The form is collected first because both callers end in load, which would otherwise
    // overwrite edits not yet applied. The returned pointer refers to the device's own user, so
    // what the callers change through it is stored directly.
    user = save();
    store_list_fields();
    return &user;
}

void rigs_editor::set_all_rights()
{
    ::rig* const stored = store_current_user();
    if (!stored)
        return;
    ::rig& user = *stored;
    for_each_right([&user](int area, unsigned index, QTreeWidgetItem*) {
        attribute_type_definition::range_type const levels = offered_rights(area);
        if (rig::right* r = right_of(user, area, index))
            *r = (levels.second - 1)->value;
    });
    load(user);
    emit item_changed();
}

void rigs_editor::reset_rights()
{
    ::rig* const stored = store_current_user();
    if (!stored)
        return;
    ::rig& user = *stored;
    ::rig cleared;
    // A newly made rig supplies the initial rights; the fields that are not rights are carried
    // over, so the button leaves the caption, password, logon output and timeout alone.
    cleared.enabled = user.enabled;
    cleared.caption = user.caption;
    cleared.pass = user.pass;
    cleared.logon = user.logon;
    cleared.timeout = user.timeout;
    user = cleared;
    load(user);
    emit item_changed();
}

// The list page's operations.

void rigs_editor::show_readonly()
{
    // Shown, not edited: a click would store the hidden form's stale activity of a user.
    set_checked(ui->active, device.rigs().enabled);
    ui->active->setEnabled(false);
    show_html_view(view_, device, &device.rigs());
}

void rigs_editor::fill_list()
{
    // Keeps the list's own signals quiet while it is emptied and refilled, so that no selection
    // change is handled halfway. The id of each item is the user's index in the device.
    QSignalBlocker block(list_);
    list_->clear();
    rig_list const& users = device.rigs();
    for (int i = 0; i < USERS; ++i) {
        ::rig const& u = users.rig[static_cast<std::size_t>(i)];
        add_list_item(list_, u.full_name(), i, u.enabled);
    }
}

bool rigs_editor::is_valid(int id) const
{
    return id >= 0 && id < USERS;
}

bool rigs_editor::apply_item(int id)
{
    // An id that names no user has nothing to store, which counts as success.
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        // The user goes first: if collecting or storing it throws, the list's own fields are left
        // unchanged.
        as_shown.store(save(), device.rigs().rig[static_cast<std::size_t>(id)]);
        store_list_fields();
    });
}

bool rigs_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // Dropped before loading, so that a load that fails does not leave the previous user's picture
    // to be compared with this one.
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(device.rigs().rig[static_cast<std::size_t>(id)]);
        // Taken from the form after loading rather than from the stored user, so that differences
        // made by merely showing a value do not count as edits.
        as_shown.take(save(), device.rigs().rig[static_cast<std::size_t>(id)]);
    });
}

void rigs_editor::update_item(int id)
{
    // The item's text is built from the stored user, so the form must be applied first; when that
    // fails the item keeps its old text.
    if (!is_valid(id) || !apply_item(id))
        return;
    if (QListWidgetItem* item = item_by_id(id)) {
        ::rig const& u = device.rigs().rig[static_cast<std::size_t>(id)];
        set_text(item, u.caption.empty() ? u.name() : u.name() + L" - " + u.caption);
        set_bold(item, u.enabled);
    }
}

int rigs_editor::find(validator::record const& record)
{
    // A finding about the list as a whole leads to the second user's item.
    if (record.source() == &device.rigs())
        return 1;
    if (auto const* u = dynamic_cast<::rig const*>(record.source()))
        return static_cast<int>(u->num());
    return -1;
}

QWidget* rigs_editor::widget_for(validator::record const&)
{
    return nullptr;
}

QObject* rigs_editor::aux_object()
{
    return nullptr;
}

bool rigs_editor::is_modified()
{
    int const id = current_id();
    if (!is_valid(id))
        return false;
    rig_list const& users = device.rigs();
    // The automatic logon and the logoff output are compared separately, because they are not part
    // of the rig that save returns.
    return as_shown.edited(save(), users.rig[static_cast<std::size_t>(id)]) || shown_auto_logon() != users.auto_logon_user
        || shown_logoff() != users.logoff;
}

bool rigs_editor::has_content() const
{
    return true;
}

std::unique_ptr<unit> rigs_editor::copy()
{
    // Built from the form, so edits not yet applied are copied too.
    return std::make_unique<::rig>(save());
}

bool rigs_editor::can_paste(unit const* u)
{
    return dynamic_cast<::rig const*>(u) != nullptr;
}

bool rigs_editor::paste(unit const* u)
{
    auto const* source = dynamic_cast<::rig const*>(u);
    int const id = current_id();
    if (!source || !is_valid(id))
        return false;
    ::rig pasted(*source);
    // The copy takes the number of the place it is pasted into, not that of the user it came from.
    pasted.set_num(static_cast<unsigned>(id));
    // Set up before load replaces the form's content and asked after update_item has stored the
    // pasted user, so both states lie between the two.
    paste_change const change(
        [this, id] { return held_units(save(), device.rigs().rig[static_cast<std::size_t>(id)]); });
    load(pasted);
    update_item(id);
    return change.changed();
}
