#pragma once

#include "common/device.hpp"

#include <memory>
#include <string>

// The smallest device there is: nothing to exchange, save or validate beyond the device's own keys.
// Tests bind validators and channels to it.
class test_device : public device
{
public:
    std::wstring name() const override { return L"Прибор"; }
    std::wstring class_name() const override { return L"bare"; }
    std::unique_ptr<device> clone() const override { return std::make_unique<test_device>(*this); }
    // The core library has no editor class to make; a test device never shows one.
    std::unique_ptr<editor> make_editor(QWidget*, void*) override { throw exception(L"no editor"); }
    bytes raw_mod() const override { return {}; }
    bool is_same(bytes const&) const override { return true; }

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
