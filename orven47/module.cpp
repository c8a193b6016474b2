// The module's entry: the device factory calls it after loading the module.

#include "orven47/model/orven47.hpp"

#include "common/device.hpp"

DEVICE_MODULE_ENTRY void registrate_maker()
{
    device::factory::reg(L"orven47", [] { return std::unique_ptr<device>(std::make_unique<orven47>()); });
}
