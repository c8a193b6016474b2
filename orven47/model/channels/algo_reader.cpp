/*
 * Turns the text of an algorithm into a fixed array of blocks by recursive descent. One cursor,
 * m_text, serves the whole parse: statement, header, operand and limits move it on as they match
 * and put it back when they give up, so a caller can try the next alternative from the same place.
 * body does not put it back and leaves that to statement. A number out of range ends the parse at
 * once with an exception; other unread text surfaces in read as the syntax error.
 */
#include "orven47/model/channels/algo_reader.hpp"

#include "orven47/model/channel.hpp"

namespace {

std::wstring syntax_error(std::wstring const& rest)
{
    return L"Синтаксическая ошибка в алгоритме: \"" + rest + L"\"";
}

} // namespace

algo_reader::algo_reader(std::wstring const& text, unsigned size)
    : m_text(text)
    , m_size(size)
{
}

std::array<out_algo::block, out_algo::MAX_BLOCKS> algo_reader::read()
{
    std::array<out_algo::block, out_algo::MAX_BLOCKS> blocks{};
    m_text.skip_space();
    if (statement(blocks)) {
        for (;;) {
            std::size_t const before = m_text.pos();
            m_text.word(L";");
            if (!statement(blocks)) {
                // Gives back the separator just taken, so that at most one trailing ";" is
                // accepted below: "а1();;" leaves the second one unread and is refused.
                m_text.back_to(before);
                break;
            }
        }
    }
    m_text.word(L";");
    m_text.skip_space();
    if (!m_text.at_end())
        throw out_algo::error(syntax_error(m_text.rest()));
    return blocks;
}

bool algo_reader::statement(std::array<out_algo::block, out_algo::MAX_BLOCKS>& blocks)
{
    std::size_t const start = m_text.pos();
    unsigned number = 0;
    out_algo::block b;
    if (header(number) && m_text.word(L"(")) {
        std::size_t const inside = m_text.pos();
        if (!body(b)) {
            // operand may already have filled in1 before kind failed, so the half-read block is
            // dropped. From here only an empty pair of brackets can still match.
            b = out_algo::block();
            m_text.back_to(inside);
        }
        if (m_text.word(L")")) {
            // A block without signals has nothing the text can show, so it is stored as none:
            // what is printed then reads back the same.
            if (b.in1.code == 0 && b.in2.code == 0)
                b = out_algo::block();
            // header lets through 1 to MAX_BLOCKS only, so the index is in range: block 1 goes to
            // element 0.
            blocks[number - 1] = b;
            return true;
        }
    }
    // The syntax error then quotes the statement from its header, not from the point inside it
    // where reading failed.
    m_text.back_to(start);
    return false;
}

bool algo_reader::header(unsigned& number)
{
    std::size_t const start = m_text.pos();
    if (m_text.word(L"а")) {
        m_text.word(L"лг");
        bool found = m_text.number(number);
        if (!found && m_text.word(L"рез")) {
            number = m_size;
            found = true;
        }
        if (found) {
            // Covers "рез" too: an m_size of 0 or above MAX_BLOCKS is refused here, not in the
            // constructor.
            if (number < 1 || number > out_algo::MAX_BLOCKS)
                throw out_algo::error(L"Недопустимый номер алгоритма " + std::to_wstring(number));
            return true;
        }
    }
    m_text.back_to(start);
    return false;
}

bool algo_reader::body(out_algo::block& b)
{
    return operand(b.in1) && kind(b) && operand(b.in2);
}

bool algo_reader::kind(out_algo::block& b)
{
    // The words of the table and their short forms.
    static word_value const KINDS[] = {
        {L"или", algo_type_definition::or_},
        {L"и", algo_type_definition::and_},
        {L"искл. или", algo_type_definition::xor_},
        {L"триггер", algo_type_definition::trigger},
        {L"л", algo_type_definition::or_},
        {L"т", algo_type_definition::trigger},
        {L"к", algo_type_definition::xor_},
    };
    unsigned value = 0;
    // "и" also begins "искл. или", so stopping at the first entry that fits would cut that word
    // short.
    if (!m_text.longest(KINDS, value))
        return false;
    b.kind = static_cast<algo_type_definition::value_type>(value);
    return true;
}

bool algo_reader::operand(out_algo::operand& op)
{
    std::size_t const start = m_text.pos();
    out_algo::operand read;
    read.negated = m_text.word(L"не");
    if (m_text.word(L"0")) {
        // No signal: nothing to negate either, as the text shows it.
        op = out_algo::operand();
        return true;
    }
    int number = channel::INVALID;
    auto limited = [&](bool matched) {
        if (matched)
            read.limits = limits();
        return matched;
    };
    bool const found = m_text.di(number) || limited(m_text.ai(number)) || limited(m_text.ao(number))
        || limited(m_text.external(number)) || m_text.do_(number) || network(number) || block(number);
    if (!found) {
        m_text.back_to(start);
        return false;
    }
    // Shifted by one because code 0 means no signal: channel number 0 is stored as 1.
    read.code = static_cast<std::uint32_t>(number + 1);
    op = read;
    return true;
}

bool algo_reader::network(int& number)
{
    unsigned n = 0;
    if (!m_text.network(n))
        return false;
    if (n < 1 || n > out_algo::NET_COUNT)
        throw out_algo::error(L"Недопустимый сетевой параметр " + std::to_wstring(n));
    number = channel::as_net(static_cast<int>(n - 1)).number();
    return true;
}

bool algo_reader::block(int& number)
{
    unsigned n = 0;
    if (!header(n))
        return false;
    number = channel::as_alg(static_cast<int>(n - 1)).number();
    return true;
}

std::uint8_t algo_reader::limits()
{
    std::size_t const start = m_text.pos();
    if (m_text.word(L"[")) {
        // One bit per set point: limits 0 and 2 give 1 + 4 = 5, and naming one twice changes
        // nothing.
        std::uint8_t mask = 0;
        unsigned limit = 0;
        while (m_text.limit_word(limit))
            mask = static_cast<std::uint8_t>(mask | (1u << limit));
        if (m_text.word(L"]"))
            return mask;
    }
    // Without the closing bracket the "[" stays unread, and the statement fails on it.
    m_text.back_to(start);
    return 0;
}
