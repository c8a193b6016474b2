// The report's sections of the controller-wide settings: modification, network settings and general
// settings.

#include "orven47/model/report/html_sections.hpp"
#include "orven47/model/orven47.hpp"

#include "common/exporter.hpp"

#include <string>

namespace html_sections {

namespace {

// ASCII only (a dotted address).
std::wstring wide(std::string const& ascii)
{
    // Each char is widened on its own with no decoding, which is right for ASCII only; UTF-8 text
    // passed here would come out garbled. It is needed because the row formats are wide.
    return std::wstring(ascii.begin(), ascii.end());
}

// Shared by both protocol levels, so the serial settings read the same under either heading.
void serial_rows(std::ostream& os, protocol::params const& params)
{
    p(os, text(L"Скорость: %1%") % params.baud().caption());
    p(os, text(L"Четность: %1%") % params.parity().caption());
    p(os, text(L"Стоп-биты: %1%") % params.stopbits().caption());
}

} // namespace

void modif_section(std::ostream& os, orven47 const& dev)
{
    modif const& m = dev.mod();
    // The name comes from a static call and is the same for any device; only the version is read
    // from dev.
    exporter::tag(os, "h2", text(L"%s Версия ПО %s") % modif::str() % m.ver().str());
    // A board's caption numbered by its slot, as the modification page shows it.
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        p(os, text(L"Исполнение: %s") % modif::slot_caption(m.int_inps(i).caption(), i + 1));
}

// The slave parameters describe the upper level and the master ones the lower level. Each level
// always gets its heading with the protocol's name, and the rows below it depend on the protocol
// type.
void network_section(std::ostream& os, orven47 const& dev)
{
    network_settings const& net = dev.net();
    protocol::params const& master = net.master();
    protocol::params const& slave = net.slave();

    exporter::tag(os, "h1", L"Общие настройки");
    // The conversion to unsigned makes the address print as a number; a char-sized integer would
    // go out as a character.
    p(os, text(L"Адрес устройства в протоколах ОРВБАС: %1%") % unsigned(net.netnum_orv()));
    p(os, text(L"Адрес устройства в протоколах MODBUS: %1%") % unsigned(net.netnum_mod()));
    // The controller's address, like the byte order below, is read from the master parameters
    // although it stands among the common settings.
    p(os, text(L"TCP/IP адрес контроллера: %1%") % wide(master.tcp_host().to_string()));
    p(os, text(L"MAC адрес контроллера: %1%") % net.mac_addr().str());
    p(os, text(L"Порядок байт в 32-битных значениях протокола MODBUS: %1%") % master.byteorder().caption());

    exporter::tag(os, "h2", text(L"Протокол верхнего уровня: %1%") % slave.type().caption());
    // Only MODBUS has serial rows at this level; for another protocol the heading stands alone.
    if (slave.type() == protocol_type_definition::modbus)
        serial_rows(os, slave);

    exporter::tag(os, "h2", text(L"Протокол нижнего уровня: %1%") % master.type().caption());
    // Acknowledgement and time synchronisation are kept in the network settings, not in the master
    // parameters, and are shown for ORVBUS only. MODBUS gets the serial rows instead, and a type
    // that is neither gets nothing under its heading.
    if (master.type() == protocol_type_definition::orvbus) {
        p(os, text(L"Квитирование сетевых устройств: %1%") % exporter::boolstr(net.is_ack()));
        p(os, text(L"Синхронизация времени устройств: %1% минут") % net.time_sync());
    } else if (master.type() == protocol_type_definition::modbus) {
        serial_rows(os, master);
    }
}

void general_section(std::ostream& os, orven47 const& dev)
{
    general const& g = dev.gen();

    exporter::tag(os, "h2", L"Смена");
    p(os, text(L"Время начала смены: %s") % general::shift_start_text(g.shift_start()));
    p(os, text(L"Продолжительность смены: %d часов") % g.shift_len());

    exporter::tag(os, "h2", L"Индикатор");
    p(os, text(L"Яркость: %d") % g.light_level());
    // light_delay() is a code and not a time: code 1 is printed as 5 minutes. Printing it directly
    // would show a wrong delay.
    p(os, text(L"Время отключения подсветки: %d мин") % light_delay_minutes(g.light_delay()));

    exporter::tag(os, "h2", L"Дублирование средств сигнализации");
    // Both signalling channels are held as number plus one, so a stored 0 reads as no channel.
    p(os, text(L"Кнопка квитирования: %1%") % stored_chan_name(g.ack_chan()));
    // The misspelling is the report's own wording.
    p(os, text(L"Пьезоизлучаетель: %1%") % stored_chan_name(g.sound_chan()));

    exporter::tag(os, "h2", L"Прочие настройки");
    p(os, text(L"Автоматический переход на зимнее/летнее время: %s") % exporter::boolstr(g.is_time_wrap()));
    p(os, text(L"Автоматический пересчёт значений хозучета: %s") % exporter::boolstr(g.is_stat_recalc()));
    // The flag and the label both speak of switching the sound off, so it is printed without being
    // inverted.
    p(os, text(L"Отключение звука клавиатуры: %s") % exporter::boolstr(g.key_sound_off()));
}

} // namespace html_sections
