#pragma once

#include <cstddef>
#include <string>

// The text side that the two languages of a discrete output's programs share (out_algo and
// out_formula): a cursor over the text, its tokens, and the signal forms both languages name.
//
// Letters match whatever their case: Latin A-Z and Cyrillic А-Я and Ё fold to lower case by a fixed
// table, never by the process locale. Whitespace (space, tab, line breaks, vertical tab, form feed)
// may stand before any token, so "DI 01 . 02" reads as DI01.02. A token the cursor does not find
// leaves the cursor where it was, after that whitespace (where the token was wanted); a rule that
// fails part-way puts the cursor back where the rule began (back_to), so the rest an algorithm's
// syntax error quotes always begins where the text stopped making sense as a whole.
class out_program_text
{
public:
    // What an algorithm's syntax error quotes of the text.
    static constexpr std::size_t MAX_QUOTED = 100;

    explicit out_program_text(std::wstring const& text);

    // The text as written.
    std::wstring const& text() const { return m_text; }

    std::size_t pos() const { return m_pos; }
    void back_to(std::size_t pos) { m_pos = pos; }
    void skip_space();
    bool at_end() const { return m_pos >= m_low.size(); }
    // Up to MAX_QUOTED characters of the text as written, from the cursor.
    std::wstring rest() const;

    // The word (lower case, as written in the grammar) at the cursor.
    bool word(wchar_t const* lower);
    // An unsigned decimal number, leading zeros allowed; one beyond 32 bits is not a number.
    bool number(unsigned& n);

    // One word of a table, the longest that matches: {word, value} rows.
    struct word_value
    {
        wchar_t const* word;
        unsigned value;
    };
    template <std::size_t N>
    bool longest(word_value const (&table)[N], unsigned& value)
    {
        return longest(table, N, value);
    }

    // The signal forms, each giving the global channel number of the signal. Module and channel
    // numbers count from 1 and must name a channel the controller has (analog inputs of modules 1-10,
    // 8 each; discrete inputs of modules 1-5, 24 each, and 6-10, 16 each; calculated channels and
    // outputs of modules 1-20, 8 each; external channels 1-128); other numbers do not match.
    //     di: "di" m "." n      ai: "ai" m "." n      ao: "ao" m "." n      do: "do" m "." n
    //     external: "вн" ["ешний канал в"] n
    bool di(int& number);
    bool ai(int& number);
    bool ao(int& number);
    bool do_(int& number);
    bool external(int& number);
    // "с" ["етевой" | "еть"] n: the network parameter's number as written, left to each language to
    // judge (one refuses it with its own message, the other does not match).
    bool network(unsigned& n);
    // One set-point word: its limit_definition value.
    bool limit_word(unsigned& limit);

private:
    bool longest(word_value const* table, std::size_t count, unsigned& value);
    // prefix m "." n, with the global number that position gives (negative when there is none).
    template <class Position>
    bool module_channel(wchar_t const* prefix, Position position, int& number);

    std::wstring m_text;
    std::wstring m_low;
    std::size_t m_pos = 0;
};
