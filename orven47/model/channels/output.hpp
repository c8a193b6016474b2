#pragma once

#include "orven47/model/channels/out_algo.hpp"
#include "orven47/model/channels/out_formula.hpp"
#include "orven47/model/channels/output_definitions.hpp"

#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <string>

class orven47;

// One discrete output of an output module: what it is for (its type), how it signals, and the
// programs that decide when it switches. A discrete-regulation output has a switch-on program (0)
// and a switch-off program (1); every other type only program 0, and program 1 stays in the object
// and in the file but is neither packed, read, compared nor validated. Each program is either an
// output algorithm or an output formula, as its algorithm flag says; the other form is kept too.
//
// The unit number is the output's index in its module (0-7), mod_num() the module (0-19); other
// units refer to it by the global channel number 440 + 8 × module + index. A copy is unnumbered
// until its module places it; an assignment keeps the target's place. Outputs travel to and from a
// controller only inside their module's block.
//
// Controller record, 1,760 bytes, little-endian; what is not listed is zero:
//     0-19      position text
//     20        bits 0-2 type, bits 4-5 formula type of program 1, bits 6-7 that of program 0
//     21        bit 1 memblock, 2 program 0 is an algorithm, 3 program 1 is one, 4 alarm, 5 enabled,
//               6 invers, 7 arch
//     22-23     switch-on delay, tenths of a second
//     26-27     switch-off delay, tenths of a second
//     28        bits 0-2 butt - 1, bit 3 signal kind, bits 5-6 stop kind, bit 7 confirm
//     29        bit 0 virt_butt, 1 init_value, 2 energo
//     32-37     on-state text         38-43  off-state text
//     44-901    program 0             902-1759 program 1
// A formula takes its program's 858 bytes (two sets of 429). An algorithm of a discrete output takes
// its program's area (120 blocks of 7 bytes); that of any other type starts at 44 and runs over both
// areas (240 blocks, to byte 1723).
class output : public unit
{
public:
    using type_type = tagged_enum<out_type_definition>;
    using signal_type = tagged_enum<signal_type_definition>;
    using stop_type = tagged_enum<stop_type_definition>;

    // Programs an output can hold.
    static constexpr unsigned MAX_FLM = 2;
    static constexpr unsigned RECORD_SIZE = 1760;
    // Field widths of the record's texts.
    static constexpr unsigned POSIT_WIDTH = 20;
    static constexpr unsigned TEXT_WIDTH = 6;
    // External display boards are numbered 1-8.
    static constexpr unsigned MIN_BUTT = 1;
    static constexpr unsigned MAX_BUTT = 8;
    // The delays travel as 16-bit counts of tenths of a second.
    static constexpr float MAX_DELAY = 6553.5f;

    // Validation causes: the field of the outputs page a record points at.
    static constexpr int CAUSE_RESULT = 0;
    static constexpr int CAUSE_BUTT = 1;
    static constexpr int CAUSE_FORMULA = 2;
    static constexpr int CAUSE_ALGORITHM = 3;
    static constexpr int CAUSE_DEL_ON = 40;
    static constexpr int CAUSE_DEL_OFF = 41;
    // The name and state texts, as an input's (input::CAUSE_POSIT, discrete_input::CAUSE_ON_TEXT ...).
    static constexpr int CAUSE_POSIT = 255;
    static constexpr int CAUSE_ON_TEXT = 252;
    static constexpr int CAUSE_OFF_TEXT = 253;

    // A disabled signal output with two empty formulas (algorithms of 240 blocks).
    output();
    output(output const& other);
    output& operator=(output const& other);
    ~output() override;

    // "DO03.05" for module 2, output 4: both counted from 1.
    static std::wstring name(unsigned module, unsigned index);
    std::wstring name() const override;
    // The name, and " - " with the position text on one line when it is not blank.
    std::wstring full_name() const;

    unsigned mod_num() const { return m_place.module; }
    using unit::set_num;
    void set_num(unsigned module, unsigned index);

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool v) { m_enabled = v; }
    // Texts the user sets become what the controller can show (unit::orvstr).
    std::wstring const& posit() const { return m_posit; }
    void set_posit(std::wstring const& v);
    // Kept in the configuration file only.
    std::wstring const& comment() const { return m_comment; }
    void set_comment(std::wstring const& v) { m_comment = v; }
    // Excluded from the event archive.
    bool is_arch() const { return m_arch; }
    void set_arch(bool v) { m_arch = v; }
    // Reverse channel: the contacts open when the output switches on.
    bool is_invers() const { return m_invers; }
    void set_invers(bool v) { m_invers = v; }
    // No alarm signalling when the output trips.
    bool is_alarm() const { return m_alarm; }
    void set_alarm(bool v) { m_alarm = v; }
    // Non-volatile: the output takes its state back when the controller is switched on.
    bool is_energo() const { return m_energo; }
    void set_energo(bool v) { m_energo = v; }
    type_type type() const { return m_type; }
    // Also sizes both algorithms: 120 blocks each on a discrete-regulation output, 240 otherwise.
    void set_type(type_type v);
    // The number of programs in use: 2 on a discrete-regulation output, else 1.
    unsigned programs() const;
    // Seconds; the controller keeps tenths (fraction cut off), at most MAX_DELAY.
    float del_on() const { return m_del_on; }
    void set_del_on(float v) { m_del_on = v; }
    // The forced switch-off time.
    float del_off() const { return m_del_off; }
    void set_del_off(float v) { m_del_off = v; }
    std::wstring const& on_text() const { return m_on_text; }
    void set_on_text(std::wstring const& v);
    std::wstring const& off_text() const { return m_off_text; }
    void set_off_text(std::wstring const& v);
    signal_type signal() const { return m_signal; }
    void set_signal(signal_type v) { m_signal = v; }
    stop_type stop() const { return m_stop; }
    void set_stop(stop_type v) { m_stop = v; }
    // The external display board the output is connected to, 1-8.
    unsigned butt() const { return m_butt; }
    void set_butt(unsigned v) { m_butt = v; }
    // Acknowledgement with one press: the first press makes the light signal permanent.
    bool is_confirm() const { return m_confirm; }
    void set_confirm(bool v) { m_confirm = v; }
    // Blocking with memory.
    bool is_memblock() const { return m_memblock; }
    void set_memblock(bool v) { m_memblock = v; }
    // A virtual button: its programs are not validated.
    bool is_virt_butt() const { return m_virt_butt; }
    void set_virt_butt(bool v) { m_virt_butt = v; }
    bool init_value() const { return m_init_value; }
    void set_init_value(bool v) { m_init_value = v; }

    // Program i (below MAX_FLM; std::out_of_range otherwise) is an algorithm, else a formula.
    bool is_algo(unsigned i) const { return m_algo.at(i); }
    void set_algo(unsigned i, bool v) { m_algo.at(i) = v; }
    out_formula const& fml(unsigned i) const { return m_fml.at(i); }
    void set_fml(unsigned i, out_formula const& v) { m_fml.at(i) = v; }
    out_algo const& alg(unsigned i) const { return m_alg.at(i); }
    // The algorithm keeps the size the output's type gives it.
    void set_alg(unsigned i, out_algo const& v);
    // Program i holds nothing: an algorithm without text, or a formula without signals.
    bool is_program_empty(unsigned i) const;

    // Encodes the record into size bytes zero-filled by the caller (RECORD_SIZE), or decodes it;
    // formulas are laid out over the signals dev has. Delays that do not fit their 16 bits keep
    // their low bits, a board number outside 1-8 its low three bits after the one taken off;
    // validation reports both.
    void pack(void* buffer, unsigned size, orven47 const& dev) const;
    void unpack(void const* buffer, unsigned size, orven47 const& dev);
    // The same over the device's signals found beforehand (out_formula::layout_of).
    void pack(void* buffer, unsigned size, out_formula::layout const& laid_out) const;
    void unpack(void const* buffer, unsigned size, out_formula::layout const& laid_out);

    // What reaches the controller and what it acts on: the type, the texts, the delays and the
    // flags; the signal kind, confirm, butt and stop only on a signal output, energo only on a
    // discrete one; the programs in use. The comment, memblock, virt_butt and init_value take no
    // part.
    friend bool operator==(output const& a, output const& b);
    friend bool operator!=(output const& a, output const& b) { return !(a == b); }

protected:
    // The module moves its outputs' records.
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // Every key is optional but the program nodes "formula1" (and "formula2" on a discrete-regulation
    // output), which are required (s11n::storage::no_child). A failure leaves the output as it was.
    void do_load(s11n::storage const& node) override;
    // An enabled output; the validator's device must be an orven47 (std::bad_cast).
    void do_validate(validator& v) const override;

private:
    // The module an output belongs to: not carried by a copy, kept by an assignment, like the
    // unit number beside it.
    struct place
    {
        unsigned module = INVALID_NUM;

        place() = default;
        place(place const&) {}
        place& operator=(place const&) { return *this; }
    };

    void size_algorithms();
    void validate_algorithm(validator& v, unsigned i) const;
    void validate_formula(validator& v, unsigned i) const;

    place m_place;
    bool m_enabled = false;
    std::wstring m_posit;
    std::wstring m_comment;
    bool m_arch = false;
    bool m_invers = false;
    bool m_alarm = false;
    bool m_energo = false;
    type_type m_type;
    float m_del_on = 0.0f;
    float m_del_off = 0.0f;
    std::wstring m_on_text;
    std::wstring m_off_text;
    signal_type m_signal;
    stop_type m_stop;
    unsigned m_butt = MIN_BUTT;
    bool m_confirm = false;
    bool m_memblock = false;
    bool m_virt_butt = false;
    bool m_init_value = false;
    std::array<bool, MAX_FLM> m_algo{};
    std::array<out_formula, MAX_FLM> m_fml;
    std::array<out_algo, MAX_FLM> m_alg;
};
