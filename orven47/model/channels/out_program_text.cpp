/*
 * Turns the text of an output's program into tokens and global channel numbers. The constructor
 * keeps the text as written and a lower-case copy of the same length, so one position serves both
 * for matching and for quoting. The word, number and table matchers advance only past what they
 * match and the whitespace before it; the signal rules chain them and go back to their start when
 * a later part fails. The position is the only state that changes after construction, so a caller
 * can try one rule after another at the same place.
 */
#include "orven47/model/channels/out_program_text.hpp"

#include "orven47/model/channel.hpp"

#include <cstdint>
#include <limits>

namespace {

// The letters the languages' words are made of, folded as the controller's code page folds them.
wchar_t fold(wchar_t ch)
{
    if (ch >= L'A' && ch <= L'Z')
        return static_cast<wchar_t>(ch - L'A' + L'a');
    if (ch >= L'А' && ch <= L'Я')
        return static_cast<wchar_t>(ch - L'А' + L'а');
    // Ё lies outside the contiguous run А-Я, so the range test above misses it.
    if (ch == L'Ё')
        return L'ё';
    return ch;
}

bool is_space(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r' || ch == L'\v' || ch == L'\f';
}

constexpr unsigned INPUT_MODULES = 10;
constexpr unsigned FIRST_EXT_MODULE = channel::FIRST_EXT_MODULE;
constexpr unsigned OUTPUT_MODULES = channel::MAX_DO / channel::OUTS_PER_MODULE;
constexpr unsigned CALC_MODULES = channel::MAX_AO / channel::CALCS_PER_MODULE;

bool within(unsigned value, unsigned first, unsigned last)
{
    return value >= first && value <= last;
}

// Module m and channel n (both from 1) of a kind, or a negative number when the controller has no
// such channel.
int di_number(unsigned m, unsigned n)
{
    // m counts from 1, so <= takes in the last internal module: DI05.24 exists, DI06.17 does not.
    unsigned const per_module = m <= FIRST_EXT_MODULE ? channel::INT_DI_PER_MODULE : channel::EXT_DI_PER_MODULE;
    if (!within(m, 1, INPUT_MODULES) || !within(n, 1, per_module))
        return -1;
    // The factory counts from 0. The range check must come first, or module 0 would turn into -1.
    return channel::as_inp(true, static_cast<int>(m - 1), static_cast<int>(n - 1)).number();
}

int ai_number(unsigned m, unsigned n)
{
    if (!within(m, 1, INPUT_MODULES) || !within(n, 1, channel::AI_PER_MODULE))
        return -1;
    return channel::as_inp(false, static_cast<int>(m - 1), static_cast<int>(n - 1)).number();
}

int ao_number(unsigned m, unsigned n)
{
    if (!within(m, 1, CALC_MODULES) || !within(n, 1, channel::CALCS_PER_MODULE))
        return -1;
    return channel::as_calc(static_cast<int>(m - 1), static_cast<int>(n - 1)).number();
}

int do_number(unsigned m, unsigned n)
{
    if (!within(m, 1, OUTPUT_MODULES) || !within(n, 1, channel::OUTS_PER_MODULE))
        return -1;
    return channel::as_out(static_cast<int>(m - 1), static_cast<int>(n - 1)).number();
}

// Set-point words, by limit_definition value: the Latin captions and the Cyrillic short forms of
// the panel (НА, НП, ВП, ВА).
out_program_text::word_value const LIMIT_WORDS[] = {
    {L"ll", 0}, {L"на", 0}, {L"l", 1}, {L"нп", 1}, {L"lt", 2}, {L"ht", 3},
    {L"h", 4}, {L"вп", 4}, {L"hh", 5}, {L"ва", 5}, {L"v-", 6}, {L"v+", 7},
};

} // namespace

out_program_text::out_program_text(std::wstring const& text)
    : m_text(text)
    , m_low(text)
{
    for (wchar_t& ch : m_low)
        ch = fold(ch);
}

void out_program_text::skip_space()
{
    while (m_pos < m_low.size() && is_space(m_low[m_pos]))
        ++m_pos;
}

std::wstring out_program_text::rest() const
{
    // substr throws for a start past the end, and back_to accepts a position unchecked.
    if (m_pos >= m_text.size())
        return {};
    return m_text.substr(m_pos, MAX_QUOTED);
}

// No boundary is required after the word: "с" also matches the start of "сеть", which network
// relies on.
bool out_program_text::word(wchar_t const* lower)
{
    skip_space();
    std::size_t const length = std::char_traits<wchar_t>::length(lower);
    if (m_low.compare(m_pos, length, lower) != 0)
        return false;
    m_pos += length;
    return true;
}

bool out_program_text::number(unsigned& n)
{
    skip_space();
    std::size_t end = m_pos;
    std::uint64_t value = 0;
    while (end < m_low.size() && m_low[end] >= L'0' && m_low[end] <= L'9') {
        value = value * 10 + static_cast<unsigned>(m_low[end] - L'0');
        // Tested at each digit, so the 64-bit value cannot overflow however long the number is.
        // 4294967296 fails here, with n unchanged and the cursor on its first digit.
        if (value > std::numeric_limits<unsigned>::max())
            return false;
        ++end;
    }
    if (end == m_pos)
        return false;
    n = static_cast<unsigned>(value);
    m_pos = end;
    return true;
}

// Row order does not matter for words of different length: at "ll" both "l" and "ll" match, and
// the longer gives 0. Without a match value stays as it was.
bool out_program_text::longest(word_value const* table, std::size_t count, unsigned& value)
{
    skip_space();
    std::size_t best = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t const length = std::char_traits<wchar_t>::length(table[i].word);
        if (length > best && m_low.compare(m_pos, length, table[i].word) == 0) {
            best = length;
            value = table[i].value;
        }
    }
    m_pos += best;
    return best != 0;
}

template <class Position>
bool out_program_text::module_channel(wchar_t const* prefix, Position position, int& number)
{
    std::size_t const start = m_pos;
    unsigned m = 0;
    unsigned n = 0;
    // The parameter number hides the method, hence this->.
    if (word(prefix) && this->number(m) && word(L".") && this->number(n)) {
        // A well-formed name can still fail here: AI11.01 reads to its end, but gives -1 and the
        // cursor goes back.
        int const found = position(m, n);
        if (found >= 0) {
            number = found;
            return true;
        }
    }
    m_pos = start;
    return false;
}

bool out_program_text::di(int& number)
{
    return module_channel(L"di", di_number, number);
}

bool out_program_text::ai(int& number)
{
    return module_channel(L"ai", ai_number, number);
}

bool out_program_text::ao(int& number)
{
    return module_channel(L"ao", ao_number, number);
}

bool out_program_text::do_(int& number)
{
    return module_channel(L"do", do_number, number);
}

bool out_program_text::external(int& number)
{
    std::size_t const start = m_pos;
    unsigned n = 0;
    if (word(L"вн")) {
        // The result is ignored because this part is optional: "вн5" and "Внешний канал в5" give
        // the same channel. The spaces inside it must match exactly.
        word(L"ешний канал в");
        if (this->number(n) && within(n, 1, channel::MAX_EXTS)) {
            number = channel::as_extrn(static_cast<int>(n - 1)).number();
            return true;
        }
    }
    m_pos = start;
    return false;
}

bool out_program_text::network(unsigned& n)
{
    std::size_t const start = m_pos;
    if (word(L"с")) {
        if (!word(L"етевой"))
            word(L"еть");
        if (number(n))
            return true;
    }
    m_pos = start;
    return false;
}

// Takes one word per call: "LLH" gives 0, then 4 on the next call.
bool out_program_text::limit_word(unsigned& limit)
{
    return longest(LIMIT_WORDS, limit);
}
