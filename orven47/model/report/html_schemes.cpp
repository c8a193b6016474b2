// The report's mnemonic schemes: each scheme with its elements.

#include "orven47/model/report/html_sections.hpp"

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"

#include "common/exporter.hpp"
#include "common/msch_color.hpp"

#include <string>

namespace html_sections {

namespace {

// A block, not a paragraph: it holds the element's paragraphs, and a paragraph cannot hold another.
char const INDENTED[] = "div style='margin-left: 1em;'";

// A small box filled with the colour, then its code: markup of the writer's own, made of hexadecimal
// digits only.
std::wstring swatch(msch_color c)
{
    // Two digits with a leading zero for each part keep the code at six digits: 255, 128, 0 give
    // "#ff8000". Without the padding a part below 16 would shorten the code and change the colour.
    std::wstring const code = (text(L"#%02x%02x%02x") % c.red() % c.green() % c.blue()).str();
    return L"<span style='background-color: " + code + L"'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span> " + code;
}

void color_row(std::ostream& os, wchar_t const* label, msch_color c)
{
    // tag_html takes ready markup, which the swatch needs for its span to work as an element. The
    // label is plain text, so it has to be escaped here before the two are joined.
    exporter::tag_html(os, "p", exporter::escape(label) + L": " + swatch(c));
}

void color_rows(std::ostream& os, msch_element const& e)
{
    color_row(os, L"Цвет", e.cur_color());
    // A transparent background has no colour to show, so a word takes the place of the swatch.
    if (e.cur_transparent())
        p(os, text(L"Фон: %1%") % L"прозрачный");
    else
        color_row(os, L"Фон", e.cur_bgcolor());
}

void font_row(std::ostream& os, msch_element const& e)
{
    // The size is held counting from 0 and shown counting from 1: a held 0 reads 1.
    p(os, text(L"Размер шрифта: %1%") % (unsigned(e.cur_font_size()) + 1));
}

void edit_lock_row(std::ostream& os, msch_element const& e)
{
    // The validity test comes first so that a missing lock channel reads "Нет" in this row instead
    // of whatever name an empty channel gives.
    p(os, text(L"Блокировка редактирования: %1%") % (e.edit_chan.is_valid() ? e.edit_chan.global_name() : L"Нет"));
}

// What is written depends on the channel behind the element: number formatting first, then
// colours, then the editing rows. The last part is cut short by two early returns, so rows added
// at the end appear only for an editable element on a settable channel.
void value_rows(std::ostream& os, msch_element const& e, orven47 const& dev)
{
    channel const ch(e.channel);
    extern_chan const* ext = ch.extrn(dev);
    // Font size and digits are for channels that show a number: scaled ones, or external ones that
    // are not discrete. The pointer test must stay ahead of is_dsc(), as the channel need not be
    // an external one.
    if (ch.scaled(dev) || (ext && !ext->is_dsc())) {
        font_row(os, e);
        p(os, text(L"Количество цифр: %1%") % e.digits);
    }
    color_rows(os, e);
    calc_input const* calc = ch.calc(dev);
    output const* out = ch.out(dev);
    // A value can be set from the panel in two cases only: a calculated input of the manual type,
    // or a discrete output. Either pointer may be null, so each is tested before its type is read.
    bool const settable = (calc && calc->type() == calc_type_definition::hand)
        || (out && out->type() == out_type_definition::discrete);
    if (!settable)
        return;
    p(os, text(L"Редактировать: %s") % exporter::boolstr(e.edit));
    // The bans, the list type and the lock channel only qualify editing, so they are left out when
    // editing is off.
    if (!e.edit)
        return;
    msch_value_items const& items = e.value_items();
    p(os, text(L"Запретить редактирование вводом значения: %s") % exporter::boolstr(items.ban_hand_inp));
    p(os, text(L"Запретить редактирование кнопками +/-: %s") % exporter::boolstr(items.ban_arrow_inp));
    p(os, text(L"Тип списка: %s") % items.type.caption());
    edit_lock_row(os, e);
}

void icon_rows(std::ostream& os, msch_element const& e, orven47 const& dev)
{
    font_row(os, e);
    color_rows(os, e);
    // The symbol an icon shows is the first character of its text.
    std::wstring const shown = e.cur_text();
    // substr(0, 1) is valid on an empty string as well and gives an empty symbol, so no length
    // test is needed.
    p(os, text(L"Символ: %s") % shown.substr(0, 1));
    // The look and direction rows are for an icon on an output channel; any other icon ends here.
    if (!channel(e.channel).out(dev))
        return;
    p(os, text(L"Вид: %1%") % e.icon.caption());
    p(os, text(L"Направление: %1%") % e.dir.caption());
    if (e.icon == msch_icon_definition::value_type::valve) {
        p(os, text(L"Отображать: %1%") % e.cur_status().caption());
        p(os, text(L"Тип клапана: %1%") % e.invers.caption());
    }
}

// Order on the page: common rows, rows of the plain mode, the normal state's block, the other
// state's heading, the lock channel. The caption index is taken modulo MAX_ITEMS, so a preview
// state past the end wraps round to an existing item instead of reading beyond the array.
void button_rows(std::ostream& os, msch_element const& e)
{
    font_row(os, e);
    p(os, text(L"Прозрачность: %s") % exporter::boolstr(e.cur_transparent()));
    bool const plain_button = e.butt_mode == msch_button_mode_definition::button;
    if (plain_button) {
        p(os, text(L"Редактировать: %s") % exporter::boolstr(e.edit));
        p(os, text(L"Кнопка перехода: %s") % exporter::boolstr(e.move_button));
        // The target rows hang on is_move_button(), not on the move_button field printed just
        // above; the same call later decides whether a second state is listed.
        if (e.is_move_button()) {
            p(os, text(L"Режим перехода: %1%") % e.butt_move_mode.caption());
            p(os, text(L"Номер группы перехода: %s") % e.butt_move_num);
        }
    }
    exporter::tag(os, "p", L"Состояние норма");
    exporter::open_tag(os, INDENTED);
    color_row(os, L"Цвет", e.cur_color());
    if (!e.cur_transparent())
        color_row(os, L"Фон ", e.cur_bgcolor());
    // The caption of the state shown, as the button's colours above are.
    p(os, text(L"Текст: %1%") % e.button_states().items[e.preview_state % msch_button_states::MAX_ITEMS].text);
    exporter::close_tag(os, INDENTED);
    if (!e.is_move_button()) {
        exporter::tag(os, "p", L"Состояние сработано");
        exporter::open_tag(os, INDENTED);
        exporter::close_tag(os, INDENTED);
    }
    // The same condition as for the editing row above, repeated here because the lock channel
    // belongs after the state blocks.
    if (plain_button && e.edit)
        edit_lock_row(os, e);
}

void element_block(std::ostream& os, msch_element const& e, orven47 const& dev)
{
    using kind = msch_element_definition;
    exporter::tag(os, "h4", e.name());
    // This block stays open across the whole switch. Each case leaves by break, never by return,
    // so that the closing tag at the end is reached; a return inside a case would nest all later
    // elements in this one.
    exporter::open_tag(os, INDENTED);
    // A trend element gets no channel row; its own settings come from e.trend() in the switch.
    if (e.type != kind::trend)
        p(os, text(L"%1%: %2%") % L"Канал" % channel(e.channel).global_name());
    // %4d pads to four places, but HTML folds runs of blanks into one, so the padding does not
    // show on the page.
    p(os, text(L"X: %4d; Y: %4d") % e.left % e.top);
    p(os, text(L"Ширина: %4d; Высота: %4d") % e.width % e.height);
    switch (e.type.value()) {
    case kind::value:
        value_rows(os, e, dev);
        break;
    case kind::icon:
        icon_rows(os, e, dev);
        break;
    case kind::bar:
        color_rows(os, e);
        p(os, text(L"Направление: %1%") % e.dir.caption());
        p(os, text(L"Показывать срабатывание уставок цветом: %s") % exporter::boolstr(e.color_limits));
        break;
    case kind::gauge:
    case kind::cvalue:
        color_rows(os, e);
        break;
    case kind::stream:
        color_rows(os, e);
        p(os, text(L"Направление: %1%") % e.dir.caption());
        // cur_status() is the same setting that a valve icon shows under "Отображать"; only the
        // label differs by kind.
        p(os, text(L"Анимировать: %1%") % e.cur_status().caption());
        break;
    case kind::trend:
        color_rows(os, e);
        p(os, text(L"Тренды увеличенной толщины: %s") % exporter::boolstr(e.trend().is_thick_trend));
        p(os, text(L"Показывать легенду: %s") % exporter::boolstr(e.trend().is_show_legend));
        p(os, text(L"Дискретность: %1%") % e.trend().period.caption());
        break;
    case kind::button:
        button_rows(os, e);
        break;
    case kind::cbar:
        color_rows(os, e);
        color_row(os, L"Цвет легенды", e.legend_color);
        p(os, text(L"Направление: %1%") % e.dir.caption());
        break;
    case kind::param:
        color_rows(os, e);
        p(os, text(L"Тип параметра: %1%") % e.param_type.caption());
        break;
    default:
        // Banners, regulator face plates, radio lists, times, images, cyclograms and commands show
        // their place only.
        break;
    }
    exporter::close_tag(os, INDENTED);
}

} // namespace

void scheme_block(std::ostream& os, msch const& scheme, orven47 const& dev)
{
    exporter::tag(os, "h3", heading(scheme.short_name(), scheme.caption()));
    for (std::size_t i = 0; i < scheme.element_count(); ++i) {
        msch_element const& e = scheme.element(i);
        // Elements of kind none are passed over without a heading. The loop still runs over all
        // element_count() places, because an element in use may follow an empty one.
        if (e.type != msch_element_definition::none)
            element_block(os, e, dev);
    }
}

// An empty list gives one paragraph in place of the schemes; otherwise the schemes follow in list
// order, each under its own h3.
void schemes_section(std::ostream& os, orven47 const& dev)
{
    msch_list const& schemes = dev.mschs();
    if (schemes.empty()) {
        p(os, text(L"%1% отсутствуют") % schemes.name());
        return;
    }
    for (std::size_t i = 0; i < schemes.size(); ++i)
        scheme_block(os, schemes[i], dev);
}

} // namespace html_sections
