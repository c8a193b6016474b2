// Feeds arbitrary formula texts to the formula check, the byte code and the validation. Nothing may
// crash, the state must be one of the four, and a formula the check accepts must come back from its
// byte code as a text that packs to the very same bytes.
#include "orven47/model/logic/calc_formula.hpp"
#include "orven47/model/orven47.hpp"

#include "common/unicode.hpp"
#include "common/validator.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // One character per byte, in the controller's encoding: every text a formula can hold.
    calc_formula const f(ansi_to_utf16(std::string(reinterpret_cast<char const*>(data), size)));
    modif::version const ver;
    unsigned count = 0;
    std::wstring message;
    auto const state = f.status(ver, count, message);
    if (state.value() < formula_status_definition::ok || state.value() > formula_status_definition::toolong)
        __builtin_trap();
    // Only an invalid formula says why, and it always does.
    if (message.empty() != (state != formula_status_definition::invalid))
        __builtin_trap();

    static orven47 const dev;
    validator v(dev);
    f.validate(dev, channel::as_calc(0, 0), v);

    if (state != formula_status_definition::ok)
        return 0;
    calc_formula::bytes const code = f.pack(ver);
    calc_formula back;
    back.unpack(code.data(), static_cast<unsigned>(code.size()), ver);
    if (back.pack(ver) != code)
        __builtin_trap();
    return 0;
}
