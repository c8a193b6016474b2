#pragma once

#include "orven47/model/comm/extern_device.hpp"

#include "common/unit.hpp"

#include <array>
#include <cstddef>
#include <string>

// The 64 devices the controller polls, numbered 0-63. One block of 64 twelve-byte records in the
// controller (memory_map::EXT_DEVICES); in configuration files one child "extern_device" per device.
class extern_devices : public unit
{
public:
    static constexpr std::size_t MAX_EXT_DEVICES = 64;

    extern_devices();
    // A copy numbers its devices again; an assignment keeps the numbers of the target.
    extern_devices(extern_devices const& other);
    extern_devices& operator=(extern_devices const& other);
    ~extern_devices() override;

    std::size_t size() const { return MAX_EXT_DEVICES; }
    // Callers keep i below MAX_EXT_DEVICES.
    extern_device& operator[](std::size_t i) { return m_devices[i]; }
    extern_device const& operator[](std::size_t i) const { return m_devices[i]; }

    // "Внешние устройства".
    std::wstring name() const override;

    friend bool operator==(extern_devices const& a, extern_devices const& b) { return a.m_devices == b.m_devices; }
    friend bool operator!=(extern_devices const& a, extern_devices const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // Every device, enabled or not, against the controller's record of it. What is compared is what
    // the record holds on both sides, so a time the record keeps in coarser steps never fails a
    // verification right after a write.
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<extern_device, MAX_EXT_DEVICES> m_devices;
};
