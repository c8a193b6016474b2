#pragma once

#include "orven47/model/logic/calc_formula.hpp"

#include <cstddef>
#include <memory>
#include <string>

// The grammar of formulas: a recursive descent over the text as typed, letters matched without regard
// to case and blanks skipped between items. Its rules, with the names its messages print:
//
//     expression  "Операнд"  term, then any number of ("+" term | "-" term)
//     term        "Операнд"  factor, then any number of ("*" factor | "/" factor)
//     factor      "Операнд"  number | operand | lim_call | function | group
//     group       "group"    "(" ("-" expression | expression) ")"
//     operand     "Операнд"  DI n.m | AI n.m | DO n.m | AO n.m | B n | Z n | K n | R n | U
//     function    "Функция"  one-, two- and three-argument calls, OVR, TBL, CYR, RPL, TIM, CHS
//
// After the first item of a call or a group every further item is required: a miss there stops the
// parse with a syntax_error that names the expected item and where it was expected. Numbers take a
// "." or "," as their decimal point, and neither an exponent nor inf or nan: the byte code has no
// token for them.
// Where in the formula text a message points, in words: "на символе 7 «2)»" (the character's number
// from 1, and the text from there, cut after a few characters), or "в конце формулы".
std::wstring formula_place(std::wstring const& text, std::size_t at);

// What an operand is, as the messages name it where one is expected.
inline constexpr wchar_t OPERAND_TEXT[] = L"операнд (число, канал, функция или выражение в скобках)";

class calc_formula::grammar
{
public:
    grammar();
    grammar(grammar const&) = delete;
    grammar& operator=(grammar const&) = delete;
    ~grammar();

    // Reads an expression from the start of text and returns where the reading stopped: after the
    // blanks that follow the longest expression, or 0 when there is none (text.size() means the
    // whole text is one formula). Throws syntax_error when a required item is missing, and when
    // brackets nest deeper than MAX_NESTING (checked before the descent).
    std::size_t parse(std::wstring const& text) const;

private:
    struct rules;
    std::unique_ptr<rules const> m_rules;
};
