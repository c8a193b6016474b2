#pragma once

#include "common/common_export.hpp"

#include <string>
#include <vector>

// The code of the formulas of calculated channels, in the two forms the controller knows.
//
// Stored form (byte code): one byte per token of the formula, the byte being the token's index in the
// token table: a function name, a bracket, an operator, the argument separator ",", a digit, the
// decimal point "." or one letter of a channel reference (AI1.2 is A, I, 1, ., 2). Channel records
// carry it, and the controller compiles it into the evaluation form when it starts.
//
// Evaluation form: the formula in reverse Polish order, which the controller keeps in a buffer of its
// own. Brackets and separators vanish; each operator and function takes one byte, each constant five
// (a kind byte and a 32-bit float, a sign in front of it included), each numbered reference three (a
// kind byte and a 16-bit channel number) and the value U one. Its size does not depend on the order of
// the items, so it is counted straight from the byte code.
namespace formula_code {

// Bytes 0 to TOKEN_COUNT - 1 stand for tokens, the others for nothing.
constexpr unsigned TOKEN_COUNT = 69;

// The bytes of the signs, digits and letters; the function names are bytes 0 to 41.
enum byte_value : unsigned char {
    LAST_FUNCTION = 41,
    OPEN = 42,
    CLOSE = 43,
    PLUS = 44,
    MINUS = 45,
    MULTIPLY = 46,
    DIVIDE = 47,
    SEPARATOR = 48,
    DIGIT_0 = 49,
    DIGIT_9 = 58,
    LETTER_A = 59,
    LETTER_D = 60,
    LETTER_I = 61,
    LETTER_O = 62,
    LETTER_B = 63,
    LETTER_K = 64,
    LETTER_Z = 65,
    LETTER_R = 66,
    LETTER_U = 67,
    POINT = 68,
};

// The upper-case text of a byte's token; null for a byte that stands for nothing.
COMMON_EXPORT wchar_t const* token(unsigned byte);

// The user's text in the byte code's spelling, character for character: the decimal comma becomes
// ".", the argument separator ";" becomes ",", and letters are upper-cased.
COMMON_EXPORT std::wstring normalise(std::wstring const& text);

// The byte code of a normalised text: at each place the longest token (three, two, then one
// character) wins; a character that starts no token is dropped. No length limit.
COMMON_EXPORT std::vector<unsigned char> tokenise(std::wstring const& normalised);

} // namespace formula_code

// The size in bytes of the evaluation form of a formula. The text is in the user's spelling (";"
// between arguments, "," as the decimal point), or in the byte code's when normalised is set.
// Characters that are no token are dropped, as the byte code drops them; nothing is refused, so any
// text gives a size.
COMMON_EXPORT unsigned pack_rpn_formula(std::wstring const& text, bool normalised);
