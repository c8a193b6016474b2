// The HTML report of a configuration: the page frame, one section alone, every section's rows, and
// user texts that must never become markup.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/report/device_exporter.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/report/html_sections.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/panel/statistica.hpp"

#include "common/exporter.hpp"
#include "common/protocol_params.hpp"
#include "common/unicode.hpp"

#include "support/bus_protocol.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <clocale>
#include <initializer_list>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the writer writes for part, decoded from UTF-8.
std::wstring html(orven47 const& dev, unit const& part)
{
    // The writer puts UTF-8 bytes into a narrow stream, so the text is collected whole and decoded
    // once at the end; decoding piece by piece could split a Cyrillic letter, which takes two
    // bytes.
    std::ostringstream os;
    // The device comes in twice over: it hands out the writer, and it is the configuration the
    // writer reads. The last argument picks what is written: the device itself gives the whole
    // page, one of its sections gives that section's body alone, and other units give nothing.
    dev.exp()->export_html(os, dev, part);
    return unicode_utf8_to_utf16(os.str());
}

// The whole report is asked for by naming the device as its own part, which is the case where the
// writer adds the frame and the section headings.
std::wstring page(orven47 const& dev)
{
    return html(dev, dev);
}

// Lines of the expected output, each ended by a line feed as the tag functions end them.
std::wstring lines(std::initializer_list<wchar_t const*> rows)
{
    // Rows are joined with a line feed after each, the last one included, so results can be added
    // to one another or to a hand-built row without a separator. An empty list gives an empty
    // string.
    std::wstring out;
    for (wchar_t const* row : rows)
        out += std::wstring(row) + L"\n";
    return out;
}

// Counts matches that do not overlap: the next search starts right after the end of the last
// match. The text looked for must not be empty, because its length is what moves the search
// forward. Tags are matched as written, so a count of "<h2>" would not include a heading with
// attributes.
std::size_t count(std::wstring const& text, std::wstring const& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The rows of one channel or group: from its h3 heading up to the next h2 or h3, or the end.
std::wstring block(std::wstring const& text, std::wstring const& heading)
{
    // Both tags are part of what is searched for, so the heading must be given complete and
    // already escaped, with its name, unit and state. "AI02.01" alone does not find the block
    // headed "AI02.01, °C".
    std::size_t const start = text.find(L"<h3>" + heading + L"</h3>");
    // A missing heading comes back as a readable text instead of an empty one, so a failed
    // comparison tells which heading was not found.
    if (start == std::wstring::npos)
        return L"(no block " + heading + L")";
    // Starting from the end of the text makes the last block run to the end when no other heading
    // follows it.
    std::size_t end = text.size();
    // The nearer of the two heading levels ends the block, whichever is tried first. Searching
    // from one past the start keeps the block's own h3 from being taken for the next one.
    for (wchar_t const* next : {L"<h3>", L"<h2>"}) {
        std::size_t const at = text.find(next, start + 1);
        if (at != std::wstring::npos && at < end)
            end = at;
    }
    return text.substr(start, end - start);
}

// Both numbers count from zero, while the report counts from one: module 1, index 0 is AI02.01.
// The cast is to a reference, so a slot holding another kind of input throws std::bad_cast and
// fails the test at once. Which kind a slot holds depends on the boards, so a test that needs
// other boards than a new device's calls set_boards first.
analog_input& analog(orven47& dev, unsigned module, unsigned index)
{
    return dynamic_cast<analog_input&>(dev.inps()[module][index]);
}

// The discrete counterpart of analog, with the same zero-based numbers: module 0, index 2 is
// DI01.03. A new device has analog inputs in slot 0, so this needs set_boards to have put the
// discrete board there.
discrete_input& discrete(orven47& dev, unsigned module, unsigned index)
{
    return dynamic_cast<discrete_input&>(dev.inps()[module][index]);
}

// Slot 0 a discrete board, slot 1 a universal one, the other slots empty.
void set_boards(orven47& dev)
{
    // The modification is changed in a copy and handed back whole; until set_mod the device still
    // has its former boards.
    modif m = dev.mod();
    m.set_int_inps(0, input_module_definition::discrete);
    m.set_int_inps(1, input_module_definition::universal);
    // The remaining slots are emptied explicitly, so the tests do not depend on the boards a new
    // device starts with. This is why the inputs section has exactly two module headings and the
    // modification section ends in rows of "нет модуля".
    for (unsigned i = 2; i < modif::INT_INP_MODULE_CNT; ++i)
        m.set_int_inps(i, input_module_definition::none);
    // Handing the modification back is what gives the device inputs of the new kinds, so
    // references to inputs are taken after this call.
    dev.set_mod(m);
}

} // namespace

// The writer is compared by address across two separate devices and a clone. It is shared between
// configurations, so it can keep nothing about any one of them; that is why export_html is given
// the device each time.
TEST(device_exporter, the_device_hands_out_one_writer_for_good)
{
    orven47 const a;
    orven47 const b;
    ASSERT_NE(a.exp(), nullptr);
    EXPECT_EQ(a.exp(), b.exp());
    // The cast checks the concrete type behind the pointer, so a different exporter handed out by
    // the device would fail here and not in the many text comparisons below.
    EXPECT_NE(dynamic_cast<device_exporter*>(a.exp()), nullptr);
    EXPECT_EQ(a.clone()->exp(), a.exp());
}

// Checks how the page is put together, not what the sections say: the expected page is built from
// the bodies the writer gives for each section alone, and the tests below check those bodies
// against literal rows.
TEST(device_exporter, the_page_is_the_frame_around_every_section_in_order)
{
    orven47 dev;
    // One external channel and one trend are enabled so that the page is compared with blocks of
    // rows in these sections, and not just with the headings of disabled items.
    dev.exts()[0].set_enabled(true);
    dev.trends()[0].set_enabled(true);
    std::wstring const written = page(dev);

    // The order of this list is the order of the page, because the expected text is built by
    // walking it. A section added to the report, or moved within it, has to be added or moved here
    // too.
    std::vector<std::pair<unit const*, std::wstring>> const sections = {
        {&dev.mod(), L"Модификация"},
        {&dev.net(), L"Настройки связи"},
        {&dev.gen(), L"Общие настройки"},
        {&dev.inps(), L"Входные модули"},
        {&dev.outs(), L"Выходные модули"},
        {&dev.calcs(), L"Расчетные каналы"},
        {&dev.exts(), L"Внешние каналы"},
        {&dev.trends(), L"Тренды"},
        {&dev.stat(), L"Хозучетная статистика"},
        {&dev.ifaces(), L"Интерфейсные группы"},
        {&dev.mschs(), L"Мнемосхемы"},
    };
    // The frame is compared literally. The adjacent pieces of the style row join into one string,
    // so the whole style sheet is a single line of the page with no line feed inside it.
    std::wstring expected = lines({
        L"<html>",
        L"<head>",
        L"<title>ОРВЕН-4.7</title>",
        L"<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">",
        L"<style>table.bord { border-spacing: 0px; width: max-intrinsic; }table.bord td { border-left: 1px solid "
        L"threedshadow; border-bottom: 1px solid threedshadow; }table.bord tr:nth-child(2) td { border-top: 1px solid "
        L"threedshadow; }table.bord td:last-child { border-right: 1px solid threedshadow; }table.bord td { min-width: "
        L"120px; text-align: center; }</style>",
        L"</head>",
        L"<body>",
    });
    // A section alone comes without its h1, so the heading is added here. The equality below
    // therefore says two things: the page adds these headings, and it changes nothing in the
    // bodies.
    for (auto const& [subject, name] : sections) {
        std::wstring const body = html(dev, *subject);
        // An empty body would still let the page compare equal, so it is ruled out separately.
        // Sections with nothing configured pass because they write a paragraph saying so, as the
        // schemes and the statistics do.
        EXPECT_FALSE(body.empty()) << subject->name();
        expected += L"<h1>" + name + L"</h1>\n" + body;
    }
    expected += lines({L"</body>", L"</html>"});
    EXPECT_EQ(written, expected);

    // Guards against a section writing frame elements of its own. The full comparison could miss
    // that, since its expected text is made from the same bodies.
    for (wchar_t const* element : {L"<html>", L"<head>", L"<title>", L"<style>", L"<body>"})
        EXPECT_EQ(count(written, element), 1u) << element;
    // Each section's heading, and the network settings' body opens with a heading of its own.
    EXPECT_EQ(count(written, L"<h1>"), sections.size() + 1);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". The tests below use the same form for the first rows of a section.
    EXPECT_EQ(html(dev, dev.net()).rfind(L"<h1>Общие настройки</h1>\n", 0), 0u);
}

// The part is recognised as an object, not by its type. The list mixes units of the device that
// have no section, single items and containers inside a section, and finally another device and
// its general settings, which are of a reported type but do not belong to the device being
// written.
TEST(device_exporter, a_unit_that_heads_no_section_writes_nothing)
{
    orven47 dev;
    orven47 const other;
    // A new device has no interface groups; one trend group is added so that the container asked
    // for below is not empty and its silence means something.
    dev.ifaces().trends().resize(1);
    unit const* const parts[] = {&dev.regs(), &dev.ext_devs(), &dev.nets(), &dev.ups(), &dev.rigs(), &dev.tables(), &dev.trends()[0], &dev.ifaces().trends(), &dev.calcs()[5],
                                 &dev.exts()[0], &other.gen(), &other};
    for (unit const* part : parts)
        EXPECT_EQ(html(dev, *part), L"") << part->name();

    // A single section has no frame and no heading of its own.
    std::wstring const general = html(dev, dev.gen());
    // The same section gets an h1 on the full page, so its absence here shows that the page adds
    // the heading and the section does not. The four h2 are the shift, the indicator, the doubled
    // signalling and the other settings.
    EXPECT_EQ(count(general, L"<h1>"), 0u);
    EXPECT_EQ(count(general, L"<html>"), 0u);
    EXPECT_EQ(count(general, L"<h2>"), 4u);
}

// Each internal slot gets a row in slot order, empty ones included, so five slots give five rows:
// the discrete board, the universal board and three without a module.
TEST(device_exporter, modification_names_the_software_and_the_internal_boards)
{
    orven47 dev;
    set_boards(dev);
    EXPECT_EQ(html(dev, dev.mod()), lines({
                                        L"<h2>ОРВЕН-4.7 Версия ПО 1.00</h2>",
                                        L"<p>Исполнение: 1 - 24 контактных входа (DI01)</p>",
                                        L"<p>Исполнение: 5 - 8 универсальных входов (AI02)</p>",
                                        L"<p>Исполнение: 0 - нет модуля</p>",
                                        L"<p>Исполнение: 0 - нет модуля</p>",
                                        L"<p>Исполнение: 0 - нет модуля</p>",
                                    }));
}

// Covers both arrangements of the two levels. In the report the slave parameters describe the
// upper level and the master parameters the lower one, and the rows under each level depend on the
// protocol chosen for it.
TEST(device_exporter, network_settings_by_the_protocols_of_both_levels)
{
    orven47 dev;
    // Settings are nested copies: the master and slave parameters are copies out of a copy of the
    // network settings. A change reaches the device only after set_master or set_slave and then
    // set_net, in that order.
    network_settings net = dev.net();
    net.set_netnum_orv(3);
    net.set_netnum_mod(247);
    net.set_mac_addr(s_mac_address(std::wstring(L"02-00-00-12-34-56")));
    net.set_ack(true);
    net.set_time_sync(15);
    protocol::params master = net.master();
    // The controller's address and the MODBUS byte order are kept with the master's parameters,
    // yet the report shows them in the common head, whatever protocol either level speaks.
    master.set_tcp_host(boost::asio::ip::make_address_v4("10.0.0.7"));
    master.set_byteorder(protocol_byteorder_definition::cdab);
    // Set while the lower level still speaks ORVBUS, so the first report must not show this speed.
    // It appears as 19200 in the second one, once the master is switched to MODBUS.
    master.set_baud(protocol_baud_definition::b19200);
    protocol::params slave = net.slave();
    slave.set_type(protocol_type_definition::modbus);
    slave.set_baud(protocol_baud_definition::b9600);
    slave.set_parity(protocol_parity_definition::even);
    slave.set_stopbits(protocol_stopbits_definition::two);
    net.set_master(master);
    net.set_slave(slave);
    dev.set_net(net);

    // The head is kept apart because it must come out the same in both arrangements: switching the
    // protocols changes the rows of the levels and leaves these alone.
    std::wstring const head = lines({
        L"<h1>Общие настройки</h1>",
        L"<p>Адрес устройства в протоколах ОРВБАС: 3</p>",
        L"<p>Адрес устройства в протоколах MODBUS: 247</p>",
        L"<p>TCP/IP адрес контроллера: 10.0.0.7</p>",
        L"<p>MAC адрес контроллера: 02-00-00-12-34-56</p>",
        L"<p>Порядок байт в 32-битных значениях протокола MODBUS: 3-4-1-2 (младшим регистром вперёд)</p>",
    });
    // The acknowledgement and time synchronisation rows belong to an ORVBUS lower level, while
    // speed, parity and stop bits belong to a level that speaks MODBUS. The slave's 9600, even
    // parity and two stop bits therefore show under the upper level.
    EXPECT_EQ(html(dev, dev.net()), head + lines({
                                               L"<h2>Протокол верхнего уровня: MODBUS</h2>",
                                               L"<p>Скорость: 9600</p>",
                                               L"<p>Четность: Чётность</p>",
                                               L"<p>Стоп-биты: 2</p>",
                                               L"<h2>Протокол нижнего уровня: ОРВБАС</h2>",
                                               L"<p>Квитирование сетевых устройств: да</p>",
                                               L"<p>Синхронизация времени устройств: 15 минут</p>",
                                           }));

    // The other way round: the bus master speaks MODBUS, the upper level ORVBUS.
    master.set_type(protocol_type_definition::modbus);
    // The slave keeps its speed, parity and stop bits in the copy; they simply stop being
    // reported, because an ORVBUS upper level has a heading and no rows.
    slave.set_type(protocol_type_definition::orvbus);
    net.set_master(master);
    net.set_slave(slave);
    dev.set_net(net);
    // The acknowledgement and synchronisation rows are gone although both values are still set.
    // Parity and stop bits were not set for the master, so the rows show the values a new device
    // has.
    EXPECT_EQ(html(dev, dev.net()), head + lines({
                                               L"<h2>Протокол верхнего уровня: ОРВБАС</h2>",
                                               L"<h2>Протокол нижнего уровня: MODBUS</h2>",
                                               L"<p>Скорость: 19200</p>",
                                               L"<p>Четность: Нет</p>",
                                               L"<p>Стоп-биты: 1</p>",
                                           }));
}

// Three fields are changed and the other rows show what a new device holds, such as a brightness
// of 80 and a shift of 8 hours, so a change of those defaults shows up here.
TEST(device_exporter, general_settings)
{
    orven47 dev;
    general g = dev.gen();
    // Channel numbers in the general settings count from one: 5 is the fifth analog input,
    // AI01.05.
    g.set_ack_chan(5);
    // The number runs through all channel kinds: 441 is the first output, DO01.01. The 160 outputs
    // take 441 to 600, and 601 is the first external channel, as the interface groups below use
    // it.
    g.set_sound_chan(441);
    g.set_time_wrap(true);
    dev.set_gen(g);
    EXPECT_EQ(html(dev, dev.gen()), lines({
                                        L"<h2>Смена</h2>",
                                        L"<p>Время начала смены:  00:00</p>",
                                        L"<p>Продолжительность смены: 8 часов</p>",
                                        L"<h2>Индикатор</h2>",
                                        L"<p>Яркость: 80</p>",
                                        L"<p>Время отключения подсветки: 60 мин</p>",
                                        L"<h2>Дублирование средств сигнализации</h2>",
                                        L"<p>Кнопка квитирования: AI01.05</p>",
                                        L"<p>Пьезоизлучаетель: DO01.01</p>",
                                        L"<h2>Прочие настройки</h2>",
                                        L"<p>Автоматический переход на зимнее/летнее время: да</p>",
                                        L"<p>Автоматический пересчёт значений хозучета: нет</p>",
                                        L"<p>Отключение звука клавиатуры: да</p>",
                                    }));
}

// Both values are stored as codes and reported as time, so the test goes through the conversion at
// its ends, its middle and next to the middle.
TEST(device_exporter, shift_start_and_backlight_delay_in_clock_time)
{
    // The start is kept in steps of ten minutes with 72 standing for midnight. So 48 is (48 - 72)
    // * 10 = -240 minutes, shown as -04:00, and 73 is +00:10. The range 0 to 144 reaches from
    // -12:00 to +12:00. At zero the sign's place holds a space, hence the two spaces before 00:00.
    struct
    {
        unsigned shift_start;
        wchar_t const* shift_text;
    } const shifts[] = {
        {72, L"Время начала смены:  00:00"}, {48, L"Время начала смены: -04:00"},
        {90, L"Время начала смены: +03:00"}, {0, L"Время начала смены: -12:00"},
        {73, L"Время начала смены: +00:10"}, {144, L"Время начала смены: +12:00"},
    };
    orven47 dev;
    general g = dev.gen();
    for (auto const& s : shifts) {
        // The general settings are one copy reused through the loop, so it has to be handed back
        // to the device on each turn before the report is written.
        g.set_shift_start(s.shift_start);
        dev.set_gen(g);
        // The search includes both tags, so the row must match in full: a time followed by
        // anything else would not pass.
        EXPECT_NE(html(dev, dev.gen()).find(L"<p>" + std::wstring(s.shift_text) + L"</p>"), std::wstring::npos)
            << s.shift_start;
    }

    // The backlight delay is kept as a code; the report gives the minutes it stands for.
    unsigned const minutes[] = {1, 5, 10, 30, 60};
    // The code is an index into the minutes above, 0 for 1 minute up to 4 for 60. Both tags are
    // searched for here too, so 1 minute cannot be found inside another row.
    for (unsigned code = 0; code < 5; ++code) {
        g.set_light_delay(code);
        dev.set_gen(g);
        std::wstring const row = L"<p>Время отключения подсветки: " + std::to_wstring(minutes[code]) + L" мин</p>";
        EXPECT_NE(html(dev, dev.gen()).find(row), std::wstring::npos) << code;
    }
}

// Three inputs cover the three shapes of a block: a fully configured one, one that serves as an
// acknowledge button, and a disabled one.
TEST(device_exporter, input_modules_with_their_discrete_inputs)
{
    orven47 dev;
    set_boards(dev);
    discrete_input& pump = discrete(dev, 0, 0);
    pump.set_enabled(true);
    pump.set_posit(L"Насос");
    // The flag says that the channel is off the archive, not that it is archived: true gives
    // "Отключен от архива: да". The alarm flag of the third input works the same way round.
    pump.set_arch(true);
    pump.set_del_on(1.5f);
    // 0.2 has no exact binary form; the expected row is "0.2 с", so the report has to round the
    // stored float to a short form.
    pump.set_del_off(0.2f);
    pump.set_self(true);
    pump.set_sensor_type(sensor_type_definition::namur);
    pump.set_nz(true);
    pump.set_limit(limit_definition::h);
    // The setpoint of a discrete input is a text for information, not a number, so it is reported
    // just as typed.
    pump.set_limit_val(L"12");
    pump.set_moto(true);
    discrete_input& button = discrete(dev, 0, 2);
    button.set_enabled(true);
    button.set_alarm(true);
    button.set_butt(ack_type_definition::kn2);
    // The hours counter is switched on here precisely because it must not show: the expected block
    // of an acknowledge button ends with the button's row and has none for the counter.
    button.set_moto(true);
    discrete(dev, 0, 1).set_enabled(false);

    std::wstring const written = html(dev, dev.inps());
    // Only the slots that hold inputs, each under its heading.
    EXPECT_EQ(count(written, L"<h2>"), 2u);
    // The section must open with the first board, and the quotes around a channel's name arrive as
    // &quot;, which is how the headings have to be given to block as well.
    EXPECT_EQ(written.rfind(L"<h2>Входной модуль (Д) DI01</h2>\n<h3>DI01.01 &quot;Насос&quot;</h3>\n", 0), 0u);
    // The universal board's first input was left untouched: it is disabled, has no name, and still
    // shows °C, so the unit is part of the heading even for a disabled input.
    EXPECT_NE(written.find(L"<h2>Входной модуль (УА) AI02</h2>\n<h3>AI02.01, °C (отключен)</h3>\n"), std::wstring::npos);
    // Disabled inputs are counted as well, since each has a heading: 24 on the discrete board and
    // 8 on the universal one.
    EXPECT_EQ(count(written, L"<h3>"), 24u + 8u);

    EXPECT_EQ(block(written, L"DI01.01 &quot;Насос&quot;"), lines({
                                                        L"<h3>DI01.01 &quot;Насос&quot;</h3>",
                                                        L"<p>Вид канала: Дискретный</p>",
                                                        L"<p>Отключен от архива: да</p>",
                                                        L"<p>Отключен от сигнализации: нет</p>",
                                                        L"<p>Задержки</p>",
                                                        L"<ul>",
                                                        L"<li>Включения: 1.5 с</li>",
                                                        L"<li>Отключения: 0.2 с</li>",
                                                        L"</ul>",
                                                        L"<p>Самоотключение от опроса: да</p>",
                                                        L"<p>Тип датчика: NAMUR</p>",
                                                        L"<p>Тип контактов: НЗ</p>",
                                                        L"<p>Вид сигнализации: H</p>",
                                                        L"<p>Информационное значение уставки: 12</p>",
                                                        L"<p>Счетчик моточасов: да</p>",
                                                    }));
    // A disabled input is its heading alone.
    EXPECT_EQ(block(written, L"DI01.02 (отключен)"), L"<h3>DI01.02 (отключен)</h3>\n");
    // An input standing for an acknowledge button ends with the button; one off the alarms has no
    // self-disconnection.
    EXPECT_EQ(block(written, L"DI01.03"), lines({
                                              L"<h3>DI01.03</h3>",
                                              L"<p>Вид канала: Дискретный</p>",
                                              L"<p>Отключен от архива: нет</p>",
                                              L"<p>Отключен от сигнализации: да</p>",
                                              L"<p>Задержки</p>",
                                              L"<ul>",
                                              L"<li>Включения: 0 с</li>",
                                              L"<li>Отключения: 0 с</li>",
                                              L"</ul>",
                                              L"<p>Тип датчика: Электроконтактный</p>",
                                              L"<p>Тип контактов: НР</p>",
                                              L"<p>Кнопка квитирования внешнего табло: КН2</p>",
                                          }));
}

// One thermocouple and two current inputs, chosen so that each set of rows depending on the type,
// the square-root scale or the current range is seen both present and absent.
TEST(device_exporter, analog_inputs_by_their_type)
{
    orven47 dev;
    set_boards(dev);
    analog_input& te = analog(dev, 1, 0);
    te.set_enabled(true);
    te.set_posit(L"TE-101");
    te.set_meas(L"°C");
    te.set_del_off(2.5f);
    te.set_tp_calibr(tp_calibr_definition::K);
    te.set_sc(scale(-50.0f, 1300.0f));
    te.set_zero_value(0.5f);
    te.set_break(true);
    te.set_m(-3);
    te.set_n(7);
    // The first argument of limit switches the setpoint on, and the second is its value. A
    // setpoint that is off is still listed, as "отключена", so the list of eight has a fixed
    // length.
    te.set_lim(limit_definition::ll, limit(true, 10.0f, false));
    te.set_lim(limit_definition::ls, limit(true, 5.0f, false));
    // The rate setpoints are reported with the time they are measured over: a limit of 5 with this
    // 3 gives "V-: 5; за время: 3 мин".
    te.set_speed_down(3);
    // A value with the switch off: 9 must not appear, and the row has to read "V+: отключена".
    te.set_lim(limit_definition::hs, limit(false, 9.0f, false));
    te.set_hyster(true);
    te.set_hyster_value(1.25f);
    te.set_filter(4);
    // The accounting row is taken from the device's statistics list and not from the input, so an
    // entry naming this channel is added. The list needs its size before an entry can be set.
    dev.stat().set_count(1);
    dev.stat()[0] = {stat_definition::avg, channel(te)};
    // The precision is a choice out of a list and is printed by its own caption, "0,1" with a
    // comma, unlike the measured numbers, which are printed with a point.
    te.set_precision(precision_definition::p0_1);

    analog_input& flow = analog(dev, 1, 1);
    flow.set_type(analog_input_definition::cur);
    flow.set_enabled(true);
    flow.set_square(true);
    // Set although the scale is square-root, to prove that the report leaves the coefficient m out
    // in that case while n, set next, is still shown.
    flow.set_m(5);
    flow.set_n(-2);
    // More digits than the report keeps: the value comes out as 0.1234568, rounded to seven
    // significant digits.
    flow.set_sc(scale(0.0f, 0.1234567891f));
    // The pair holds the lower and the upper tolerance of the 4-20 mA range and is reported as two
    // rows in milliamperes.
    flow.set_oversize(scale(0.5f, 1.2f));

    analog_input& level = analog(dev, 1, 2);
    level.set_type(analog_input_definition::cur);
    // The 0-20 mA range is the counterpart of the input above: its scale is linear, so m is shown,
    // and no tolerances are reported for it.
    level.set_curr_calibr(curr_calibr_definition::m0_20);
    level.set_enabled(true);
    level.set_m(5);

    std::wstring const written = html(dev, dev.inps());
    // The thermocouple's block is compared whole, so a row added, dropped or moved fails here; the
    // current inputs below are checked by fragments.
    EXPECT_EQ(block(written, L"AI02.01 &quot;TE-101&quot;, °C"), lines({
                                                             L"<h3>AI02.01 &quot;TE-101&quot;, °C</h3>",
                                                             L"<p>Вид канала: Термопарный</p>",
                                                             L"<p>Отключен от архива: нет</p>",
                                                             L"<p>Отключен от сигнализации: нет</p>",
                                                             L"<p>Задержки по уставкам</p>",
                                                             L"<ul>",
                                                             L"<li>Включения: 0 с</li>",
                                                             L"<li>Отключения: 2.5 с</li>",
                                                             L"</ul>",
                                                             L"<p>Самоотключение от опроса: нет</p>",
                                                             L"<p>Хозучет: Средний</p>",
                                                             L"<p>Точность отображения: 0,1</p>",
                                                             L"<p>Градуировка: K(XA)</p>",
                                                             L"<p>Пределы шкалы: [-50 .. 1300]</p>",
                                                             L"<p>Привязка к минимуму: 0.5</p>",
                                                             L"<p>Определение обрыва: да</p>",
                                                             L"<p>Поправочный коэффициент m: -3</p>",
                                                             L"<p>Поправочный коэффициент n: 7</p>",
                                                             L"<p>Уставки</p>",
                                                             L"<ul>",
                                                             L"<li>LL: 10</li>",
                                                             L"<li>L: отключена</li>",
                                                             L"<li>LT: отключена</li>",
                                                             L"<li>HT: отключена</li>",
                                                             L"<li>H: отключена</li>",
                                                             L"<li>HH: отключена</li>",
                                                             L"<li>V-: 5; за время: 3 мин</li>",
                                                             L"<li>V+: отключена</li>",
                                                             L"</ul>",
                                                             L"<li>Ручной гистерезис: 1.25%</li>",
                                                             L"<p>Время фильтрации: 4 с</p>",
                                                         }));
    // A square-root current scale has no coefficient m; the 4-20 mA range shows its tolerances.
    std::wstring const square = block(written, L"AI02.02, °C");
    // A current input has this row even when it does not work as a discrete one; the
    // thermocouple's block above has no such row.
    EXPECT_NE(square.find(L"<p>Эмуляция дискретного: нет</p>\n"), std::wstring::npos);
    // The rows are searched for as one unbroken run from the calibration to the setpoints, so a
    // row for m or for break detection slipped in between would fail the search.
    EXPECT_NE(square.find(lines({
                  L"<p>Градуировка: 4—20 мA</p>",
                  L"<p>Пределы шкалы: [0 .. 0.1234568]</p>",
                  L"<p>Привязка к минимуму: 0</p>",
                  L"<p>Поправочный коэффициент n: -2</p>",
                  L"<p>Квадратичная шкала: да</p>",
                  L"<p>Нижний допуск по шкале: 0.5 мА</p>",
                  L"<p>Верхний допуск по шкале: 1.2 мА</p>",
                  L"<p>Уставки</p>",
              })),
              std::wstring::npos)
        << square;
    std::wstring const linear = block(written, L"AI02.03, °C");
    // The positive search comes first and matters for the two that follow: had the block not been
    // found, the absences below would hold without meaning anything.
    EXPECT_NE(linear.find(L"<p>Поправочный коэффициент m: 5</p>\n"), std::wstring::npos) << linear;
    EXPECT_EQ(linear.find(L"допуск"), std::wstring::npos) << linear;
    EXPECT_EQ(linear.find(L"обрыва"), std::wstring::npos) << linear;
}

// Such an input carries a second, discrete set of settings. The report takes its delays and the
// other discrete rows from there and leaves out the scale and the setpoints of the analog side.
TEST(device_exporter, a_current_input_working_as_a_discrete_one_shows_its_discrete_side)
{
    orven47 dev;
    set_boards(dev);
    analog_input& in = analog(dev, 1, 3);
    in.set_type(analog_input_definition::cur);
    in.set_enabled(true);
    // The unit is cleared so that the heading is the channel's name alone.
    in.set_meas(L"");
    // A delay on the analog side that must not be reported: the expected row shows 3 seconds from
    // the discrete side, not 9.
    in.set_del_on(9.0f);
    auto side = std::make_unique<discrete_input>(0);
    side->set_del_on(3.0f);
    side->set_self(true);
    side->set_limit(limit_definition::l);
    // The input takes ownership of the discrete side and the local pointer is empty afterwards, so
    // everything is set on it before this call.
    in.set_dsc(std::move(side));

    EXPECT_EQ(block(html(dev, dev.inps()), L"AI02.04"), lines({
                                                            L"<h3>AI02.04</h3>",
                                                            L"<p>Вид канала: Токовый</p>",
                                                            L"<p>Эмуляция дискретного: да</p>",
                                                            L"<p>Отключен от архива: нет</p>",
                                                            L"<p>Отключен от сигнализации: нет</p>",
                                                            L"<p>Задержки</p>",
                                                            L"<ul>",
                                                            L"<li>Включения: 3 с</li>",
                                                            L"<li>Отключения: 0 с</li>",
                                                            L"</ul>",
                                                            L"<p>Самоотключение от опроса: да</p>",
                                                            L"<p>Тип датчика: Электроконтактный</p>",
                                                            L"<p>Тип контактов: НР</p>",
                                                            L"<p>Вид сигнализации: L</p>",
                                                            L"<p>Информационное значение уставки: </p>",
                                                        }));
}

// A light signal, a sound signal and a discrete regulating output are compared, because the list
// of signal parameters and its rows depend on the type of output and the kind of signal.
TEST(device_exporter, outputs_by_their_type_and_signal)
{
    orven47 dev;
    output& lamp = dev.outs()[0][0];
    lamp.set_enabled(true);
    lamp.set_posit(L"Лампа");
    lamp.set_invers(true);
    lamp.set_stop(stop_type_definition::alarm);
    lamp.set_confirm(true);
    // Reported as the number of the external display board and shown as stored: 3 stays 3, with no
    // shift between counting from zero and from one.
    lamp.set_butt(3);
    lamp.set_del_on(0.5f);
    lamp.set_del_off(120.0f);
    lamp.set_on_text(L"ВКЛ");
    lamp.set_off_text(L"ВЫКЛ");
    output& horn = dev.outs()[0][1];
    horn.set_enabled(true);
    horn.set_signal(signal_type_definition::sound);
    // Switched on to prove that it is not reported: the row for confirming with one press belongs
    // to the light signal and is missing from the sound signal's list.
    horn.set_confirm(true);
    // The last output of all, module 20 and channel 8, so the numbering is checked at its far end
    // as well as at DO01.01.
    output& valve = dev.outs()[19][7];
    valve.set_enabled(true);
    valve.set_type(out_type_definition::discrete);

    std::wstring const written = html(dev, dev.outs());
    // Twenty modules of eight outputs, each with a heading whether it is enabled or not.
    EXPECT_EQ(count(written, L"<h3>"), 160u);
    EXPECT_EQ(block(written, L"DO01.01 &quot;Лампа&quot;"), lines({
                                                                L"<h3>DO01.01 &quot;Лампа&quot;</h3>",
                                                                L"<p>Вид канала: Сигнальный</p>",
                                                                L"<p>Инверсия: да</p>",
                                                                L"<p>Отключен от архива: нет</p>",
                                                                L"<p>Параметры сигнала</p>",
                                                                L"<ul>",
                                                                L"<li>Тип: Световой</li>",
                                                                L"<li>Вид прерывания: Аварийный</li>",
                                                                L"<li>Квитирование одним нажатием: да</li>",
                                                                L"<li>номер внешнего табло: 3</li>",
                                                                L"</ul>",
                                                                L"<p>Задержка срабатывания: 0.5 с</p>",
                                                                L"<p>Время принудительного отключения: 120 с</p>",
                                                                L"<p>Текст при включении: ВКЛ</p>",
                                                                L"<p>Текст при выключении: ВЫКЛ</p>",
                                                            }));
    // A sound signal is never made permanent by a press; it keeps its display board.
    EXPECT_NE(block(written, L"DO01.02").find(lines({
                  L"<li>Тип: Звуковой</li>",
                  L"<li>Вид прерывания: Импульс 1 с</li>",
                  L"<li>номер внешнего табло: 1</li>",
                  L"</ul>",
              })),
              std::wstring::npos);
    // A regulating output has no signal parameters at all. Its texts were not set, and their rows
    // stay in place with nothing after the colon.
    EXPECT_EQ(block(written, L"DO20.08"), lines({
                                              L"<h3>DO20.08</h3>",
                                              L"<p>Вид канала: Дискретное регулирование</p>",
                                              L"<p>Инверсия: нет</p>",
                                              L"<p>Отключен от архива: нет</p>",
                                              L"<p>Задержка срабатывания: 0 с</p>",
                                              L"<p>Время принудительного отключения: 0 с</p>",
                                              L"<p>Текст при включении: </p>",
                                              L"<p>Текст при выключении: </p>",
                                          }));
    EXPECT_EQ(block(written, L"DO01.03 (отключен)"), L"<h3>DO01.03 (отключен)</h3>\n");
}

// Covers three sources of a calculated channel: a piecewise-linear program, a formula and hand
// input. Each source has its own set of rows, down to the program, which gives just its kind.
TEST(device_exporter, calculated_channels_by_their_source)
{
    orven47 dev;
    // Index 5 is the module reported as AO06. It is used because its channels exist whatever
    // boards the device has.
    calc_module& module = dev.calcs()[5];
    calc_input& program = module[1];
    program.set_enabled(true);
    program.set_type(calc_type_definition::task);

    calc_input& formula = module[2];
    formula.set_enabled(true);
    formula.set_posit(L"Сумма");
    formula.set_meas(L"м3");
    formula.set_formula(calc_formula(L"AI01.01+AI01.02"));
    formula.set_sc(scale(0.0f, 250.0f));
    formula.set_init_value(12.5f);
    // Chooses what happens past the ends of the scale: 1 is reported as a break, while the hand
    // channel below, left as it was, shows the limit value.
    formula.set_sc_out(1);
    // As with the analog inputs, a rate setpoint is reported together with its time, which is set
    // separately: "V+: 200; за время: 2 мин".
    formula.set_lim(limit_definition::hs, limit(true, 200.0f, false));
    formula.set_speed_up(2);

    calc_input& hand = module[3];
    hand.set_enabled(true);
    hand.set_type(calc_type_definition::hand);
    hand.set_sc(scale(-1.0f, 1.0f));
    hand.set_precision(precision_definition::p1);
    // The list of constants is worked on as a copy, sized before its entries are set, and reaches
    // the channel with set_const. The step of the hand input is kept in the same list.
    calc_const list = hand.c_const();
    list.set_step_val(0.5f);
    list.resize(3);
    list[0] = {L"Стоп", 0.0f};
    list[1] = {L"Пуск", 1.0f};
    list[2] = {L"Авария", -1.0f};
    hand.set_const(list);

    std::wstring const written = html(dev, dev.calcs());
    // Modules 0-4 follow the boards (no output board: no channels); the others have eight each.
    EXPECT_EQ(count(written, L"<h3>"), 15u * 8u);
    // The section opens with AO06.01, which shows that the five modules before it write nothing,
    // not even a heading. The first channel of the module was left disabled and stands as a
    // heading alone.
    EXPECT_EQ(written.rfind(L"<h3>AO06.01 (отключен)</h3>\n<h3>AO06.02</h3>\n", 0), 0u);
    // The whole block is two rows: for a program neither archive, alarm and delay rows nor a range
    // are written.
    EXPECT_EQ(block(written, L"AO06.02"), lines({L"<h3>AO06.02</h3>", L"<p>Вид канала: Кусочно-линейная функция</p>"}));
    // A formula's range is labelled Ymin and Ymax, being the result's, while the hand channel's is
    // labelled Xmin and Xmax. The formula itself closes the block, after the setpoints.
    EXPECT_EQ(block(written, L"AO06.03 &quot;Сумма&quot;, м3"), lines({
                                                             L"<h3>AO06.03 &quot;Сумма&quot;, м3</h3>",
                                                             L"<p>Вид канала: Формула</p>",
                                                             L"<p>Отключен от архива: нет</p>",
                                                             L"<p>Отключен от сигнализации: нет</p>",
                                                             L"<p>Задержки по уставкам</p>",
                                                             L"<ul>",
                                                             L"<li>Включения: 0 с</li>",
                                                             L"<li>Отключения: 0 с</li>",
                                                             L"</ul>",
                                                             L"<p>Самоотключение от опроса: нет</p>",
                                                             L"<p>Хозучет: Нет</p>",
                                                             L"<p>Точность отображения: Максимальная</p>",
                                                             L"<p>Область значений</p>",
                                                             L"<ul>",
                                                             L"<li>Ymin: 0</li>",
                                                             L"<li>Ymax: 250</li>",
                                                             L"<li>Начальное значение: 12.5</li>",
                                                             L"<li>За пределами шкалы: Обрыв</li>",
                                                             L"</ul>",
                                                             L"<p>Уставки</p>",
                                                             L"<ul>",
                                                             L"<li>LL: отключена</li>",
                                                             L"<li>L: отключена</li>",
                                                             L"<li>LT: отключена</li>",
                                                             L"<li>HT: отключена</li>",
                                                             L"<li>H: отключена</li>",
                                                             L"<li>HH: отключена</li>",
                                                             L"<li>V-: отключена</li>",
                                                             L"<li>V+: 200; за время: 2 мин</li>",
                                                             L"</ul>",
                                                             L"<p>Формула: AI01.01+AI01.02</p>",
                                                         }));
    // The constants are a table with points counted from one in the order of the list, not sorted
    // by value: the last row holds -1. The display precision and the step stand inside the range
    // list here.
    EXPECT_EQ(block(written, L"AO06.04"), lines({
                                              L"<h3>AO06.04</h3>",
                                              L"<p>Вид канала: Ручной ввод</p>",
                                              L"<p>Область значений</p>",
                                              L"<ul>",
                                              L"<li>Xmin: -1</li>",
                                              L"<li>Xmax: 1</li>",
                                              L"<li>Начальное значение: 0</li>",
                                              L"<li>За пределами шкалы: Предельное значение</li>",
                                              L"<li>Точность отображения: 1</li>",
                                              L"<li>Шаг изменения: 0.5</li>",
                                              L"</ul>",
                                              L"<table class=\"bord\">",
                                              L"<tr>",
                                              L"<th>Точка</th>",
                                              L"<th>Наименование</th>",
                                              L"<th>Значение</th>",
                                              L"</tr>",
                                              L"<tr>",
                                              L"<td>1</td>",
                                              L"<td>Стоп</td>",
                                              L"<td>0</td>",
                                              L"</tr>",
                                              L"<tr>",
                                              L"<td>2</td>",
                                              L"<td>Пуск</td>",
                                              L"<td>1</td>",
                                              L"</tr>",
                                              L"<tr>",
                                              L"<td>3</td>",
                                              L"<td>Авария</td>",
                                              L"<td>-1</td>",
                                              L"</tr>",
                                              L"</table>",
                                          }));
}

// The protocol of a channel follows from the device it is on, so the same kind of channel gets
// ORVBUS or MODBUS rows depending on its device number and that device's settings.
TEST(device_exporter, external_channels_by_the_protocol_they_are_reached_with)
{
    orven47 dev;
    // An ORVBUS discrete output on a device number beyond the external devices.
    extern_chan& valve = dev.exts()[0];
    valve.set_enabled(true);
    // A number with no device behind it. The report does not stop at it: the device row carries an
    // error text and the rest of the channel is written as for ORVBUS.
    valve.set_devnum(255);
    valve.set_type(extern_chan_type_definition::discrete);
    // Being an output changes the rows too: the kind of alarm is not reported here, while the
    // discrete input in the next test has that row.
    valve.set_out(true);
    // A unit given to a discrete channel, which must not show: the expected heading is the
    // channel's name alone.
    valve.set_meas(L"кг");
    // Counted from zero in the model and from one in the report, so 4 is written as channel 5.
    // Device numbers shift the same way: 2 is written as 3.
    valve.set_orv_chan_num(4);
    valve.set_lim_str(L"10");
    valve.set_on_text(L"ОТКР");
    valve.set_off_text(L"ЗАКР");

    // A MODBUS analog channel: its device is reached over the LAN with MODBUS.
    extern_device dev2 = dev.ext_devs()[2];
    // The connection and the protocol are set together on a copy, which then replaces the device.
    // The channel below has number 2 and so is reached through this device.
    dev2.set_net_type(extern_device::NET_LAN);
    dev2.set_type(protocol_type_definition::modbus);
    dev.ext_devs()[2] = dev2;
    extern_chan& meter = dev.exts()[1];
    meter.set_enabled(true);
    meter.set_devnum(2);
    meter.set_pos(L"FT-7");
    meter.set_meas(L"м3/ч");
    // This points into the channel itself, so the changes made through it need no handing back.
    // The check for null comes before its first use, since a failed ASSERT leaves the test.
    modbus_chan* mapping = meter.modbus();
    ASSERT_NE(mapping, nullptr);
    // The address space decides the function code in the report: holding registers are read with
    // function 0x3.
    mapping->set_addr_space(modbus_addr_space_definition::holding_registers);
    mapping->set_addr(40001);
    mapping->set_data_type(modbus_data_type_definition::float32);
    mapping->set_byteorder(protocol_byteorder_definition::cdab);
    mapping->set_group_scan_disabled(true);
    meter.set_sc(scale(0.0f, 40.0f));
    // Unlike the board's current input, an external channel with a square-root scale still reports
    // the coefficient m, so both are set here and both are expected.
    meter.set_square(true);
    meter.set_m(1);
    meter.set_n(-1);
    meter.set_lim(limit_definition::h, limit(true, 35.0f, false));
    meter.set_hyster(true);
    meter.set_hyster_value(0.5f);
    meter.set_del_on(1.0f);

    // An ORVBUS analog channel on device 1 over the bus, with the trip settings of its device.
    extern_chan& remote = dev.exts()[2];
    // Nothing but the switch is set, so the block shows what a new channel holds: device 1,
    // channel 1, a scale from 0 to 100. As it does not override its device's settings, no
    // setpoints are listed.
    remote.set_enabled(true);

    std::wstring const written = html(dev, dev.exts());
    // All 128 channels have a heading, the disabled ones included.
    EXPECT_EQ(count(written, L"<h3>"), 128u);
    EXPECT_EQ(block(written, L"Внешний канал В001"), lines({
                                                          L"<h3>Внешний канал В001</h3>",
                                                          L"<p>Отключен от архива: нет</p>",
                                                          L"<p>Отключен от сигнализации: нет</p>",
                                                          L"<p>Номер внешнего устройства: ошибка, неверное IP-устройство</p>",
                                                          L"<p>Параметры ORVBUS</p>",
                                                          L"<ul>",
                                                          L"<li>Канал внешнего устройства: 5</li>",
                                                          L"<li>Тип канала: Дискретный</li>",
                                                          L"</ul>",
                                                          L"<p>Выход: да</p>",
                                                          L"<p>Инверсия: нет</p>",
                                                          L"<p>Информационное значение уставки: 10</p>",
                                                          L"<p>Текст при включении: ОТКР</p>",
                                                          L"<p>Текст при выключении: ЗАКР</p>",
                                                      }));
    EXPECT_EQ(block(written, L"Внешний канал В002 &quot;FT-7&quot;, м3/ч"),
              lines({
                  L"<h3>Внешний канал В002 &quot;FT-7&quot;, м3/ч</h3>",
                  L"<p>Отключен от архива: нет</p>",
                  L"<p>Отключен от сигнализации: нет</p>",
                  L"<p>Номер внешнего устройства: 3</p>",
                  L"<p>Параметры MODBUS</p>",
                  L"<ul>",
                  L"<li>Тип канала: Аналоговый</li>",
                  L"<li>Функция: 0x3</li>",
                  L"<li>Адрес регистра: 40001</li>",
                  L"<li>Тип данных: Вещественное</li>",
                  L"<li>Порядок байт: 3-4-1-2 (младшим регистром вперёд)</li>",
                  L"<li>Не пересчитывать шкалу: нет</li>",
                  L"<li>Отключить групповой опрос: да</li>",
                  L"</ul>",
                  L"<p>Хозучет: Нет</p>",
                  L"<p>Точность отображения: Максимальная</p>",
                  L"<p>Пределы шкалы: [0 .. 40]</p>",
                  L"<p>За пределами шкалы: Предел шкалы</p>",
                  L"<p>Квадратичная шкала датчика: да</p>",
                  L"<p>Поправочный коэффициент m: 1</p>",
                  L"<p>Поправочный коэффициент n: -1</p>",
                  L"<p>Уставки</p>",
                  L"<ul>",
                  L"<li>LL: отключена</li>",
                  L"<li>L: отключена</li>",
                  L"<li>LT: отключена</li>",
                  L"<li>HT: отключена</li>",
                  L"<li>H: 35</li>",
                  L"<li>HH: отключена</li>",
                  L"<li>V-: отключена</li>",
                  L"<li>V+: отключена</li>",
                  L"</ul>",
                  L"<li>Ручной гистерезис: 0.5%</li>",
                  L"<p>Задержка включения: 1 с</p>",
                  L"<p>Задержка отключения: 0 с</p>",
                  L"<p>Отключить опрос после срабатывания: нет</p>",
              }));
    EXPECT_EQ(block(written, L"Внешний канал В003"), lines({
                                                          L"<h3>Внешний канал В003</h3>",
                                                          L"<p>Отключен от архива: нет</p>",
                                                          L"<p>Отключен от сигнализации: нет</p>",
                                                          L"<p>Номер внешнего устройства: 1</p>",
                                                          L"<p>Параметры ORVBUS</p>",
                                                          L"<ul>",
                                                          L"<li>Канал внешнего устройства: 1</li>",
                                                          L"<li>Тип канала: Аналоговый</li>",
                                                          L"</ul>",
                                                          L"<p>Хозучет: Нет</p>",
                                                          L"<p>Точность отображения: Максимальная</p>",
                                                          L"<p>Переопределять настройки: нет</p>",
                                                          L"<p>Пределы шкалы: [0 .. 100]</p>",
                                                          L"<p>За пределами шкалы: Предел шкалы</p>",
                                                          L"<p>Поправочный коэффициент m: 0</p>",
                                                          L"<p>Поправочный коэффициент n: 0</p>",
                                                      }));
    // The first channel this test leaves alone; it is disabled and gives its heading and nothing
    // more.
    EXPECT_EQ(block(written, L"Внешний канал В004 (отключен)"), L"<h3>Внешний канал В004 (отключен)</h3>\n");
}

// The channel's own type and the discrete flag of its MODBUS mapping can disagree. Two channels
// hold the two ways of disagreeing, and in both the report must follow the type.
TEST(device_exporter, an_external_channel_is_reported_by_its_type_as_its_page_shows_it)
{
    orven47 dev;
    // The bus is switched before the channels are set up, so that device 1, which they are on, is
    // reached with MODBUS and their mappings are what gets reported.
    set_bus_protocol(dev, protocol_type_definition::modbus);
    // A discrete channel on the bus, now MODBUS, whose mapping still holds the analog flag an older
    // version left behind when the type was changed over ORVBUS.
    extern_chan& pump = dev.exts()[0];
    pump.set_enabled(true);
    pump.set_type(extern_chan_type_definition::discrete);
    pump.modbus()->set_dsc(false);
    pump.set_on_text(L"Работа");
    pump.set_off_text(L"Стоп");
    // An analog one whose mapping holds the discrete flag.
    extern_chan& level = dev.exts()[1];
    level.set_enabled(true);
    // The opposite contradiction: the type stays analog, as in a new channel, and the mapping
    // claims discrete.
    level.modbus()->set_dsc(true);

    std::wstring const written = html(dev, dev.exts());
    // A discrete MODBUS channel gets function 0x1 and has no data type, byte order or scale rows,
    // so a report that trusted the mapping's flag would differ in several places.
    EXPECT_EQ(block(written, L"Внешний канал В001"), lines({
                                                          L"<h3>Внешний канал В001</h3>",
                                                          L"<p>Отключен от архива: нет</p>",
                                                          L"<p>Отключен от сигнализации: нет</p>",
                                                          L"<p>Номер внешнего устройства: 1</p>",
                                                          L"<p>Параметры MODBUS</p>",
                                                          L"<ul>",
                                                          L"<li>Тип канала: Дискретный</li>",
                                                          L"<li>Функция: 0x1</li>",
                                                          L"<li>Адрес регистра: 0</li>",
                                                          L"<li>Отключить групповой опрос: нет</li>",
                                                          L"</ul>",
                                                          L"<p>Выход: нет</p>",
                                                          L"<p>Инверсия: нет</p>",
                                                          L"<p>Вид сигнализации: LL</p>",
                                                          L"<p>Информационное значение уставки: </p>",
                                                          L"<p>Текст при включении: Работа</p>",
                                                          L"<p>Текст при выключении: Стоп</p>",
                                                      }));
    std::wstring const analog_block = block(written, L"Внешний канал В002");
    // Type and function are searched for as neighbouring rows, so both have to come from the same
    // decision: analog and 0x3, against the flag in the mapping.
    EXPECT_NE(analog_block.find(L"<li>Тип канала: Аналоговый</li>\n<li>Функция: 0x3</li>\n"), std::wstring::npos)
        << analog_block;
    EXPECT_NE(analog_block.find(L"<p>Пределы шкалы: [0 .. 100]</p>"), std::wstring::npos) << analog_block;
    EXPECT_EQ(analog_block.find(L"Текст при включении"), std::wstring::npos) << analog_block;
}

// The statistics list is the single source for the accounting rows of inputs, calculated and
// external channels, and also has a section that prints it entry by entry. The test checks both
// views of the same six entries.
TEST(device_exporter, accounting_is_what_the_list_of_its_page_keeps_and_the_list_has_a_section)
{
    orven47 dev;
    set_boards(dev);
    analog_input& te = analog(dev, 1, 0);
    te.set_enabled(true);
    // A channel's own field has no say: the controller keeps what the list says.
    analog_input& flow = analog(dev, 1, 1);
    flow.set_enabled(true);
    // The field says average but the channel's one entry in the list has no kind, so its row must
    // read "Нет".
    flow.set_stat(stat_definition::avg);
    calc_input& sum = dev.calcs()[5][0];
    sum.set_enabled(true);
    extern_chan& gas = dev.exts()[0];
    gas.set_enabled(true);

    statistica& list = dev.stat();
    // The size is set before the entries are written through the reference, which changes the
    // device's own list directly.
    list.set_count(6);
    list[0] = {stat_definition::avg, channel(te)};
    list[1] = {stat_definition::sumh, channel(te)};
    list[2] = {stat_definition::keeping, channel(sum)};
    list[3] = {stat_definition::summ, channel(gas)};
    // A kind listed twice is named once; an entry without a kind names none.
    list[4] = {stat_definition::avg, channel(te)};
    list[5] = {stat_definition::no, channel(flow)};

    std::wstring const inputs = html(dev, dev.inps());
    // Two kinds of one channel are joined by a comma in the order of the list. Its third entry
    // repeats the first kind and must not add a second "Средний"; searching up to the closing tag
    // ensures that.
    EXPECT_NE(block(inputs, L"AI02.01, °C").find(L"<p>Хозучет: Средний, Сумма, ч</p>\n"), std::wstring::npos)
        << block(inputs, L"AI02.01, °C");
    EXPECT_NE(block(inputs, L"AI02.02, °C").find(L"<p>Хозучет: Нет</p>\n"), std::wstring::npos)
        << block(inputs, L"AI02.02, °C");
    EXPECT_NE(block(html(dev, dev.calcs()), L"AO06.01").find(L"<p>Хозучет: Нарастающий</p>\n"), std::wstring::npos);
    EXPECT_NE(block(html(dev, dev.exts()), L"Внешний канал В001").find(L"<p>Хозучет: Сумма, мин</p>\n"),
              std::wstring::npos);

    std::wstring expected = lines({L"<table class=\"bord\">", L"<tr>", L"<th>№</th>", L"<th>Канал</th>",
                                   L"<th>Тип хозучета</th>", L"</tr>"});
    // The section, unlike the channels' rows, keeps the list as it is: the repeated entry has its
    // own row and the entry without a kind is written as "Нет". Channels are named without their
    // units here.
    std::pair<wchar_t const*, wchar_t const*> const rows[] = {
        {L"AI02.01", L"Средний"},          {L"AI02.01", L"Сумма, ч"}, {L"AO06.01", L"Нарастающий"},
        {L"Внешний канал В001", L"Сумма, мин"}, {L"AI02.01", L"Средний"},  {L"AI02.02", L"Нет"},
    };
    // The row number is counted from one and stands in a header cell, while the channel and the
    // kind are ordinary cells.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        expected += lines({L"<tr>"}) + L"<th>" + std::to_wstring(i + 1) + L"</th>\n<td>" + rows[i].first
            + L"</td>\n<td>" + rows[i].second + L"</td>\n" + lines({L"</tr>"});
    expected += lines({L"</table>"});
    EXPECT_EQ(html(dev, dev.stat()), expected);

    // A device with an empty list gets a sentence in place of a table with headings and no rows.
    orven47 const bare;
    EXPECT_EQ(html(bare, bare.stat()), lines({L"<p>Хозучетная статистика отсутствует</p>"}));
}

// A trend's rows depend on the channel it records: the limits and the way values are chosen make
// sense for an analog channel and are left out for a discrete one.
TEST(device_exporter, trends_of_analog_and_discrete_channels)
{
    orven47 dev;
    // Makes the first external channel discrete, which turns the second trend, recording that
    // channel, into a discrete one.
    dev.exts()[0].set_type(extern_chan_type_definition::discrete);
    trend& temperature = dev.trends()[0];
    temperature.set_enabled(true);
    temperature.set_pos(L"Печь");
    // A trend counts its channel from zero, so 3 is AI01.04 and 600, used below, is the first
    // external channel. The interface groups count from one, where the same external channel is
    // 601.
    temperature.set_chan(3);
    temperature.set_sc(scale(0.0f, 900.0f));
    temperature.set_period(trend_period_definition::s5);
    temperature.set_length(trend_length_definition::mon1);
    temperature.set_sample(trend_sample_definition::max);
    trend& door = dev.trends()[1];
    door.set_enabled(true);
    door.set_pos(L"Дверь");
    door.set_chan(600);
    // The name is emptied to show that a heading without a name has no quotes at all, rather than
    // an empty pair.
    dev.trends()[2].set_pos(L"");

    std::wstring const written = html(dev, dev.trends());
    EXPECT_EQ(count(written, L"<h3>"), dev.trends().size());
    // One run of rows from the start of the section covers all three shapes: analog, discrete and
    // disabled. The second trend's 60 seconds and one day are what a new trend holds.
    EXPECT_EQ(written.rfind(lines({
                  L"<h3>Тренд 1 &quot;Печь&quot;</h3>",
                  L"<p>Канал: AI01.04</p>",
                  L"<p>Пределы запоминания: [0 .. 900]</p>",
                  L"<p>Дискретность: 5 с</p>",
                  L"<p>Длительность: 1 мес</p>",
                  L"<p>Алгоритм запоминания значений: Максимум</p>",
                  L"<h3>Тренд 2 &quot;Дверь&quot;</h3>",
                  L"<p>Канал: Внешний канал В001</p>",
                  L"<p>Дискретность: 60 с</p>",
                  L"<p>Длительность: 1 сут</p>",
                  L"<h3>Тренд 3 (отключен)</h3>",
              }),
                            0),
              0u)
        << written;
}

// Two different kinds of silence: without any groups the section says so, while with state groups
// alone it writes nothing, since the sentence would be untrue and there are no rows for such
// groups.
TEST(device_exporter, interface_groups_without_groups_and_with_state_groups_only)
{
    orven47 dev;
    EXPECT_EQ(html(dev, dev.ifaces()), L"<p>Интерфейсные группы отсутствуют</p>\n");
    dev.ifaces().states().resize(2);
    EXPECT_EQ(html(dev, dev.ifaces()), L"");
}

TEST(device_exporter, trend_and_bar_groups)
{
    orven47 dev;
    // The numbers 24 and 25 below mean "the last trend" and "one past it" only while there are 24
    // trends, so the test stops here if that changes.
    ASSERT_EQ(dev.trends().size(), 24u);
    dev.trends()[23].set_pos(L"Давление");
    dev.trends()[0].set_pos(L"Печь");
    trend_ifaces& trends = dev.ifaces().trends();
    trends.resize(1);
    trend_group& chart = trends[0];
    chart.set_pos(L"Котёл");
    chart.set_offset(10);
    chart.set_scale(50);
    chart.set_period(trend_period_definition::s5);
    // Pens hold trend numbers from one, so 24 is the trend at index 23, named above. Neither that
    // trend nor the first is enabled; the table names them all the same.
    chart[0] = 24; // the last trend the controller runs
    // A number past the last trend is written as "нет", the same as a pen left empty.
    chart[1] = 25; // beyond them
    chart[3] = 1;
    bar_ifaces& bars = dev.ifaces().bars();
    bars.resize(1);
    bars[0].set_pos(L"");
    bars[0][0] = 1;
    // Bars hold channel numbers from one across all kinds: 1 is AI01.01 and 601 is the first
    // external channel.
    bars[0][5] = 601;
    bars[0][6] = 2; // not shown in a layout of six

    // The layout sets the number of rows, not the contents: eight pens and six bars are listed
    // with empty places written as "нет". The seventh bar is set but stays out of the table.
    EXPECT_EQ(html(dev, dev.ifaces()), lines({
                                           L"<h2>Группы трендов</h2>",
                                           L"<h3>Группа трендов 1 &quot;Котёл&quot;</h3>",
                                           L"<p>Сдвиг по вертикали: 10%</p>",
                                           L"<p>Масштаб по вертикали: 50%</p>",
                                           L"<p>Дискретность отображения: 5 с</p>",
                                           L"<table class=\"bord\">",
                                           L"<tr>", L"<th>№</th>", L"<th>Тренд</th>", L"</tr>",
                                           L"<tr>", L"<th>1</th>", L"<td>№24 Давление</td>", L"</tr>",
                                           L"<tr>", L"<th>2</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>3</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>4</th>", L"<td>№01 Печь</td>", L"</tr>",
                                           L"<tr>", L"<th>5</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>6</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>7</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>8</th>", L"<td>нет</td>", L"</tr>",
                                           L"</table>",
                                           L"<h2>Группы барграфов</h2>",
                                           L"<h3>Группа барграфов 1</h3>",
                                           L"<p>Ориентация: Вертикальная 6</p>",
                                           L"<table class=\"bord\">",
                                           L"<tr>", L"<th>№</th>", L"<th>Канал</th>", L"</tr>",
                                           L"<tr>", L"<th>1</th>", L"<td>AI01.01</td>", L"</tr>",
                                           L"<tr>", L"<th>2</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>3</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>4</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>5</th>", L"<td>нет</td>", L"</tr>",
                                           L"<tr>", L"<th>6</th>", L"<td>Внешний канал В001</td>", L"</tr>",
                                           L"</table>",
                                       }));

    // A full trend group shows twelve pens, a horizontal bar group twelve bars.
    chart.set_full(true);
    // The wider layout brings out what the narrow one hid: the seventh bar, set to 2 above, now
    // appears as AI01.02 without being set again.
    bars[0].set_orientation(bar_orientation_definition::horz12);
    std::wstring const written = html(dev, dev.ifaces());
    EXPECT_NE(written.find(L"<th>12</th>\n<td>нет</td>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<th>7</th>\n<td>AI01.02</td>"), std::wstring::npos);
    // Each table has one heading row and twelve numbered ones, so the two together give 26.
    EXPECT_EQ(count(written, L"<tr>"), 13u + 13u);
}

// Cells are stored column after column, eight to a column, and the table is written row by row. A
// cell's index is column * 8 + row, both from zero.
TEST(device_exporter, alarm_groups_lay_their_cells_out_column_by_column)
{
    orven47 dev;
    analog_ifaces& alarms = dev.ifaces().analogs();
    alarms.resize(2);
    analog_group& large = alarms[0];
    large.set_pos(L"Щит");
    // The large layout shows four columns of six rows, the normal one six columns of eight. The
    // step between columns stays eight in both, so the cells of a column keep their indexes when
    // the layout changes.
    large.set_large(true);
    // Index 17 lands in row 2 under column 3. Were the step six, as the large layout's height
    // suggests, it would land elsewhere.
    large[2 * 8 + 1] = 601; // column 3, row 2
    large[5] = 1;           // column 1, row 6
    large[7] = 2;           // row 8: not in the large layout
    // Index 47, in the last column and the last row, checks the far corner of the 6 by 8 table.
    alarms[1][5 * 8 + 7] = 3; // the last cell of the normal layout

    std::wstring const written = html(dev, dev.ifaces());
    // The full table shows that the hidden cell, set to 2, leaves no trace: AI01.02 is nowhere in
    // it.
    EXPECT_EQ(block(written, L"Гр. сигнализации 1 &quot;Щит&quot;"),
              lines({
                  L"<h3>Гр. сигнализации 1 &quot;Щит&quot;</h3>",
                  L"<p>Вид интерфейса: Увеличенный</p>",
                  L"<table class=\"bord\">",
                  L"<tr>", L"<th></th>", L"<th>1</th>", L"<th>2</th>", L"<th>3</th>", L"<th>4</th>", L"</tr>",
                  L"<tr>", L"<th>1</th>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"</tr>",
                  L"<tr>", L"<th>2</th>", L"<td>нет</td>", L"<td>нет</td>", L"<td>Внешний канал В001</td>", L"<td>нет</td>", L"</tr>",
                  L"<tr>", L"<th>3</th>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"</tr>",
                  L"<tr>", L"<th>4</th>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"</tr>",
                  L"<tr>", L"<th>5</th>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"</tr>",
                  L"<tr>", L"<th>6</th>", L"<td>AI01.01</td>", L"<td>нет</td>", L"<td>нет</td>", L"<td>нет</td>", L"</tr>",
                  L"</table>",
              }));
    // The second group was given no name, and its heading shows that a new group already has one,
    // the same text as its title.
    std::wstring const normal = block(written, L"Гр. сигнализации 2 &quot;Гр. сигнализации 2&quot;");
    EXPECT_NE(normal.find(L"<p>Вид интерфейса: Обычный</p>"), std::wstring::npos);
    EXPECT_EQ(count(normal, L"<tr>"), 9u);
    // The heading row has seven header cells, an empty corner and six column numbers, and each of
    // the eight rows adds its own number.
    EXPECT_EQ(count(normal, L"<th>"), 7u + 8u);
    // The search ends with the closing row tag, so AI01.03 has to be the last of the six cells in
    // row 8.
    EXPECT_NE(normal.find(L"<th>8</th>\n<td>нет</td>\n<td>нет</td>\n<td>нет</td>\n<td>нет</td>\n<td>нет</td>\n"
                          L"<td>AI01.03</td>\n</tr>"),
              std::wstring::npos)
        << normal;
}

namespace {

// Writes one scheme's block directly, without going through a section, so a scheme that belongs to
// no device can be tested. The device is still needed, because the rows name its channels and
// depend on their types.
std::wstring scheme_html(msch const& scheme, orven47 const& dev)
{
    std::ostringstream os;
    html_sections::scheme_block(os, scheme, dev);
    return unicode_utf8_to_utf16(os.str());
}

// The expected markup of a colour: a stretch of blanks with that background, then the code as
// text. The code is given as the report writes it, with the hash sign and small hexadecimal
// digits.
std::wstring swatch(wchar_t const* code)
{
    return std::wstring(L"<span style='background-color: ") + code
        + L"'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span> " + code;
}

// The rows of one element: from its h4 heading up to the next h4, or the end.
std::wstring element_rows(std::wstring const& text, std::wstring const& heading)
{
    // The heading holds the element's caption and its place in brackets, as in "Значение [1]", and
    // the closing tag keeps [1] from being mistaken for another number.
    std::size_t const start = text.find(L"<h4>" + heading + L"</h4>");
    if (start == std::wstring::npos)
        return L"(no element " + heading + L")";
    // Only h4 headings end the rows, so the text has to be that of a single scheme: with several,
    // the last element of one would run into the next.
    std::size_t const end = text.find(L"<h4>", start + 1);
    return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

} // namespace

// Compares the section with the blocks of its schemes: it adds nothing between them, and the
// sentence about missing schemes disappears as soon as there is one.
TEST(device_exporter, the_schemes_section_writes_each_scheme_in_use_or_says_there_is_none)
{
    orven47 dev;
    EXPECT_EQ(html(dev, dev.mschs()), L"<p>Мнемосхемы отсутствуют</p>\n");

    dev.mschs().resize(2);
    dev.mschs()[0].set_caption(L"Котельная");
    // The caption carries a tag on purpose: the search for "<b>" below shows that it is escaped on
    // the way through the section.
    dev.mschs()[1].set_caption(L"Насосная <b>");
    dev.mschs()[1].add_element(msch_element_definition::banner);
    std::wstring const written = html(dev, dev.mschs());
    EXPECT_EQ(written, scheme_html(dev.mschs()[0], dev) + scheme_html(dev.mschs()[1], dev));
    EXPECT_EQ(count(written, L"<h3>"), 2u);
    EXPECT_NE(written.find(L"Котельная"), std::wstring::npos);
    EXPECT_EQ(written.find(L"<b>"), std::wstring::npos);
    EXPECT_EQ(written.find(L"отсутствуют"), std::wstring::npos);
}

// Builds one scheme with an element of nearly each shape of rows, plus an empty slot, and checks
// the parts that depend on an element's settings or on the channel it shows.
TEST(device_exporter, a_scheme_with_its_elements_and_colour_swatches)
{
    orven47 dev;
    calc_input& setpoint = dev.calcs()[5][0];
    setpoint.set_enabled(true);
    // The type of this channel matters to the second value element below: the editing rows are
    // offered because the channel is set by hand.
    setpoint.set_type(calc_type_definition::hand);

    msch scheme;
    // Schemes are numbered from zero in the model, so 1 is written as scheme 2.
    scheme.set_num(1);
    scheme.set_caption(L"Котельная");
    msch_element& value = scheme.add_element(msch_element_definition::value);
    // An element's channel counts from zero, unlike the cells of the interface groups: 0 is
    // AI01.01.
    value.channel = 0;
    value.left = 10;
    // A negative coordinate is kept as it is. The numbers are padded to four places, which gives
    // three spaces before 10 and before -5 in the expected row.
    value.top = -5;
    value.width = 120;
    value.height = 30;
    // The font size is a step counted from zero and reported from one, so 2 becomes 3, while the
    // number of digits is printed unchanged.
    value.font_size = 2;
    value.digits = 6;
    value.color = msch_color(255, 0, 0);
    // The background colour is reported only when the element is not transparent; the second value
    // element keeps what it was created with and shows "прозрачный".
    value.transparent = false;
    value.bgcolor = msch_color(0, 0, 255);
    // An element without a kind takes place 2 and writes nothing. The elements after it keep their
    // places, so the next one is headed [3].
    scheme.add_element(msch_element_definition::none);
    msch_element& hand = scheme.add_element(msch_element_definition::value);
    // The first channel of module 6, made a hand input above.
    hand.channel = channel::FIRST_AO + 5 * 8;
    hand.edit = true;
    hand.value_items().type = msch_list_type_definition::names;
    hand.value_items().ban_hand_inp = true;
    msch_element& chart = scheme.add_element(msch_element_definition::trend);
    chart.trend().is_thick_trend = true;
    chart.trend().period = trend_period_definition::s10;
    msch_element& valve = scheme.add_element(msch_element_definition::icon);
    valve.channel = channel::FIRST_DO;
    valve.icon = msch_icon_definition::value_type::valve;
    valve.dir = msch_dir_definition::right;
    // The report shows just the first character of this text as the icon's symbol: "Z1" gives "Z".
    valve.set_banner_text(L"Z1");
    msch_element& jump = scheme.add_element(msch_element_definition::button);
    jump.move_button = true;
    jump.butt_move_mode = msch_button_move_mode_definition::trend;
    // The number of the group to jump to is already counted from one and is written unchanged.
    jump.butt_move_num = 3;
    // The first of the button's states, reported as the normal one. A jump button has no use for
    // the others, and the report leaves the tripped state out.
    jump.button_states().items[0].text = L"Тренды";
    scheme.add_element(msch_element_definition::banner);

    std::wstring const written = scheme_html(scheme, dev);
    EXPECT_EQ(written.rfind(L"<h3>Мнемосхема 2 &quot;Котельная&quot;</h3>\n", 0), 0u) << written;
    // Every element that has a kind, under its own heading; slot 2 has none.
    EXPECT_EQ(count(written, L"<h4>"), 6u);
    // The whole element is compared, with its closing tag, so the swatches are known to be its
    // last rows. They are appended separately because their markup is built by a function.
    EXPECT_EQ(element_rows(written, L"Значение [1]"), lines({
                                                          L"<h4>Значение [1]</h4>",
                                                          L"<div style='margin-left: 1em;'>",
                                                          L"<p>Канал: AI01.01</p>",
                                                          L"<p>X:   10; Y:   -5</p>",
                                                          L"<p>Ширина:  120; Высота:   30</p>",
                                                          L"<p>Размер шрифта: 3</p>",
                                                          L"<p>Количество цифр: 6</p>",
                                                      })
                                                          + L"<p>Цвет: " + swatch(L"#ff0000") + L"</p>\n"
                                                          + L"<p>Фон: " + swatch(L"#0000ff") + L"</p>\n</div>\n");
    // A value the operator sets by hand offers its editing.
    EXPECT_NE(element_rows(written, L"Значение [3]")
                  .find(lines({
                      L"<p>Фон: прозрачный</p>",
                      L"<p>Редактировать: да</p>",
                      L"<p>Запретить редактирование вводом значения: да</p>",
                      L"<p>Запретить редактирование кнопками +/-: нет</p>",
                      L"<p>Тип списка: Именованный</p>",
                      L"<p>Блокировка редактирования: Нет</p>",
                      L"</div>",
                  })),
              std::wstring::npos)
        << written;
    std::wstring const trend_rows = element_rows(written, L"Тренд [4]");
    // A trend element draws a group of trends and not one channel, so it has no channel row,
    // whereas the value and icon elements do.
    EXPECT_EQ(trend_rows.find(L"Канал"), std::wstring::npos);
    EXPECT_NE(trend_rows.find(lines({
                  L"<p>Тренды увеличенной толщины: да</p>",
                  L"<p>Показывать легенду: да</p>",
                  L"<p>Дискретность: 10 с</p>",
              })),
              std::wstring::npos)
        << trend_rows;
    EXPECT_NE(element_rows(written, L"Пиктограмма [5]")
                  .find(lines({
                      L"<p>Символ: Z</p>",
                      L"<p>Вид: Клапан</p>",
                      L"<p>Направление: Вправо</p>",
                      L"<p>Отображать: Нормальный</p>",
                      L"<p>Тип клапана: Нормально открытый</p>",
                  })),
              std::wstring::npos)
        << written;
    std::wstring const button_rows = element_rows(written, L"Кнопка [6]");
    EXPECT_NE(button_rows.find(lines({
                  L"<p>Кнопка перехода: да</p>",
                  L"<p>Режим перехода: Группы трендов</p>",
                  L"<p>Номер группы перехода: 3</p>",
                  L"<p>Состояние норма</p>",
                  L"<div style='margin-left: 1em;'>",
              })),
              std::wstring::npos)
        << button_rows;
    // The two closing tags in a row end the state's block and then the element's, which shows that
    // the normal state is the last thing a jump button reports.
    EXPECT_NE(button_rows.find(L"<p>Текст: Тренды</p>\n</div>\n</div>\n"), std::wstring::npos) << button_rows;
    EXPECT_EQ(button_rows.find(L"сработано"), std::wstring::npos);
    // A banner shows its place only.
    EXPECT_EQ(count(element_rows(written, L"Транспарант [7]"), L"<p>"), 3u);
}

// Puts one hostile text into the names, units, titles and formulas a user can type, then checks
// that each place shows it escaped. A new place where user text is reported should get a line both
// in the setup and in the checks.
TEST(device_exporter, texts_the_user_typed_never_become_markup)
{
    orven47 dev;
    // The text holds the characters that matter in markup: angle brackets, an apostrophe as used
    // around attribute values, and an ampersand.
    std::wstring const evil = L"<b onclick='x'>A&B</b>";
    // The ampersand must be escaped first or in a single pass; otherwise the ampersands of the
    // other entities would be escaped again, and &lt; would turn into &amp;lt;.
    std::wstring const shown = L"&lt;b onclick=&#39;x&#39;&gt;A&amp;B&lt;/b&gt;";
    // The boards are left as a new device has them, with analog inputs in slot 0, so the cast in
    // analog succeeds without set_boards.
    analog(dev, 0, 0).set_enabled(true);
    analog(dev, 0, 0).set_posit(evil);
    // This input stays disabled: its heading is the one row it has, and the unit in that heading
    // needs escaping too.
    dev.inps()[0][1].set_meas(evil);
    calc_input& hand = dev.calcs()[5][0];
    hand.set_enabled(true);
    hand.set_type(calc_type_definition::hand);
    calc_const list = hand.c_const();
    list[0].title = evil;
    hand.set_const(list);
    calc_input& formula = dev.calcs()[5][1];
    formula.set_enabled(true);
    formula.set_formula(calc_formula(evil));
    extern_chan& ext = dev.exts()[0];
    ext.set_enabled(true);
    // The type is set because the texts for on and off are reported for a discrete channel and not
    // for an analog one.
    ext.set_type(extern_chan_type_definition::discrete);
    ext.set_pos(evil);
    ext.set_on_text(evil);
    dev.trends()[0].set_pos(evil);
    dev.outs()[0][0].set_posit(evil);
    dev.ifaces().trends().resize(1);
    dev.ifaces().trends()[0].set_pos(evil);
    // Makes the group show the first trend, so that the trend's name is also checked in a table
    // cell, a second path for the same text.
    dev.ifaces().trends()[0][0] = 1;

    std::wstring const written = page(dev);
    // The space after the letter makes this match an opening tag with attributes, which is the
    // form the typed text has. The checks after it make sure the text is there in its escaped form
    // and was not just dropped.
    EXPECT_EQ(written.find(L"<b "), std::wstring::npos);
    EXPECT_EQ(written.find(L"'x'"), std::wstring::npos);
    EXPECT_NE(written.find(L"<h3>AI01.01 &quot;" + shown + L"&quot;, °C</h3>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<h3>AI01.02, " + shown + L" (отключен)</h3>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<td>" + shown + L"</td>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<p>Формула: " + shown + L"</p>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<p>Текст при включении: " + shown + L"</p>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<h3>DO01.01 &quot;" + shown + L"&quot; (отключен)</h3>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<h3>Группа трендов 1 &quot;" + shown + L"&quot;</h3>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<td>№01 " + shown + L"</td>"), std::wstring::npos);
    // A scheme's caption is escaped; its swatches are the writer's own markup.
    msch scheme;
    scheme.set_caption(evil);
    scheme.add_element(msch_element_definition::gauge).color = msch_color(0, 255, 0);
    std::wstring const scheme_text = scheme_html(scheme, dev);
    EXPECT_NE(scheme_text.find(L"&quot;" + shown + L"&quot;</h3>"), std::wstring::npos) << scheme_text;
    // The other side of the same rule: escaping must spare the writer's own spans, or a swatch
    // would be shown as text instead of a colour.
    EXPECT_NE(scheme_text.find(L"<p>Цвет: " + swatch(L"#00ff00") + L"</p>"), std::wstring::npos) << scheme_text;
    // The read-only views get the same escaped texts.
    EXPECT_NE(html(dev, dev.trends()).find(L"<h3>Тренд 1 &quot;" + shown + L"&quot; (отключен)</h3>"), std::wstring::npos);
}

// The report must read the same on any machine, so the same section is written under the starting
// locale and under a Russian one, where numbers take a decimal comma and may have their digits
// grouped.
TEST(device_exporter, numbers_ignore_the_programs_locale)
{
    orven47 dev;
    extern_chan& ext = dev.exts()[0];
    ext.set_enabled(true);
    ext.set_devnum(2);
    // The numbers are picked to be changed by a locale: a fraction, and values above a thousand
    // that could get separators. The register address set below is a whole number of the same
    // sort.
    ext.set_sc(scale(-1500.5f, 25000.0f));
    ext.set_del_on(1.5f);
    dev.ext_devs()[2].set_net_type(extern_device::NET_LAN);
    dev.ext_devs()[2].set_type(protocol_type_definition::modbus);
    ext.modbus()->set_addr(40001);
    // Written before any locale is touched, so it can serve as the reference.
    std::wstring const expected = html(dev, dev.exts());

    std::locale russian;
    try {
        // A named locale that the system does not have makes this constructor throw
        // std::runtime_error. The test then ends as skipped, before any global state has been
        // changed.
        russian = std::locale("ru_RU.UTF-8");
    } catch (std::runtime_error const&) {
        GTEST_SKIP() << "no Russian locale on this machine";
    }
    // A stream takes the global locale at the moment it is created, and html creates its stream
    // inside the call, so the change has to be made before the section is written.
    std::locale const saved = std::locale::global(russian);
    // Copied into a string because the pointer setlocale returns may no longer be good after the
    // next call to it.
    std::string const saved_c = std::setlocale(LC_ALL, nullptr);
    // Functions of the C library, such as those of the printf family, follow the C locale rather
    // than the C++ one, so it is set as well and the report is tested against both.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    // Only the writing happens under the Russian locale. The checks wait until after the restore,
    // so a failed one cannot leave the locale changed for later tests.
    std::wstring const written = html(dev, dev.exts());
    std::setlocale(LC_ALL, saved_c.c_str());
    // The C++ locale is put back last: for a named locale this call sets the C locale too, so it
    // has the final say on both.
    std::locale::global(saved);

    EXPECT_EQ(written, expected);
    // The equality alone would hold if both texts were wrong in the same way, so the expected
    // forms are also spelled out: no separators in 40001 or 25000, and a point in -1500.5 and 1.5.
    EXPECT_NE(written.find(L"<li>Адрес регистра: 40001</li>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<p>Пределы шкалы: [-1500.5 .. 25000]</p>"), std::wstring::npos);
    EXPECT_NE(written.find(L"<p>Задержка включения: 1.5 с</p>"), std::wstring::npos);
}
