// The module's entry: the device factory calls it after loading the module.

#include "orven47/editors/device_editor.hpp"
#include "orven47/model/orven47.hpp"

#include "common/device.hpp"

DEVICE_MODULE_ENTRY void registrate_maker()
{
    // The model knows no widgets: the device makes its editor through the maker given here.
    orven47::set_editor_maker(&device_editor::make);
    device::factory::reg(L"orven47", [] { return std::unique_ptr<device>(std::make_unique<orven47>()); });
}
