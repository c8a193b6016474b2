/*
 * Presents a validation's findings to a Qt view as a read-only table, reading each cell from the
 * validator on request, so the model keeps no copy of the records.
 */
#include "kavro5/validator_model.hpp"

#include "uishared/conversions.hpp"

#include "common/unit.hpp"
#include "common/validator.hpp"

validator_model::validator_model(validator const& v, QObject* parent)
    : QAbstractTableModel(parent)
    , validator_(v)
{
}

int validator_model::rowCount(QModelIndex const& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, so the count is 0
    // there.
    return parent.isValid() ? 0 : static_cast<int>(validator_.size());
}

int validator_model::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant validator_model::data(QModelIndex const& index, int role) const
{
    // The row is tested for a negative value before the cast, which would turn -1 into a huge
    // index.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0
        || static_cast<std::size_t>(index.row()) >= validator_.size())
        return QVariant();
    validator::record const& r = validator_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return static_cast<int>(r.type());
    case 1:
        // A record may have no source; its cell is then an empty string.
        return r.source() ? editor_to_qstr(r.source()->name()) : QString();
    case 2:
        return editor_to_qstr(r.descr());
    default:
        return QVariant();
    }
}

QVariant validator_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return QStringLiteral("Тип");
        case 1:
            return QStringLiteral("Источник");
        case 2:
            return QStringLiteral("Описание");
        default:
            break;
        }
    }
    // Row numbers, other roles and sections past 2 get Qt's default header.
    return QAbstractTableModel::headerData(section, orientation, role);
}
