// A device module for the factory tests: registers a trivial device under "testdev".

#include "support/test_device.hpp"

namespace {

// The bare test device under the module's own name, key and identification.
class module_device : public test_device
{
public:
    std::wstring name() const override { return L"Тестовый прибор"; }
    std::wstring class_name() const override { return L"testdev"; }
    std::unique_ptr<device> clone() const override { return std::make_unique<module_device>(*this); }
    bytes raw_mod() const override { return bytes{0x47}; }
    bool is_same(bytes const& ident) const override { return !ident.empty() && ident.front() == 0x47; }
};

} // namespace

DEVICE_MODULE_ENTRY void registrate_maker()
{
    device::factory::reg(L"testdev", [] { return std::unique_ptr<device>(new module_device); });
}
