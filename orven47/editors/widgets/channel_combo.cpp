/*
 * Fills combo boxes with entries that carry a number and flags in item roles, and turns a stored
 * number into the current entry and back. A combo stands either on a picker_model over a shared
 * channel list or on items of its own, and set_kept_combo treats the two apart. The number shown
 * last also stays in a property of the widget, for get_chan_combo to fall back on.
 */
#include "orven47/editors/widgets/channel_combo.hpp"

#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/picker_box_sizing.hpp"
#include "orven47/editors/widgets/picker_model.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"

#include "orven47/model/channel.hpp"

#include "uishared/conversions.hpp"

#include <QComboBox>
#include <QFont>
#include <QStandardItemModel>

#include <utility>

namespace {

// The value set_chan_combo showed last, kept on the combo itself.
constexpr char const* STORED_VALUE = "_stored_channel_";

wchar_t const* const INDENT = L"   ";

void append_item(QComboBox* combo, std::wstring const& text, int value, bool active, bool logical)
{
    QFont font = combo->font();
    font.setWeight(active ? QFont::Bold : QFont::Normal);
    auto* const model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model) {
        // addItem puts the value into Qt::UserRole, which is role 256; the other roles can only
        // follow one by one.
        combo->addItem(editor_to_qstr(text), value);
        int const index = combo->count() - 1;
        combo->setItemData(index, active, PICKER_ACTIVE_ROLE);
        combo->setItemData(index, logical, PICKER_LOGICAL_ROLE);
        combo->setItemData(index, font, Qt::FontRole);
        fit_to_entry(combo, combo->itemText(index));
        return;
    }
    // The row whole before it joins the list, as addItem makes it: the list and its combo box hear of
    // it once, not once for every role (the channel lists run to a thousand rows).
    auto* const item = new QStandardItem(editor_to_qstr(text));
    item->setData(value, PICKER_VALUE_ROLE);
    item->setData(active, PICKER_ACTIVE_ROLE);
    item->setData(logical, PICKER_LOGICAL_ROLE);
    item->setData(font, Qt::FontRole);
    model->appendRow(item);
    fit_to_entry(combo, item->text());
}

bool is_header(QComboBox const* combo, int index)
{
    // An entry without a number gives an empty optional, which equals no value, so it does not
    // count as a header.
    return picker_value(combo->itemData(index, PICKER_VALUE_ROLE)) == PICKER_HEADER;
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

picker_model* offer_channels(QComboBox* combo, std::shared_ptr<channel_list> list, picker_offer offer)
{
    // The combo is the parent, so it deletes this model with itself or when a later setModel
    // replaces it.
    auto* model = new picker_model(std::move(list), std::move(offer), combo);
    combo->setModel(model);
    // As a combo filled anew: its first entry current, a header too (get_chan_combo reads no header).
    if (model->rowCount() > 0)
        combo->setCurrentIndex(0);
    if (sized_by_entries(combo)) {
        double const wide = model->widest(combo->font());
        if (wide >= 0)
            fit_to_width(combo, wide);
    }
    return model;
}

void set_chan_combo(QWidget* widget, int value, int base)
{
    widget->setProperty(STORED_VALUE, value);
    // Only the designation takes the base off: with value 5 and base 1 the placeholder is named
    // after channel 4 and still carries 5.
    set_kept_combo(widget, value, INDENT + channel(value - base).global_name());
}

void set_kept_combo(QWidget* widget, int value, std::wstring const& text)
{
    auto* combo = static_cast<QComboBox*>(widget);
    if (auto* model = qobject_cast<picker_model*>(combo->model())) {
        model->drop_kept();
        int row = model->find(value);
        if (row < 0) {
            model->add_kept(editor_to_qstr(text), value);
            // Counts on add_kept having put the placeholder last.
            row = model->rowCount() - 1;
        }
        combo->setCurrentIndex(row);
        return;
    }
    // The old placeholder goes before the search, so the same value shown again gets the new text.
    // The loop runs downwards because a removal moves the later items up.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, PICKER_KEPT_ROLE).toBool())
            combo->removeItem(i);
    for (int i = 0; i < combo->count(); ++i) {
        if (!is_header(combo, i) && picker_value(combo->itemData(i, PICKER_VALUE_ROLE)) == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // Neither active nor logical, so in normal weight; the kept role set next is what the loop
    // above finds it by.
    append_item(combo, text, value, false, false);
    combo->setItemData(combo->count() - 1, true, PICKER_KEPT_ROLE);
    combo->setCurrentIndex(combo->count() - 1);
}

int get_chan_combo(QWidget const* widget)
{
    auto const* combo = static_cast<QComboBox const*>(widget);
    int const index = combo->currentIndex();
    if (index >= 0 && !is_header(combo, index))
        if (std::optional<int> const value = picker_value(combo->itemData(index, PICKER_VALUE_ROLE)))
            return *value;
    // A combo filled through set_kept_combo alone has no such property and gives channel::INVALID
    // here.
    return picker_value(combo->property(STORED_VALUE)).value_or(channel::INVALID);
}
