/*
 * Holds a chain of two-operand blocks and converts it between memory, the controller's record and
 * the text a user edits. An operand's code is a channel number plus one, with 0 for no signal.
 * Packing and unpacking shift some codes to the controller's numbering and back, and unpacking
 * also drops what the text could not show. The number of blocks in use bounds the record and
 * decides which block is named as the result, so it has to be set before the data is unpacked or
 * parsed.
 */
#include "orven47/model/channels/out_algo.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/channels/algo_reader.hpp"
#include "orven47/model/record.hpp"

#include <algorithm>

namespace {

// Codes of the controller's own numbering: network parameters and blocks sit 38 lower there.
constexpr std::uint32_t FIRST_NET_CODE = channel::FIRST_NET + 1;
// Codes are one above channel numbers, so the code equal to FIRST_STAGE belongs to channel
// FIRST_STAGE - 1, the last one before the stages.
constexpr std::uint32_t LAST_ALG_CODE = channel::FIRST_STAGE;
constexpr std::uint32_t CONTROLLER_SHIFT = 38;

std::uint32_t to_controller(std::uint32_t code)
{
    return code >= FIRST_NET_CODE && code <= LAST_ALG_CODE ? code - CONTROLLER_SHIFT : code;
}

std::uint32_t from_controller(std::uint32_t stored)
{
    // The range is tested where it lies after the shift, so a code lowered by to_controller comes
    // back unchanged: FIRST_NET_CODE - 38 gives FIRST_NET_CODE.
    return stored >= FIRST_NET_CODE - CONTROLLER_SHIFT && stored <= LAST_ALG_CODE - CONTROLLER_SHIFT
        ? stored + CONTROLLER_SHIFT
        : stored;
}

// Bit positions of byte 0 of a block.
constexpr unsigned KIND_BITS = 3;
// Bits 3 to 5 are neither written by pack nor read by unpack.
constexpr unsigned IN1_NEGATED_BIT = 6;
constexpr unsigned IN2_NEGATED_BIT = 7;

// Whether the text can name the operand's signal. A code the controller holds for anything else
// (a stage, a table, no signal at all) would print as nothing or as a name the text refuses, and a
// configuration saved with it would not open again.
bool names_signal(std::uint32_t code)
{
    // A code of 0 would ask for channel -1, so known handles it before calling this.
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
    // The whole operand is replaced, so its negation goes along with its set points.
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
    // Blocks and network parameters are named first and return without set points, which they do
    // not take.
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
            // A kind's value is its bit number: limits of 5 (bits 0 and 2) print the captions of
            // kinds 0 and 2 in one pair of brackets, separated by a space.
            if ((op.limits & (1u << kind->value)) == 0)
                continue;
            limits += limits.empty() ? L"[" : L" ";
            limits += kind->tag.caption;
        }
        limits += L"]";
    }
    return prefix + name + L" " + limits;
}

} // namespace

out_algo::error::error(std::wstring const& text)
    : exception(text)
{
}

out_algo::error::~error() = default;

std::wstring out_algo::block_name(unsigned index, unsigned size)
{
    // The last block in use is the result: with size 4, index 3 gives "Алг РЕЗ" and index 0 gives
    // "Алг 1". The same block is therefore named differently once the size changes.
    if (index + 1 == size)
        return L"Алг РЕЗ";
    return L"Алг " + std::to_wstring(index + 1);
}

void out_algo::resize(unsigned n)
{
    // The cap keeps m_size within the array, which the loops and the comparison rely on without
    // checking again.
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
        // A block's layout: byte 0 the kind and both negations, bytes 1-2 and 3 the first
        // operand's code and set points, bytes 4-5 and 6 the second's. unpack must mirror any
        // change here.
        rec.put_bits(0, 0, KIND_BITS, static_cast<std::uint32_t>(b.kind.value()));
        rec.put_bit(0, IN1_NEGATED_BIT, b.in1.negated);
        rec.put_bit(0, IN2_NEGATED_BIT, b.in2.negated);
        // Shifted first, then cut to 16 bits, the width of the field.
        rec.put_u16(1, static_cast<std::uint16_t>(to_controller(b.in1.code)));
        rec.put_u8(3, b.in1.limits);
        rec.put_u16(4, static_cast<std::uint16_t>(to_controller(b.in2.code)));
        rec.put_u8(6, b.in2.limits);
    }
}

void out_algo::unpack(void const* data, unsigned length)
{
    const_record const r(static_cast<unsigned char const*>(data), length);
    // Decoded aside and assigned at the end; blocks past m_size come out empty.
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
        // Runs after from_controller because its tests expect this program's numbering. An operand
        // dropped here is packed as zero the next time.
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
        // Only a block with no operand at all is skipped; with one missing, that side prints as
        // "0".
        if (b.in1.code == 0 && b.in2.code == 0)
            continue;
        text += block_name(i, m_size) + L"(" + operand_text(b.in1, m_size) + L" " + b.kind.key() + L" "
            + operand_text(b.in2, m_size) + L"); ";
    }
    // Removes the "; " that follows the last block.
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
    // The blocks are replaced only after read returns, so an exception from it leaves them as they
    // were.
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
            // A block exists if its index is below m_size, whatever the device holds: with size 4,
            // index 3 is present and index 4 is missing. Other signals are looked up in the
            // device.
            bool const gone = ch.is_alg() ? static_cast<unsigned>(ch.number() - channel::FIRST_ALG) >= m_size
                                          : !ch.exists_as_named(dev);
            // A channel used several times is reported once, at the place of its first use.
            if (gone && std::find(found.begin(), found.end(), ch) == found.end())
                found.push_back(ch);
        }
    }
    return found;
}

bool operator==(out_algo const& a, out_algo const& b)
{
    // Blocks past the size take no part; equal sizes are established first, so both ranges have
    // the same length.
    return a.m_size == b.m_size && std::equal(a.m_blocks.begin(), a.m_blocks.begin() + a.m_size, b.m_blocks.begin());
}
