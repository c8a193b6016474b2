#pragma once

#include "orven47/editors/widgets/picker_offer.hpp"

#include <QFont>
#include <QSortFilterProxyModel>

class channel_list;

// One section of the channel list as a picker offers it: the rows of the section the part's filter takes,
// under the section's header when the part has one, in the list's order. The entries read as the part
// says (text, value with its base) in the item convention (picker_roles.hpp), active ones bold in the
// picker's font. The list's changes reach it as Qt's proxy takes them in (rows inserted, removed, changed
// and taken in or left out by the filter); a change of whether the list hides inactive signals has the
// filter looked at again.
class picker_section : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The list outlives the section (the picker holds it).
    picker_section(channel_list& list, picker_offer::part part, QFont const& font, QObject* parent);
    ~picker_section() override;

    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;

    picker_offer::part const& part() const { return what; }
    // The list's row of an entry.
    int list_row(int row) const;

protected:
    bool filterAcceptsRow(int source_row, QModelIndex const& source_parent) const override;

private:
    channel_list& list;
    picker_offer::part what;
    QFont normal;
    QFont bold;
};
