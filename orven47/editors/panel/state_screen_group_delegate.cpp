/*
 * Supplies the channel combo with which a cell of a state group page is edited. Qt calls
 * createEditor to build the combo, setEditorData to select the cell's channel and setModelData to
 * write the choice back. Combo values are channel numbers plus one, with 0 for no channel, while
 * the model's Qt::UserRole gives the plain number, so only reading needs a shift.
 */
#include "orven47/editors/panel/state_screen_group_delegate.hpp"

#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/panel/state_screen_group_model.hpp"
#include "orven47/model/channels/output.hpp"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

// Values are the channel number plus one.
constexpr int BASE = 1;

} // namespace

state_screen_group_delegate::state_screen_group_delegate(QWidget* parent, channel_list_holder& channels,
                                                         views const& page_views, QAbstractItemView* own)
    : delegate(parent)
    , channel_holder(channels)
    , pages(page_views)
    , view(own)
{
}

state_screen_group_delegate::~state_screen_group_delegate() = default;

QWidget* state_screen_group_delegate::createEditor(QWidget* parent, QStyleOptionViewItem const&,
                                                   QModelIndex const& index) const
{
    // Clears the current cell of the other pages; empty places in the array are skipped, and the
    // delegate's own view is left alone because its cell is being opened.
    for (QAbstractItemView* page : pages)
        if (page && page != view)
            page->setCurrentIndex(QModelIndex());

    auto* combo = new QComboBox(parent);
    auto const* model = qobject_cast<state_screen_group_model const*>(index.model());
    // With any other model the combo stays empty, yet an editor is still returned.
    if (!model)
        return combo;
    // The discrete outputs' section offers only the enabled ones unless told otherwise.
    offer_channels(combo, channel_holder.list(),
                   picker_offer()
                       .entry(QStringLiteral("Нет"), 0)
                       .inputs(BASE, true)
                       .aouts(BASE, true)
                       .douts(BASE, true, offers::any)
                       .externs(BASE, true, true));
    return combo;
}

void state_screen_group_delegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    // A cell whose channel the combo does not offer keeps it until another entry is picked.
    int const value = static_cast<int>(index.data(Qt::UserRole).toUInt() + 1);
    // A cell holding 7 gives 6 in Qt::UserRole and 7 again here. An empty cell gives 4294967295,
    // and the unsigned addition wraps it back to 0, the value of "Нет".
    set_chan_combo(editor, value, BASE);
}

void state_screen_group_delegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                               QModelIndex const& index) const
{
    // No shift on the way back: setData of the model takes the value as the cell stores it.
    model->setData(index, static_cast<unsigned>(get_chan_combo(editor)), Qt::EditRole);
}
