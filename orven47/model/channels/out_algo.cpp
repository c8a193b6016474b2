#include "orven47/model/channels/out_algo.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/channels/out_program_text.hpp"
#include "orven47/model/record.hpp"

#include <algorithm>

namespace {

// Codes of the controller's own numbering: network parameters and blocks sit 38 lower there.
constexpr std::uint32_t FIRST_NET_CODE = channel::FIRST_NET + 1;
constexpr std::uint32_t LAST_ALG_CODE = channel::FIRST_STAGE;
constexpr std::uint32_t CONTROLLER_SHIFT = 38;

std::uint32_t to_controller(std::uint32_t code)
{
    return code >= FIRST_NET_CODE && code <= LAST_ALG_CODE ? code - CONTROLLER_SHIFT : code;
}

std::uint32_t from_controller(std::uint32_t stored)
{
    return stored >= FIRST_NET_CODE - CONTROLLER_SHIFT && stored <= LAST_ALG_CODE - CONTROLLER_SHIFT
        ? stored + CONTROLLER_SHIFT
        : stored;
}

// Bit positions of byte 0 of a block.
constexpr unsigned KIND_BITS = 3;
constexpr unsigned IN1_NEGATED_BIT = 6;
constexpr unsigned IN2_NEGATED_BIT = 7;

// Whether the text can name the operand's signal. A code the controller holds for anything else
// (a stage, a table, no signal at all) would print as nothing or as a name the text refuses, and a
// configuration saved with it would not open again.
bool names_signal(std::uint32_t code)
{
    channel const ch(static_cast<int>(code) - 1);
    return ch.is_channel() || ch.is_ext() || ch.is_net() || ch.is_alg();
}

// Set points only on the signals the text gives them to: analog inputs, calculated and external
// channels.
bool takes_limits(channel const& ch)
{
    return ch.is_ai() || ch.is_ao() || ch.is_ext();
}

// What the text can show of an operand read from a controller: a code no signal stands for reads as
// no signal, set points on a signal without them as none.
out_algo::operand known(out_algo::operand op)
{
    if (op.code == 0)
        return op;
    if (!names_signal(op.code))
        return out_algo::operand();
    if (!takes_limits(channel(static_cast<int>(op.code) - 1)))
        op.limits = 0;
    return op;
}

std::wstring operand_text(out_algo::operand const& op, unsigned size)
{
    if (op.code == 0)
        return L"0";
    std::wstring const prefix = op.negated ? L"не " : L"";
    int const number = static_cast<int>(op.code - 1);
    channel const ch(number);
    if (ch.is_alg())
        return prefix + out_algo::block_name(static_cast<unsigned>(number - channel::FIRST_ALG), size);
    if (ch.is_net())
        return prefix + channel::net_name(number - channel::FIRST_NET);

    std::wstring const name = ch.global_name();
    if (name.empty())
        return {};
    std::wstring limits;
    if (takes_limits(ch) && op.limits != 0) {
        auto const& kinds = limit_definition::all();
        for (auto const* kind = kinds.first; kind != kinds.second; ++kind) {
            if ((op.limits & (1u << kind->value)) == 0)
                continue;
            limits += limits.empty() ? L"[" : L" ";
            limits += kind->tag.caption;
        }
        limits += L"]";
    }
    return prefix + name + L" " + limits;
}

std::wstring syntax_error(std::wstring const& rest)
{
    return L"Синтаксическая ошибка в алгоритме: \"" + rest + L"\"";
}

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
    algo_reader(std::wstring const& text, unsigned size)
        : m_text(text)
        , m_size(size)
    {
    }

    std::array<out_algo::block, out_algo::MAX_BLOCKS> read()
    {
        std::array<out_algo::block, out_algo::MAX_BLOCKS> blocks{};
        m_text.skip_space();
        if (statement(blocks)) {
            for (;;) {
                std::size_t const before = m_text.pos();
                m_text.word(L";");
                if (!statement(blocks)) {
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

private:
    using word_value = out_program_text::word_value;

    bool statement(std::array<out_algo::block, out_algo::MAX_BLOCKS>& blocks)
    {
        std::size_t const start = m_text.pos();
        unsigned number = 0;
        out_algo::block b;
        if (header(number) && m_text.word(L"(")) {
            std::size_t const inside = m_text.pos();
            if (!body(b)) {
                b = out_algo::block();
                m_text.back_to(inside);
            }
            if (m_text.word(L")")) {
                // A block without signals has nothing the text can show, so it is stored as none:
                // what is printed then reads back the same.
                if (b.in1.code == 0 && b.in2.code == 0)
                    b = out_algo::block();
                blocks[number - 1] = b;
                return true;
            }
        }
        m_text.back_to(start);
        return false;
    }

    // "а" ["лг"] (number | "рез"): a block number, refused outside 1-240.
    bool header(unsigned& number)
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
                if (number < 1 || number > out_algo::MAX_BLOCKS)
                    throw out_algo::error(L"Недопустимый номер алгоритма " + std::to_wstring(number));
                return true;
            }
        }
        m_text.back_to(start);
        return false;
    }

    bool body(out_algo::block& b)
    {
        return operand(b.in1) && kind(b) && operand(b.in2);
    }

    bool kind(out_algo::block& b)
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
        if (!m_text.longest(KINDS, value))
            return false;
        b.kind = static_cast<algo_type_definition::value_type>(value);
        return true;
    }

    bool operand(out_algo::operand& op)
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
        read.code = static_cast<std::uint32_t>(number + 1);
        op = read;
        return true;
    }

    // A network parameter outside 1-128 is refused.
    bool network(int& number)
    {
        unsigned n = 0;
        if (!m_text.network(n))
            return false;
        if (n < 1 || n > out_algo::NET_COUNT)
            throw out_algo::error(L"Недопустимый сетевой параметр " + std::to_wstring(n));
        number = channel::as_net(static_cast<int>(n - 1)).number();
        return true;
    }

    bool block(int& number)
    {
        unsigned n = 0;
        if (!header(n))
            return false;
        number = channel::as_alg(static_cast<int>(n - 1)).number();
        return true;
    }

    // "[" {limit word} "]", or no set points.
    std::uint8_t limits()
    {
        std::size_t const start = m_text.pos();
        if (m_text.word(L"[")) {
            std::uint8_t mask = 0;
            unsigned limit = 0;
            while (m_text.limit_word(limit))
                mask = static_cast<std::uint8_t>(mask | (1u << limit));
            if (m_text.word(L"]"))
                return mask;
        }
        m_text.back_to(start);
        return 0;
    }

    out_program_text m_text;
    unsigned m_size;
};

} // namespace

out_algo::error::error(std::wstring const& text)
    : exception(text)
{
}

out_algo::error::~error() = default;

std::wstring out_algo::block_name(unsigned index, unsigned size)
{
    if (index + 1 == size)
        return L"Алг РЕЗ";
    return L"Алг " + std::to_wstring(index + 1);
}

void out_algo::resize(unsigned n)
{
    m_size = std::min(n, MAX_BLOCKS);
}

void out_algo::clear()
{
    std::array<block, MAX_BLOCKS> cleared;
    std::copy(m_blocks.begin(), m_blocks.end(), cleared.begin());
    std::fill(cleared.begin(), cleared.begin() + m_size, block());
    m_blocks = cleared;
}

void out_algo::pack(void* data, unsigned length) const
{
    record const r(static_cast<unsigned char*>(data), length);
    for (unsigned i = 0; i < m_size; ++i) {
        block const& b = m_blocks[i];
        record const rec = r.sub(std::size_t(i) * BLOCK_SIZE, BLOCK_SIZE);
        rec.put_bits(0, 0, KIND_BITS, static_cast<std::uint32_t>(b.kind.value()));
        rec.put_bit(0, IN1_NEGATED_BIT, b.in1.negated);
        rec.put_bit(0, IN2_NEGATED_BIT, b.in2.negated);
        rec.put_u16(1, static_cast<std::uint16_t>(to_controller(b.in1.code)));
        rec.put_u8(3, b.in1.limits);
        rec.put_u16(4, static_cast<std::uint16_t>(to_controller(b.in2.code)));
        rec.put_u8(6, b.in2.limits);
    }
}

void out_algo::unpack(void const* data, unsigned length)
{
    const_record const r(static_cast<unsigned char const*>(data), length);
    std::array<block, MAX_BLOCKS> fresh{};
    for (unsigned i = 0; i < m_size; ++i) {
        const_record const rec = r.sub(std::size_t(i) * BLOCK_SIZE, BLOCK_SIZE);
        block& b = fresh[i];
        b.kind = tagged_enum<algo_type_definition>(static_cast<std::int32_t>(rec.get_bits(0, 0, KIND_BITS)));
        b.in1.negated = rec.get_bit(0, IN1_NEGATED_BIT);
        b.in2.negated = rec.get_bit(0, IN2_NEGATED_BIT);
        b.in1.code = from_controller(rec.get_u16(1));
        b.in1.limits = rec.get_u8(3);
        b.in2.code = from_controller(rec.get_u16(4));
        b.in2.limits = rec.get_u8(6);
        b.in1 = known(b.in1);
        b.in2 = known(b.in2);
    }
    m_blocks = fresh;
}

std::wstring out_algo::str() const
{
    std::wstring text;
    for (unsigned i = 0; i < MAX_BLOCKS; ++i) {
        block const& b = m_blocks[i];
        if (b.in1.code == 0 && b.in2.code == 0)
            continue;
        text += block_name(i, m_size) + L"(" + operand_text(b.in1, m_size) + L" " + b.kind.key() + L" "
            + operand_text(b.in2, m_size) + L"); ";
    }
    if (!text.empty())
        text.resize(text.size() - 2);
    return text;
}

void out_algo::set_str(std::wstring const& text)
{
    if (text.empty()) {
        clear();
        return;
    }
    m_blocks = algo_reader(text, m_size).read();
}

std::vector<channel> out_algo::missing(orven47 const& dev) const
{
    std::vector<channel> found;
    for (unsigned b = 0; b < m_size; ++b) {
        for (operand const* op : {&m_blocks[b].in1, &m_blocks[b].in2}) {
            if (op->code == 0)
                continue;
            channel const ch(static_cast<int>(op->code) - 1);
            bool const gone = ch.is_alg() ? static_cast<unsigned>(ch.number() - channel::FIRST_ALG) >= m_size
                                          : !ch.exists_as_named(dev);
            if (gone && std::find(found.begin(), found.end(), ch) == found.end())
                found.push_back(ch);
        }
    }
    return found;
}

bool operator==(out_algo const& a, out_algo const& b)
{
    return a.m_size == b.m_size && std::equal(a.m_blocks.begin(), a.m_blocks.begin() + a.m_size, b.m_blocks.begin());
}
