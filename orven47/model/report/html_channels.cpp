// The report's sections of channels: input and output modules, calculated channels and external
// channels.

#include "orven47/model/report/html_sections.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"

#include "common/exporter.hpp"

#include <string>

namespace html_sections {

namespace {

// The set points in table order, each its value or "отключена"; with_time adds the time of the rate
// set points V- and V+ when they are on.
template <class Channel>
void limit_rows(std::ostream& os, Channel const& ch, bool with_time)
{
    exporter::tag(os, "p", L"Уставки");
    exporter::open_tag(os, "ul");
    // The rows follow the definition table, which gives both the key for lim() and the caption, so
    // a kind added there appears here without a change.
    auto const kinds = limit_definition::all();
    for (auto kind = kinds.first; kind != kinds.second; ++kind) {
        limit const& l = ch.lim(kind->value);
        std::wstring const value = l.enabled ? real7(l.value.value()) : L"отключена";
        // with_time is an ordinary argument, so both paths are compiled for each Channel: a type
        // passed with false must still offer speed_down() and speed_up().
        if (!with_time) {
            li(os, text(L"%s: %s") % kind->tag.caption % value);
            continue;
        }
        std::wstring suffix;
        if (l.enabled && kind->value == limit_definition::ls)
            suffix = (text(L"; за время: %s мин") % ch.speed_down()).str();
        else if (l.enabled && kind->value == limit_definition::hs)
            suffix = (text(L"; за время: %s мин") % ch.speed_up()).str();
        li(os, text(L"%s: %s%s") % kind->tag.caption % value % suffix);
    }
    exporter::close_tag(os, "ul");
}

// The rows every input and calculated channel starts with. Returns whether the channel's own rows
// follow: it is enabled and, for a calculated channel, computed by a formula.
bool channel_block(std::ostream& os, input const& in)
{
    exporter::tag(os, "h3", exporter::channel_caption(in.descr(), in.posit(), in.meas(), in.is_enabled()));
    if (!in.is_enabled())
        return false;

    auto const* analog = dynamic_cast<analog_input const*>(&in);
    auto const* calc = dynamic_cast<calc_input const*>(&in);
    std::wstring const kind = analog ? analog->type().caption() : calc ? calc->type().caption() : L"Дискретный";
    p(os, text(L"Вид канала: %s") % kind);
    // A calculated channel of another type gets no archive, alarm or delay rows. Here false does
    // not mean disabled: calcs_section ignores it and writes the rows of a hand channel itself.
    if (calc && calc->type() != calc_type_definition::fml)
        return false;

    if (analog && analog->type() == analog_input_definition::cur)
        p(os, text(L"Эмуляция дискретного: %s") % exporter::boolstr(analog->dsc() != nullptr));
    // Both flags are negative: is_arch() and is_alarm() are true when the channel is cut off from
    // the archive or from alarms.
    p(os, text(L"Отключен от архива: %s") % exporter::boolstr(in.is_arch()));
    p(os, text(L"Отключен от сигнализации: %s") % exporter::boolstr(in.is_alarm()));

    // A current input working as a discrete one switches by its discrete side's delays and
    // self-disconnection: they are what the controller holds.
    bool const as_discrete = analog ? analog->works_as_discrete() : !calc;
    // For a plain discrete input as_discrete is true and for a formula channel false, yet timing
    // is the channel itself in both cases. An analog input that works as discrete is redirected to
    // dsc(), so works_as_discrete() must imply a non-null dsc().
    input const& timing = analog && as_discrete ? *analog->dsc() : in;
    exporter::tag(os, "p", as_discrete ? L"Задержки" : L"Задержки по уставкам");
    exporter::open_tag(os, "ul");
    li(os, text(L"Включения: %s с") % plain(timing.del_on()));
    li(os, text(L"Отключения: %s с") % plain(timing.del_off()));
    exporter::close_tag(os, "ul");
    // The row appears while alarms are connected. The channel itself is asked for that, but the
    // value comes from timing, so an emulated discrete input reports its discrete side.
    if (!in.is_alarm())
        p(os, text(L"Самоотключение от опроса: %s") % exporter::boolstr(timing.is_self()));
    return true;
}

void discrete_rows(std::ostream& os, discrete_input const& in)
{
    p(os, text(L"Тип датчика: %s") % in.sensor_type().caption());
    p(os, text(L"Тип контактов: %s") % (in.is_nz() ? L"НЗ" : L"НР"));
    // An input that serves as an acknowledgement button ends here, without alarm kind, set-point
    // text or hour counter.
    if (in.butt() != ack_type_definition::none) {
        p(os, text(L"Кнопка квитирования внешнего табло: %s") % in.butt().caption());
        return;
    }
    p(os, text(L"Вид сигнализации: %s") % in.limit().caption());
    p(os, text(L"Информационное значение уставки: %s") % in.limit_val());
    if (in.is_moto())
        p(os, text(L"Счетчик моточасов: %s") % exporter::boolstr(in.is_moto()));
}

// Each type keeps its calibration behind a getter of its own, and the switch brings them to one
// caption. A type without a case gives an empty string, and the caller still prints the row with
// nothing after its label.
std::wstring calibration(analog_input const& in)
{
    switch (in.type().value()) {
    case analog_input_definition::tp:
        return in.tp_calibr().caption();
    case analog_input_definition::tr3:
        return in.tr3_calibr().caption();
    case analog_input_definition::tr4:
        return in.tr4_calibr().caption();
    case analog_input_definition::cur:
        return in.curr_calibr().caption();
    case analog_input_definition::vlt:
        return in.volt_calibr().caption();
    default:
        return std::wstring();
    }
}

// Adds the rows of a measuring input after those of channel_block. Whether it is a current input
// decides several of them: break detection belongs to the other types, the square-root scale and
// tolerances to current inputs, and coefficient m to all but a square-root current input.
void analog_rows(std::ostream& os, orven47 const& dev, analog_input const& in)
{
    bool const current = in.type() == analog_input_definition::cur;
    p(os, text(L"Хозучет: %s") % accounting(dev, channel(in)));
    p(os, text(L"Точность отображения: %s") % in.precision().caption());
    p(os, text(L"Градуировка: %s") % calibration(in));
    p(os, text(L"Пределы шкалы: %s") % in.sc().str());
    p(os, text(L"Привязка к минимуму: %s") % real7(in.zero_value().value()));
    if (!current)
        p(os, text(L"Определение обрыва: %s") % exporter::boolstr(in.is_break()));
    // A square-root scale has no coefficient m: only the correction n applies.
    if (!current || !in.is_square())
        p(os, text(L"Поправочный коэффициент m: %s") % in.m());
    p(os, text(L"Поправочный коэффициент n: %s") % in.n());
    if (current) {
        p(os, text(L"Квадратичная шкала: %s") % exporter::boolstr(in.is_square()));
        if (in.curr_calibr() == curr_calibr_definition::m4_20) {
            p(os, text(L"Нижний допуск по шкале: %s мА") % real7(in.oversize().low.value()));
            p(os, text(L"Верхний допуск по шкале: %s мА") % real7(in.oversize().high.value()));
        }
    }
    limit_rows(os, in, true);
    if (in.hyster())
        li(os, text(L"Ручной гистерезис: %s%%") % real7(in.hyster_value().value()));
    if (in.filter() != 0)
        p(os, text(L"Время фильтрации: %s с") % in.filter());
}

// The value range of a calculated channel, its ends named by axis, as an open list.
void open_range(std::ostream& os, calc_input const& in, wchar_t const* axis)
{
    // The list stays open so that a caller can add rows: hand_rows appends precision and step
    // before closing it, formula_rows closes it at once. A new caller has to close it too, or the
    // rest of the report falls into the list.
    exporter::tag(os, "p", L"Область значений");
    exporter::open_tag(os, "ul");
    li(os, text(L"%smin: %s") % axis % real7(in.sc().low.value()));
    li(os, text(L"%smax: %s") % axis % real7(in.sc().high.value()));
    li(os, text(L"Начальное значение: %s") % real7(in.init_value().value()));
    li(os, text(L"За пределами шкалы: %s") % (in.sc_out() ? L"Обрыв" : L"Предельное значение"));
}

void formula_rows(std::ostream& os, orven47 const& dev, calc_input const& in)
{
    p(os, text(L"Хозучет: %s") % accounting(dev, channel(in)));
    p(os, text(L"Точность отображения: %s") % in.precision().caption());
    open_range(os, in, L"Y");
    exporter::close_tag(os, "ul");
    limit_rows(os, in, true);
    if (in.hyster())
        li(os, text(L"Ручной гистерезис: %s%%") % real7(in.hyster_value().value()));
    p(os, text(L"Формула: %s") % in.formula().text());
}

void hand_rows(std::ostream& os, calc_input const& in)
{
    calc_const const& list = in.c_const();
    open_range(os, in, L"X");
    li(os, text(L"Точность отображения: %s") % in.precision().caption());
    li(os, text(L"Шаг изменения: %s") % real7(list.step_val().value()));
    exporter::close_tag(os, "ul");

    open_table(os, {L"Точка", L"Наименование", L"Значение"});
    // Points are shown from 1 while the list counts from 0, so list[0] is row 1. The three cells
    // of a row match the three headings given to open_table.
    for (unsigned i = 0; i < list.size(); ++i) {
        exporter::open_tag(os, "tr");
        exporter::tag(os, "td", text(L"%d") % (i + 1));
        exporter::tag(os, "td", list[i].title);
        exporter::tag(os, "td", real7(list[i].value.value()));
        exporter::close_tag(os, "tr");
    }
    exporter::close_tag(os, "table");
}

} // namespace

// Writes a heading for each module that is not empty, then for each channel the common block and
// the rows of its kind. A disabled channel leaves its caption alone, so it still shows in the
// report.
void inputs_section(std::ostream& os, orven47 const& dev)
{
    input_modules const& modules = dev.inps();
    for (unsigned m = 0; m < modules.size(); ++m) {
        input_module const& module = modules[m];
        if (module.empty())
            continue;
        exporter::tag(os, "h2", module.descr(dev.mod()));
        for (unsigned i = 0; i < module.size(); ++i) {
            input const& in = module[i];
            if (!channel_block(os, in))
                continue;
            if (auto const* discrete = dynamic_cast<discrete_input const*>(&in)) {
                discrete_rows(os, *discrete);
            } else if (auto const* analog = dynamic_cast<analog_input const*>(&in)) {
                // The same test as in channel_block, so the delays written there and the rows
                // written here describe one side of the input. An emulated discrete input thus
                // shows no scale, calibration or set points.
                if (analog->works_as_discrete())
                    discrete_rows(os, *analog->dsc());
                else
                    analog_rows(os, dev, *analog);
            }
        }
    }
}

// Outputs do not go through channel_block, so caption, kind and archive rows are written here.
// Modules get no heading, and a disabled output leaves just its caption.
void outputs_section(std::ostream& os, orven47 const& dev)
{
    output_modules const& modules = dev.outs();
    for (unsigned m = 0; m < modules.size(); ++m) {
        output_module const& module = modules[m];
        for (unsigned i = 0; i < module.size(); ++i) {
            output const& out = module[i];
            exporter::tag(os, "h3",
                          exporter::channel_caption(out.name(), out.posit(), std::wstring(), out.is_enabled()));
            if (!out.is_enabled())
                continue;
            p(os, text(L"Вид канала: %s") % out.type().caption());
            p(os, text(L"Инверсия: %s") % exporter::boolstr(out.is_invers()));
            p(os, text(L"Отключен от архива: %s") % exporter::boolstr(out.is_arch()));
            // An output of another type goes straight on to the delay, the forced switch-off time
            // and the two texts, which every enabled output reports.
            if (out.type() == out_type_definition::signal) {
                exporter::tag(os, "p", L"Параметры сигнала");
                exporter::open_tag(os, "ul");
                li(os, text(L"Тип: %s") % out.signal().caption());
                li(os, text(L"Вид прерывания: %s") % out.stop().caption());
                // Only a light signal can be made permanent by the first press.
                if (out.signal() != signal_type_definition::sound)
                    li(os, text(L"Квитирование одним нажатием: %s") % exporter::boolstr(out.is_confirm()));
                li(os, text(L"номер внешнего табло: %s") % out.butt());
                exporter::close_tag(os, "ul");
            }
            p(os, text(L"Задержка срабатывания: %s с") % plain(out.del_on()));
            p(os, text(L"Время принудительного отключения: %s с") % plain(out.del_off()));
            p(os, text(L"Текст при включении: %s") % out.on_text());
            p(os, text(L"Текст при выключении: %s") % out.off_text());
        }
    }
}

void calcs_section(std::ostream& os, orven47 const& dev)
{
    calc_modules const& modules = dev.calcs();
    for (unsigned m = 0; m < modules.size(); ++m) {
        calc_module const& module = modules[m];
        for (unsigned i = 0; i < module.size(); ++i) {
            calc_input const& in = module[i];
            // The result is not used: false covers both a disabled channel and an enabled one that
            // is not a formula, and a hand channel is among the latter. Hence the second
            // is_enabled() test and the choice by type; an enabled channel that is neither fml nor
            // hand ends with its kind row.
            channel_block(os, in);
            if (!in.is_enabled())
                continue;
            if (in.type() == calc_type_definition::fml)
                formula_rows(os, dev, in);
            else if (in.type() == calc_type_definition::hand)
                hand_rows(os, in);
        }
    }
}

// Channels of both protocols pass through one loop steered by two flags: modbus picks the
// parameter list, discrete_type the analog or discrete rows. Some rows depend on both.
void externals_section(std::ostream& os, orven47 const& dev)
{
    extern_chans const& chans = dev.exts();
    for (std::size_t i = 0; i < chans.size(); ++i) {
        extern_chan const& ch = chans[i];
        // A disabled channel is not asked for its protocol: modbus is then false, and its caption
        // follows the ORVBUS rule for the unit. For an enabled one, anything but modbus is treated
        // as ORVBUS below.
        bool const modbus = ch.is_enabled() && ch.reached_by(dev) == protocol_type_definition::modbus;
        // The type is what the controller makes of the channel, over either protocol, and what the page
        // shows.
        bool const discrete_type = ch.is_dsc();
        // An ORVBUS discrete output shows a state, never a measurement.
        std::wstring const unit = !modbus && discrete_type && ch.is_out() ? std::wstring() : ch.meas();
        exporter::tag(os, "h3", exporter::channel_caption(ch.name(), ch.pos(), unit, ch.is_enabled()));
        if (!ch.is_enabled())
            continue;

        p(os, text(L"Отключен от архива: %s") % exporter::boolstr(ch.is_arch()));
        p(os, text(L"Отключен от сигнализации: %s") % exporter::boolstr(ch.is_alarm()));
        // Devices are numbered from 0 inside and from 1 in the report. A devnum() of 254 gives
        // 255, the last number printed; 255 gives 256 and the error text. The sum is an unsigned
        // int, so a number held in one byte does not wrap to 0 before the test.
        unsigned const device_number = ch.devnum() + 1u;
        if (device_number > 255)
            p(os, text(L"Номер внешнего устройства: %s") % L"ошибка, неверное IP-устройство");
        else
            p(os, text(L"Номер внешнего устройства: %s") % device_number);

        bool const analog = !discrete_type;
        modbus_chan const* mapping = ch.modbus();
        // A modbus channel with a null mapping gets neither list, since the other branch is for
        // ORVBUS; the rows after the lists are written all the same.
        if (modbus && mapping) {
            exporter::tag(os, "p", L"Параметры MODBUS");
            exporter::open_tag(os, "ul");
            li(os, text(L"Тип канала: %s") % ch.type().caption());
            li(os, text(L"Функция: %1%") % mapping->addr_space().caption());
            li(os, text(L"Адрес регистра: %1%") % mapping->addr());
            if (analog) {
                li(os, text(L"Тип данных: %s") % mapping->data_type().caption());
                li(os, text(L"Порядок байт: %1%") % mapping->byteorder().caption());
                li(os, text(L"Не пересчитывать шкалу: %s") % exporter::boolstr(mapping->recalc_scale()));
            }
            li(os, text(L"Отключить групповой опрос: %s") % exporter::boolstr(mapping->group_scan_disabled()));
            exporter::close_tag(os, "ul");
        } else if (!modbus) {
            exporter::tag(os, "p", L"Параметры ORVBUS");
            exporter::open_tag(os, "ul");
            li(os, text(L"Канал внешнего устройства: %s") % (ch.orv_chan_num() + 1u));
            li(os, text(L"Тип канала: %s") % ch.type().caption());
            exporter::close_tag(os, "ul");
        }

        if (analog) {
            p(os, text(L"Хозучет: %s") % accounting(dev, channel(ch)));
            p(os, text(L"Точность отображения: %s") % ch.precision().caption());
            if (!modbus)
                p(os, text(L"Переопределять настройки: %s") % exporter::boolstr(ch.is_self_lim()));
            p(os, text(L"Пределы шкалы: %s") % ch.sc().str());
            p(os, text(L"За пределами шкалы: %s") % ch.scale_out().caption());
            if (modbus)
                p(os, text(L"Квадратичная шкала датчика: %s") % exporter::boolstr(ch.is_square()));
            p(os, text(L"Поправочный коэффициент m: %s") % ch.m());
            p(os, text(L"Поправочный коэффициент n: %s") % ch.n());
            // A modbus channel reports its set points and delays in any case, an ORVBUS one when
            // it overrides the settings. With is_self_lim() false an ORVBUS channel therefore ends
            // at coefficient n. The rate set points are listed without their time, hence the false
            // below.
            if (modbus || ch.is_self_lim()) {
                limit_rows(os, ch, false);
                if (ch.hyster())
                    li(os, text(L"Ручной гистерезис: %s%%") % plain(ch.hyster_value()));
                p(os, text(L"Задержка включения: %s с") % plain(ch.del_on()));
                p(os, text(L"Задержка отключения: %s с") % plain(ch.del_off()));
                p(os, text(L"Отключить опрос после срабатывания: %s") % exporter::boolstr(ch.is_self()));
            }
        } else {
            // Discrete rows are common to both protocols except the alarm kind, which is left out
            // for ORVBUS.
            p(os, text(L"Выход: %s") % exporter::boolstr(ch.is_out()));
            p(os, text(L"Инверсия: %s") % exporter::boolstr(ch.is_inv()));
            if (modbus)
                p(os, text(L"Вид сигнализации: %s") % ch.lim_type().caption());
            p(os, text(L"Информационное значение уставки: %s") % ch.lim_str());
            p(os, text(L"Текст при включении: %s") % ch.on_text());
            p(os, text(L"Текст при выключении: %s") % ch.off_text());
        }
    }
}

} // namespace html_sections
