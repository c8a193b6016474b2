/*
 * Builds a small configuration in memory, boards first, then the inputs, trends, regulator, scheme
 * and formula that refer to one another by channel number, and returns it by value.
 */
#include "support/boiler_room.hpp"

#include "orven47/model/channels/analog_input.hpp"

orven47 boiler_room()
{
    orven47 dev;
    modif m = dev.mod();
    // Slots count from 0 here, so index 1 is slot 2; slot 1 keeps its board, and the copy takes
    // effect only through set_mod.
    m.set_int_inps(1, input_module_definition::discrete);
    for (unsigned slot = 2; slot < modif::INT_INP_MODULE_CNT; ++slot)
        m.set_int_inps(slot, input_module_definition::none);
    dev.set_mod(m);

    // The reference cast below throws std::bad_cast if slot 1 does not hold analog inputs.
    wchar_t const* const titles[] = {L"Т подачи", L"Т обратки", L"Давление", L"Уровень"};
    for (unsigned i = 0; i < 4; ++i) {
        auto& in = dynamic_cast<analog_input&>(dev.inps()[0][i]);
        in.set_enabled(true);
        in.set_posit(titles[i]);
        in.set_type(i < 2 ? analog_input_definition::tr3 : analog_input_definition::cur);
        in.set_sc(scale(0.0f, 150.0f));
        in.set_lim(limit_definition::h, limit(true, 95.5f, false));
    }
    for (unsigned t = 0; t < 2; ++t) {
        dev.trends()[t].set_enabled(true);
        dev.trends()[t].set_chan(t);
        dev.trends()[t].set_sc(scale(0.0f, 150.0f));
    }

    // Indices [5][1] mean AO06.02. The regulator counts channels from 1, unlike the trends: its 1
    // is AI01.01, which trend 1 calls 0, hence the + 1 on the output's number.
    calc_input& output = dev.calcs()[5][1];
    output.set_enabled(true);
    regulator& r = dev.regs()[0];
    r.set_enabled(true);
    r.set_chan(1);
    r.set_out(static_cast<unsigned>(channel(output).number()) + 1);

    dev.mschs().resize(1);
    msch& scheme = dev.mschs()[0];
    msch_element& value = scheme.add_element(msch_element_definition::value);
    value.channel = 0;
    msch_element& banner = scheme.add_element(msch_element_definition::banner);
    banner.channel = 0;
    banner.left = 200;

    calc_input& difference = dev.calcs()[5][0];
    difference.set_enabled(true);
    difference.set_type(calc_type_definition::fml);
    difference.set_formula(calc_formula(L"AI01.01-AI01.02"));
    return dev;
}
