#pragma once

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/modif_definitions.hpp"

#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <string>

// Eight calculated channels. The first five modules stand for the internal board slots of the
// modification: a slot with an analog-output board (V or VEx) gives its module eight channels that
// drive the board's outputs, any other board none. Modules 5-19 always have eight channels, computed
// inside the controller only. All eight channels always exist; only the first size() are active and
// take part in saving, validating and the exchange, the others keep their contents.
//
// Module m owns the block at memory_map::CALC_CHANNELS + m x 4,768 (room for 8 records of 596 bytes);
// only the active channels' records are moved, back to back from the block's start.
class calc_module : public unit
{
public:
    using type_type = tagged_enum<input_module_definition>;

    static constexpr unsigned MAX_OUTPUTS = 8;
    static constexpr unsigned BLOCK_SIZE = MAX_OUTPUTS * calc_input::RECORD_SIZE;
    // The first module that does not stand for a board slot.
    static constexpr unsigned FIRST_FREE_MODULE = 5;

    // Unnumbered, no board, eight active default channels.
    calc_module();
    // Takes type, channels and number, then the count that type and number give.
    calc_module(calc_module const& other);
    // Type, channel contents and count; the module and its channels keep their numbers.
    calc_module& operator=(calc_module const& other);
    ~calc_module() override;

    // Numbers the module and all eight channels; the count stays.
    void set_num(unsigned n);

    type_type type() const { return m_type; }
    // Another code rebuilds the count; the same code changes nothing.
    void set_type(type_type code);
    // Takes the code and rebuilds the count, the same code too; the channels keep their contents.
    void refit(type_type code);
    // At most MAX_OUTPUTS active channels.
    void resize(unsigned n);
    unsigned size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Some active channel is switched on.
    bool has_active() const;
    // Any of the eight channels, active or not.
    calc_input& operator[](unsigned i) { return m_chans[i]; }
    calc_input const& operator[](unsigned i) const { return m_chans[i]; }

    // "Аналоговый выходной модуль АО03" (Cyrillic А and О).
    std::wstring name() const override;

    std::uint32_t address() const;

    // Same type and count, and the active channels equal pair by pair.
    friend bool operator==(calc_module const& a, calc_module const& b);
    friend bool operator!=(calc_module const& a, calc_module const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // The channels in use, enabled here or in the controller, compared record by record
    // (same_record.hpp); the first that differs is "<channel> не совпадает".
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    // The count from type and number, and the active channels numbered.
    void init();
    void number_active();

    type_type m_type = input_module_definition::none;
    std::array<calc_input, MAX_OUTPUTS> m_chans;
    unsigned m_count = MAX_OUTPUTS;
};
