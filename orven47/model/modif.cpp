#include "orven47/model/modif.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/record.hpp"

#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <vector>

namespace {

// Identification image layout.
constexpr unsigned VERSION_SIZE = 4;    // bytes 0-3: sign, type, verpo, modpo
constexpr unsigned INT_CODES = 5;       // bytes 5-9
constexpr unsigned EXT_CODES = 10;      // bytes 10-14
constexpr unsigned EX_FLAGS = 15;       // bytes 15-19
constexpr unsigned char CODE_MASK = 0x7F; // bit 7 of a board code carries nothing for us
constexpr unsigned char NO_EXT_MODULE = 0x63; // "c": no extension module in the slot

using int_traits = tagged_enum_traits<input_module_definition>;
using ext_traits = tagged_enum_traits<ext_input_module_definition>;

modif::int_code int_board(unsigned char byte, bool ex)
{
    auto value = static_cast<input_module_definition::value_type>(byte & CODE_MASK);
    if (!int_traits::find(value))
        throw modif::unsupported_board();
    if (ex) {
        switch (value) {
        case input_module_definition::discrete:
            value = input_module_definition::ex_discrete;
            break;
        case input_module_definition::universal:
            value = input_module_definition::ex_universal;
            break;
        case input_module_definition::output:
            value = input_module_definition::ex_output;
            break;
        default:
            break;
        }
    }
    return modif::int_code(value);
}

modif::ext_code ext_board(unsigned char byte)
{
    auto const value = static_cast<ext_input_module_definition::value_type>(byte & CODE_MASK);
    if (!ext_traits::find(value))
        throw modif::unsupported_board();
    return modif::ext_code(value);
}

// Position of an internal board in the order the controller takes them.
int order_position(modif::int_code code)
{
    switch (code.value()) {
    case input_module_definition::ex_discrete:
        return 0;
    case input_module_definition::ex_universal:
        return 1;
    case input_module_definition::ex_output:
        return 2;
    case input_module_definition::discrete:
        return 3;
    case input_module_definition::universal:
        return 4;
    case input_module_definition::output:
        return 5;
    case input_module_definition::none:
        return 6;
    }
    return 7;
}

bool is_ex(modif::int_code code)
{
    return code == input_module_definition::ex_discrete || code == input_module_definition::ex_universal
        || code == input_module_definition::ex_output;
}

// What the board carries, as the rules of the order name it.
wchar_t const* carried(modif::int_code code)
{
    switch (code.value()) {
    case input_module_definition::ex_discrete:
    case input_module_definition::discrete:
        return L"контактных входов";
    case input_module_definition::ex_universal:
    case input_module_definition::universal:
        return L"универсальных входов";
    default:
        return L"выходов";
    }
}

// The rule that a board in a later slot breaks by standing after the board of an earlier slot, whose
// order position is higher.
std::wstring broken_rule(modif::int_code earlier, modif::int_code later)
{
    if (earlier == input_module_definition::none)
        return L"пустые места ставятся после модулей";
    if (is_ex(later) && !is_ex(earlier))
        return L"Ex-модули ставятся перед обычными";
    return std::wstring(L"модули ") + carried(later) + L" ставятся перед модулями " + carried(earlier);
}

// "ГР1": the slot as the page labels it.
std::wstring slot_name(unsigned i)
{
    return L"ГР" + std::to_wstring(i + 1);
}

// "ГР1 «5 - 8 универсальных входов (AI01)»": the slot and its board.
std::wstring slot_text(unsigned i, modif::int_code code)
{
    return slot_name(i) + L" «" + modif::slot_caption(code.caption(), i + 1) + L"»";
}

} // namespace

modif::version const modif::version::v1_0(1, 0x41);

std::wstring modif::version::str() const
{
    return (boost::wformat(L"%d.%02d") % static_cast<int>(verpo) % (static_cast<int>(modpo) - 0x41)).str();
}

bool modif::version::is_supported(bytes const& ident) const
{
    if (ident.size() < 5 || ident[0] != sign || ident[1] != type)
        return false;
    std::uint8_t const their_verpo = ident[2];
    std::uint8_t const their_modpo = ident[3];
    return their_verpo < verpo || (their_verpo == verpo && their_modpo <= modpo);
}

modif::bad_mod::bad_mod()
    : exception(L"Недопустимая модификация")
{
}

modif::bad_mod::~bad_mod() = default;

modif::invalid_sign::invalid_sign()
    : exception(L"Несоответствие типа контроллера")
{
}

modif::invalid_sign::~invalid_sign() = default;

modif::unsupported_version::unsupported_version(version const& ver)
    : exception(boost::wformat(L"Неподдерживаемая версия контроллера %s") % ver.str())
{
}

modif::unsupported_version::~unsupported_version() = default;

modif::unsupported_board::unsupported_board()
    : exception(L"Неподдерживаемая плата")
{
}

modif::unsupported_board::~unsupported_board() = default;

modif::invalid_mod::invalid_mod(modif const& source)
    : unit::verify_error(source, L"Несоответствие модификации")
{
}

modif::invalid_mod::~invalid_mod() = default;

modif::modif()
{
    m_int_inps.fill(int_code(input_module_definition::universal));
    m_ext_inps.fill(ext_code(ext_input_module_definition::none));
}

modif::~modif() = default;

std::wstring modif::name() const
{
    return L"Модификация";
}

std::wstring modif::str()
{
    return L"ОРВЕН-4.7";
}

std::wstring modif::slot_caption(std::wstring caption, unsigned slot)
{
    std::wstring const number = std::to_wstring(slot);
    // The zero before the place holder pads the slot number to two digits: AI01 .. AI09, AI10.
    std::wstring const padded = number.size() < 2 ? L"0" + number : number;
    for (std::size_t at = caption.find(L"%1"); at != std::wstring::npos; at = caption.find(L"%1", at)) {
        bool const after_zero = at > 0 && caption[at - 1] == L'0';
        std::size_t const from = after_zero ? at - 1 : at;
        std::wstring const& shown = after_zero ? padded : number;
        caption.replace(from, at + 2 - from, shown);
        at = from + shown.size();
    }
    return caption;
}

modif::bytes modif::raw(bool) const
{
    bytes image(RAW_SIZE, 0);
    record r(image);
    r.put_u8(0, m_version.sign);
    r.put_u8(1, m_version.type);
    r.put_u8(2, m_version.verpo);
    r.put_u8(3, m_version.modpo);
    for (unsigned i = 0; i < INT_INP_MODULE_CNT; ++i) {
        // An Ex board travels as its plain code with the Ex flag beside it.
        std::int32_t code = m_int_inps[i].value();
        bool ex = true;
        switch (m_int_inps[i].value()) {
        case input_module_definition::ex_discrete:
            code = input_module_definition::discrete;
            break;
        case input_module_definition::ex_universal:
            code = input_module_definition::universal;
            break;
        case input_module_definition::ex_output:
            code = input_module_definition::output;
            break;
        default:
            ex = false;
            break;
        }
        r.put_u8(INT_CODES + i, static_cast<std::uint8_t>(code & 0xFF));
        r.put_u8(EX_FLAGS + i, ex ? 1 : 0);
    }
    for (unsigned i = 0; i < EXT_INP_MODULE_CNT; ++i)
        r.put_u8(EXT_CODES + i, static_cast<std::uint8_t>(m_ext_inps[i].value() & 0xFF));
    return image;
}

bool modif::is_same_int(modif const& other) const
{
    return m_int_inps == other.m_int_inps;
}

bool modif::is_same_ext(modif const& other) const
{
    return m_ext_inps == other.m_ext_inps;
}

bool modif::check_modules_order() const
{
    for (unsigned i = 1; i < INT_INP_MODULE_CNT; ++i)
        if (order_position(m_int_inps[i]) < order_position(m_int_inps[i - 1]))
            return false;
    return true;
}

std::wstring modif::order_fault() const
{
    // Each slot is paired with the first earlier slot it should precede, and the slots that stand
    // after the same slot for the same rule are named together: moving that slot back mends them all.
    struct fault
    {
        unsigned earlier;
        std::wstring rule;
        std::vector<unsigned> later;
    };
    std::vector<fault> faults;
    for (unsigned i = 1; i < INT_INP_MODULE_CNT; ++i) {
        unsigned j = 0;
        while (j < i && order_position(m_int_inps[j]) <= order_position(m_int_inps[i]))
            ++j;
        if (j == i)
            continue;
        std::wstring rule = broken_rule(m_int_inps[j], m_int_inps[i]);
        auto same = std::find_if(faults.begin(), faults.end(),
                                 [&](fault const& f) { return f.earlier == j && f.rule == rule; });
        if (same == faults.end())
            faults.push_back({j, std::move(rule), {i}});
        else
            same->later.push_back(i);
    }
    if (faults.empty())
        return std::wstring();

    std::wstring text = ORDER_ERROR_TEXT;
    for (fault const& f : faults) {
        text += &f == &faults.front() ? L": " : L"; ";
        if (f.later.size() == 1) {
            text += slot_text(f.later[0], m_int_inps[f.later[0]]) + L" стоит";
        } else {
            for (std::size_t k = 0; k < f.later.size(); ++k)
                text += (k == 0 ? L"" : k + 1 == f.later.size() ? L" и " : L", ") + slot_name(f.later[k]);
            text += L" стоят";
        }
        text += L" после " + slot_text(f.earlier, m_int_inps[f.earlier]) + L", а " + f.rule;
    }
    return text;
}

void modif::check_version(version const& ver)
{
    if (ver.sign != version::v1_0.sign || ver.type != version::v1_0.type)
        throw invalid_sign();
    // Each part on its own: a lower version number with a later letter is refused as well.
    if (ver.verpo > version::v1_0.verpo || ver.modpo > version::v1_0.modpo)
        throw unsupported_version(ver);
}

modif modif::parse(bytes const& ident) const
{
    if (ident.size() < VERSION_SIZE + 1)
        throw bad_mod();
    const_record r(ident);
    version ver;
    ver.sign = r.get_u8(0);
    ver.type = r.get_u8(1);
    ver.verpo = r.get_u8(2);
    ver.modpo = r.get_u8(3);
    check_version(ver);
    if (ident.size() < RAW_SIZE)
        throw bad_mod();

    modif result(*this);
    result.m_version = ver;
    for (unsigned i = 0; i < INT_INP_MODULE_CNT; ++i)
        result.m_int_inps[i] = int_board(r.get_u8(INT_CODES + i), r.get_u8(EX_FLAGS + i) != 0);
    for (unsigned i = 0; i < EXT_INP_MODULE_CNT; ++i) {
        unsigned char const byte = r.get_u8(EXT_CODES + i);
        if (byte != NO_EXT_MODULE)
            result.m_ext_inps[i] = ext_board(byte);
    }
    return result;
}

void modif::do_read(protocol& p)
{
    // Parsed whole before anything is taken, so a bad answer leaves this modification as it was.
    *this = parse(p.identify());
}

void modif::do_write(protocol& p) const
{
    check_version(m_version);
    bytes const image = raw(true);
    p.write(memory_map::MODIF, image.data() + RECORD_OFFSET, RECORD_SIZE);
    // The two bytes after the scheme image table go with the modification, always as zero.
    bytes const zeros(2, 0);
    p.write_mem(memory_map::MODIF_CLEAR, zeros);
}

void modif::do_verify(protocol& p) const
{
    modif controller;
    controller.read(p);
    if (!(controller == *this))
        throw invalid_mod(*this);
}

void modif::do_save(s11n::storage& node) const
{
    s11n::storage& ver = node.put_child(L"version");
    ver.put(L"sign", static_cast<unsigned>(m_version.sign));
    ver.put(L"type", static_cast<unsigned>(m_version.type));
    ver.put(L"verpo", static_cast<unsigned>(m_version.verpo));
    ver.put(L"modpo", static_cast<unsigned>(m_version.modpo));
    for (int_code const& code : m_int_inps)
        node.put(L"int_inps", code);
    for (ext_code const& code : m_ext_inps)
        node.put(L"ext_inps", code);
}

void modif::do_load(s11n::storage const& node)
{
    // Loaded into a copy: a broken node leaves this modification whole.
    modif loaded(*this);
    s11n::storage const& ver = node.get_child(L"version");
    ver.get(L"sign", loaded.m_version.sign, true);
    ver.get(L"type", loaded.m_version.type, true);
    ver.get(L"verpo", loaded.m_version.verpo, true);
    ver.get(L"modpo", loaded.m_version.modpo, true);
    // The slots in document order; missing ones keep their boards, surplus ones are ignored.
    unsigned int_slot = 0;
    unsigned ext_slot = 0;
    for (s11n::storage const& child : node) {
        if (child.name() == L"int_inps" && int_slot < INT_INP_MODULE_CNT)
            loaded.m_int_inps[int_slot++].load(child);
        else if (child.name() == L"ext_inps" && ext_slot < EXT_INP_MODULE_CNT)
            loaded.m_ext_inps[ext_slot++].load(child);
    }
    *this = loaded;
}

void modif::do_validate(validator& v) const
{
    std::wstring const fault = order_fault();
    check(v, fault.empty(), fault, 0, validator::record::error);
}
