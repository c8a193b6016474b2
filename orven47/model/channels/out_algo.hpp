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

// The operation of an algorithm block; key and caption are the word of the algorithm's text.
struct algo_type_definition
{
    enum value_type : std::int32_t { or_ = 0, and_ = 1, xor_ = 2, trigger = 3 };
    TAGGED_ENUM_DEFINITION(algo_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {or_, {L"или", L"или"}},
        {and_, {L"и", L"и"}},
        {xor_, {L"искл. или", L"искл. или"}},
        {trigger, {L"триггер", L"триггер"}})
};

// The logic-block form of a discrete output's program: up to 240 numbered blocks, each combining two
// operands with one operation. An operand is a signal of the controller or another block's result,
// possibly negated. The block numbered size() (the last one in use) is the result block, "Алг РЕЗ".
//
// An operand's code is the global channel number of its signal plus one, 0 for none: analog inputs
// 1-80, discrete inputs 81-280, calculated channels 281-440, outputs 441-600, external channels
// 601-728, network parameters 767-894, algorithm blocks 895-1134.
//
// All 240 blocks always exist; blocks from size() on keep their contents and their text but never
// reach the controller. The output that owns the algorithm sets the size: 240 for an output with one
// program, 120 for each of two.
//
// Controller form, 7 bytes a block, little-endian:
//     0     bits 0-2 operation, bit 6 in1 negated, bit 7 in2 negated (bits 3-5 are left as they were)
//     1-2   in1 code     3  in1 set-point mask
//     4-5   in2 code     6  in2 set-point mask
// The controller numbers network parameters and blocks 38 lower (729-1096), which pack and unpack
// shift.
class out_algo
{
public:
    static constexpr unsigned MAX_BLOCKS = 240;
    static constexpr unsigned NET_COUNT = 128;
    static constexpr unsigned BLOCK_SIZE = 7;

    // A text that does not read, or names a block or network parameter that does not exist.
    class error : public exception
    {
    public:
        explicit error(std::wstring const& text);
        ~error() override;
    };

    struct operand
    {
        std::uint32_t code = 0;
        // Bit v for the set point of limit_definition value v; it means something for analog signals.
        std::uint8_t limits = 0;
        bool negated = false;

        friend bool operator==(operand const& a, operand const& b)
        {
            return a.code == b.code && a.limits == b.limits && a.negated == b.negated;
        }
        friend bool operator!=(operand const& a, operand const& b) { return !(a == b); }
    };

    struct block
    {
        tagged_enum<algo_type_definition> kind;
        operand in1;
        operand in2;

        friend bool operator==(block const& a, block const& b)
        {
            return a.kind == b.kind && a.in1 == b.in1 && a.in2 == b.in2;
        }
        friend bool operator!=(block const& a, block const& b) { return !(a == b); }
    };

    // "Алг " and the block's number from 1, or "Алг РЕЗ" for the last block of size.
    static std::wstring block_name(unsigned index, unsigned size);

    unsigned size() const { return m_size; }
    // At most MAX_BLOCKS; the blocks keep their contents.
    void resize(unsigned n);
    // Callers keep i below MAX_BLOCKS. The blocks are shared between copies until one changes: a
    // reference from the non-const form holds until this algorithm is next copied or assigned.
    block& operator[](unsigned i) { return m_blocks[i]; }
    block const& operator[](unsigned i) const { return m_blocks[i]; }
    // The blocks in use become default blocks.
    void clear();

    // The blocks in use, size() x 7 bytes from data, into a buffer of length bytes; one too short
    // throws the record's exception before anything past it is touched.
    void pack(void* data, unsigned length) const;
    // Reads size() blocks; the blocks from size() on become default blocks. What the text could not
    // show is not kept: a code that stands for no signal reads as no signal, set points on a signal
    // other than an analog input, a calculated or an external channel as none.
    void unpack(void const* data, unsigned length);

    // "Алг 1(AI01.02 [LL H] или не Алг РЕЗ); Алг 2(...)": every block of the 240 with an operand.
    std::wstring str() const;
    // Reads the text form into the blocks: the blocks the text does not write become default blocks,
    // an empty text clears only the blocks in use. Throws error and changes nothing when the text
    // does not read.
    void set_str(std::wstring const& text);

    // What the blocks in use name that is not there, each once in the order of the text: signals dev
    // lacks as they are named (an input of a board since replaced) and blocks past size(). The
    // controller would take such a code for whatever now stands at its place, or for nothing.
    std::vector<channel> missing(orven47 const& dev) const;

    // Equal sizes and equal blocks in use.
    friend bool operator==(out_algo const& a, out_algo const& b);
    friend bool operator!=(out_algo const& a, out_algo const& b) { return !(a == b); }

private:
    shared_table<block, MAX_BLOCKS> m_blocks;
    unsigned m_size = MAX_BLOCKS;
};
