#include "orven47/model/comm/net_params.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"

#include <vector>

net_params::net_params()
    : param_list({memory_map::NET_PARAMS, MAX_PARAMS * net_param::RECORD_SIZE, L"net_param"})
{
}

void net_params::set_default_chans(orven47 const& dev)
{
    std::vector<channel> chans;
    // The inputs of the internal boards, module by module and input by input.
    for (unsigned m = 0; m < modif::INT_INP_MODULE_CNT; ++m) {
        input_module const& module = dev.inps()[m];
        for (unsigned i = 0; i < module.size(); ++i)
            chans.emplace_back(module[i]);
    }
    // The outputs of output modules 0-4, module by module.
    constexpr unsigned OUTPUT_MODULES = 5;
    for (unsigned m = 0; m < OUTPUT_MODULES; ++m) {
        output_module const& module = dev.outs()[m];
        for (unsigned i = 0; i < module.size(); ++i)
            chans.emplace_back(module[i]);
    }
    // The active calculated channels of all twenty modules.
    for (unsigned m = 0; m < calc_modules::MAX_MOD_CNT; ++m) {
        calc_module const& module = dev.calcs()[m];
        for (unsigned i = 0; i < module.size(); ++i)
            chans.emplace_back(module[i]);
    }
    set_chans(chans, dev);
}

bool net_params::in_use(orven47 const& dev)
{
    return dev.net().master().type() != protocol_type_definition::modbus;
}
