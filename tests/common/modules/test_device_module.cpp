// A device module for the factory tests: registers a trivial device under "testdev".

#include "common/device.hpp"

namespace {

class test_device : public device
{
public:
    std::wstring name() const override { return L"Тестовый прибор"; }
    std::wstring class_name() const override { return L"testdev"; }
    std::unique_ptr<device> clone() const override { return std::make_unique<test_device>(*this); }
    // The core library has no editor class to make; a test device never shows one.
    std::unique_ptr<editor> make_editor(QWidget*, void*) override { throw exception(L"no editor"); }
    bytes raw_mod() const override { return bytes{0x47}; }
    bool is_same(bytes const& ident) const override { return !ident.empty() && ident.front() == 0x47; }

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_validate(validator&) const override {}
    void pack_passwords(passwords const&, bytes&) const override {}
    void unpack_passwords(passwords&, bytes const&) const override {}
    void do_read_passwords(protocol&, bytes&) const override {}
    void do_write_passwords(protocol&, bytes const&) const override {}
};

} // namespace

DEVICE_MODULE_ENTRY void registrate_maker()
{
    device::factory::reg(L"testdev", [] { return std::unique_ptr<device>(new test_device); });
}
