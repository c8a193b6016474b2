#pragma once

#include "orven47/model/channels/input_module.hpp"
#include "orven47/model/modif.hpp"

#include "common/unit.hpp"

#include <array>
#include <string>

// The ten input-module slots of a controller: 0-4 the internal boards, 5-9 the extension modules,
// each holding the inputs its board carries. The slots follow the hardware modification (init); a
// slot whose board is unchanged keeps its inputs and their settings.
class input_modules : public unit
{
public:
    static constexpr unsigned MODULE_COUNT = 10;
    static constexpr unsigned MAX_INPUTS = 200;
    static constexpr unsigned MAX_INT_INPUTS = 120;
    static constexpr unsigned MAX_EXT_INPUTS = 80;

    // Slots numbered 0-9, made for the default modification.
    input_modules();
    input_modules(input_modules const& other);
    input_modules& operator=(input_modules const& other);
    ~input_modules() override;

    unsigned size() const { return MODULE_COUNT; }
    // Callers keep i below size().
    input_module& operator[](unsigned i) { return m_modules[i]; }
    input_module const& operator[](unsigned i) const { return m_modules[i]; }

    // Each slot takes its board code from m (internal code i for slots 0-4, extension code i - 5
    // for 5-9); only a changed code replaces the slot's inputs.
    void init(modif const& m);
    // The slots that hold at least one input.
    unsigned occupied() const;

    // "Входные модули".
    std::wstring name() const override;

    friend bool operator==(input_modules const& a, input_modules const& b) { return a.m_modules == b.m_modules; }
    friend bool operator!=(input_modules const& a, input_modules const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<input_module, MODULE_COUNT> m_modules;
};
