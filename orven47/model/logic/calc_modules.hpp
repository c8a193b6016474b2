#pragma once

#include "orven47/model/logic/calc_module.hpp"
#include "orven47/model/modif.hpp"

#include "common/unit.hpp"

#include <array>
#include <string>

// The device's twenty calculated-output modules: 160 calculated channels, global numbers 280-439.
// The first five follow the internal boards of the modification (init), the others always carry
// eight channels. Saved as one "calc_module" child per module.
class calc_modules : public unit
{
public:
    static constexpr unsigned MAX_MOD_CNT = 20;
    static constexpr unsigned MAX_CALC = MAX_MOD_CNT * calc_module::MAX_OUTPUTS;

    // Modules 0-4 follow a default modification (no channels), 5-19 have eight channels each.
    calc_modules();
    calc_modules(calc_modules const& other);
    calc_modules& operator=(calc_modules const& other);
    ~calc_modules() override;

    // Each of the first five modules whose type differs from the board in its slot takes that code.
    void init(modif const& m);
    // As init, and a module whose type already matches its board takes the board's count again too:
    // for the modules a file gave with another count, or did not hold at all.
    void refit(modif const& m);

    unsigned size() const { return MAX_MOD_CNT; }
    calc_module& operator[](unsigned i) { return m_modules[i]; }
    calc_module const& operator[](unsigned i) const { return m_modules[i]; }

    // Some active channel is set by hand from a list only.
    bool has_hand_list_only() const;
    // With b false: some active channel is set by hand; with b true always false.
    bool has_hand_inp(bool b) const;

    // "Расчетные каналы".
    std::wstring name() const override;

    friend bool operator==(calc_modules const& a, calc_modules const& b) { return a.m_modules == b.m_modules; }
    friend bool operator!=(calc_modules const& a, calc_modules const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // Into a copy: every module starts as a default one (type 0, eight channels) and takes its
    // "calc_module" child in order; a broken child leaves the list as it was.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    std::array<calc_module, MAX_MOD_CNT> m_modules;
};
