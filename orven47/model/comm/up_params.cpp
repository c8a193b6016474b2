#include "orven47/model/comm/up_params.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"

namespace {

// A write pads the block to an even 512 bytes.
constexpr std::size_t WRITE_SIZE = up_params::MAX_PARAMS * net_param::RECORD_SIZE + 2;
// The upper level takes the analog inputs and calculated channels up to this many, module by module.
constexpr unsigned ANALOG_LIMIT = 64;

bool is_discrete_board(input_module const& module)
{
    return module.int_type() == input_module_definition::discrete
        || module.int_type() == input_module_definition::ex_discrete;
}

} // namespace

up_params::up_params()
    : param_list({memory_map::UP_PARAMS, WRITE_SIZE, L"up_param"})
{
}

std::vector<channel> up_params::default_chans(orven47 const& dev)
{
    std::vector<channel> chans;
    // Analog inputs and calculated channels taken so far; a module is always taken whole.
    unsigned analog = 0;

    // The inputs of the internal boards other than the discrete-input boards.
    for (unsigned m = 0; m < modif::INT_INP_MODULE_CNT && analog < ANALOG_LIMIT; ++m) {
        input_module const& module = dev.inps()[m];
        if (is_discrete_board(module))
            continue;
        for (unsigned i = 0; i < module.size(); ++i, ++analog)
            chans.emplace_back(module[i]);
    }

    // The calculated channels, under the same limit.
    for (unsigned m = 0; m < calc_modules::MAX_MOD_CNT && analog < ANALOG_LIMIT; ++m) {
        calc_module const& module = dev.calcs()[m];
        for (unsigned i = 0; i < module.size(); ++i, ++analog)
            chans.emplace_back(module[i]);
    }

    // The inputs of the internal discrete-input boards.
    for (unsigned m = 0; m < modif::INT_INP_MODULE_CNT; ++m) {
        input_module const& module = dev.inps()[m];
        if (!is_discrete_board(module))
            continue;
        for (unsigned i = 0; i < module.size(); ++i)
            chans.emplace_back(module[i]);
    }

    // The outputs of all the output modules.
    for (unsigned m = 0; m < output_modules::MAX_MODULES; ++m) {
        output_module const& module = dev.outs()[m];
        for (unsigned i = 0; i < module.size(); ++i)
            chans.emplace_back(module[i]);
    }
    return chans;
}

void up_params::set_default_chans(orven47 const& dev)
{
    set_chans(default_chans(dev), dev);
}
