/*
 * Turns a formula's text into one byte per token and counts, from those bytes, the size of its
 * evaluation form. Text passes through normalise, then tokenise, which looks tokens up in an index
 * of the table by first character; pack_rpn_formula then walks the bytes once and adds up item
 * sizes. A token's position in the table is its byte value, so the table's order, TOKEN_COUNT and
 * byte_value must stay in agreement.
 */
#include "common/rpn_formula.hpp"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace formula_code {

namespace {

// Indexed by byte value.
wchar_t const* const TOKENS[TOKEN_COUNT] = {
    L"OVR", L"FRN", L"ABS", L"SQR", L"LN",  L"LIM", L"TRC", L"INT", L"MIN", L"MAX", // 0
    L"SIN", L"COS", L"FR0", L"FR1", L"SW0", L"SW1", L"EXP", L"PWR", L"TBL", L"LOG", // 10
    L"CYR", L"EQ",  L"NEQ", L"GTE", L"LTE", L"GT",  L"LT",  L"RPL", L"SGN", L"TIM", // 20
    L"REG", L"DIF", L"UPH", L"DNH", L"IF",  L"TRG", L"IRM", L"IDV", L"DLY", L"SER", // 30
    L"CHS", L"PSL", L"(",   L")",   L"+",   L"-",   L"*",   L"/",   L",",   L"0",   // 40
    L"1",   L"2",   L"3",   L"4",   L"5",   L"6",   L"7",   L"8",   L"9",   L"A",   // 50
    L"D",   L"I",   L"O",   L"B",   L"K",   L"Z",   L"R",   L"U",   L".",           // 60
};

// The longest match tokenise tries; a longer name added to the table would not be matched whole
// until this grows.
constexpr std::size_t LONGEST_TOKEN = 3;

// The tokens by their first character, each list in byte order: every token starts with a character
// below 128, and a formula is tokenised wherever a configuration is written or verified.
struct token_index
{
    static constexpr unsigned FIRST_CHARS = 128;

    std::array<std::vector<unsigned char>, FIRST_CHARS> by_first;
    std::array<std::size_t, TOKEN_COUNT> length{};

    token_index()
    {
        for (unsigned b = 0; b < TOKEN_COUNT; ++b) {
            length[b] = std::char_traits<wchar_t>::length(TOKENS[b]);
            // Going up by byte value keeps each list ascending, which makes the lowest byte win in
            // find_token. at() throws for a token starting at 128 or above instead of writing
            // outside the array.
            by_first.at(static_cast<std::size_t>(TOKENS[b][0])).push_back(static_cast<unsigned char>(b));
        }
    }
};

token_index const& tokens_by_first()
{
    static token_index const index;
    return index;
}

// The byte of a token text, or TOKEN_COUNT when the text is none; of equal texts the lowest byte.
unsigned find_token(token_index const& index, wchar_t const* first, std::size_t length)
{
    // Where wchar_t is signed, a negative value becomes a large one here and fails the range test
    // instead of indexing before the array. The caller passes at least one character.
    auto const c = static_cast<std::make_unsigned_t<wchar_t>>(first[0]);
    if (c >= token_index::FIRST_CHARS)
        return TOKEN_COUNT;
    for (unsigned char const b : index.by_first[c])
        if (index.length[b] == length && std::char_traits<wchar_t>::compare(TOKENS[b], first, length) == 0)
            return b;
    return TOKEN_COUNT;
}

} // namespace

wchar_t const* token(unsigned byte)
{
    return byte < TOKEN_COUNT ? TOKENS[byte] : nullptr;
}

// Each character is replaced once, so the two rules do not chain: "max(1,5;2)" becomes
// "MAX(1.5,2)". A second pass would turn that separator into a point, which is why
// pack_rpn_formula must be told when a text is already normalised.
std::wstring normalise(std::wstring const& text)
{
    std::wstring out(text.size(), L' ');
    std::transform(text.begin(), text.end(), out.begin(), [](wchar_t c) {
        if (c == L',')
            return L'.';
        if (c == L';')
            return L',';
        // Qt's case table, not the process locale's.
        return static_cast<wchar_t>(QChar::toUpper(static_cast<uint>(c)));
    });
    return out;
}

std::vector<unsigned char> tokenise(std::wstring const& normalised)
{
    token_index const& index = tokens_by_first();
    std::vector<unsigned char> code;
    std::size_t const n = normalised.size();
    code.reserve(n);
    std::size_t p = 0;
    while (p < n) {
        // Stays 1 when no length matches, so an unknown character is skipped and the loop still
        // advances. For "LN(2)" the three characters "LN(" match nothing, then "LN" does, and the
        // result is 4, 42, 51, 43.
        std::size_t step = 1;
        for (std::size_t k = std::min(LONGEST_TOKEN, n - p); k > 0; --k) {
            unsigned const b = find_token(index, normalised.data() + p, k);
            if (b < TOKEN_COUNT) {
                code.push_back(static_cast<unsigned char>(b));
                step = k;
                break;
            }
        }
        p += step;
    }
    return code;
}

} // namespace formula_code

namespace {

using namespace formula_code;

constexpr unsigned OPERATION_SIZE = 1;
constexpr unsigned CONSTANT_SIZE = 5;
constexpr unsigned REFERENCE_SIZE = 3;
constexpr unsigned VALUE_U_SIZE = 1;

bool is_number_part(unsigned char b)
{
    return (b >= DIGIT_0 && b <= DIGIT_9) || b == POINT;
}

bool is_reference_letter(unsigned char b)
{
    return b == LETTER_A || b == LETTER_D || b == LETTER_B || b == LETTER_K || b == LETTER_Z || b == LETTER_R;
}

} // namespace

// Worked example: "-2,5+AI1.2*MAX(3;U)" gives 5 for the signed constant, 1 for +, 3 for AI1.2, 1
// for *, 1 for MAX, 5 for 3 and 1 for U, 17 bytes in all.
unsigned pack_rpn_formula(std::wstring const& text, bool normalised)
{
    std::vector<unsigned char> const code = tokenise(normalised ? text : normalise(text));
    auto const end = code.end();
    auto const number_end = [end](std::vector<unsigned char>::const_iterator it) {
        return std::find_if_not(it, end, is_number_part);
    };

    unsigned size = 0;
    // At the start, after an opening bracket, a separator or an operation a sign belongs to a constant.
    bool operand_next = true;
    for (auto it = code.begin(); it != end;) {
        unsigned char const b = *it;
        if (is_number_part(b)) {
            size += CONSTANT_SIZE;
            it = number_end(it);
            operand_next = false;
        } else if (is_reference_letter(b)) {
            // The second letter of AI, DI, AO and DO, then the module and channel numbers.
            ++it;
            if (it != end && (*it == LETTER_I || *it == LETTER_O))
                ++it;
            size += REFERENCE_SIZE;
            it = number_end(it);
            operand_next = false;
        } else if (b == LETTER_U) {
            size += VALUE_U_SIZE;
            ++it;
            operand_next = false;
        } else if (b == OPEN || b == SEPARATOR) {
            ++it;
            operand_next = true;
        } else if (b == CLOSE) {
            ++it;
            operand_next = false;
        } else {
            // In "2-3" the minus follows an operand and counts, in "2*-3" it belongs to the
            // constant: 11 bytes each. In "-U" no number follows, so the minus counts as an
            // operation. The test against end comes before the look at the next byte, for a
            // formula that ends in a sign.
            bool const sign = (b == PLUS || b == MINUS) && operand_next && std::next(it) != end
                && is_number_part(*std::next(it));
            if (!sign)
                size += OPERATION_SIZE;
            ++it;
            operand_next = true;
        }
    }
    return size;
}
