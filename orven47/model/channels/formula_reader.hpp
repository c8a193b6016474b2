#pragma once

#include "orven47/model/channels/out_formula.hpp"
#include "orven47/model/channels/out_program_text.hpp"

#include <cstddef>
#include <string>

// Reads the text form:
//     formula  "(" [term {operator term}] ")"
//     term     "0" | ["не"] (di | ai [limit] | ao [limit] | do | external [limit] | network)
// where the operator is the word of the formula's type and a network parameter's number lies in
// 1-128. A term selects its set point, or without a set-point word the signal's state (bit 8), and
// terms add up. Any fault is the syntax error naming the farthest place where the formula read could not
// go on: where a term, an operator or a bracket was wanted and none stands, or the text after a whole
// formula.
class formula_reader
{
public:
    formula_reader(std::wstring const& text, out_formula::type_type type);
    out_formula read();

private:
    bool formula();
    bool term_list();
    bool term();

    // Only numbers 1-128 match.
    bool network(int& number);

    // A signal named as a whole takes the place of its set points: the text shows only its state
    // then, and what the text shows must read back the same.
    void whole_signals();

    // Something wanted is missing at the cursor, after the blanks there (the caller then moves the
    // cursor back): the farthest such place is the error's.
    bool stuck();

    out_program_text m_text;
    std::wstring m_operator;
    out_formula m_formula;
    std::size_t m_stuck = 0;
};
