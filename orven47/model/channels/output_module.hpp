#pragma once

#include "orven47/model/channels/output.hpp"

#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <string>

// One output module: eight discrete outputs, of which the first size() are in use (every module of a
// device holds eight). Its unit number is the module's index, 0-19; set_num numbers the outputs too.
// In the controller one block of size() records of 1,760 bytes at OUTPUTS + index × 14,080; in
// configuration files one child "output" per output in use.
class output_module : public unit
{
public:
    static constexpr unsigned MAX_OUTPUTS = 8;

    output_module();
    // A copy takes the count and the outputs and numbers them from its own number (none until its
    // owner places it); an assignment keeps the target's numbers.
    output_module(output_module const& other);
    output_module& operator=(output_module const& other);
    ~output_module() override;

    // Where the blocks of the modules start, for every controller version.
    static std::uint32_t ee_addr();
    // This module's block.
    std::uint32_t address() const;

    // Numbers the module and its outputs (module index, output index).
    void set_num(unsigned index);

    unsigned size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Callers keep i below MAX_OUTPUTS.
    output& operator[](unsigned i) { return m_outputs[i]; }
    output const& operator[](unsigned i) const { return m_outputs[i]; }
    // At most MAX_OUTPUTS in use; the outputs are numbered again.
    void resize(unsigned n);

    // "Выходной модуль DO03" for module 2.
    std::wstring name() const override;

    // read() and verify() with the formulas laid out over signals found beforehand
    // (out_formula::layout_of the protocol's device): the set of modules finds them once for all.
    using unit::read;
    using unit::verify;
    void read(protocol& p, out_formula::layout const& laid_out);
    void verify(protocol& p, out_formula::layout const& laid_out) const;

    // The same count, and the outputs in use equal pairwise.
    friend bool operator==(output_module const& a, output_module const& b);
    friend bool operator!=(output_module const& a, output_module const& b) { return !(a == b); }

protected:
    // Reading and writing need the protocol's device to be an orven47 (std::bad_cast); the formulas
    // are laid out over its signals.
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // The first output in use, enabled here or in the controller, whose record differs ends the
    // verification with "<name> не совпадает". What is compared is what the records hold on both
    // sides, so a delay kept in tenths or a text cut to its field never fails a verification right
    // after a write.
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // A broken output leaves the module as it was.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();
    // Reads the block into the outputs in use, their formulas over the device's signals; a failed read
    // changes nothing.
    void fetch(protocol& p, out_formula::layout const& laid_out);
    void compare(protocol& p, out_formula::layout const& laid_out) const;

    std::array<output, MAX_OUTPUTS> m_outputs;
    unsigned m_count = MAX_OUTPUTS;
};
