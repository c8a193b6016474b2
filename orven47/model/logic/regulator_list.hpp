#pragma once

#include "orven47/model/logic/regulator.hpp"

#include "common/unit.hpp"

#include <array>
#include <string>

// The eight regulators of the controller, numbered 0-7; never more, never fewer. One block of eight
// 128-byte records in the controller (memory_map::REGULATORS); in configuration files one child
// "regulator" per regulator.
class orven47;

class regulator_list : public unit
{
public:
    static constexpr unsigned MAX_REGULATORS = 8;

    // Numbers the regulators and gives them their trend colours: 0 to regulators 0, 2, 4, 6 and 2
    // to the others.
    regulator_list();
    // A copy numbers its regulators again; an assignment keeps the numbers of the target.
    regulator_list(regulator_list const& other);
    regulator_list& operator=(regulator_list const& other);
    ~regulator_list() override;

    unsigned size() const { return MAX_REGULATORS; }
    // Callers keep i below MAX_REGULATORS.
    regulator& operator[](unsigned i) { return m_regs[i]; }
    regulator const& operator[](unsigned i) const { return m_regs[i]; }

    // Regulator i is the partner of a cascade, the external loop the regulator before it takes with the
    // cascade scheme, whether that regulator is enabled or not: only regulators 0, 2, 4 and 6 can be
    // cascades, each with the next one. The partner is edited on its cascade's form and has no screen
    // of its own.
    bool is_cascade_partner(unsigned i) const;
    // Regulator i is the external loop of a working cascade: the partner of an enabled one.
    bool is_ext_loop(unsigned i) const;

    // "Регуляторы".
    std::wstring name() const override;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // The regulators enabled on either side, and the external loop of an enabled cascade, compared
    // record by record (same_record.hpp); the first that differs is named, an external loop by its
    // cascade ("Регулятор 1 внешний контур не совпадает").
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<regulator, MAX_REGULATORS> m_regs;
};

// At least one of the device's regulators is enabled: the scheme editor offers regulator elements only
// then.
bool has_enabled_regulator(orven47 const& dev);
