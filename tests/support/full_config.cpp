/*
 * Builds a device in code with its channels, lists, schemes and windows filled up to their limits,
 * and can also reload a device with some of its lists left out. The boards are fitted first; the
 * fill functions then each write a part of the same device, and those that refer to inputs collect
 * the input numbers from the fitted modules. Values come from running indices, often cut by a
 * modulo to the range of the field. The comments flag is handed down to the places that write what
 * only a configuration file keeps.
 */
#include "support/full_config.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/comm/ip_address.hpp"
#include "orven47/model/schemes/msch_element.hpp"
#include "orven47/model/channels/out_formula.hpp"

#include "common/protocol_params.hpp"

#include "support/picture_bomb.hpp"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using imd = input_module_definition;
using emd = ext_input_module_definition;
using kind = msch_element_definition;
using bytes = std::vector<unsigned char>;

// A text of exactly width characters: the stem, then the number, then filler letters.
std::wstring text(std::wstring const& stem, unsigned n, unsigned width)
{
    // The filler letter is chosen by the position it lands on: text(L"Вкл", 12, 6) gives "Вкл12е",
    // five characters and then the letter at index 5. A text that is already too long is cut by
    // the resize, so in a narrow field the number can lose its last digits.
    std::wstring t = stem + std::to_wstring(n);
    static std::wstring const filler = L"абвгдежзиклмнопрстуфхцчшщэюя";
    while (t.size() < width)
        t += filler[t.size() % filler.size()];
    t.resize(width);
    return t;
}

// A PNG of width x height pixels, size bytes long, its colour and filling bytes of the seed.
bytes picture(std::size_t size, unsigned seed, int width, int height)
{
    QByteArray const png = sized_png(size, seed, width, height);
    return bytes(png.begin(), png.end());
}

// The global numbers of the device's inputs: analog ones, and discrete ones.
struct input_channels
{
    std::vector<int> analog;
    std::vector<int> discrete;

    explicit input_channels(orven47 const& dev)
    {
        for (unsigned m = 0; m < dev.inps().size(); ++m) {
            input_module const& module = dev.inps()[m];
            for (unsigned i = 0; i < module.size(); ++i) {
                bool const dsc = module.is_dscr_mod();
                (dsc ? discrete : analog)
                    .push_back(channel::as_inp(dsc, static_cast<int>(m), static_cast<int>(i)).number());
            }
        }
    }

    // The index wraps, so a caller may pass a running number past the end of the list. The list
    // must not be empty, as the modulo would then divide by zero.
    int an(std::size_t n) const { return analog[n % analog.size()]; }
    int di(std::size_t n) const { return discrete[n % discrete.size()]; }
};

// Every internal board kind in the order the controller takes, every extension module kind but one.
void fit_boards(orven47& dev)
{
    modif m;
    // The order matters beyond this function: fill_regulators takes the board at index 4, the
    // output one, and the formulas in fill_outputs and fill_calcs name boards by number. Each
    // array needs at least as many entries as its loop has slots.
    imd::value_type const internal[] = {imd::ex_discrete, imd::discrete, imd::universal, imd::universal, imd::output};
    emd::value_type const external[] = {emd::discrete, emd::thermocouple, emd::universal, emd::current, emd::pneumatic8};
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        m.set_int_inps(i, internal[i]);
    for (unsigned i = 0; i < modif::EXT_INP_MODULE_CNT; ++i)
        m.set_ext_inps(i, external[i]);
    dev.set_mod(m);
}

void fill_inputs(orven47& dev, bool comments)
{
    // n runs on across the modules while i starts again in each, so texts and delays differ
    // between boards too.
    unsigned n = 0;
    for (unsigned m = 0; m < dev.inps().size(); ++m) {
        input_module& module = dev.inps()[m];
        for (unsigned i = 0; i < module.size(); ++i, ++n) {
            input& in = module[i];
            in.set_enabled(true);
            in.set_posit(text(L"Вход", n, input::POSIT_LEN));
            in.set_meas(text(L"м", n, input::MEAS_SIZE));
            if (comments)
                in.set_comment(text(L"Примечание ко входу ", n, 60));
            // The delays stay between 0 and 25.4. The factor 3 keeps the two apart: input 100 gets
            // 10.0 on and 4.5 off, and they are equal only where n is a multiple of 255.
            in.set_del_on(static_cast<float>(n % 255) / 10.0f);
            in.set_del_off(static_cast<float>((n * 3) % 255) / 10.0f);
            in.set_arch(n % 2 == 0);
            in.set_alarm(n % 3 == 0);
            // The low limit lies between 20 and 29 and the high one between 71 and 80, so they
            // cannot cross: input 13 gets 23 and 77.
            if (auto* ai = dynamic_cast<scaled_input*>(&in)) {
                ai->set_lim(limit_definition::l, limit(true, 20.0f + static_cast<float>(n % 10), false));
                ai->set_lim(limit_definition::h, limit(true, 80.0f - static_cast<float>(n % 10), n % 2 == 0));
            }
            if (auto* di = dynamic_cast<discrete_input*>(&in)) {
                di->set_on_text(text(L"Вкл", n, 6));
                di->set_off_text(text(L"Откл", n, 6));
            }
        }
    }
}

void fill_outputs(orven47& dev, bool comments)
{
    unsigned n = 0;
    for (unsigned m = 0; m < dev.outs().size(); ++m) {
        output_module& module = dev.outs()[m];
        module.resize(output_module::MAX_OUTPUTS);
        for (unsigned i = 0; i < module.size(); ++i, ++n) {
            output& out = module[i];
            out.set_enabled(true);
            out.set_posit(text(L"Выход", n, output::POSIT_WIDTH));
            if (comments)
                out.set_comment(text(L"Примечание к выходу ", n, 60));
            out.set_on_text(text(L"Вкл", n, output::TEXT_WIDTH));
            out.set_off_text(text(L"Откл", n, output::TEXT_WIDTH));
            out.set_del_on(static_cast<float>(n) / 10.0f);
            out.set_del_off(static_cast<float>(n * 2) / 10.0f);
            out.set_arch(n % 2 == 1);
            // The very first output gets "(DI01.01 и не AI03.01H и Вн1L)". The 0 is written before
            // the number, so two digits come out only while i + 1 is below 10; n % 128 + 1 keeps
            // the last operand between 1 and 128.
            out.set_fml(0, out_formula::parse_text(L"(DI01.0" + std::to_wstring(i + 1) + L" и не AI03.0" +
                                                      std::to_wstring(i + 1) + L"H и Вн" + std::to_wstring(n % 128 + 1) + L"L)",
                                                  formula_type_definition::a));
        }
    }
}

void fill_calcs(orven47& dev, bool comments)
{
    unsigned n = 0;
    for (unsigned m = 0; m < dev.calcs().size(); ++m) {
        calc_module& module = dev.calcs()[m];
        for (unsigned i = 0; i < module.size(); ++i, ++n) {
            calc_input& in = module[i];
            in.set_enabled(true);
            in.set_posit(text(L"Расчет", n, input::POSIT_LEN));
            in.set_meas(text(L"р", n, input::MEAS_SIZE));
            if (comments)
                in.set_comment(text(L"Примечание к расчету ", n, 60));
            // The first formula is "MAX(AI3.1;2,5)*SIN(AI4.8)+0,25": the semicolon parts the
            // arguments, the comma is the decimal sign. The AI4 number counts down from 8 and i is
            // unsigned, so this holds for modules of up to eight channels. The added n makes each
            // formula different.
            in.set_formula(calc_formula(L"MAX(AI3." + std::to_wstring(i + 1) + L";2,5)*SIN(AI4." +
                                        std::to_wstring(8 - i) + L")+" + std::to_wstring(n) + L",25"));
        }
    }
}

void fill_externals(orven47& dev, bool comments)
{
    for (unsigned e = 0; e < dev.exts().size(); ++e) {
        extern_chan& ch = dev.exts()[e];
        ch.set_enabled(true);
        ch.set_devnum(static_cast<std::uint8_t>(e % extern_devices::MAX_EXT_DEVICES));
        ch.set_orv_chan_num(static_cast<std::uint8_t>(e % 200));
        ch.set_pos(text(L"Внешний", e, extern_chan::POS_WIDTH));
        ch.set_meas(text(L"в", e, extern_chan::MEAS_WIDTH));
        if (comments)
            ch.set_comment(text(L"Примечание к каналу ", e, 60));
        // The scale is 100 wide and moves up by one with each channel, with the low limit a tenth
        // of the way up: channel 5 runs from 5 to 105 and has its limit at 15.
        ch.set_sc(scale(static_cast<float>(e), static_cast<float>(e + 100)));
        ch.set_lim(limit_definition::l, limit(true, static_cast<float>(e + 10), false));
    }
    for (unsigned d = 0; d < dev.ext_devs().size(); ++d) {
        extern_device& ext = dev.ext_devs()[d];
        ext.set_enabled(true);
        // Addresses go from 1 to 31 and then start again. In the IP address below, d also sets the
        // last two parts, so each device has its own.
        ext.set_addr(d % 31 + 1);
        ext.set_ip(parse_address(L"10.0." + std::to_wstring(d) + L"." + std::to_wstring(d + 1)));
        if (comments)
            ext.set_comment(text(L"Устройство ", d, 60));
    }
}

void fill_trends(orven47& dev)
{
    input_channels const in(dev);
    trend_list& trends = dev.trends();
    trends.set_count(trend_count_definition::t72);
    for (unsigned t = 0; t < trend_list::MAX_TRENDS; ++t) {
        trend& tr = trends[t];
        tr.set_enabled(true);
        tr.set_pos(text(L"Тренд", t, trend::POS_WIDTH));
        // The input number goes in as it is here, while the groups in fill_ifaces store it plus
        // one.
        tr.set_chan(static_cast<unsigned>(in.an(t)));
        tr.set_sc(scale(0.0f, static_cast<float>(t + 1) * 10.0f));
    }
}

void fill_ifaces(orven47& dev, bool comments)
{
    input_channels const in(dev);
    iface_groups& ifaces = dev.ifaces();
    ifaces.trends().resize(trend_ifaces::MAX_GROUPS);
    for (unsigned g = 0; g < trend_ifaces::MAX_GROUPS; ++g) {
        trend_group& group = ifaces.trends()[g];
        group.set_pos(text(L"Тренды", g, iface_group::POS_WIDTH));
        // Twelve pens or eight is the panel editor's choice alone; the controller gets all twelve.
        group.set_full(comments);
        // Pens are trend numbers counted from 1. Each group starts 12 trends after the one before
        // it, so group 1 begins with pen 13, and the numbers return to 1 after the last trend.
        for (unsigned k = 0; k < trend_group::MAX_TRENDS; ++k)
            group[k] = (g * 12 + k) % trend_list::MAX_TRENDS + 1;
    }
    ifaces.bars().resize(bar_ifaces::MAX_GROUPS);
    for (unsigned g = 0; g < bar_ifaces::MAX_GROUPS; ++g) {
        bar_group& group = ifaces.bars()[g];
        group.set_pos(text(L"Барграфы", g, iface_group::POS_WIDTH));
        for (unsigned k = 0; k < group.size(); ++k)
            group[k] = static_cast<unsigned>(in.an(g * 6 + k)) + 1;
    }
    ifaces.analogs().resize(analog_ifaces::MAX_GROUPS);
    for (unsigned g = 0; g < analog_ifaces::MAX_GROUPS; ++g) {
        analog_group& group = ifaces.analogs()[g];
        group.set_pos(text(L"Сигнализация", g, iface_group::POS_WIDTH));
        for (unsigned k = 0; k < group.size(); ++k)
            group[k] = static_cast<unsigned>(k % 2 ? in.an(g * 48 + k) : in.di(g * 48 + k)) + 1;
    }
    ifaces.states().resize(state_ifaces::MAX_GROUPS);
    for (unsigned g = 0; g < state_ifaces::MAX_GROUPS; ++g) {
        state_group& group = ifaces.states()[g];
        group.set_pos(text(L"Состояния", g, iface_group::POS_WIDTH));
        group.set_tpos(g, text(L"Страница", g, state_group::TPOS_WIDTH));
    }
    // k counts over the whole list of states, and the group is indexed with that same k, not with
    // the place inside the group. The division only picks the group that the element belongs to.
    for (unsigned k = 0; k < state_group::MAX_ELEMENTS; ++k)
        ifaces.states()[k / state_group::GROUP_SIZE][k] = static_cast<unsigned>(in.di(k)) + 1;
}

// What the element shows: an analog input, or for the face plates a stage or a command; and what
// the record keeps of its looks.
void place(msch_element& el, int analog, std::size_t n, bool comments)
{
    // The type must already be set, as add_element does. n is a running number that spreads the
    // cyclograms over the stages and the command plates over the commands, starting again at the
    // end.
    switch (el.type.value()) {
    case kind::trend: el.channel = 0; break; // it shows its pens
    case kind::cyclo: el.channel = channel::FIRST_STAGE + static_cast<int>(n % channel::MAX_STAGES); break;
    case kind::command: el.channel = channel::FIRST_COMMAND + static_cast<int>(n % channel::MAX_COMMANDS); break;
    default: el.channel = analog; break;
    }
    // The record keeps a value's digits, not its width, and a time's width by its format.
    if (el.type == kind::value && !comments)
        el.width = 30;
    if (el.type == kind::time)
        el.width = el.time_format == msch_time_format_definition::hhmmss ? 8 : 5;
    // Buttons and command face plates show their states' colours, which a read gives them as their own.
    if (el.type == kind::button || el.type == kind::command)
        el.bgcolor = msch_color(0xFFFF);
}

// Schemes and windows share the element records; the schemes take their limit, the windows the rest.
void fill_schemes(orven47& dev, bool comments)
{
    static kind::value_type const kinds[] = {kind::value, kind::icon, kind::banner, kind::bar, kind::gauge,
                                             kind::stream, kind::trend, kind::button, kind::param, kind::time,
                                             kind::image, kind::cyclo, kind::command};
    input_channels const in(dev);
    msch_list& schemes = dev.mschs();
    schemes.resize(msch_list::MAX_COUNT);
    // Whole division: a remainder leaves a few records unused instead of going over the limit.
    std::size_t const per_scheme = msch_list::MAX_SCHEME_ELEMENTS / msch_list::MAX_COUNT;
    // The picture area: the backgrounds, then a library of the most pictures there may be.
    std::size_t const library_picture = 2600;
    // What the library leaves of the picture memory is shared evenly among the schemes, less 1024
    // bytes each as headroom. A larger library_picture therefore makes the backgrounds smaller by
    // itself.
    std::size_t const background =
        (msch_list::total_memory - msch_list::MAX_IMAGES * library_picture) / msch_list::MAX_COUNT - 1024;
    for (std::size_t s = 0; s < schemes.size(); ++s) {
        msch& scheme = schemes[s];
        scheme.set_caption(text(L"Схема", static_cast<unsigned>(s), 19));
        scheme.set_bg_image(picture(background, static_cast<unsigned>(s), int(msch::CANVAS_WIDTH), int(msch::CANVAS_HEIGHT)));
        if (comments)
            scheme.set_bg_image_name(text(L"фон", static_cast<unsigned>(s), 12) + L".bmp");
        for (std::size_t e = 0; e < per_scheme; ++e) {
            msch_element& el = scheme.add_element(kinds[e % (sizeof kinds / sizeof kinds[0])]);
            // A cyclogram is as large as the canvas allows only in its corner.
            bool const corner = el.type == kind::cyclo;
            // Ten columns 95 apart and rows 55 apart: element 23 lies at 285, 110.
            el.left = corner ? 0 : static_cast<int>(e % 10) * 95;
            el.top = corner ? 0 : static_cast<int>(e / 10) * 55;
            place(el, in.an(s * per_scheme + e), s * per_scheme + e, comments);
        }
    }
    msch_list::images_type& library = schemes.images();
    library.resize(msch_list::MAX_IMAGES);
    for (std::size_t i = 0; i < library.size(); ++i) {
        // Named by their place, as a controller gives them back.
        library[i].name = std::to_wstring(i + 1);
        // The x and y below repeat the pixel size given to picture() and have to change with it.
        library[i].picture.buf = picture(library_picture, static_cast<unsigned>(i), 50, 52);
        library[i].picture.x = 50;
        library[i].picture.y = 52;
    }

    msch_face_list& faces = dev.msch_faces();
    faces.resize(msch_face_list::MAX_SCREENS);
    std::size_t const per_face = (msch_list::MAX_RECORDS - msch_list::MAX_SCHEME_ELEMENTS) / msch_face_list::MAX_SCREENS;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        msch_face& face = faces[f];
        face.set_caption(text(L"Окно", static_cast<unsigned>(f), 19));
        face.set_face_size_x(300);
        face.set_face_size_y(200);
        for (std::size_t e = 0; e < per_face; ++e) {
            // Shifting by f starts each window with another kind than the one before, so that more
            // kinds appear even where a window holds only a few elements.
            msch_element& el = face.add_element(kinds[(e + f) % (sizeof kinds / sizeof kinds[0])]);
            el.left = static_cast<int>(e) * 20;
            el.top = static_cast<int>(e) * 10;
            place(el, in.an(f + e), f + e, comments);
        }
    }
}

void fill_commands(orven47& dev, bool comments)
{
    for (unsigned c = 0; c < dev.cmds().size(); ++c) {
        command& cmd = dev.cmds()[c];
        cmd.set_enabled(true);
        cmd.set_pos(text(L"Команда", c, command::POS_SIZE));
        if (comments)
            cmd.set_comment(text(L"Примечание к команде ", c, 60));
        cmd.set_delay(static_cast<float>(c) / 10.0f);
        // As the command page sets it when it stores a command: whether the cause channel is discrete.
        cmd.set_dsc(channel(static_cast<int>(cmd.cs_chan())).is_dsc(dev));
    }
    for (unsigned s = 0; s < dev.cycle().size(); ++s) {
        stage& st = dev.cycle()[s];
        st.set_enabled(true);
        st.set_pos(text(L"Стадия", s, stage::POS_SIZE));
        if (comments)
            st.set_comment(text(L"Примечание к стадии ", s, 60));
        st.resize(stage::MAX_POINTS);
        st.set_point_cnt(stage::MAX_POINTS);
        // Command numbers count from 1 and run on from stage to stage, so a stage starts with the
        // command after the last one of the stage before; past the last command they return to 1.
        for (unsigned p = 0; p < stage::MAX_POINTS; ++p)
            st[p].command_num = (s * stage::MAX_POINTS + p) % commands::MAX_COMMANDS + 1;
    }
}

void fill_regulators(orven47& dev, bool comments)
{
    input_channels const in(dev);
    for (unsigned r = 0; r < regulator_list::MAX_REGULATORS; ++r) {
        regulator& reg = dev.regs()[r];
        reg.set_enabled(true);
        if (comments)
            reg.set_comment(text(L"Регулятор ", r, 60));
        reg.set_chan(static_cast<unsigned>(in.an(r)) + 1);
        // An analog output of the output board, which then takes no formula of its own.
        unsigned const out = static_cast<unsigned>(channel::as_calc(4, static_cast<int>(r)).number()) + 1;
        reg.set_out(out);
        // Takes away the formula that fill_calcs put there, so fill_calcs has to run earlier. The
        // 4 must match the index given to as_calc above.
        dev.calcs()[4][r].set_formula(calc_formula());
    }
}

void fill_lists(orven47& dev, bool comments)
{
    input_channels const in(dev);
    for (std::size_t i = 0; i < dev.nets().size(); ++i)
        dev.nets()[i].set_value(static_cast<unsigned>(i % 2 ? in.an(i) : in.di(i)) + 1);
    for (std::size_t i = 0; i < dev.ups().size(); ++i)
        dev.ups()[i].set_chan(static_cast<unsigned>(i % 2 ? in.an(i) : in.di(i)) + 1);

    for (unsigned u = 0; u < rig_list::MAX_USERS; ++u) {
        rig& user = dev.rigs().rig[u];
        user.enabled = true;
        user.set_name(text(L"Оператор", u, rig::CAPTION_WIDTH));
        user.timeout = 60 * (u + 1);
    }

    statistica& stat = dev.stat();
    stat.set_count(statistica::MAX_ITEMS);
    for (unsigned i = 0; i < statistica::MAX_ITEMS; ++i) {
        // Kinds go round from 1 to 5: item 7 gets kind 3.
        stat[i].kind = stat_definition::value_type(i % 5 + 1);
        stat[i].chan = channel(in.an(i));
    }

    table_list& tables = dev.tables();
    tables.set_count(table_list::MAX_TABLES);
    for (unsigned t = 0; t < table_list::MAX_TABLES; ++t) {
        table& tb = tables[t];
        tb.set_count(table::MAX_POINTS);
        if (comments)
            tb.set_caption(text(L"Таблица", t, 20));
        tb.set_xmin(0.0f);
        tb.set_xmax(static_cast<float>(t + 1) * 100.0f);
        // The values are multiples of a quarter, which a float holds exactly: point 3 of table 1
        // gets 1.5. The slope grows with the table number, which tells the tables apart.
        for (unsigned p = 0; p < table::MAX_POINTS; ++p)
            tb.set_value(p, static_cast<float>(p * (t + 1)) / 4.0f);
    }
}

} // namespace

// The order of the calls matters in two places: fit_boards comes first because later steps loop
// over the modules and ask which are discrete, and fill_regulators comes after fill_calcs because
// it clears some of its formulas.
orven47 full_config(bool comments)
{
    orven47 dev;
    fit_boards(dev);
    fill_inputs(dev, comments);
    fill_outputs(dev, comments);
    fill_calcs(dev, comments);
    fill_externals(dev, comments);
    fill_trends(dev);
    fill_ifaces(dev, comments);
    fill_schemes(dev, comments);
    fill_commands(dev, comments);
    fill_regulators(dev, comments);
    fill_lists(dev, comments);
    return dev;
}

// Works through storage: saves the device, copies the top-level nodes except the named ones and
// loads the copy. References in the nodes that stay are copied untouched, so they still point at
// entries whose lists are gone. dev itself is not changed.
orven47 without_referenced_lists(orven47 const& dev)
{
    s11n::storage whole(nullptr, L"kavro", L"");
    dev.save(whole);
    s11n::storage broken(nullptr, L"kavro", L"");
    static std::set<std::wstring> const gone = {L"calcs", L"extern_chans", L"commands", L"cycle", L"regulators"};
    for (s11n::storage const& node : whole)
        if (!gone.count(node.name()))
            broken.put_child(node.name()) = node;
    // A new device, so nothing that the copy lacks can come over from dev.
    orven47 reloaded;
    reloaded.load(broken);
    return reloaded;
}
