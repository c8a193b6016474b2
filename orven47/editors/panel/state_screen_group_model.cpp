/*
 * Presents one page of a state group as a table whose cells hold a channel number plus one, 0
 * meaning no channel. Both data and setData turn an index into an element number through
 * element_of and then read or write copy, the model's own group. Names and enabled states are
 * asked of the device on each call rather than kept.
 */
#include "orven47/editors/panel/state_screen_group_model.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"

#include <QFont>
#include <QSize>

state_screen_group_model::state_screen_group_model(QObject* parent, state_ifaces::iface const& group, unsigned page,
                                                   orven47 const& device)
    : QAbstractTableModel(parent)
    , copy(group)
    , page_(page)
    , dev(device)
{
}

state_screen_group_model::~state_screen_group_model() = default;

unsigned state_screen_group_model::element_at(unsigned page, int row, int column)
{
    return state_group::item_index(page, static_cast<unsigned>(row), static_cast<unsigned>(column));
}

// MAX_ELEMENTS stands for "no element": it is returned for an invalid index, one outside the
// table, and a cell whose computed number lies past the last element. Callers must test for it
// before indexing copy.
unsigned state_screen_group_model::element_of(QModelIndex const& index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= rowCount()
        || index.column() >= columnCount())
        return state_group::MAX_ELEMENTS;
    unsigned const k = element_at(page_, index.row(), index.column());
    return k < state_group::MAX_ELEMENTS ? k : state_group::MAX_ELEMENTS;
}

int state_screen_group_model::rowCount(QModelIndex const& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(state_group::ROW_COUNT);
}

int state_screen_group_model::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(state_group::COL_COUNT);
}

QVariant state_screen_group_model::data(QModelIndex const& index, int role) const
{
    unsigned const k = element_of(index);
    if (k >= state_group::MAX_ELEMENTS)
        return {};
    unsigned const v = copy[k];
    // A stored 7 is channel 6; a stored 0 makes channel -1, so the name and the enabled state are
    // asked for only when v is not 0.
    channel const ch(static_cast<int>(v) - 1);
    switch (role) {
    case Qt::DisplayRole:
        return v == 0 ? QStringLiteral("Нет") : editor_to_qstr(ch.name(dev));
    case Qt::FontRole:
        if (v != 0 && ch.is_enabled(dev)) {
            QFont font;
            font.setWeight(QFont::Bold);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return QSize(100, 30);
    case Qt::UserRole:
        // The subtraction is unsigned, so an empty cell yields 4294967295 rather than -1; a reader
        // that adds one gets 0 again.
        return v - 1;
    default:
        return {};
    }
}

bool state_screen_group_model::setData(QModelIndex const& index, QVariant const& value, int role)
{
    unsigned const k = element_of(index);
    if (role != Qt::EditRole || k >= state_group::MAX_ELEMENTS)
        return false;
    // The value is stored unchecked, already as number plus one; a variant that does not convert
    // becomes 0, an empty cell.
    copy[k] = value.toUInt();
    // Sent without a list of roles, which tells views that all of them changed: the name and the
    // bold font both depend on the value.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags state_screen_group_model::flags(QModelIndex const& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}
