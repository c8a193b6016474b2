#include "orven47/editors/widgets/picker_model.hpp"

#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/picker_box_sizing.hpp"
#include "orven47/editors/widgets/picker_roles.hpp"
#include "orven47/editors/widgets/picker_section.hpp"
#include "orven47/editors/widgets/text_width.hpp"

#include "orven47/model/channel.hpp"

#include "uishared/conversions.hpp"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

wchar_t const* const INDENT = L"   ";

std::optional<int> value_of(QVariant const& value)
{
    bool ok = false;
    int const number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The page's own entries of a part, each in one row.
QStandardItemModel* own_entries(picker_offer::part const& part, QFont const& font, QObject* parent)
{
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    auto* model = new QStandardItemModel(parent);
    for (picker_offer::part::own const& own : part.owns) {
        auto* item = new QStandardItem(own.text);
        item->setData(own.value, PICKER_VALUE_ROLE);
        if (own.marked) {
            item->setData(own.active, PICKER_ACTIVE_ROLE);
            item->setData(own.logical, PICKER_LOGICAL_ROLE);
            item->setData(own.active ? bold : font, Qt::FontRole);
        }
        item->setFlags(own.value == PICKER_HEADER ? Qt::ItemIsSelectable : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        model->appendRow(item);
    }
    return model;
}

} // namespace

picker_model::picker_model(std::shared_ptr<channel_list> list, picker_offer offer, QComboBox* combo)
    : QConcatenateTablesProxyModel(combo)
    , source(std::move(list))
    , kept(new QStandardItemModel(this))
    , keeper(combo)
    , normal(combo->font())
{
    normal.setWeight(QFont::Normal);
    // One column while it holds no entry too: the joined model has as many columns as the fewest of its parts.
    kept->setColumnCount(1);
    for (picker_offer::part const& part : offer.parts()) {
        if (!part.is_section) {
            addSourceModel(own_entries(part, combo->font(), this));
            continue;
        }
        auto* section = new picker_section(*source, part, combo->font(), this);
        // Before this model hears of the rows going: the current entry is kept while the combo still has it.
        connect(section, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this, section](QModelIndex const&, int first, int last) { keep_leaving(section, first, last); });
        addSourceModel(section);
    }
    addSourceModel(kept);
    // From now on: the entries that come or change widen a box that sizes itself by them.
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](QModelIndex const&, int first, int last) { fit_keeper(first, last); });
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](QModelIndex const& first, QModelIndex const& last) { fit_keeper(first.row(), last.row()); });
}

picker_model::~picker_model() = default;

int picker_model::find(int value) const
{
    if (value == PICKER_HEADER)
        return -1;
    int const rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        QModelIndex const at = mapToSource(index(row, 0));
        if (at.model() != kept && value_of(at.data(PICKER_VALUE_ROLE)) == value)
            return row;
    }
    return -1;
}

void picker_model::add_kept(QString const& text, int value, bool selectable)
{
    auto* item = new QStandardItem(text);
    item->setData(value, PICKER_VALUE_ROLE);
    item->setData(false, PICKER_ACTIVE_ROLE);
    item->setData(false, PICKER_LOGICAL_ROLE);
    item->setData(true, PICKER_KEPT_ROLE);
    item->setData(normal, Qt::FontRole);
    item->setFlags(selectable ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsSelectable);
    kept->appendRow(item);
}

void picker_model::drop_kept()
{
    // Row by row, never as a reset: a reset would take the combo's current entry with it.
    if (kept->rowCount() > 0)
        kept->removeRows(0, kept->rowCount());
}

bool picker_model::is_kept(int row) const
{
    return row >= 0 && row < rowCount() && mapToSource(index(row, 0)).model() == kept;
}

std::vector<int> picker_model::kept_values() const
{
    std::vector<int> values;
    for (int row = 0; row < kept->rowCount(); ++row)
        if (std::optional<int> const value = picker_value(kept->item(row)->data(PICKER_VALUE_ROLE)))
            values.push_back(*value);
    return values;
}

void picker_model::keep_leaving(picker_section const* section, int first, int last)
{
    if (!keeper || keeper->model() != this)
        return;
    int const current = keeper->currentIndex();
    if (current < 0)
        return;
    QModelIndex const at = mapToSource(index(current, 0));
    if (at.model() != section || at.row() < first || at.row() > last)
        return;
    std::optional<int> const value = value_of(at.data(PICKER_VALUE_ROLE));
    if (!value || *value == PICKER_HEADER)
        return;
    // As set_chan_combo shows a stored channel: by its designation; a unit of a list valued by its index
    // by its fixed name.
    picker_offer::part const& part = section->part();
    std::wstring const name = part.by_index ? source->at(section->list_row(at.row())).name
                                            : channel(*value - part.base).global_name();
    add_kept(editor_to_qstr(INDENT + name), *value);
    // The page shows the same value still: nothing to tell it.
    QSignalBlocker const quiet(keeper.data());
    keeper->setCurrentIndex(rowCount() - 1);
}

double picker_model::width_of(int row, QFont const& font) const
{
    QModelIndex const at = mapToSource(index(row, 0));
    if (auto const* section = qobject_cast<picker_section const*>(at.model())) {
        int const r = section->list_row(at.row());
        channel_list::row const& signal = source->at(r);
        if (signal.header)
            return -1.0;
        picker_offer::part const& part = section->part();
        if (part.text != picker_offer::part::text_kind::channel)
            return text_width(font, at.data(Qt::DisplayRole).toString());
        return source->text_width_of(r, part.name_only && !signal.pos.empty(), font);
    }
    // The page's own entries in the item convention, and the stored values'.
    if (at.model() != kept && !at.data(PICKER_ACTIVE_ROLE).isValid())
        return -1.0;
    return text_width(font, at.data(Qt::DisplayRole).toString());
}

double picker_model::widest(QFont const& font) const
{
    double wide = -1.0;
    int const rows = rowCount();
    for (int row = 0; row < rows; ++row)
        wide = std::max(wide, width_of(row, font));
    return wide;
}

void picker_model::fit_keeper(int first, int last)
{
    if (!keeper || first > last || !sized_by_entries(keeper))
        return;
    double wide = -1.0;
    for (int row = first; row <= last && row < rowCount(); ++row)
        wide = std::max(wide, width_of(row, keeper->font()));
    if (wide >= 0)
        fit_to_width(keeper, wide);
}
