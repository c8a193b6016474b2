#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/channels/shared_table.hpp"

#include "common/exception.hpp"
#include "common/tagged_enum.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class orven47;

// The operation that combines the signals of an output formula.
struct formula_type_definition
{
    enum value_type : std::int32_t { a = 0, b = 1, c = 2 };
    TAGGED_ENUM_DEFINITION(formula_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {a, {L"a", L"и"}},
        {b, {L"b", L"или"}},
        {c, {L"c", L"к"}})
};

// The words that join a formula's text: the operation between the signals of its one group, and
// the word (none) between groups. A type outside the table throws std::invalid_argument.
struct formula_operators
{
    explicit formula_operators(std::int32_t type);

    std::wstring inner;
    std::wstring outer;
};

// The formula form of a discrete output's program: signals, each possibly negated, all joined by the
// formula's one operation. An entry per global channel number 0-893 says what of that signal takes
// part: bits 0-7 its set points (bit v for limit_definition value v) for an analog signal, bit 8 its
// state for a discrete one; the same bit of negated inverts it. The text form names each selection:
// "(не AI01.02LL и DI02.05)  ".
//
// In the controller a formula is two sets of 3432 bits, selections and their negations at the same
// positions, laid out over the signals the device has: the same formula packs differently on another
// modification. See docs/out_programs.md for the layout.
class out_formula
{
public:
    static constexpr unsigned BR_COUNT = 1;
    static constexpr unsigned BR_LEN = 894;
    // The bits and bytes of each of the two sets.
    static constexpr unsigned HALF_BITS = 3432;
    static constexpr unsigned HALF_BYTES = HALF_BITS / 8;
    // The bit of the discrete state in an entry.
    static constexpr unsigned DISCRETE_BIT = 8;

    // A text that does not read.
    class error : public exception
    {
    public:
        explicit error(std::wstring const& text);
        ~error() override;
    };

    struct chan
    {
        std::uint16_t selected = 0;
        std::uint16_t negated = 0;

        friend bool operator==(chan const& a, chan const& b)
        {
            return a.selected == b.selected && a.negated == b.negated;
        }
        friend bool operator!=(chan const& a, chan const& b) { return !(a == b); }
    };

    using type_type = tagged_enum<formula_type_definition>;

    type_type type() const { return m_type; }
    void set_type(type_type t) { m_type = t; }
    unsigned size() const { return BR_COUNT * BR_LEN; }
    // Every entry zero; the type stays.
    void clear();
    // No signal selected.
    bool empty() const;
    // Entry index of group bracket; an index past the entries is ignored.
    void set_chan(unsigned bracket, unsigned index, std::uint16_t selected, std::uint16_t negated);
    // Throws std::out_of_range "Invalid index" for an index past the entries.
    chan const& get_chan(unsigned bracket, unsigned index) const;

    // A signal the sets carry: its entry, the first of its bits in a set, and whether it takes one bit
    // (discrete) or one per set point.
    struct signal
    {
        unsigned index;
        unsigned first_bit;
        bool discrete;
    };
    // The signals of dev in the order of the sets. Finding them walks the whole device, so a caller
    // that packs or unpacks many formulas of one device takes them once and passes them on; they
    // hold until the device's modules change.
    using layout = std::vector<signal>;
    static layout layout_of(orven47 const& dev);

    // The selections at data, their negations stride bytes further (429 keeps the two sets back to
    // back), for the signals dev has; selections of signals it lacks are not written.
    void pack(unsigned char* data, unsigned stride, orven47 const& dev) const;
    void pack(unsigned char* data, unsigned stride, layout const& laid_out) const;
    // Reads the two sets back into the entries of the signals dev has; the type stays.
    void unpack(unsigned char const* data, unsigned stride, orven47 const& dev);
    void unpack(unsigned char const* data, unsigned stride, layout const& laid_out);

    std::wstring str() const;
    // Reads the text with this formula's type; an empty text clears the entries. Throws error and
    // changes nothing when the text does not read.
    void set_str(std::wstring const& text);
    // A formula of type t read from the text.
    static out_formula parse_text(std::wstring const& text, type_type t);

    // The signals selected that dev lacks as they are named (an input of a board since replaced or of
    // an empty slot, a calculated channel its module lacks), in entry order: exactly the entries a
    // write leaves out of the sets, so a formula that names one must not be written as it is.
    std::vector<channel> missing(orven47 const& dev) const;

    // A signal dev has whose entry selects what its place in the sets cannot carry: set points of a
    // signal that is discrete there (an input since made discrete, a discrete external channel), or
    // the state of one that is analog there. A write leaves those selections out.
    struct dropped_selection
    {
        channel ch;
        // The bits of the entry left out (set points 0-7, DISCRETE_BIT).
        std::uint16_t bits;
    };
    // By the very walk pack makes, in entry order.
    std::vector<dropped_selection> dropped(orven47 const& dev) const;

    friend bool operator==(out_formula const& a, out_formula const& b)
    {
        return a.m_type == b.m_type && a.m_chans == b.m_chans;
    }
    friend bool operator!=(out_formula const& a, out_formula const& b) { return !(a == b); }

private:
    type_type m_type;
    // Shared between copies until one changes (most formulas are empty).
    shared_table<chan, BR_COUNT * BR_LEN> m_chans;
};
