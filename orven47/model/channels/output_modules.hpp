#pragma once

#include "orven47/model/channels/output_module.hpp"

#include "common/unit.hpp"

#include <string>
#include <vector>

class orven47;

// The twenty output modules of a controller, numbered 0-19, eight discrete outputs each: the first
// six are its physical output connectors, the other fourteen further groups of discrete outputs.
// Unlike the input modules they do not follow the hardware modification. The device keeps them
// under the key "outputs", one child "module" per module.
class output_modules : public unit
{
public:
    static constexpr unsigned MAX_MODULES = 20;
    static constexpr unsigned MAX_OUTPUTS = MAX_MODULES * output_module::MAX_OUTPUTS;
    static constexpr unsigned PHY_MODULES = 6;

    output_modules();
    // A copy numbers its modules again; an assignment keeps the numbers of the target. A move copies,
    // so no set is ever left without its modules.
    output_modules(output_modules const& other);
    output_modules& operator=(output_modules const& other);
    ~output_modules() override;

    unsigned size() const { return MAX_MODULES; }
    // Callers keep i below MAX_MODULES.
    output_module& operator[](unsigned i) { return m_modules[i]; }
    output_module const& operator[](unsigned i) const { return m_modules[i]; }

    // What the outputs of dev offer the regulators and commands: an enabled output; an enabled PWM
    // output (a PWM regulator can drive it); two of them (a valve regulator needs an opening and a
    // closing output). Current outputs are always there.
    static bool has_active_out(orven47 const& dev);
    static bool has_pwm_out(orven47 const& dev);
    static bool can_rim_reg(orven47 const& dev);
    static bool has_curr_out(orven47 const& dev);

    // "Выходные модули".
    std::wstring name() const override;

    friend bool operator==(output_modules const& a, output_modules const& b) { return a.m_modules == b.m_modules; }
    friend bool operator!=(output_modules const& a, output_modules const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // The children "module" in order into modules 0-19; a broken one leaves every module as it was.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();
    // The enabled outputs of dev that pass.
    template <class Pass>
    static unsigned count_enabled(orven47 const& dev, Pass pass);

    // On the heap: the programs make the modules too big for the stack of a device held there.
    std::vector<output_module> m_modules;
};
