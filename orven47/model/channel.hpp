#pragma once

#include "common/validator.hpp"

#include <cstdint>
#include <memory>
#include <string>

class orven47;
class unit;
namespace s11n {
class storage;
}

// The units a channel resolves to; each comes with its own unit family.
class input;
class scaled_input;
class calc_input;
class output;
class extern_chan;
class regulator;
class command;
class stage;

// A reference to any signal of the controller, held as one global channel number:
//
//     0-79       analog inputs, 8 per input module 0-9
//     80-199     discrete inputs of the internal modules 0-4, 24 per module
//     200-279    discrete inputs of the extension modules 5-9, 16 per module
//     280-439    calculated channels, 8 per calculated module 0-19
//     440-599    outputs, 8 per output module 0-19
//     600-727    external channels
//     728-735    regulators
//     736-765    tables
//     766-893    network parameters
//     894-1133   output-algorithm blocks
//     1134-1173  cyclogram stages
//     1174-1373  commands
//
// Any other number refers to nothing; INVALID (-1) is the empty reference. The model, the channel
// pickers, tree items and scheme elements all use this number.
class channel
{
public:
    // The empty reference: 0xFFFFFFFF in a 32-bit field.
    static constexpr int INVALID = -1;
    static constexpr int MAX_AI = 80;
    static constexpr int MAX_DI = 200;
    static constexpr int MAX_AO = 160;
    static constexpr int MAX_DO = 160;
    static constexpr int MAX_CHANS = 600;
    static constexpr int MAX_EXTS = 128;

    // Where each range starts, and the sizes of the ranges that have no constant above.
    static constexpr int FIRST_AI = 0;
    static constexpr int FIRST_DI = 80;
    static constexpr int FIRST_EXT_DI = 200;
    static constexpr int FIRST_AO = 280;
    static constexpr int FIRST_DO = 440;
    static constexpr int FIRST_EXT = 600;
    static constexpr int FIRST_REG = 728;
    static constexpr int FIRST_TABLE = 736;
    static constexpr int FIRST_NET = 766;
    static constexpr int FIRST_ALG = 894;
    static constexpr int FIRST_STAGE = 1134;
    static constexpr int FIRST_COMMAND = 1174;
    static constexpr int END = 1374;
    static constexpr int MAX_REGS = 8;
    static constexpr int MAX_TABLES = 30;
    static constexpr int MAX_NETS = 128;
    static constexpr int MAX_ALGS = 240;
    static constexpr int MAX_STAGES = 40;
    static constexpr int MAX_COMMANDS = 200;

    // Inputs per module: analog inputs of any module, discrete inputs of internal and extension modules.
    static constexpr int AI_PER_MODULE = 8;
    static constexpr int INT_DI_PER_MODULE = 24;
    static constexpr int EXT_DI_PER_MODULE = 16;
    static constexpr int FIRST_EXT_MODULE = 5;
    static constexpr int CALCS_PER_MODULE = 8;
    static constexpr int OUTS_PER_MODULE = 8;

    // A module and an index inside it, counted from 0; both -1 when the number is not of the kind.
    struct position
    {
        int module;
        int index;
    };

    channel() = default;
    explicit channel(int number)
        : m_number(number)
    {
    }
    // The input's number in its module and module slot, numbered as a discrete input when it is a
    // discrete_input and as an analog input otherwise.
    explicit channel(input const& in);
    explicit channel(regulator const& reg);
    // The calculated channel's number from its module and index.
    explicit channel(calc_input const& calc);
    // The external channel's number in its set.
    explicit channel(extern_chan const& ext);
    // The output's number from its module and index.
    explicit channel(output const& out);

    static channel from_index(unsigned number) { return channel(static_cast<int>(number)); }

    // Numbers from positions.
    static channel as_inp(bool discrete, int module, int index);
    static channel as_calc(int module, int index) { return channel(FIRST_AO + module * CALCS_PER_MODULE + index); }
    static channel as_out(int module, int index) { return channel(FIRST_DO + module * OUTS_PER_MODULE + index); }
    static channel as_extrn(int n) { return channel(FIRST_EXT + n); }
    static channel as_reg(int n) { return channel(FIRST_REG + n); }
    static channel as_table(int n) { return channel(FIRST_TABLE + n); }
    static channel as_net(int n) { return channel(FIRST_NET + n); }
    static channel as_alg(int n) { return channel(FIRST_ALG + n); }
    static channel as_stage(int n) { return channel(FIRST_STAGE + n); }
    static channel as_command(int n) { return channel(FIRST_COMMAND + n); }

    int number() const { return m_number; }
    bool is_valid() const { return m_number != INVALID; }
    // A number of the numbering below (0-1373), whatever the device holds at it; the empty reference
    // and any other number name nothing.
    bool is_numbered() const { return in(0, END); }
    explicit operator bool() const { return is_valid(); }
    friend bool operator==(channel const& a, channel const& b) { return a.m_number == b.m_number; }
    friend bool operator!=(channel const& a, channel const& b) { return a.m_number != b.m_number; }

    // Ranges, from the number alone.
    bool is_ai() const { return in(FIRST_AI, FIRST_DI); }
    bool is_di() const { return in(FIRST_DI, FIRST_AO); }
    bool is_input() const { return in(FIRST_AI, FIRST_AO); }
    bool is_ao() const { return in(FIRST_AO, FIRST_DO); }
    bool is_do() const { return in(FIRST_DO, FIRST_EXT); }
    bool is_out() const { return is_do(); }
    bool is_output() const { return in(FIRST_AO, FIRST_EXT); }
    bool is_channel() const { return in(FIRST_AI, FIRST_EXT); }
    bool is_ext() const { return in(FIRST_EXT, FIRST_REG); }
    bool is_control() const { return in(FIRST_REG, FIRST_TABLE); }
    bool is_table() const { return in(FIRST_TABLE, FIRST_NET); }
    bool is_net() const { return in(FIRST_NET, FIRST_ALG); }
    bool is_alg() const { return in(FIRST_ALG, FIRST_STAGE); }
    bool is_stage() const { return in(FIRST_STAGE, FIRST_COMMAND); }
    bool is_command() const { return in(FIRST_COMMAND, END); }
    // The calculated channels of the first five modules (those on the base unit's output boards).
    bool is_ao_logic() const { return in(FIRST_AO, FIRST_AO + 5 * CALCS_PER_MODULE); }
    // The outputs of the first six output modules.
    bool is_do_logic() const { return in(FIRST_DO, FIRST_DO + 6 * OUTS_PER_MODULE); }

    // Positions from the number: input module and index for 0-279, calculated module and index for
    // 280-439, output module and index for 440-599; {-1, -1} for any other number.
    position inp_pos() const;
    position calc_pos() const;
    position out_pos() const;

    // The objects referenced in a device; null when the number is outside the object's range or the
    // slot holds nothing.
    input const* inp(orven47 const& dev) const;
    // Puts in in place of the input at the number, when there is one (in is dropped otherwise).
    void set_inp(orven47& dev, std::unique_ptr<input> in) const;
    calc_input const* calc(orven47 const& dev) const;
    // Assigns calc's content to the calculated channel at the number, when there is one.
    void set_calc(orven47& dev, calc_input const& calc) const;
    output const* out(orven47 const& dev) const;
    // Assigns out to the output at the number, when there is one.
    void set_out(orven47& dev, output const& out) const;
    extern_chan const* extrn(orven47 const& dev) const;
    regulator const* reg(orven47 const& dev) const;
    command const* comm(orven47 const& dev) const;
    stage const* stg(orven47 const& dev) const;
    // What carries a scale and set points: a scaled input (not a discrete input, not a current input
    // read as discrete), else the calculated channel.
    scaled_input const* scaled(orven47 const& dev) const;

    bool is_exists(orven47 const& dev) const;
    // No input at the number, or an input whose class fits the range (analog 0-79, discrete 80-279).
    bool is_eq_type(orven47 const& dev) const;
    // Exists as its number names it, the way an output's program names its signals: an input number
    // counts only while its slot holds an input of that kind. After a board change the slot's input
    // at the same place is of the other kind; DI01.01 is then no name of AI01.01.
    bool exists_as_named(orven47 const& dev) const { return is_exists(dev) && is_eq_type(dev); }
    // A calculated channel of the device whose value the operator sets by hand (value source hand input).
    bool is_hand_input(orven47 const& dev) const;
    // An output of the device of the PWM type.
    bool is_pwm_out(orven47 const& dev) const;
    bool is_enabled(orven47 const& dev) const;
    bool is_dsc(orven47 const& dev) const;
    bool is_ext_out(orven47 const& dev) const;
    bool is_alarm_off(orven47 const& dev) const;
    // An output of the device the panel may switch: enabled, of the discrete-regulation type, with both
    // output formulas empty and no algorithm in either program.
    bool is_free_out(orven47 const& dev) const;

    // The name of the number alone ("AI01.01", "Сетевой 3", "нет").
    std::wstring global_name() const;
    std::wstring text() const { return global_name(); }
    // The referenced object's own name; the static name for network parameters, algorithm blocks,
    // stages and commands; "нет" when there is nothing.
    std::wstring name(orven47 const& dev) const;
    // The position text the user gave the referenced object; "Нет" without one.
    std::wstring caption(orven47 const& dev) const;
    // The measurement unit of the referenced input, calculated channel or external channel; "Нет" otherwise.
    std::wstring meas(orven47 const& dev) const;
    static std::wstring net_name(int n);

    // The key "number": the number in decimal, -1 for none. Loading a node without it changes nothing.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    // What a record says of the reference when it names nothing in the device, prefix first: "AI01.01
    // не существует" for a number of the numbering, "канал с номером 1374 не существует" for a number
    // outside it, "канал не задан" for the empty reference. A prefix either heads the text (empty, or
    // ending in ": ") or names the reference itself ("Канал стопа "), the text then going on without
    // the word "канал"; a text without a prefix begins with a capital.
    std::wstring missing_text(std::wstring const& prefix) const;

    // The first check of any reference: an error record, with owner as source and the given cause,
    // when the channel does not exist as its number names it (missing_text(prefix)).
    // An input a board change took away counts so, also where the slot now holds an input of the
    // other kind at that place. Returns whether the channel exists.
    bool check_exists(unit const& owner, validator& v, int cause, std::wstring const& prefix) const;

    // The check a unit runs on a channel it references, against the validator's device: the channel
    // exists as named, is active, is not the output that duplicates the buzzer, and has the set points of
    // limit_mask (bit v for limit kind v) enabled. Records go to v with owner as source, the given
    // cause and, except for a missing channel (always an error), the given type. Returns false at the
    // first failed check.
    bool check(unit const& owner, validator& v, int cause, std::wstring const& prefix, validator::type_t type,
               std::uint16_t limit_mask) const;

private:
    bool in(int first, int end) const { return m_number >= first && m_number < end; }

    int m_number = INVALID;
};

// Checks of a channel reference by scheme elements, state groups and statistics. All records are
// warnings with owner as source and the given cause, except a channel that does not exist or whose
// input does not fit its range (errors); what names the reference in the texts (a text without it
// begins with its own words, capitalised), and a number outside the numbering is said as such
// (missing_text). Each returns whether the reference is good.
bool check_channel_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause);
bool check_input_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause);
bool check_regulator_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause);
bool check_table_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause);
bool check_stage_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause);
bool check_command_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause);
