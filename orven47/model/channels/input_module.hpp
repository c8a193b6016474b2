#pragma once

#include "orven47/model/channels/input.hpp"
#include "orven47/model/modif.hpp"
#include "orven47/model/modif_definitions.hpp"

#include "common/exception.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// One input-module slot of the controller and the inputs its board carries. Slots 0-4 are the
// internal boards (their code an input_module_definition), 5-9 the extension modules (an
// ext_input_module_definition). The board code decides the inputs: 24 or 16 discrete inputs, 8 (or
// 4) analog inputs, or none. The slot number is the unit number; each input carries the slot as its
// module number and its position as its number.
//
// A slot with inputs moves one block with the controller: the discrete records of 60 bytes or the
// analog records of 96 bytes, input n at n x record size, unused records zero.
class input_module : public unit
{
public:
    using int_code = tagged_enum<input_module_definition>;
    using ext_code = tagged_enum<ext_input_module_definition>;

    static constexpr unsigned MAX_INT_INPUTS = 24;
    static constexpr unsigned MAX_EXT_INPUTS = 16;
    static constexpr unsigned MAX_AN_INPUTS = 8;
    static constexpr unsigned FIRST_EXT_SLOT = 5;

    // A board code that has no set of inputs.
    class unknown_module : public exception
    {
    public:
        explicit unknown_module(int_code code);
        ~unknown_module() override;
    };

    class unknown_ext_module : public exception
    {
    public:
        explicit unknown_ext_module(ext_code code);
        ~unknown_ext_module() override;
    };

    // No board, no inputs; the owner numbers the slot.
    input_module();
    // The inputs are cloned.
    input_module(input_module const& other);
    // Keeps this slot's number.
    input_module& operator=(input_module const& other);
    ~input_module() override;

    // Numbers the slot and its inputs.
    void set_num(unsigned n);

    bool is_int() const { return num() < FIRST_EXT_SLOT; }
    bool is_ext() const { return num() >= FIRST_EXT_SLOT && num() < 10; }
    // A board of contact inputs.
    bool is_dscr_mod() const;
    bool empty() const { return m_inputs.empty(); }
    unsigned size() const { return static_cast<unsigned>(m_inputs.size()); }
    int_code int_type() const { return m_int; }
    ext_code ext_type() const { return m_ext; }
    // A new code replaces the inputs by the board's fresh set; the same code changes nothing.
    void set_int_type(int_code code);
    void set_ext_type(ext_code code);

    // Callers keep i below size().
    input& operator[](unsigned i) { return *m_inputs[i]; }
    input const& operator[](unsigned i) const { return *m_inputs[i]; }
    // Puts in at position i (below size()), numbered for this slot, in place of the input there.
    void set_input(unsigned i, std::unique_ptr<input> in);

    // "Входной модуль 01".
    std::wstring name() const override;
    // "Входной модуль (УА) AI01": the board kind of the slot's code and the slot from 1.
    std::wstring descr(modif const& m) const;

    // The block of the slot's inputs in the controller; 0 for a slot without inputs.
    std::uint32_t address() const;
    unsigned record_size() const;
    unsigned block_size() const;

    // Same code, and inputs equal pair by pair.
    friend bool operator==(input_module const& a, input_module const& b);
    friend bool operator!=(input_module const& a, input_module const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    // The board's fresh inputs for the slot's current code.
    void make_inputs();
    void renumber();
    void decode(std::vector<unsigned char> const& block);
    // The slot's block as a write sends it.
    std::vector<unsigned char> encode() const;

    int_code m_int = input_module_definition::none;
    ext_code m_ext = ext_input_module_definition::none;
    std::deque<std::unique_ptr<input>> m_inputs;
};
