#include "orven47/editors/widgets/channel_pickers.hpp"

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

bool sized_by_entries(QComboBox const* combo)
{
    // A box that is a window of its own is no field of a form: it holds a list other boxes show (a
    // page's hidden model of its cells' entries), and its own width is never seen.
    if (combo->isWindow())
        return false;
    QComboBox::SizeAdjustPolicy const sizing = combo->sizeAdjustPolicy();
    return sizing == QComboBox::AdjustToContentsOnFirstShow
        || (sizing == SIZED_BY_LENGTH && combo->property(FITTED).toBool());
}

void fit_to_length(QComboBox* combo, int length)
{
    if (combo->sizeAdjustPolicy() != SIZED_BY_LENGTH) {
        combo->setProperty(FITTED, true);
        combo->setSizeAdjustPolicy(SIZED_BY_LENGTH);
    }
    if (length > combo->minimumContentsLength())
        combo->setMinimumContentsLength(length);
}

void fit_to_entry(QComboBox* combo, QString const& text)
{
    if (!sized_by_entries(combo))
        return;
    int const x = std::max(1, combo->fontMetrics().horizontalAdvance(QLatin1Char('X')));
    double const beside_icon = text_width(combo->font(), text) - combo->iconSize().width() - 4;
    fit_to_length(combo, std::max(1, static_cast<int>(std::ceil(beside_icon / x))));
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

void add_header(QComboBox* combo, wchar_t const* caption)
{
    combo->addItem(editor_to_qstr(caption), PICKER_HEADER);
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
        if (QStandardItem* item = model->item(combo->count() - 1))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
}

template <class T>
bool passes(std::function<bool(T const&)> const& filter, T const& object)
{
    return !filter || filter(object);
}

// The enabled stages or commands of a list, by fixed name and the one-line form of the user's name.
template <class List>
void add_numbered_items(QComboBox* combo, orven47 const& dev, List const& list, channel (*as_channel)(int))
{
    for (unsigned i = 0; i < list.size(); ++i) {
        if (!list[i].is_enabled())
            continue;
        channel const ch = as_channel(static_cast<int>(i));
        std::wstring text = list[i].name();
        std::wstring const caption = name_lines_to_text(ch.caption(dev));
        if (!caption.empty())
            text += L" - " + caption;
        add_combo_item(combo, text, ch.number(), true, true);
    }
}

bool is_header(QComboBox const* combo, int index)
{
    return combo->itemData(index, VALUE_ROLE).toInt() == PICKER_HEADER;
}

} // namespace

void add_combo_item(QComboBox* combo, std::wstring const& text, int value, bool active, bool logical)
{
    append_item(combo, INDENT + text, value, active, logical);
}

void add_chan_combo_item(QComboBox* combo, std::wstring const& caption, std::wstring const& pos, bool name_only,
                         int value, bool active, bool logical)
{
    if (name_only && !pos.empty()) {
        append_item(combo, caption, value, active, logical);
        return;
    }
    std::wstring text = caption;
    if (!pos.empty())
        text += L" - " + name_lines_to_text(pos);
    add_combo_item(combo, text, value, active, logical);
}

void fill_inputs_combo(QComboBox* combo, orven47 const& dev, int base, bool name_only, input_filter const& filter)
{
    add_header(combo, L"Входы");
    input_modules const& modules = dev.inps();
    for (unsigned m = 0; m < modules.size(); ++m) {
        for (unsigned i = 0; i < modules[m].size(); ++i) {
            input const& in = modules[m][i];
            if (!passes(filter, in))
                continue;
            add_chan_combo_item(combo, in.name(), in.posit(), name_only, base + channel(in).number(), in.is_enabled(),
                                is_discrete_valued(in));
        }
    }
}

void fill_dout_combo(orven47 const& dev, QComboBox* combo, int base, bool name_only, output_filter const& filter)
{
    add_header(combo, L"Дискретные выходы");
    output_modules const& modules = dev.outs();
    for (unsigned m = 0; m < modules.size(); ++m) {
        for (unsigned i = 0; i < modules[m].size(); ++i) {
            output const& out = modules[m][i];
            // Unlike the other pickers, no filter means the enabled outputs only.
            if (filter ? !filter(out) : !out.is_enabled())
                continue;
            int const number = channel::as_out(static_cast<int>(m), static_cast<int>(i)).number();
            add_chan_combo_item(combo, out.name(), out.posit(), name_only, base + number, out.is_enabled(), true);
        }
    }
}

void fill_aout_combo(orven47 const& dev, QComboBox* combo, int base, bool name_only, calc_filter const& filter)
{
    add_header(combo, L"Аналоговые выходы");
    calc_modules const& modules = dev.calcs();
    for (unsigned m = 0; m < modules.size(); ++m) {
        for (unsigned i = 0; i < modules[m].size(); ++i) {
            calc_input const& calc = modules[m][i];
            if (!passes(filter, calc))
                continue;
            int const number = channel::as_calc(static_cast<int>(m), static_cast<int>(i)).number();
            add_chan_combo_item(combo, calc.name(), calc.posit(), name_only, base + number, calc.is_enabled(), false);
        }
    }
}

void fill_extern_chans_combo(orven47 const& dev, QComboBox* combo, int base, bool name_only, bool with_header,
                             extern_chan_filter const& filter)
{
    if (with_header)
        add_header(combo, L"Внешние каналы");
    extern_chans const& chans = dev.exts();
    for (std::size_t i = 0; i < chans.size(); ++i) {
        extern_chan const& ext = chans[i];
        if (!passes(filter, ext))
            continue;
        int const number = channel::as_extrn(static_cast<int>(i)).number();
        add_chan_combo_item(combo, ext.name(), ext.pos(), name_only, base + number, ext.is_enabled(), ext.is_dsc());
    }
}

void fill_regulators_combo(int base, bool only_active, regulator_filter const& filter, QComboBox* combo,
                           orven47 const& dev)
{
    add_header(combo, L"Регуляторы");
    regulator_list const& regs = dev.regs();
    for (unsigned i = 0; i < regs.size(); ++i) {
        regulator const& reg = regs[i];
        if (only_active && !reg.is_enabled())
            continue;
        // The outer loop of a cascade pair is configured through the pair's first regulator, whether
        // that one is active or not.
        if (i > 0 && reg.num() % 2 == 1 && regs[i - 1].schema() == schema_type_definition::cascad)
            continue;
        if (!passes(filter, reg))
            continue;
        add_combo_item(combo, reg.name(), base + channel::as_reg(static_cast<int>(i)).number(), reg.is_enabled(), true);
    }
}

void fill_net_params_combo(QComboBox* combo)
{
    add_header(combo, L"Сетевые");
    for (int i = 0; i < channel::MAX_NETS; ++i)
        add_combo_item(combo, channel::net_name(i), channel::as_net(i).number() + 1, true, true);
}

void fill_algoblocks_combo(QComboBox* combo, out_algo const& algo)
{
    add_header(combo, L"Алгоблоки");
    for (unsigned i = 0; i < algo.size(); ++i)
        add_combo_item(combo, out_algo::block_name(i, algo.size()), channel::as_alg(static_cast<int>(i)).number() + 1,
                       true, true);
}

void fill_stages_combo(QComboBox* combo, orven47 const& dev)
{
    add_header(combo, L"Циклограмма");
    add_numbered_items(combo, dev, dev.cycle(), &channel::as_stage);
}

void fill_commands_combo(QComboBox* combo, orven47 const& dev)
{
    add_header(combo, L"Команды");
    add_numbered_items(combo, dev, dev.cmds(), &channel::as_command);
}

bool is_discrete_valued(input const& in)
{
    return in.is_dsc(false);
}

bool is_analog_valued(input const& in)
{
    return !is_discrete_valued(in);
}

bool is_active_analog_extern_chan(extern_chan const& ext)
{
    return ext.is_enabled() && !ext.is_dsc();
}

bool is_active_discrete_extern_chan(extern_chan const& ext)
{
    return ext.is_enabled() && ext.is_dsc();
}

bool is_active_pwm_output(output const& out)
{
    return out.is_enabled() && out.type() == out_type_definition::pwm;
}

bool is_active_non_pwm_output(output const& out)
{
    return out.is_enabled() && out.type() != out_type_definition::pwm;
}

bool is_hand_calc_input(calc_input const& calc)
{
    return calc.type() == calc_type_definition::hand;
}

bool is_calc_input_kind1(calc_input const& calc)
{
    return is_hand_calc_input(calc) && calc.c_const().list_only();
}

bool filter_active_input(input const& in)
{
    return !is_filter_disabled() || in.is_enabled();
}

bool filter_active_extern_chan(extern_chan const& ext)
{
    return !is_filter_disabled() || ext.is_enabled();
}

bool filter_active_output(output const& out)
{
    return !is_filter_disabled() || out.is_enabled();
}

bool filter_active_regulator(regulator const& reg)
{
    return !is_filter_disabled() || reg.is_enabled();
}

void set_chan_combo(QWidget* widget, int value, int base)
{
    widget->setProperty(STORED_VALUE, value);
    set_kept_combo(widget, value, INDENT + channel(value - base).global_name());
}

void set_kept_combo(QWidget* widget, int value, std::wstring const& text)
{
    auto* combo = static_cast<QComboBox*>(widget);
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, PLACEHOLDER_ROLE).toBool())
            combo->removeItem(i);
    for (int i = 0; i < combo->count(); ++i) {
        if (!is_header(combo, i) && combo->itemData(i, VALUE_ROLE).toInt() == value) {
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
        return combo->itemData(index, VALUE_ROLE).toInt();
    QVariant const stored = combo->property(STORED_VALUE);
    return stored.isValid() ? stored.toInt() : channel::INVALID;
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
