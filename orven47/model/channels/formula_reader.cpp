/*
 * Parses the text of an output formula by recursive descent: read() calls formula(), which calls
 * term_list(), which calls term() for each signal. They share one cursor in m_text, which is put
 * back after a failed attempt. A failure does not throw at once: stuck() keeps the farthest place
 * reached, and read() turns it into the error. A reader serves one text, because the cursor, the
 * formula and that place are not reset.
 */
#include "orven47/model/channels/formula_reader.hpp"

#include "orven47/model/logic/calc_formula_grammar.hpp"
#include "orven47/model/channel.hpp"

#include <algorithm>
#include <cstdint>

namespace {

// Names the character at which the text stops reading, as a calculated channel's formula does.
std::wstring syntax_error(std::wstring const& text, std::size_t at)
{
    // A place at the end has no character to name: "(" fails at position 1, which is its length.
    if (at >= text.size())
        return L"Синтаксическая ошибка " + formula_place(text, at);
    return L"Синтаксическая ошибка в формуле " + formula_place(text, at);
}

} // namespace

formula_reader::formula_reader(std::wstring const& text, out_formula::type_type type)
    : m_text(text)
    , m_operator(formula_operators(type.value()).inner)
{
    m_formula.set_type(type);
}

out_formula formula_reader::read()
{
    m_text.skip_space();
    std::size_t const start = m_text.pos();
    bool const whole = formula();
    if (!whole)
        m_text.back_to(start);
    m_text.skip_space();
    if (!whole)
        throw out_formula::error(syntax_error(m_text.text(), m_stuck));
    if (!m_text.at_end())
        throw out_formula::error(syntax_error(m_text.text(), m_text.pos()));
    whole_signals();
    return m_formula;
}

bool formula_reader::formula()
{
    if (!m_text.word(L"("))
        return stuck();
    // Brackets with nothing between them are allowed: "()" gives a formula that selects no signal.
    std::size_t const inside = m_text.pos();
    if (!term_list())
        m_text.back_to(inside);
    return m_text.word(L")") || stuck();
}

bool formula_reader::term_list()
{
    if (!term())
        return false;
    for (;;) {
        std::size_t const before = m_text.pos();
        if (!m_text.word(m_operator.c_str())) {
            stuck();
            m_text.back_to(before);
            return true;
        }
        // An operator without a term after it is given back. formula() then finds no bracket
        // there, but m_stuck still points past the operator.
        if (!term()) {
            m_text.back_to(before);
            return true;
        }
    }
}

bool formula_reader::term()
{
    std::size_t const start = m_text.pos();
    if (m_text.word(L"0"))
        return true;
    bool const negated = m_text.word(L"не");
    int number = channel::INVALID;
    unsigned bit = out_formula::DISCRETE_BIT;
    auto limited = [&](bool matched) {
        if (matched)
            m_text.limit_word(bit);
        return matched;
    };
    // Only analog and external signals may carry a set-point word; for the others bit stays the
    // state bit.
    bool const found = m_text.di(number) || limited(m_text.ai(number)) || limited(m_text.ao(number))
        || m_text.do_(number) || limited(m_text.external(number)) || network(number);
    if (!found) {
        // Past a "не", the signal it wants.
        stuck();
        m_text.back_to(start);
        return false;
    }
    // Or-ing keeps earlier terms on the same signal: the state, 256, and a set point at bit 2 give
    // 260.
    out_formula::chan c = m_formula.get_chan(0, static_cast<unsigned>(number));
    c.selected = static_cast<std::uint16_t>(c.selected | (1u << bit));
    if (negated)
        c.negated = static_cast<std::uint16_t>(c.negated | (1u << bit));
    m_formula.set_chan(0, static_cast<unsigned>(number), c.selected, c.negated);
    return true;
}

bool formula_reader::network(int& number)
{
    std::size_t const start = m_text.pos();
    unsigned n = 0;
    // The lower bound is tested before n - 1, which would wrap for an unsigned 0. Number 1 becomes
    // index 0.
    if (m_text.network(n) && n >= 1 && n <= channel::MAX_NETS) {
        number = channel::as_net(static_cast<int>(n - 1)).number();
        return true;
    }
    m_text.back_to(start);
    return false;
}

// Runs after the whole text is read, so the order of the terms does not matter. Selected 260 with
// negated 4 becomes 256 with 0: the negation of a dropped set point goes with it.
void formula_reader::whole_signals()
{
    std::uint16_t const whole = 1u << out_formula::DISCRETE_BIT;
    for (unsigned i = 0; i < m_formula.size(); ++i) {
        out_formula::chan const c = m_formula.get_chan(0, i);
        if (c.selected & whole)
            m_formula.set_chan(0, i, whole, static_cast<std::uint16_t>(c.negated & whole));
    }
}

bool formula_reader::stuck()
{
    m_text.skip_space();
    m_stuck = std::max(m_stuck, m_text.pos());
    return false;
}
