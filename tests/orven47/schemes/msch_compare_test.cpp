// The comparison of scheme elements: each kind's properties under their labels, the conditions that
// leave some out, the records of the per-kind records, and the plain equality without a validator.

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face.hpp"
#include "orven47/model/schemes/msch_compare.hpp"
#include "orven47/model/schemes/msch_element.hpp"
#include "orven47/model/orven47.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;
using icon_kind = msch_icon_definition::value_type;
using texts = std::vector<std::wstring>;
using change_fn = void (*)(msch_element&);

// Supplies the device a validator is built over. The comparison cases change elements only and
// leave the device alone, so one const object can serve every validator in this file.
orven47 const& device()
{
    // Built on the first call and kept for the rest of the run. The validators here take the
    // device by reference, so it has to outlive each of them; a fresh local object returned from
    // this function would not.
    static orven47 const dev;
    return dev;
}

// Keeps what one comparison returned next to what it recorded, so that a test can check that the
// two agree. The texts and sources are copied out of the validator, which is gone by the time the
// caller looks at them.
struct comparison
{
    // The return value of verify_eq, held apart from the records: a comparison that returned false
    // and recorded nothing, or the reverse, shows up as a mismatch between this and records.
    bool equal;
    // In the order in which they were recorded. The tests compare the whole vector, so a swapped
    // order or a repeated text is a failure too.
    texts records;
    // Runs parallel to records: sources[i] is the unit that records[i] was raised on. The pointers
    // own nothing and are checked by address, so the scheme and its elements must still be in
    // place when a test reads them.
    std::vector<unit const*> sources;
};

// a against b, a being element 0 of scheme 1.
comparison compared(msch_element const& a, msch_element const& b, msch const& scheme)
{
    // A new validator for each call, so the records of one case cannot leak into the next.
    validator v(device());
    // verify_eq runs inside this initializer and fills v through the pointer, so the records are
    // complete before the loop below goes through them. The two empty braces are the vectors that
    // the loop fills.
    comparison result{a.verify_eq(&v, b, scheme), {}, {}};
    for (validator::record const& r : v) {
        // Each difference must be an error with cause 0. These are soft checks: a record of
        // another type fails the test but is still collected, so the text mismatch is reported
        // along with it.
        EXPECT_EQ(r.type(), validator::record::error);
        EXPECT_EQ(r.cause(), 0);
        result.records.push_back(r.descr());
        // One push into each vector per record keeps the indexes of records and sources in step.
        result.sources.push_back(r.source());
    }
    // v dies here. The result stays usable, since it holds its own strings and pointers to units
    // that belong to the caller.
    return result;
}

// The prepare step of a case that starts from a freshly made element. As a real function rather
// than a null pointer it lets the loop over the cases call prepare without a test.
void nothing(msch_element&)
{
}

// One row: make an element of the given type, prepare it, copy it, change the copy, compare. Since
// the copy is taken after prepare, whatever change touches is the whole difference between the
// two. Example: with transparent set to false by prepare, changing bgcolor gives the one record
// "Bg color"; the same change under the default transparent gives none, because the background is
// not compared then.
struct label_case
{
    // Decides which properties are compared and which name heads the texts: the same change of
    // edit is reported for a control and left out for a button.
    kind::value_type type;
    change_fn prepare; // applied to both elements
    // May touch several fields at once, to show which of them are reported, or that one difference
    // hides another: a banner with both limits and an item's lims changed reports the item alone.
    change_fn change;  // applied to the other one
    // The exact list in order, repeats included: a radio item whose name and value both differ
    // yields the same text twice, and a time element reports its colour twice.
    texts expected;    // none: the elements compare equal
};

// clang-format off
label_case const label_cases[] = {
    // The common part.
    {kind::value, nothing, [](msch_element& e) { e.channel = 5; }, {L"Значение [1]: Канал"}},
    {kind::value, nothing, [](msch_element& e) { e.left = 1; }, {L"Значение [1]: Лево"}},
    {kind::value, nothing, [](msch_element& e) { e.top = 1; }, {L"Значение [1]: Верх"}},
    {kind::value, nothing, [](msch_element& e) { e.color = msch_color(1); }, {L"Значение [1]: Color"}},
    {kind::value, nothing, [](msch_element& e) { e.transparent = false; }, {L"Значение [1]: Transparent"}},
    {kind::value, nothing, [](msch_element& e) { e.bgcolor = msch_color(1); }, {}},
    {kind::value, [](msch_element& e) { e.transparent = false; }, [](msch_element& e) { e.bgcolor = msch_color(1); },
     {L"Значение [1]: Bg color"}},
    // value
    {kind::value, nothing, [](msch_element& e) { e.digits = 3; }, {L"Значение [1]: Digits"}},
    {kind::value, nothing, [](msch_element& e) { e.font_size = 1; }, {L"Значение [1]: Font size"}},
    {kind::value, nothing, [](msch_element& e) { e.edit = true; }, {}},
    {kind::value, nothing, [](msch_element& e) { e.value_items().ban_hand_inp = true; },
     {L"MSCH1: Значение [1]: Ban hand inp"}},
    {kind::value, nothing, [](msch_element& e) { e.value_items().ban_arrow_inp = true; },
     {L"MSCH1: Значение [1]: Ban arrow inp"}},
    {kind::value, nothing, [](msch_element& e) { e.value_items().type = msch_list_type_definition::number; },
     {L"MSCH1: Значение [1]: Type"}},
    {kind::value, nothing, [](msch_element& e) { e.value_items().prec = msch_arrow_prec_definition::p1; },
     {L"MSCH1: Значение [1]: Prec"}},
    {kind::value, [](msch_element& e) { e.value_items().type = msch_list_type_definition::number; },
     [](msch_element& e) { e.value_items().numbers[1] = L"2"; }, {L"MSCH1: Значение [1]: Number: Element 2"}},
    {kind::value, [](msch_element& e) { e.value_items().type = msch_list_type_definition::number; },
     [](msch_element& e) { e.value_items().numbers[1] = L"0,0"; e.value_items().names[0].name = L"x"; },
     {L"MSCH1: Значение [1]: Number: Element 2"}},
    {kind::value, nothing, [](msch_element& e) { e.value_items().numbers[1] = L"2"; }, {}},
    {kind::value, nothing, [](msch_element& e) { e.edit_chan = channel(1); }, {L"Значение [1]: Edit chan"}},
    {kind::value, nothing, [](msch_element& e) { e.value_prec = msch_value_prec_definition::d1; },
     {L"Значение [1]: Value prec"}},
    {kind::value, nothing, [](msch_element& e) { e.hide_elems = channel(80); }, {L"Значение [1]: Hide elements"}},
    // icon
    {kind::icon, nothing, [](msch_element& e) { e.font_size = 2; }, {L"Пиктограмма [1]: Font size"}},
    {kind::icon, nothing, [](msch_element& e) { e.icon = icon_kind::sensor; }, {L"Пиктограмма [1]: Icon"}},
    {kind::icon, nothing, [](msch_element& e) { e.status = msch_status_definition::work; },
     {L"Пиктограмма [1]: Status"}},
    {kind::icon, nothing, [](msch_element& e) { e.banner_text = L"ab"; }, {L"Пиктограмма [1]: Banner text"}},
    {kind::icon, [](msch_element& e) { e.banner_text = L"abc"; }, [](msch_element& e) { e.banner_text = L"abd"; }, {}},
    {kind::icon, [](msch_element& e) { e.banner_text = L"abc"; }, [](msch_element& e) { e.banner_text = L"xbc"; },
     {L"Пиктограмма [1]: Banner text[0]"}},
    {kind::icon, nothing, [](msch_element& e) { e.dir = msch_dir_definition::down; }, {L"Пиктограмма [1]: dir"}},
    {kind::icon, [](msch_element& e) { e.icon = icon_kind::valve; },
     [](msch_element& e) { e.invers = msch_invers_definition::invers; }, {L"Пиктограмма [1]: Valve type"}},
    {kind::icon, [](msch_element& e) { e.icon = icon_kind::sensor; },
     [](msch_element& e) { e.dir = msch_dir_definition::down; }, {}},
    {kind::icon, [](msch_element& e) { e.icon = icon_kind::fan; }, [](msch_element& e) { e.transparent = false; },
     {L"Пиктограмма [1]: Transparent"}},
    {kind::icon, [](msch_element& e) { e.icon = icon_kind::fan; }, [](msch_element& e) { e.color = msch_color(1); }, {}},
    {kind::icon, [](msch_element& e) { e.icon = icon_kind::fan; },
     [](msch_element& e) { e.rotate_dir = msch_fan_rotate_dir_definition::anti_clockwise; },
     {L"Пиктограмма [1]: Rotate directory"}},
    {kind::icon, [](msch_element& e) { e.icon = icon_kind::fan; },
     [](msch_element& e) { e.fan_states().items[1].text = L"Вкл"; }, {L"MSCH1: Пиктограмма [1]: text"}},
    // banner
    {kind::banner, nothing, [](msch_element& e) { e.width = 1; }, {L"Транспарант [1]: Width"}},
    {kind::banner, nothing, [](msch_element& e) { e.height = 1; }, {L"Транспарант [1]: Height"}},
    {kind::banner, nothing, [](msch_element& e) { e.color = msch_color(1); }, {}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[1].lims = 1; },
     {L"MSCH1: Транспарант [1]: Priority 2: Lims"}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[0].font_size = 1; },
     {L"MSCH1: Транспарант [1]: Priority 1: Font size"}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[2].status_type = msch_status_definition::normal; },
     {L"MSCH1: Транспарант [1]: Priority 3: St"}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[3].color = msch_color(1); },
     {L"MSCH1: Транспарант [1]: Priority 4: color"}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[3].back_color = msch_color(1); },
     {L"MSCH1: Транспарант [1]: Priority 4: Back color"}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[3].is_transparent = false; },
     {L"MSCH1: Транспарант [1]: Priority 4: Transparent"}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[3].image.buf = {1}; },
     {L"MSCH1: Транспарант [1]: Priority 4: Image path"}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[3].ipath = L"другой.png"; }, {}},
    {kind::banner, nothing, [](msch_element& e) { e.banner_items()[3].text1 = L"т"; e.banner_items()[3].text2 = L"т"; },
     {L"MSCH1: Транспарант [1]: Priority 4: text", L"MSCH1: Транспарант [1]: Priority 4: text"}},
    {kind::banner, nothing, [](msch_element& e) { e.limits = 1; }, {L"Транспарант [1]: Limits"}},
    {kind::banner, [](msch_element& e) { e.status = msch_status_definition::work; },
     [](msch_element& e) { e.limits = 1; }, {}},
    {kind::banner, nothing, [](msch_element& e) { e.limits = 1; e.banner_items()[0].lims = 1; },
     {L"MSCH1: Транспарант [1]: Priority 1: Lims"}},
    // bar
    {kind::bar, nothing, [](msch_element& e) { e.width = 1; }, {L"Барграф [1]: Width"}},
    {kind::bar, nothing, [](msch_element& e) { e.height = 1; }, {L"Барграф [1]: height"}},
    {kind::bar, nothing, [](msch_element& e) { e.color_limits = true; }, {L"Барграф [1]: Color limits"}},
    {kind::bar, nothing, [](msch_element& e) { e.dir = msch_dir_definition::left; }, {L"Барграф [1]: dir"}},
    // gauge
    {kind::gauge, nothing, [](msch_element& e) { e.width = 1; }, {L"Стрелочный индикатор [1]: Width"}},
    {kind::gauge, nothing, [](msch_element& e) { e.height = 1; }, {L"Стрелочный индикатор [1]: Height"}},
    {kind::gauge, nothing, [](msch_element& e) { e.gauge_show_legend = true; },
     {L"Стрелочный индикатор [1]: Show legend"}},
    {kind::gauge, nothing, [](msch_element& e) { e.legend_color = msch_color(1); }, {}},
    {kind::gauge, [](msch_element& e) { e.gauge_show_legend = true; },
     [](msch_element& e) { e.legend_color = msch_color(1); }, {L"Стрелочный индикатор [1]: Legend color"}},
    {kind::gauge, nothing, [](msch_element& e) { e.gauge_disc_color = msch_color(1); },
     {L"Стрелочный индикатор [1]: Disc color"}},
    {kind::gauge, nothing, [](msch_element& e) { e.gauge_show_value = true; },
     {L"Стрелочный индикатор [1]: Show value"}},
    // stream
    {kind::stream, nothing, [](msch_element& e) { e.width = 1; }, {L"Анимированная линия [1]: Width"}},
    {kind::stream, nothing, [](msch_element& e) { e.height = 1; }, {L"Анимированная линия [1]: Height"}},
    {kind::stream, nothing, [](msch_element& e) { e.dont_show_static = true; },
     {L"Анимированная линия [1]: Dont show static"}},
    {kind::stream, nothing, [](msch_element& e) { e.status = msch_status_definition::work; },
     {L"Анимированная линия [1]: Status"}},
    // trend
    {kind::trend, nothing, [](msch_element& e) { e.channel = 7; }, {}},
    {kind::trend, nothing, [](msch_element& e) { e.width = 1; }, {L"Тренд [1]: Width"}},
    {kind::trend, nothing, [](msch_element& e) { e.height = 1; }, {L"Тренд [1]: height"}},
    {kind::trend, nothing, [](msch_element& e) { e.trend().period = trend_period_definition::s1; },
     {L"MSCH1: Тренд [1]: Period"}},
    {kind::trend, nothing, [](msch_element& e) { e.trend().is_show_legend = false; },
     {L"MSCH1: Тренд [1]: Show legend"}},
    {kind::trend, nothing, [](msch_element& e) { e.trend().is_thick_trend = true; },
     {L"MSCH1: Тренд [1]: Thick trend"}},
    {kind::trend, nothing, [](msch_element& e) { e.trend().chans[1].chan = 3; },
     {L"Chan", L"MSCH1: Тренд [1]: Каналы"}},
    {kind::trend, nothing, [](msch_element& e) { e.trend().chans[1].color = msch_color(1); },
     {L"MSCH1: Тренд [1]: Каналы"}},
    // control
    {kind::control, nothing, [](msch_element& e) { e.font_size = 1; }, {L"Регулятор [1]: Font size"}},
    {kind::control, nothing, [](msch_element& e) { e.edit = true; }, {L"Регулятор [1]: Edit"}},
    // button
    {kind::button, nothing, [](msch_element& e) { e.width = 1; }, {L"Кнопка [1]: Width"}},
    {kind::button, nothing, [](msch_element& e) { e.height = 1; }, {L"Кнопка [1]: height"}},
    {kind::button, nothing, [](msch_element& e) { e.font_size = 1; }, {L"Кнопка [1]: Font size"}},
    {kind::button, nothing, [](msch_element& e) { e.edit = true; }, {}},
    {kind::button, nothing, [](msch_element& e) { e.color = msch_color(1); }, {}},
    {kind::button, nothing, [](msch_element& e) { e.move_button = true; }, {L"Кнопка [1]: Move button"}},
    {kind::button, nothing, [](msch_element& e) { e.confirm_button = true; }, {L"Кнопка [1]: Confirmation button"}},
    {kind::button, nothing, [](msch_element& e) { e.butt_mode = msch_button_mode_definition::checkbox; },
     {L"Кнопка [1]: Button mode"}},
    {kind::button, nothing, [](msch_element& e) { e.butt_move_mode = msch_button_move_mode_definition::bar; },
     {L"Кнопка [1]: Button move mode"}},
    {kind::button, nothing, [](msch_element& e) { e.butt_move_num = 1; }, {L"Кнопка [1]: Button move num"}},
    {kind::button, nothing, [](msch_element& e) { e.edit_chan = channel(2); }, {L"Кнопка [1]: Edit chan"}},
    {kind::button, nothing, [](msch_element& e) { e.mnemo_button = true; }, {L"Кнопка [1]: Mnemo button"}},
    {kind::button, nothing,
     [](msch_element& e) { e.butt_mnemo_num = 1; e.mnemo_x = 1; e.mnemo_y = 1; e.is_ref_num = true; e.ref_chan = channel(1); },
     {}},
    {kind::button, [](msch_element& e) { e.mnemo_button = true; },
     [](msch_element& e) { e.butt_mnemo_num = 1; e.mnemo_x = 1; e.mnemo_y = 1; e.is_ref_num = true; e.ref_chan = channel(1); },
     {L"Кнопка [1]: Button mnemo num", L"Кнопка [1]: Button mnemo x", L"Кнопка [1]: Button mnemo y",
      L"Кнопка [1]: Button is ref", L"Кнопка [1]: Button ref chan"}},
    {kind::button, nothing, [](msch_element& e) { e.button_states().items[3].color = msch_color(1); },
     {L"MSCH1: Кнопка [1]: color"}},
    {kind::button, nothing, [](msch_element& e) { e.button_states().items[2].back_color = msch_color(1); },
     {L"MSCH1: Кнопка [1]: Back color"}},
    {kind::button, nothing, [](msch_element& e) { e.button_states().items[0].image.buf = {1}; },
     {L"MSCH1: Кнопка [1]: Image path"}},
    {kind::button, nothing, [](msch_element& e) { e.button_states().blocked_type = msch_block_type_definition::hide; },
     {L"MSCH1: Кнопка [1]: Blocked type"}},
    // cbar
    {kind::cbar, nothing, [](msch_element& e) { e.width = 1; }, {L"Барграф комплексный [1]: Width"}},
    {kind::cbar, nothing, [](msch_element& e) { e.height = 1; }, {L"Барграф комплексный [1]: height"}},
    {kind::cbar, nothing, [](msch_element& e) { e.color_limits = true; }, {L"Барграф комплексный [1]: Color limits"}},
    {kind::cbar, nothing, [](msch_element& e) { e.dir = msch_dir_definition::right; }, {L"Барграф комплексный [1]: dir"}},
    {kind::cbar, nothing, [](msch_element& e) { e.legend_color = msch_color(1); },
     {L"Барграф комплексный [1]: Legend color"}},
    {kind::cbar, nothing, [](msch_element& e) { e.grad_color = msch_color(1); }, {L"Барграф комплексный [1]: Grad colors"}},
    {kind::cbar, nothing, [](msch_element& e) { e.vert_size = msch_cbar_vert_size_definition::big; },
     {L"Барграф комплексный [1]: Vertical size"}},
    {kind::cbar, nothing, [](msch_element& e) { e.trend().is_show_legend = false; },
     {L"Барграф комплексный [1]: Show legend"}},
    {kind::cbar, nothing, [](msch_element& e) { e.legend_pos = msch_cbar_legend_pos_definition::noinvert; },
     {L"Барграф комплексный [1]: Legend pos"}},
    {kind::cbar, nothing, [](msch_element& e) { e.edit = true; }, {}},
    {kind::cbar, nothing, [](msch_element& e) { e.edit_chan = channel(3); }, {L"Барграф комплексный [1]: Edit chan"}},
    {kind::cbar, nothing, [](msch_element& e) { e.value_items().type = msch_list_type_definition::number; },
     {L"Барграф комплексный [1]: Type"}},
    {kind::cbar, nothing, [](msch_element& e) { e.value_items().ban_hand_inp = true; },
     {L"Барграф комплексный [1]: Ban hand inp"}},
    {kind::cbar, nothing, [](msch_element& e) { e.value_items().ban_arrow_inp = true; },
     {L"Барграф комплексный [1]: Ban arrow inp"}},
    {kind::cbar, nothing, [](msch_element& e) { e.ban_slider = true; }, {L"Барграф комплексный [1]: Ban slider"}},
    {kind::cbar, nothing, [](msch_element& e) { e.value_items().prec = msch_arrow_prec_definition::p0_1; },
     {L"Барграф комплексный [1]: Prec"}},
    {kind::cbar, nothing, [](msch_element& e) { e.value_items().count = 3; }, {L"Барграф комплексный [1]: Items count"}},
    {kind::cbar, nothing, [](msch_element& e) { e.value_items().numbers[1] = L"5"; }, {L"Number: Element 2"}},
    {kind::cbar, nothing, [](msch_element& e) { e.value_items().numbers[2] = L"5"; }, {}},
    // param
    {kind::param, nothing, [](msch_element& e) { e.width = 1; }, {L"Параметр канала [1]: Width"}},
    {kind::param, nothing, [](msch_element& e) { e.height = 1; }, {L"Параметр канала [1]: Height"}},
    {kind::param, nothing, [](msch_element& e) { e.font_size = 1; }, {L"Параметр канала [1]: font size"}},
    {kind::param, nothing, [](msch_element& e) { e.param_type = msch_param_type_definition::unit; },
     {L"Параметр канала [1]: Param type"}},
    // cvalue
    {kind::cvalue, nothing, [](msch_element& e) { e.digits = 1; }, {L"Комплексное значение [1]: Digits"}},
    {kind::cvalue, nothing, [](msch_element& e) { e.font_size = 1; }, {L"Комплексное значение [1]: Font size"}},
    {kind::cvalue, nothing, [](msch_element& e) { e.legend_color = msch_color(1); },
     {L"Комплексное значение [1]: Legend color"}},
    {kind::cvalue, nothing, [](msch_element& e) { e.edit = true; }, {}},
    {kind::cvalue, nothing, [](msch_element& e) { e.value_items().count = 4; },
     {L"MSCH1: Комплексное значение [1]: Items count"}},
    {kind::cvalue, nothing, [](msch_element& e) { e.edit_chan = channel(3); }, {L"Комплексное значение [1]: Edit chan"}},
    {kind::cvalue, nothing, [](msch_element& e) { e.iterf_type = msch_cvalue_interface_type_definition::big; },
     {L"Комплексное значение [1]: Interface type"}},
    // radio
    {kind::radio, nothing, [](msch_element& e) { e.font_size = 1; }, {L"Список единичного выбора [1]: Font size"}},
    {kind::radio, nothing, [](msch_element& e) { e.value_items().names[1].value = L"1"; },
     {L"MSCH1: Список единичного выбора [1]: names: Element 2"}},
    {kind::radio, nothing, [](msch_element& e) { e.value_items().names[0] = {L"Авто", L"1"}; },
     {L"MSCH1: Список единичного выбора [1]: names: Element 1", L"MSCH1: Список единичного выбора [1]: names: Element 1"}},
    {kind::radio, nothing, [](msch_element& e) { e.edit_chan = channel(3); }, {L"Список единичного выбора [1]: Edit chan"}},
    {kind::radio, nothing, [](msch_element& e) { e.button_states().blocked_type = msch_block_type_definition::select; },
     {L"Список единичного выбора [1]: Blocked type"}},
    {kind::radio, nothing, [](msch_element& e) { e.button_states().items[1].color = msch_color(1); },
     {L"Список единичного выбора [1]: Color"}},
    {kind::radio, nothing, [](msch_element& e) { e.button_states().items[1].back_color = msch_color(1); },
     {L"Список единичного выбора [1]: Backcolor"}},
    {kind::radio, nothing, [](msch_element& e) { e.button_states().items[0].color = msch_color(1); }, {}},
    // time: the colours are compared twice, by the common part and by the kind
    {kind::time, nothing, [](msch_element& e) { e.color = msch_color(1); }, {L"Время [1]: Color", L"Время [1]: Color"}},
    {kind::time, nothing, [](msch_element& e) { e.transparent = false; },
     {L"Время [1]: Transparent", L"Время [1]: Transparent"}},
    {kind::time, [](msch_element& e) { e.transparent = false; }, [](msch_element& e) { e.bgcolor = msch_color(1); },
     {L"Время [1]: Bg color", L"Время [1]: Bg color"}},
    {kind::time, nothing, [](msch_element& e) { e.time_type = msch_time_type_definition::sec; },
     {L"Время [1]: Time type"}},
    {kind::time, nothing, [](msch_element& e) { e.time_format = msch_time_format_definition::hhmmss; },
     {L"Время [1]: Time format"}},
    {kind::time, nothing, [](msch_element& e) { e.hide_elems = channel(81); }, {L"Время [1]: Hide elements"}},
    // image
    {kind::image, nothing, [](msch_element& e) { e.width = 1; }, {L"Изображение [1]: Width"}},
    {kind::image, nothing, [](msch_element& e) { e.height = 1; }, {L"Изображение [1]: height"}},
    {kind::image, nothing, [](msch_element& e) { e.image_states()[2].value = L"2"; },
     {L"MSCH1: Изображение [1]: State 3: Num"}},
    {kind::image, nothing, [](msch_element& e) { e.image_states()[7].speed = msch_image_speed_definition::fast; },
     {L"MSCH1: Изображение [1]: State 8: Speed"}},
    {kind::image, nothing, [](msch_element& e) { e.image_states()[0].use_one = true; },
     {L"MSCH1: Изображение [1]: State 1: Use one"}},
    {kind::image, nothing, [](msch_element& e) { e.image_states()[0].ipath = L"a.png"; },
     {L"MSCH1: Изображение [1]: State 1: Image path"}},
    {kind::image, [](msch_element& e) { e.image_states()[0].ipath = L"a.png"; },
     [](msch_element& e) { e.image_states()[0].image.buf = {1}; }, {L"MSCH1: Изображение [1]: State 1: Image path"}},
    {kind::image, [](msch_element& e) { e.image_states()[0].ipath = L"a.png"; },
     [](msch_element& e) { e.image_states()[0].ipath = L"b.png"; }, {}},
    {kind::image, nothing, [](msch_element& e) { e.image_states()[0].ipath2 = L"b.png"; },
     {L"MSCH1: Изображение [1]: State 1: Image path2"}},
    {kind::image, [](msch_element& e) { e.image_states()[0].use_one = true; },
     [](msch_element& e) { e.image_states()[0].ipath2 = L"b.png"; e.image_states()[0].image2.buf = {2}; }, {}},
    {kind::image, [](msch_element& e) { e.channel = 80; }, [](msch_element& e) { e.image_states()[2].value = L"2"; }, {}},
    {kind::image, [](msch_element& e) { e.channel = 599; }, [](msch_element& e) { e.image_states()[1].value = L"2"; },
     {L"MSCH1: Изображение [1]: State 2: Num"}},
    // cyclo
    {kind::cyclo, nothing, [](msch_element& e) { e.edit = true; }, {L"Циклограмма [1]: Edit"}},
    {kind::cyclo, nothing, [](msch_element& e) { e.confirm_button = true; }, {L"Циклограмма [1]: Confirmation button"}},
    // command
    {kind::command, nothing, [](msch_element& e) { e.cmd_states()[0].color = msch_color(1); },
     {L"MSCH1: Команда [1]: color"}},
    {kind::command, nothing, [](msch_element& e) { e.cmd_states()[2].back_color = msch_color(1); },
     {L"MSCH1: Команда [1]: Back color"}},
    {kind::command, nothing, [](msch_element& e) { e.cm_is_control = true; }, {L"Команда [1]: Разрешить управление"}},
    {kind::command, nothing, [](msch_element& e) { e.bgcolor = msch_color(1); e.width = 3; }, {}},
};
// clang-format on

TEST(msch_element_compare, each_kind_under_its_labels)
{
    // Shared by the whole loop. Its element 0 is made anew for each case, so the rows do not
    // depend on their order.
    msch scheme;
    // Numbers count from zero and the texts from one: number 0 appears as "MSCH1" in the expected
    // texts that name the scheme.
    scheme.set_num(0);
    for (std::size_t i = 0; i < std::size(label_cases); ++i) {
        label_case const& c = label_cases[i];
        // A reference into the scheme, not a copy: the element under comparison has to be the
        // scheme's own, as the texts give its place, [1] for index 0. The other element, b, stands
        // outside any scheme.
        msch_element& a = scheme.element(0);
        // Replaces the element as a whole, which drops what the previous row's prepare left in it
        // as well as setting the type.
        a = msch_element(c.type);
        // Before the copy below, so that both elements get it. For the valve row, prepared after
        // copying, the icon itself would differ and be reported beside "Valve type".
        c.prepare(a);
        msch_element b(a);
        // On b alone. The texts are headed by a, which keeps its prepared state.
        c.change(b);
        // The rows carry no names, so a failure is located by its index in label_cases, counted
        // from zero.
        SCOPED_TRACE("case " + std::to_string(i));
        comparison const got = compared(a, b, scheme);
        // The records and the returned value are checked separately: this line covers what is
        // reported, the next one covers the answer, which must be "equal" exactly when nothing is
        // expected to be reported.
        EXPECT_EQ(got.records, c.expected);
        EXPECT_EQ(got.equal, c.expected.empty());
        // Without a validator the same answer, nothing recorded ("Edit" aside: a plain equality
        // compares it on every element).
        bool const edit_only = c.expected.empty() && a.edit != b.edit;
        // Worked through: a value element with edit changed expects no records, so edit_only is
        // true and the plain comparison must say "different". For a control the same change
        // expects the record "Edit", so edit_only is false and the answer is "different" because
        // expected is not empty. A row with no records and equal edit fields must compare equal.
        EXPECT_EQ(a == b, c.expected.empty() && !edit_only);
    }
}

// When the types differ, the type is the single difference reported: the properties of a value and
// a gauge have no common meaning to compare further. The text is headed by the first element's
// kind, here the value.
TEST(msch_element_compare, different_kinds)
{
    msch scheme;
    // A number other than 0, which would show as "MSCH3" if the text named the scheme. The
    // expected text has no such prefix, as the record is raised on the scheme itself.
    scheme.set_num(2);
    // The element is added to the scheme so that it has a place there, index 0, shown as [1]. The
    // reference is used directly by the comparison below.
    msch_element& a = scheme.add_element(kind::value);
    msch_element const b(kind::gauge);
    comparison const got = compared(a, b, scheme);
    EXPECT_FALSE(got.equal);
    EXPECT_EQ(got.records, (texts{L"Значение [1]: Тип"}));
    // Has to stop the test when it fails, since the next line indexes the vector.
    ASSERT_EQ(got.sources.size(), 1u);
    // Compared by address: the record must point at this very scheme, not at a copy of it or at
    // the element.
    EXPECT_EQ(got.sources[0], &scheme);
    // The comparison without a validator must tell the kinds apart as well.
    EXPECT_NE(a, b);
}

TEST(msch_element_compare, sources_and_tags)
{
    // Element properties point at the scheme; the records of the per-kind data at the element,
    // whose scheme their texts name. A window is named like a scheme.
    msch_face window;
    // Shown as "MSCH7" in the record below that names the window.
    window.set_num(6);
    // Gives the window the places 0 and 2 used below. Index 2 rather than 0 shows that the number
    // in the texts follows the element's place: [3].
    window.set_element_count(3);
    msch_element& a = window.element(2);
    a = msch_element(kind::value);
    // Set before the copy, so that both elements have it. The numbers of a value element are
    // compared only under this type; left at the default, the change of numbers[0] below would go
    // unreported.
    a.value_items().type = msch_list_type_definition::number;
    msch_element b(a);
    // One difference in the element's own properties and, on the next line, one in its per-kind
    // data, so that a single comparison yields both sorts of record.
    b.left = 4;
    b.value_items().numbers[0] = L"1";
    comparison const got = compared(a, b, window);
    // The common part is compared first, so "Лево" comes before the number list. Only the second
    // text carries "MSCH7".
    EXPECT_EQ(got.records, (texts{L"Значение [3]: Лево", L"MSCH7: Значение [3]: Number: Element 1"}));
    ASSERT_EQ(got.sources.size(), 2u);
    EXPECT_EQ(got.sources[0], &window);
    EXPECT_EQ(got.sources[1], &a);

    // The number list of a complex bar is headed by its label alone.
    msch_element& bar = window.element(0);
    // Element 0 is replaced; a still refers to element 2 and is unaffected.
    bar = msch_element(kind::cbar);
    msch_element other_bar(bar);
    // No type has to be set first, unlike for the value element above: a complex bar compares its
    // numbers under the default type too, as far as its item count goes.
    other_bar.value_items().numbers[0] = L"9";
    comparison const bar_got = compared(bar, other_bar, window);
    EXPECT_EQ(bar_got.records, (texts{L"Number: Element 1"}));
    // The source is the window and not the bar, although the numbers belong to the per-kind data:
    // for a value element the same list is reported on the element.
    EXPECT_EQ(bar_got.sources, (std::vector<unit const*>{&window}));
}

// Covers the operators == and !=, which have nowhere to record a difference and can answer only
// yes or no. Their answer may be stricter than that of a comparison with a validator, so the two
// are not interchangeable.
TEST(msch_element_compare, plain_equality)
{
    // No validator: "Edit" always counts, "Digits" is the field, and a pen's colour counts by itself too.
    msch_element value(kind::value);
    // A copy, so that edit is the one field that differs. With a validator this same pair of value
    // elements compares equal.
    msch_element edited(value);
    edited.edit = true;
    EXPECT_NE(value, edited);

    msch_element trend(kind::trend);
    msch_element recoloured(trend);
    // One pen out of the list is enough to make the whole elements differ; the next two checks ask
    // first for the elements and then for that pen alone.
    recoloured.trend().chans[3].color = msch_color(1);
    EXPECT_NE(trend, recoloured);
    // The context is built over a null validator: the pen's comparison still has to return false,
    // with nothing to record into.
    EXPECT_FALSE(trend.trend().chans[3].verify_eq(add_prefixed_error(nullptr, trend, L""), recoloured.trend().chans[3]));

    // Texts of named values compare as the controller holds them: what it cannot show is alike.
    msch_element radio(kind::radio);
    // Copied before the names are set, so the two elements differ in that one name and in nothing
    // else.
    msch_element other(radio);
    // This character and the one on the next line are different as wide characters, but neither
    // can be shown by the controller. Compared as plain strings the elements would differ;
    // compared in the controller's form they are equal.
    radio.value_items().names[0].name = L"Ω";
    other.value_items().names[0].name = L"∑";
    EXPECT_EQ(radio, other);
}

// Calls the two list comparisons directly, with counts and contents that the element cases do not
// reach. One validator serves the whole test, so its size is a running total: 1 after the names,
// still 1 after the first number list, 2 after the second and 4 after the last.
TEST(msch_element_compare, list_comparisons)
{
    msch scheme;
    validator v(device());
    // With an empty heading the texts consist of the element's number alone, such as "Element 2".
    // The scheme is the unit that the records are raised on.
    add_prefixed_error const ctx(&v, scheme, L"");

    // The slots left untouched are alike in both arrays, so they add no records although the
    // counts below take in all eight.
    std::array<msch_value_name, 8> a;
    std::array<msch_value_name, 8> b;
    // Same name, different value: one record. Were the name different as well, the item would be
    // recorded twice.
    a[1] = {L"Вкл", L"1"};
    b[1] = {L"Вкл", L"2"};
    // Both counts equal the array size, so the whole list is compared. Index 1 is the difference,
    // told as "Element 2".
    EXPECT_FALSE(compare_name_list(ctx, 8, 8, a, b));
    // Stops the test before v[0] is read from an empty validator.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].descr(), L"Element 2");

    // Only the items both lists have count; a count past the list's size stops at its end.
    std::array<std::wstring, 24> x;
    std::array<std::wstring, 24> y;
    // The sixth item, index 5, chosen to lie just past a count of 5.
    x[5] = L"5";
    // The smaller count rules: 5 against 30 compares indexes 0 to 4, so the difference at index 5
    // is not seen and no record is added.
    EXPECT_TRUE(compare_number_list(ctx, 5, 30, x, y));
    // The smaller count is 30, cut to the 24 slots of the array. Index 5 is now within range, so
    // the call returns false and adds one record, the second in v.
    EXPECT_FALSE(compare_number_list(ctx, 30, 1000, x, y));
    // The same amount as "5" in x, yet still a difference: the last call reports element 6. The
    // number of decimals counts, not just the amount.
    y[5] = L"5,0";
    // The last slot of the array. A difference here shows that a count cut to the array's size
    // still takes in its final item.
    y[23] = L"1";
    // A second context over the same validator, so its records follow the earlier ones. The
    // heading is put before each text, separated by a colon.
    add_prefixed_error const headed(&v, scheme, L"Список");
    // Both counts exceed 24, so the whole array is compared and no slot past its end is read. Both
    // differences are recorded: the comparison does not stop at the first one.
    EXPECT_FALSE(compare_number_list(headed, 100, 100, x, y));
    // One from the names, one from the second number list and two from this call; the first number
    // list added none. The check guards the indexes 2 and 3 below.
    ASSERT_EQ(v.size(), 4u);
    // Index 2 is the first record of the last call. Item numbers count from one, so index 5 reads
    // as 6 and index 23 as 24.
    EXPECT_EQ(v[2].descr(), L"Список: Element 6");
    EXPECT_EQ(v[3].descr(), L"Список: Element 24");
}

} // namespace
