#include "orven47/editors/widgets/channel_pickers.hpp"

#include "orven47/editors/widgets/sized_combo.hpp"
#include "orven47/editors/widgets/text_width.hpp"

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/out_algo.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/regulator.hpp"
#include "orven47/model/logic/stage.hpp"

#include "uishared/conversions.hpp"
#include "uishared/shared_flags.hpp"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

constexpr int VALUE_ROLE = Qt::UserRole;
constexpr int ACTIVE_ROLE = Qt::UserRole + 1;
constexpr int LOGICAL_ROLE = Qt::UserRole + 2;
// Marks the entry set_chan_combo adds for a value the picker does not offer.
constexpr int PLACEHOLDER_ROLE = Qt::UserRole + 3;

// The value set_chan_combo showed last, kept on the combo itself.
constexpr char const* STORED_VALUE = "_stored_channel_";
// Set on a box that takes its width from the entries appended here (fit_to_entry).
constexpr char const* FITTED = "_fitted_to_entries_";

wchar_t const* const INDENT = L"   ";

// A box that sizes itself by its entries measures them all each time it is first shown anew, shaping
// every entry's text: a list of a thousand channels takes milliseconds, at every first showing of a
// page. Such a box takes instead the width of the widest entry appended here, measured once as the
// entry comes (text_width), as a minimum contents length: a number of the box's "X" beside the place of
// an icon (Qt's policy without the icon's place is on its way out). A box whose page chose another way
// to size it keeps that.
constexpr auto SIZED_BY_LENGTH = QComboBox::AdjustToMinimumContentsLengthWithIcon;

// A sized_combo given a length is sized by length as a box under that policy is.
QComboBox::SizeAdjustPolicy sizing_of(QComboBox const* combo)
{
    auto const* sized = dynamic_cast<sized_combo const*>(combo);
    return sized && sized->length() > 0 ? SIZED_BY_LENGTH : combo->sizeAdjustPolicy();
}

bool sized_by_entries(QComboBox const* combo)
{
    // A box that is a window of its own is no field of a form: it holds a list other boxes show (a
    // page's hidden model of its cells' entries), and its own width is never seen.
    if (combo->isWindow())
        return false;
    QComboBox::SizeAdjustPolicy const sizing = sizing_of(combo);
    return sizing == QComboBox::AdjustToContentsOnFirstShow
        || (sizing == SIZED_BY_LENGTH && combo->property(FITTED).toBool());
}

void fit_to_length(QComboBox* combo, int length)
{
    if (sizing_of(combo) != SIZED_BY_LENGTH) {
        combo->setProperty(FITTED, true);
        // A sized_combo takes the length it had under its policy before, as a plain box keeps it.
        if (dynamic_cast<sized_combo*>(combo)) {
            size_by_length(combo, std::max({length, combo->minimumContentsLength(), 1}));
            return;
        }
        combo->setSizeAdjustPolicy(SIZED_BY_LENGTH);
    }
    if (length > combo->minimumContentsLength())
        size_by_length(combo, length);
}

// The box as wide as an entry of the width in its font.
void fit_to_width(QComboBox* combo, double width)
{
    int const x = std::max(1, combo->fontMetrics().horizontalAdvance(QLatin1Char('X')));
    double const beside_icon = width - combo->iconSize().width();
    fit_to_length(combo, std::max(1, static_cast<int>(std::ceil(beside_icon / x))));
}

void fit_to_entry(QComboBox* combo, QString const& text)
{
    if (!sized_by_entries(combo))
        return;
    fit_to_width(combo, text_width(combo->font(), text));
}

void append_item(QComboBox* combo, std::wstring const& text, int value, bool active, bool logical)
{
    QFont font = combo->font();
    font.setWeight(active ? QFont::Bold : QFont::Normal);
    auto* const model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model) {
        combo->addItem(editor_to_qstr(text), value);
        int const index = combo->count() - 1;
        combo->setItemData(index, active, ACTIVE_ROLE);
        combo->setItemData(index, logical, LOGICAL_ROLE);
        combo->setItemData(index, font, Qt::FontRole);
        fit_to_entry(combo, combo->itemText(index));
        return;
    }
    // The row whole before it joins the list, as addItem makes it: the list and its combo box hear of
    // it once, not once for every role (the channel lists run to a thousand rows).
    auto* const item = new QStandardItem(editor_to_qstr(text));
    item->setData(value, VALUE_ROLE);
    item->setData(active, ACTIVE_ROLE);
    item->setData(logical, LOGICAL_ROLE);
    item->setData(font, Qt::FontRole);
    model->appendRow(item);
    fit_to_entry(combo, item->text());
}

bool is_header(QComboBox const* combo, int index)
{
    return picker_value(combo->itemData(index, VALUE_ROLE)) == PICKER_HEADER;
}

} // namespace

std::optional<int> picker_value(QVariant const& value)
{
    bool ok = false;
    int const number = value.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

void add_combo_item(QComboBox* combo, std::wstring const& text, int value, bool active, bool logical)
{
    append_item(combo, INDENT + text, value, active, logical);
}

// The offer

struct picker_offer::part
{
    // An entry of the page's own.
    struct own
    {
        QString text;
        int value;
        // In the item convention: the active and logical roles and a font; else the text and value alone.
        bool marked;
        bool active;
        bool logical;
        bool enabled;
    };

    // Entries of the page's own, or a section of the list.
    std::vector<own> owns;
    bool is_section = false;
    channel_list::section section = channel_list::inputs;
    bool with_header = true;
    int base = 0;
    bool name_only = false;
    // Valued by the signal's index in its section, plus the base, rather than by its channel number.
    bool by_index = false;
    // How a signal's entry reads: its fixed name and its name on one line (or, with name_only, the fixed
    // name alone); its fixed name and its name as it stands; its fixed name alone.
    enum class text_kind { channel, name_and_pos, name } text = text_kind::channel;
    // Null: every signal of the section.
    row_filter accepts;
};

picker_offer::picker_offer() = default;
picker_offer::~picker_offer() = default;
picker_offer::picker_offer(picker_offer const&) = default;
picker_offer::picker_offer(picker_offer&&) noexcept = default;
picker_offer& picker_offer::operator=(picker_offer const&) = default;
picker_offer& picker_offer::operator=(picker_offer&&) noexcept = default;

namespace {

picker_offer::part section_part(channel_list::section s, int base, bool name_only, row_filter accepts)
{
    picker_offer::part p;
    p.is_section = true;
    p.section = s;
    p.base = base;
    p.name_only = name_only;
    p.accepts = std::move(accepts);
    return p;
}

picker_offer::part::own own_header(wchar_t const* caption)
{
    return {editor_to_qstr(caption), PICKER_HEADER, false, false, false, false};
}

} // namespace

picker_offer& picker_offer::entry(QString const& text, int value)
{
    if (parts.empty() || parts.back().is_section)
        parts.emplace_back();
    parts.back().owns.push_back({text, value, false, false, false, true});
    return *this;
}

picker_offer& picker_offer::item(std::wstring const& text, int value, bool active, bool logical)
{
    if (parts.empty() || parts.back().is_section)
        parts.emplace_back();
    parts.back().owns.push_back({editor_to_qstr(INDENT + text), value, true, active, logical, true});
    return *this;
}

picker_offer& picker_offer::inputs(int base, bool name_only, row_filter filter)
{
    parts.push_back(section_part(channel_list::inputs, base, name_only, std::move(filter)));
    return *this;
}

picker_offer& picker_offer::douts(int base, bool name_only, row_filter filter)
{
    // Unlike the other sections, no filter means the enabled outputs only.
    if (!filter)
        filter = [](channel_list::row const& r) { return r.active; };
    parts.push_back(section_part(channel_list::outputs, base, name_only, std::move(filter)));
    return *this;
}

picker_offer& picker_offer::aouts(int base, bool name_only, row_filter filter)
{
    parts.push_back(section_part(channel_list::calcs, base, name_only, std::move(filter)));
    return *this;
}

picker_offer& picker_offer::externs(int base, bool name_only, bool with_header, row_filter filter)
{
    parts.push_back(section_part(channel_list::externs, base, name_only, std::move(filter)));
    parts.back().with_header = with_header;
    return *this;
}

picker_offer& picker_offer::regulators(int base, bool only_active, row_filter filter)
{
    parts.push_back(section_part(channel_list::regulators, base, false,
                                 [only_active, filter = std::move(filter)](channel_list::row const& r) {
                                     // The outer loop of a cascade pair is configured through the pair's first
                                     // regulator, whether that one is active or not.
                                     if ((only_active && !r.active) || (r.traits & channel_list::outer_loop))
                                         return false;
                                     return !filter || filter(r);
                                 }));
    return *this;
}

picker_offer& picker_offer::nets()
{
    // Valued as the number plus one whatever the page's base.
    parts.push_back(section_part(channel_list::nets, 1, false, {}));
    return *this;
}

picker_offer& picker_offer::algoblocks(out_algo const& algo)
{
    part blocks;
    blocks.owns.push_back(own_header(L"Алгоблоки"));
    for (unsigned i = 0; i < algo.size(); ++i)
        blocks.owns.push_back({editor_to_qstr(INDENT + out_algo::block_name(i, algo.size())),
                               channel::as_alg(static_cast<int>(i)).number() + 1, true, true, true, true});
    parts.push_back(std::move(blocks));
    return *this;
}

picker_offer& picker_offer::stages()
{
    parts.push_back(section_part(channel_list::stages, 0, false,
                                 [](channel_list::row const& r) { return r.active; }));
    return *this;
}

picker_offer& picker_offer::commands()
{
    parts.push_back(section_part(channel_list::commands, 0, false,
                                 [](channel_list::row const& r) { return r.active; }));
    return *this;
}

picker_offer& picker_offer::command_numbers(bool enabled_only)
{
    parts.push_back(section_part(channel_list::commands, 1, false,
                                 [enabled_only](channel_list::row const& r) { return r.active || !enabled_only; }));
    parts.back().with_header = false;
    parts.back().by_index = true;
    parts.back().text = part::text_kind::name_and_pos;
    return *this;
}

picker_offer& picker_offer::stage_numbers()
{
    part head;
    head.owns.push_back(own_header(L"Стадии"));
    parts.push_back(std::move(head));
    parts.push_back(section_part(channel_list::stages, 0, false, {}));
    parts.back().with_header = false;
    parts.back().by_index = true;
    parts.back().text = part::text_kind::name;
    return *this;
}

// The view

struct picker_view::ref
{
    // The part of the offer; an entry of a stored value is -1 - its index in kept.
    int part;
    // The list's row for a section, the index of the page's own entry otherwise.
    int pos;

    bool is_kept() const { return part < 0; }
    std::pair<int, int> key() const { return {part, pos}; }
};

picker_view::picker_view(std::shared_ptr<channel_list> list, picker_offer what, QObject* parent)
    : QAbstractListModel(parent)
    , source(std::move(list))
    , offer(std::move(what))
{
    normal = QApplication::font();
    bold = normal;
    normal.setWeight(QFont::Normal);
    bold.setWeight(QFont::Bold);
    refs = wanted();
    channel_list* const from = source.get();
    connect(from, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](QModelIndex const&, int first, int last) { on_removing(first, last); });
    connect(from, &QAbstractItemModel::rowsRemoved, this,
            [this](QModelIndex const&, int first, int last) { on_removed(first, last); });
    connect(from, &QAbstractItemModel::rowsInserted, this,
            [this](QModelIndex const&, int first, int last) { on_inserted(first, last); });
    connect(from, &QAbstractItemModel::dataChanged, this,
            [this](QModelIndex const& first, QModelIndex const& last) { on_changed(first.row(), last.row()); });
    connect(from, &channel_list::filters_changed, this, [this] { apply(wanted()); });
}

picker_view::~picker_view() = default;

int picker_view::rowCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(refs.size());
}

bool picker_view::takes(int p, int row) const
{
    picker_offer::part const& part = offer.parts[static_cast<std::size_t>(p)];
    channel_list::row const& r = source->at(row);
    if (r.header)
        return part.with_header;
    return !part.accepts || part.accepts(r);
}

std::vector<picker_view::ref> picker_view::wanted() const
{
    std::vector<ref> target;
    for (std::size_t p = 0; p < offer.parts.size(); ++p) {
        picker_offer::part const& part = offer.parts[p];
        int const n = static_cast<int>(p);
        if (!part.is_section) {
            for (std::size_t k = 0; k < part.owns.size(); ++k)
                target.push_back({n, static_cast<int>(k)});
            continue;
        }
        for (int row = source->first_row(part.section); row < source->end_row(part.section); ++row)
            if (takes(n, row))
                target.push_back({n, row});
    }
    return target;
}

QFont const& picker_view::weighted(bool heavy) const
{
    return heavy ? bold : normal;
}

QVariant picker_view::data(QModelIndex const& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(refs.size()))
        return {};
    ref const& at = refs[static_cast<std::size_t>(index.row())];
    if (at.is_kept()) {
        kept_entry const& k = kept[static_cast<std::size_t>(-1 - at.part)];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return k.text;
        case VALUE_ROLE:
            return k.value;
        case ACTIVE_ROLE:
        case LOGICAL_ROLE:
            return false;
        case PLACEHOLDER_ROLE:
            return true;
        case Qt::FontRole:
            return weighted(false);
        default:
            return {};
        }
    }
    picker_offer::part const& part = offer.parts[static_cast<std::size_t>(at.part)];
    if (!part.is_section) {
        picker_offer::part::own const& own = part.owns[static_cast<std::size_t>(at.pos)];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return own.text;
        case VALUE_ROLE:
            return own.value;
        case ACTIVE_ROLE:
            return own.marked ? QVariant(own.active) : QVariant();
        case LOGICAL_ROLE:
            return own.marked ? QVariant(own.logical) : QVariant();
        case Qt::FontRole:
            return own.marked ? QVariant(weighted(own.active)) : QVariant();
        default:
            return {};
        }
    }
    channel_list::row const& r = source->at(at.pos);
    if (r.header) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return source->text(at.pos);
        case VALUE_ROLE:
            return PICKER_HEADER;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (part.text == picker_offer::part::text_kind::name_and_pos)
            return editor_to_qstr(INDENT + r.name + (r.pos.empty() ? std::wstring() : L" - " + r.pos));
        if (part.text == picker_offer::part::text_kind::name)
            return editor_to_qstr(INDENT + r.name);
        if (part.name_only && !r.pos.empty())
            return editor_to_qstr(r.name);
        return source->text(at.pos);
    case VALUE_ROLE:
        return (part.by_index ? r.index : r.number) + part.base;
    case ACTIVE_ROLE:
        return r.active;
    case LOGICAL_ROLE:
        return r.logical;
    case Qt::FontRole:
        return weighted(r.active);
    default:
        return {};
    }
}

Qt::ItemFlags picker_view::flags(QModelIndex const& index) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(refs.size()))
        return Qt::NoItemFlags;
    if (is_kept(index.row()))
        return kept[static_cast<std::size_t>(-1 - refs[static_cast<std::size_t>(index.row())].part)].selectable
            ? Qt::ItemIsSelectable | Qt::ItemIsEnabled
            : Qt::ItemIsSelectable;
    return picker_value(data(index, VALUE_ROLE)) == PICKER_HEADER
        ? Qt::ItemIsSelectable
        : Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

std::vector<int> picker_view::kept_values() const
{
    std::vector<int> values;
    for (ref const& r : refs)
        if (r.is_kept())
            values.push_back(kept[static_cast<std::size_t>(-1 - r.part)].value);
    return values;
}

bool picker_view::is_kept(int row) const
{
    return row >= 0 && row < static_cast<int>(refs.size()) && refs[static_cast<std::size_t>(row)].is_kept();
}

int picker_view::find(int value) const
{
    for (int row = 0; row < static_cast<int>(refs.size()); ++row) {
        if (is_kept(row))
            continue;
        if (value != PICKER_HEADER && picker_value(data(index(row), VALUE_ROLE)) == value)
            return row;
    }
    return -1;
}

void picker_view::keep_current_of(QComboBox* combo)
{
    keeper = combo;
    if (combo) {
        normal = combo->font();
        bold = normal;
        normal.setWeight(QFont::Normal);
        bold.setWeight(QFont::Bold);
    }
}

void picker_view::add_kept(QString const& text, int value, bool selectable)
{
    int const row = static_cast<int>(refs.size());
    beginInsertRows(QModelIndex(), row, row);
    kept.push_back({text, value, selectable});
    refs.push_back({-static_cast<int>(kept.size()), 0});
    endInsertRows();
}

void picker_view::drop_kept()
{
    for (int row = static_cast<int>(refs.size()) - 1; row >= 0; --row) {
        if (!is_kept(row))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        refs.erase(refs.begin() + row);
        endRemoveRows();
    }
    kept.clear();
}

void picker_view::remove_run(int first, int last)
{
    // The keeper's current entry stays, as the entry of the value it stored: the page shows what the
    // unit holds until it shows another.
    int const current = keeper ? keeper->currentIndex() : -1;
    if (current >= first && current <= last) {
        ref& at = refs[static_cast<std::size_t>(current)];
        if (!at.is_kept()) {
            std::optional<int> const value = picker_value(data(index(current), VALUE_ROLE));
            picker_offer::part const& part = offer.parts[static_cast<std::size_t>(at.part)];
            if (value && *value != PICKER_HEADER) {
                // As set_chan_combo shows a stored channel: by its designation; a unit of a list valued by
                // its index by its fixed name.
                std::wstring const name = part.is_section && part.by_index ? source->at(at.pos).name
                                                                            : channel(*value - part.base).global_name();
                kept.push_back({editor_to_qstr(INDENT + name), *value, true});
                at.part = -static_cast<int>(kept.size());
                emit dataChanged(index(current), index(current));
            }
        }
        if (refs[static_cast<std::size_t>(current)].is_kept()) {
            if (current > first)
                remove_run(first, current - 1);
            int const shift = current > first ? current - first : 0;
            if (current + 1 <= last)
                remove_run(current + 1 - shift, last - shift);
            return;
        }
    }
    beginRemoveRows(QModelIndex(), first, last);
    refs.erase(refs.begin() + first, refs.begin() + last + 1);
    endRemoveRows();
    ++structural;
}

void picker_view::apply(std::vector<ref> target)
{
    // Both in the offer's order: what the view holds and the target does not is removed, what the target
    // holds and the view does not is inserted, a run at a time; the entries of stored values stay.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < refs.size() || j < target.size()) {
        if (i < refs.size() && refs[i].is_kept()) {
            ++i;
            continue;
        }
        bool const held_left = i < refs.size();
        bool const wanted_left = j < target.size();
        if (held_left && (!wanted_left || refs[i].key() < target[j].key())) {
            std::size_t last = i;
            while (last + 1 < refs.size() && !refs[last + 1].is_kept()
                   && (!wanted_left || refs[last + 1].key() < target[j].key()))
                ++last;
            std::size_t const before = refs.size();
            remove_run(static_cast<int>(i), static_cast<int>(last));
            // What stayed of the run (a current entry kept) is passed over.
            i += (last - i + 1) - (before - refs.size());
        } else if (wanted_left && (!held_left || target[j].key() < refs[i].key())) {
            std::size_t end = j + 1;
            while (end < target.size() && (!held_left || target[end].key() < refs[i].key()))
                ++end;
            int const count = static_cast<int>(end - j);
            beginInsertRows(QModelIndex(), static_cast<int>(i), static_cast<int>(i) + count - 1);
            refs.insert(refs.begin() + static_cast<std::ptrdiff_t>(i), target.begin() + static_cast<std::ptrdiff_t>(j),
                        target.begin() + static_cast<std::ptrdiff_t>(end));
            endInsertRows();
            ++structural;
            fit_keeper(static_cast<int>(i), static_cast<int>(i) + count - 1);
            i += static_cast<std::size_t>(count);
            j = end;
        } else {
            ++i;
            ++j;
        }
    }
}

void picker_view::on_removing(int first, int last)
{
    // The entries of the rows going go first, while the rows still say what they were.
    std::vector<ref> target;
    target.reserve(refs.size());
    for (ref const& r : refs) {
        if (r.is_kept())
            continue;
        bool const section = offer.parts[static_cast<std::size_t>(r.part)].is_section;
        if (!section || r.pos < first || r.pos > last)
            target.push_back(r);
    }
    apply(std::move(target));
}

void picker_view::on_removed(int first, int last)
{
    int const count = last - first + 1;
    for (ref& r : refs)
        if (!r.is_kept() && offer.parts[static_cast<std::size_t>(r.part)].is_section && r.pos > last)
            r.pos -= count;
}

void picker_view::on_inserted(int first, int last)
{
    int const count = last - first + 1;
    for (ref& r : refs)
        if (!r.is_kept() && offer.parts[static_cast<std::size_t>(r.part)].is_section && r.pos >= first)
            r.pos += count;
    apply(wanted());
}

void picker_view::on_changed(int first, int last)
{
    // A changed row may have left the filter of a part or come into it; else only its entry changed.
    bool same = true;
    int shown_first = -1;
    int shown_last = -1;
    for (std::size_t p = 0; p < offer.parts.size() && same; ++p) {
        picker_offer::part const& part = offer.parts[p];
        if (!part.is_section || source->end_row(part.section) <= first || source->first_row(part.section) > last)
            continue;
        for (int row = std::max(first, source->first_row(part.section)); row <= last && row < source->end_row(part.section); ++row) {
            auto const held = std::lower_bound(refs.begin(), refs.end(), ref{static_cast<int>(p), row},
                                               [](ref const& a, ref const& b) {
                                                   if (a.is_kept() || b.is_kept())
                                                       return false;
                                                   return a.key() < b.key();
                                               });
            bool const is_held = held != refs.end() && !held->is_kept() && held->key() == std::make_pair(static_cast<int>(p), row);
            if (is_held != takes(static_cast<int>(p), row)) {
                same = false;
                break;
            }
            if (is_held) {
                int const at = static_cast<int>(held - refs.begin());
                shown_first = shown_first < 0 ? at : std::min(shown_first, at);
                shown_last = std::max(shown_last, at);
            }
        }
    }
    if (!same) {
        apply(wanted());
        if (!refs.empty())
            emit dataChanged(index(0), index(static_cast<int>(refs.size()) - 1));
        fit_keeper(0, static_cast<int>(refs.size()) - 1);
        return;
    }
    if (shown_first >= 0) {
        emit dataChanged(index(shown_first), index(shown_last));
        fit_keeper(shown_first, shown_last);
    }
}

double picker_view::width_of(int row, QFont const& font) const
{
    ref const& at = refs[static_cast<std::size_t>(row)];
    if (at.is_kept())
        return text_width(font, kept[static_cast<std::size_t>(-1 - at.part)].text);
    picker_offer::part const& part = offer.parts[static_cast<std::size_t>(at.part)];
    if (!part.is_section) {
        picker_offer::part::own const& own = part.owns[static_cast<std::size_t>(at.pos)];
        return own.marked ? text_width(font, own.text) : -1.0;
    }
    channel_list::row const& r = source->at(at.pos);
    if (r.header)
        return -1.0;
    if (part.text != picker_offer::part::text_kind::channel)
        return text_width(font, data(index(row), Qt::DisplayRole).toString());
    return source->text_width_of(at.pos, part.name_only && !r.pos.empty(), font);
}

double picker_view::widest(QFont const& font)
{
    double wide = -1.0;
    for (int row = 0; row < static_cast<int>(refs.size()); ++row)
        wide = std::max(wide, width_of(row, font));
    return wide;
}

void picker_view::fit_keeper(int first, int last)
{
    if (!keeper || first > last || !sized_by_entries(keeper))
        return;
    double wide = -1.0;
    for (int row = first; row <= last && row < static_cast<int>(refs.size()); ++row)
        wide = std::max(wide, width_of(row, keeper->font()));
    if (wide >= 0)
        fit_to_width(keeper, wide);
}

picker_view* offer_channels(QComboBox* combo, std::shared_ptr<channel_list> list, picker_offer offer)
{
    auto* view = new picker_view(std::move(list), std::move(offer), combo);
    view->keep_current_of(combo);
    combo->setModel(view);
    // As a combo filled anew: its first entry current, a header too (get_chan_combo reads no header).
    if (view->rowCount() > 0)
        combo->setCurrentIndex(0);
    if (sized_by_entries(combo)) {
        double const wide = view->widest(combo->font());
        if (wide >= 0)
            fit_to_width(combo, wide);
    }
    return view;
}
bool is_discrete_valued(input const& in)
{
    return in.is_dsc(false);
}

bool is_hand_calc_input(calc_input const& calc)
{
    return calc.type() == calc_type_definition::hand;
}

bool is_calc_input_kind1(calc_input const& calc)
{
    return is_hand_calc_input(calc) && calc.c_const().list_only();
}

namespace offers {

bool discrete_valued(channel_list::row const& r)
{
    return (r.traits & channel_list::discrete_valued) != 0;
}

bool analog_valued(channel_list::row const& r)
{
    return !discrete_valued(r);
}

bool active_analog_extern(channel_list::row const& r)
{
    return r.active && !(r.traits & channel_list::discrete_ext);
}

bool active_discrete_extern(channel_list::row const& r)
{
    return r.active && (r.traits & channel_list::discrete_ext);
}

bool active_pwm_output(channel_list::row const& r)
{
    return r.active && (r.traits & channel_list::pwm);
}

bool active_non_pwm_output(channel_list::row const& r)
{
    return r.active && !(r.traits & channel_list::pwm);
}

bool hand_calc(channel_list::row const& r)
{
    return (r.traits & channel_list::hand) != 0;
}

bool hand_calc_from_list(channel_list::row const& r)
{
    return (r.traits & channel_list::hand_from_list) != 0;
}

bool shown(channel_list::row const& r)
{
    return !is_filter_disabled() || r.active;
}

bool any(channel_list::row const&)
{
    return true;
}

} // namespace offers

void set_chan_combo(QWidget* widget, int value, int base)
{
    widget->setProperty(STORED_VALUE, value);
    set_kept_combo(widget, value, INDENT + channel(value - base).global_name());
}

void set_kept_combo(QWidget* widget, int value, std::wstring const& text)
{
    auto* combo = static_cast<QComboBox*>(widget);
    if (auto* view = qobject_cast<picker_view*>(combo->model())) {
        view->drop_kept();
        int row = view->find(value);
        if (row < 0) {
            view->add_kept(editor_to_qstr(text), value);
            row = view->rowCount() - 1;
            fit_to_entry(combo, editor_to_qstr(text));
        }
        combo->setCurrentIndex(row);
        return;
    }
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, PLACEHOLDER_ROLE).toBool())
            combo->removeItem(i);
    for (int i = 0; i < combo->count(); ++i) {
        if (!is_header(combo, i) && picker_value(combo->itemData(i, VALUE_ROLE)) == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    append_item(combo, text, value, false, false);
    combo->setItemData(combo->count() - 1, true, PLACEHOLDER_ROLE);
    combo->setCurrentIndex(combo->count() - 1);
}

int get_chan_combo(QWidget const* widget)
{
    auto const* combo = static_cast<QComboBox const*>(widget);
    int const index = combo->currentIndex();
    if (index >= 0 && !is_header(combo, index))
        if (std::optional<int> const value = picker_value(combo->itemData(index, VALUE_ROLE)))
            return *value;
    return picker_value(combo->property(STORED_VALUE)).value_or(channel::INVALID);
}

int designation_width(QComboBox const* combo)
{
    QString const text = combo->currentText();
    int const dash = text.indexOf(QStringLiteral(" - "));
    QFontMetrics const metrics = combo->fontMetrics();
    int const shown = metrics.size(0, dash < 0 ? text : text.left(dash) + QChar(0x2026)).width();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(shown, metrics.height()), combo).width();
}
