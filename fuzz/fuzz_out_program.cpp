// Feeds arbitrary text to the two languages of a discrete output's programs. The first byte picks
// the language and the algorithm's size or the formula's type; the rest is the text, read through
// the controller's code page so that single bytes reach the Cyrillic words.
//
// A refusal must come as the language's own error. Whatever is accepted must print to a text that
// reads back the same program, and must survive the controller's form: an algorithm comes back
// whole, a formula as the part of it the device carries, which then packs and reads back unchanged.
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/out_algo.hpp"
#include "orven47/model/channels/out_formula.hpp"

#include "common/unicode.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

void check_algo(std::wstring const& text, unsigned size)
{
    out_algo a;
    a.resize(size);
    try {
        a.set_str(text);
    } catch (out_algo::error const&) {
        return;
    }

    out_algo again;
    again.resize(size);
    again.set_str(a.str());
    for (unsigned i = 0; i < out_algo::MAX_BLOCKS; ++i)
        if (again[i] != a[i])
            __builtin_trap();

    bytes buf(out_algo::MAX_BLOCKS * out_algo::BLOCK_SIZE);
    a.pack(buf.data(), static_cast<unsigned>(buf.size()));
    out_algo back;
    back.resize(size);
    back.unpack(buf.data(), static_cast<unsigned>(buf.size()));
    if (back != a)
        __builtin_trap();
}

// Contact boards, universal boards with a current input working as discrete, an empty slot, a
// contact extension module and discrete as well as analog external channels.
orven47 const& device()
{
    static orven47 const dev = [] {
        orven47 d;
        modif m;
        m.set_int_inps(0, input_module_definition::discrete);
        m.set_int_inps(2, input_module_definition::none);
        m.set_ext_inps(0, ext_input_module_definition::discrete);
        m.set_ext_inps(1, ext_input_module_definition::universal);
        d.set_mod(m);
        auto& current = dynamic_cast<analog_input&>(d.inps()[1][2]);
        current.set_type(analog_input_definition::cur);
        current.set_dsc(std::make_unique<discrete_input>());
        for (unsigned e = 0; e < 128; e += 3)
            d.exts()[e].set_type(extern_chan_type_definition::discrete);
        return d;
    }();
    return dev;
}

void check_formula(std::wstring const& text, out_formula::type_type type)
{
    out_formula f;
    f.set_type(type);
    try {
        f.set_str(text);
    } catch (out_formula::error const&) {
        return;
    }

    out_formula again;
    again.set_type(type);
    again.set_str(f.str());
    if (again != f)
        __builtin_trap();

    constexpr unsigned half = out_formula::HALF_BYTES;
    bytes first(2 * half);
    f.pack(first.data(), half, device());
    out_formula back;
    back.set_type(type);
    back.unpack(first.data(), half, device());
    for (unsigned i = 0; i < f.size(); ++i) {
        out_formula::chan const had = f.get_chan(0, i);
        out_formula::chan const kept = back.get_chan(0, i);
        if ((kept.selected & ~had.selected) != 0 || (kept.negated & ~had.negated) != 0)
            __builtin_trap();
    }
    bytes second(2 * half);
    back.pack(second.data(), half, device());
    if (second != first)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    unsigned const choice = data[0] >> 1;
    std::wstring const text = ansi_to_utf16(std::string(reinterpret_cast<char const*>(data + 1), size - 1));
    if (data[0] & 1)
        check_formula(text, out_formula::type_type(static_cast<std::int32_t>(choice % 3)));
    else
        check_algo(text, choice * 2);
    return 0;
}
