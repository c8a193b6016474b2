#pragma once

#include "orven47/model/channels/out_algo.hpp"
#include "orven47/model/channels/out_program_text.hpp"

#include <array>
#include <cstdint>
#include <string>

// Reads the text form, statement by statement:
//     algorithm  [statement {[";"] statement}] [";"]
//     statement  header "(" [operand kind operand] ")"
//     header     "а" ["лг"] (number | "рез")
//     operand    ["не"] ("0" | di | ai [limits] | ao [limits] | external [limits] | do | network | block)
//     limits     "[" {limit word} "]"
// Each statement stores its block at the header's number, in place of what an earlier one stored
// there. A block or network parameter that does not exist is refused with its own message as soon as
// its number is read; every other fault is the syntax error quoting where the text stopped reading.
class algo_reader
{
public:
    algo_reader(std::wstring const& text, unsigned size);
    std::array<out_algo::block, out_algo::MAX_BLOCKS> read();

private:
    using word_value = out_program_text::word_value;

    bool statement(std::array<out_algo::block, out_algo::MAX_BLOCKS>& blocks);

    // "а" ["лг"] (number | "рез"): a block number, refused outside 1-240.
    bool header(unsigned& number);
    bool body(out_algo::block& b);
    bool kind(out_algo::block& b);
    bool operand(out_algo::operand& op);

    // A network parameter outside 1-128 is refused.
    bool network(int& number);
    bool block(int& number);

    // "[" {limit word} "]", or no set points.
    std::uint8_t limits();

    out_program_text m_text;
    unsigned m_size;
};
