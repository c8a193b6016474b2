/*
 * Shows one section of the channel list as picker entries without copying them. filterAcceptsRow()
 * decides which source rows pass, and data() maps an entry back to its source row and reads it
 * there at the time of asking. The constructor hands the list over as source model and has the
 * filter run again when the list reports a changed filter.
 */
#include "orven47/editors/widgets/picker_section.hpp"

#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/picker_roles.hpp"

#include "uishared/conversions.hpp"

#include <string>
#include <utility>

namespace {

wchar_t const* const INDENT = L"   ";

} // namespace

picker_section::picker_section(channel_list& source, picker_offer::part part, QFont const& font, QObject* parent)
    : QSortFilterProxyModel(parent)
    , list(source)
    , what(std::move(part))
    , normal(font)
    , bold(font)
{
    // The weight is forced both ways, so inactive entries stay plain even when the picker's own
    // font is bold.
    normal.setWeight(QFont::Normal);
    bold.setWeight(QFont::Bold);
    setSourceModel(&list);
    connect(&list, &channel_list::filters_changed, this, [this] { invalidateFilter(); });
}

picker_section::~picker_section() = default;

bool picker_section::filterAcceptsRow(int source_row, QModelIndex const&) const
{
    channel_list::row const& r = list.at(source_row);
    if (r.kind != what.section)
        return false;
    // Headers are settled before the predicate, so `accepts` sees plain rows of this section
    // alone; an empty `accepts` takes them all.
    if (r.header)
        return what.with_header;
    return !what.accepts || what.accepts(list, r);
}

int picker_section::list_row(int row) const
{
    // A row outside the section has no valid index and comes back as -1.
    return mapToSource(index(row, 0)).row();
}

QVariant picker_section::data(QModelIndex const& index, int role) const
{
    if (!index.isValid())
        return {};
    int const at = mapToSource(index).row();
    if (at < 0)
        return {};
    channel_list::row const& r = list.at(at);
    if (r.header) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return list.text(at);
        case PICKER_VALUE_ROLE:
            return PICKER_HEADER;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (what.text == picker_offer::part::text_kind::name_and_pos)
            return editor_to_qstr(INDENT + r.name + (r.pos.empty() ? std::wstring() : L" - " + r.pos));
        if (what.text == picker_offer::part::text_kind::name)
            return editor_to_qstr(INDENT + r.name);
        // Without the indent, and just for a row that has a position; one without falls through to
        // the list's own text.
        if (what.name_only && !r.pos.empty())
            return editor_to_qstr(r.name);
        return list.text(at);
    case PICKER_VALUE_ROLE:
        // With base 1, number 41 is given as 42, which leaves 0 free for none.
        return (what.by_index ? r.index : r.number) + what.base;
    case PICKER_ACTIVE_ROLE:
        return r.active;
    case PICKER_LOGICAL_ROLE:
        return r.logical;
    case Qt::FontRole:
        return r.active ? bold : normal;
    default:
        return {};
    }
}
