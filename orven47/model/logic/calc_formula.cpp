#include "orven47/model/logic/calc_formula.hpp"

#include "orven47/model/logic/calc_formula_grammar.hpp"
#include "orven47/model/channels/input_modules.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/validate_float_digits.hpp"

#include "common/rpn_formula.hpp"
#include "common/storage.hpp"
#include "common/unicode.hpp"
#include "common/unit.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <charconv>
#include <cwchar>
#include <optional>

namespace {

wchar_t const RAW_TEXT_KEY[] = L"raw_text";
wchar_t const REFERENCE_PREFIX[] = L"Формула: ";
constexpr std::size_t MAX_CONSTANT_CHARS = 20;

// The kinds of channel reference a formula spells, in the normalised text.
enum class reference_kind { ai, di, ao, dout, b, k, z, r };

struct reference_spelling
{
    reference_kind kind;
    wchar_t const* letters;
    bool two_numbers; // module and channel, "AI1.2"; otherwise one number, "B5"
};

reference_spelling const AI = {reference_kind::ai, L"AI", true};
reference_spelling const DI = {reference_kind::di, L"DI", true};
reference_spelling const AO = {reference_kind::ao, L"AO", true};
reference_spelling const DO = {reference_kind::dout, L"DO", true};
reference_spelling const B = {reference_kind::b, L"B", false};
reference_spelling const K = {reference_kind::k, L"K", false};
reference_spelling const Z = {reference_kind::z, L"Z", false};
reference_spelling const R = {reference_kind::r, L"R", false};

// The order in which references are taken out of the text before the constants are read, and the
// order in which they are checked.
reference_spelling const* const CONSTANT_SCAN_ORDER[] = {&AI, &DI, &AO, &DO, &K, &Z, &R, &B};
reference_spelling const* const CHECK_ORDER[] = {&DO, &AI, &DI, &AO, &B, &K, &Z, &R};

struct reference_match
{
    std::size_t first;
    std::size_t last; // one past the reference's text
    unsigned long n;
    unsigned long m;
};

bool is_blank(wchar_t c)
{
    return c != L'\0' && std::wcschr(calc_formula::BLANKS, c) != nullptr;
}

bool is_digit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

void skip_blanks(std::wstring const& text, std::size_t& p)
{
    while (p < text.size() && is_blank(text[p]))
        ++p;
}

// Reads the digits at p; false when there are none. Values beyond any channel number saturate.
bool read_number(std::wstring const& text, std::size_t& p, unsigned long& value)
{
    constexpr unsigned long SATURATED = 1000000;
    std::size_t const start = p;
    value = 0;
    for (; p < text.size() && is_digit(text[p]); ++p)
        value = std::min(SATURATED, value * 10 + static_cast<unsigned long>(text[p] - L'0'));
    return p > start;
}

// The reference of this spelling that starts at p: the letters, then the number or numbers with
// blanks allowed before each number and around the point.
std::optional<reference_match> reference_at(std::wstring const& text, std::size_t p, reference_spelling const& spelling)
{
    std::size_t const length = std::wcslen(spelling.letters);
    if (text.compare(p, length, spelling.letters) != 0)
        return std::nullopt;
    // The R of the function names FR0 and FR1.
    if (spelling.kind == reference_kind::r && p > 0 && text[p - 1] == L'F')
        return std::nullopt;
    reference_match match{p, p + length, 0, 0};
    skip_blanks(text, match.last);
    if (!read_number(text, match.last, match.n))
        return std::nullopt;
    if (spelling.two_numbers) {
        skip_blanks(text, match.last);
        if (match.last >= text.size() || text[match.last] != L'.')
            return std::nullopt;
        ++match.last;
        skip_blanks(text, match.last);
        if (!read_number(text, match.last, match.m))
            return std::nullopt;
    }
    return match;
}

// The reference of this spelling that starts last in the text.
std::optional<reference_match> last_reference(std::wstring const& text, reference_spelling const& spelling)
{
    for (std::size_t p = text.size(); p-- > 0;)
        if (auto match = reference_at(text, p, spelling))
            return match;
    return std::nullopt;
}

// Hands each reference of the spelling to check, last first, and takes it out of the text.
template <class Check>
void take_references(std::wstring& text, reference_spelling const& spelling, Check check)
{
    while (auto match = last_reference(text, spelling)) {
        check(*match);
        text.erase(match->first, match->last - match->first);
    }
}

// The channel a reference names, or none when its numbers lie outside what the controller has: a
// discrete input of an extension module beyond its 16 inputs included.
channel reference_channel(reference_kind kind, unsigned long n, unsigned long m)
{
    auto const within = [](unsigned long value, int high) {
        return value >= 1 && value <= static_cast<unsigned long>(high);
    };
    int const module = static_cast<int>(n) - 1;
    int const index = static_cast<int>(m) - 1;
    int const input_slots = static_cast<int>(input_modules::MODULE_COUNT);
    switch (kind) {
    case reference_kind::ai:
        if (within(n, input_slots) && within(m, channel::AI_PER_MODULE))
            return channel::as_inp(false, module, index);
        break;
    case reference_kind::di:
        if (within(n, input_slots)
            && within(m, module < channel::FIRST_EXT_MODULE ? channel::INT_DI_PER_MODULE : channel::EXT_DI_PER_MODULE))
            return channel::as_inp(true, module, index);
        break;
    case reference_kind::ao:
        if (within(n, channel::MAX_AO / channel::CALCS_PER_MODULE) && within(m, channel::CALCS_PER_MODULE))
            return channel::as_calc(module, index);
        break;
    case reference_kind::dout:
        if (within(n, channel::MAX_DO / channel::OUTS_PER_MODULE) && within(m, channel::OUTS_PER_MODULE))
            return channel::as_out(module, index);
        break;
    case reference_kind::b:
        if (within(n, channel::MAX_EXTS))
            return channel::as_extrn(module);
        break;
    case reference_kind::k:
    case reference_kind::z:
    case reference_kind::r:
        if (within(n, channel::MAX_REGS))
            return channel::as_reg(module);
        break;
    }
    return channel();
}

// A reference that names nothing, spelt as channel names are ("DI06.17").
std::wstring reference_name(reference_spelling const& spelling, reference_match const& match)
{
    if (spelling.two_numbers)
        return (boost::wformat(L"%s%02d.%02d") % spelling.letters % match.n % match.m).str();
    return (boost::wformat(L"%s%d") % spelling.letters % match.n).str();
}

void check_constants(std::wstring text, unit const& source, validator& v)
{
    for (reference_spelling const* spelling : CONSTANT_SCAN_ORDER)
        take_references(text, *spelling, [](reference_match const&) {});

    auto const is_constant_char = [](wchar_t c) { return is_digit(c) || c == L'.'; };
    for (std::size_t p = 0; p < text.size();) {
        if (!is_constant_char(text[p])) {
            ++p;
            continue;
        }
        std::size_t end = p;
        while (end < text.size() && is_constant_char(text[end]))
            ++end;
        std::wstring const run = text.substr(p, end - p);
        p = end;

        // The run holds digits and points only, so its narrow form is the same text.
        std::string const narrow(run.begin(), run.end());
        float value = 0;
        char const* const end_of_run = narrow.data() + narrow.size();
        auto const read = std::from_chars(narrow.data(), end_of_run, value, std::chars_format::fixed);
        if (read.ec != std::errc() || read.ptr != end_of_run)
            source.check(v, false, boost::wformat(L"Некорректное значение константы %s") % run, calc_formula::CAUSE);
        else
            validate_float_digits(basic_real<float, 7>(value), source, v, L"Значение константы", calc_formula::CAUSE,
                                  validator::record::warning, run);
        // The message keeps its old spelling.
        source.check(v, run.size() <= MAX_CONSTANT_CHARS,
                     boost::wformat(L"В константанте должно быть не более %d символов") % MAX_CONSTANT_CHARS,
                     calc_formula::CAUSE);
    }
}

// Hands every reference of the normalised text to visit with its spelling, in the order of CHECK_ORDER.
template <class Visit>
void each_reference(std::wstring text, Visit visit)
{
    for (reference_spelling const* spelling : CHECK_ORDER)
        take_references(text, *spelling, [&](reference_match const& match) { visit(*spelling, match); });
}

void check_references(std::wstring const& text, unit const& source, validator& v)
{
    each_reference(text, [&](reference_spelling const& spelling, reference_match const& match) {
        channel const ch = reference_channel(spelling.kind, match.n, match.m);
        if (ch.is_valid())
            ch.check(source, v, calc_formula::CAUSE, REFERENCE_PREFIX, validator::record::warning, 0);
        else
            source.check(v, false, REFERENCE_PREFIX + reference_name(spelling, match) + L" не существует",
                         calc_formula::CAUSE);
    });
}

// Whether an enabled regulator drives the channel: its output (stored as the channel number + 1)
// is the channel, and it is no cascade's external loop, which has no output of its own.
bool is_regulator_output(orven47 const& dev, channel self)
{
    regulator_list const& regs = dev.regs();
    for (unsigned i = 0; i < regs.size(); ++i)
        if (regs[i].is_enabled() && !regs.is_ext_loop(i)
            && regs[i].out() == static_cast<unsigned>(self.number() + 1))
            return true;
    return false;
}

} // namespace

calc_formula::syntax_error::~syntax_error() = default;

calc_formula::calc_formula(std::wstring const& text)
{
    set_text(text);
}

void calc_formula::set_text(std::wstring const& text)
{
    m_text = unit::orvstr(text);
}

void calc_formula::save(s11n::storage& node) const
{
    node.set_value(m_text);
}

void calc_formula::load(s11n::storage const& node)
{
    std::wstring text(node.value_view());
    if (text.empty())
        node.get(RAW_TEXT_KEY, text, false);
    set_text(text);
}

calc_formula::bytes calc_formula::pack(modif::version const&) const
{
    return formula_code::tokenise(formula_code::normalise(m_text));
}

void calc_formula::unpack(unsigned char const* data, unsigned length, modif::version const&)
{
    std::wstring text;
    for (unsigned i = 0; i < length; ++i)
        if (wchar_t const* t = formula_code::token(data[i]))
            text += t;

    // Back to the user's punctuation. A "." after the letter A, B or D is the point of a reference
    // (AI1.2, DO3.4) and stays; any other is a decimal point and becomes ",". The letters of the
    // names ABS, MAX, TBL, DIF ... count too, which shows some decimal points as "."; both spellings
    // pack alike.
    bool reference = false;
    for (wchar_t& c : text) {
        if (c == L',') {
            c = L';';
        } else if (c == L'A' || c == L'B' || c == L'D') {
            reference = true;
        } else if (c == L'.') {
            if (reference)
                reference = false;
            else
                c = L',';
        }
    }
    m_text = text;
}

calc_formula::status_type calc_formula::status(modif::version const& ver, unsigned& count,
                                               std::wstring& message) const
{
    count = pack_rpn_formula(m_text, false);

    std::size_t stop = 0;
    try {
        grammar const g;
        stop = g.parse(m_text);
    } catch (exception const& e) {
        message = e.wide_what();
        return formula_status_definition::invalid;
    } catch (std::exception const& e) {
        message = ansi_to_utf16(e.what());
        return formula_status_definition::invalid;
    }
    if (stop < m_text.size()) {
        // Nothing read: the formula does not start with an operand; something read: what follows it is
        // no operation.
        message = (stop == 0 ? L": ожидается " + std::wstring(OPERAND_TEXT) + L" "
                             : std::wstring(L": ожидается знак действия (+, -, *, /) или конец формулы "))
            + formula_place(m_text, stop);
        return formula_status_definition::invalid;
    }

    bytes const code = pack(ver);
    if (code.empty())
        return formula_status_definition::empty;
    if (code.size() > MAX_SYMBOLS_COUNT || count > MAX_SYMBOLS_COUNT)
        return formula_status_definition::toolong;
    return formula_status_definition::ok;
}

void calc_formula::validate(unit const& source, channel self, validator& v) const
{
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());
    unsigned count = 0;
    std::wstring message;
    status_type const state = status(dev.mod().ver(), count, message);

    if (is_regulator_output(dev, self))
        source.check(v, state == formula_status_definition::empty,
                     L"Формула не может быть задана т.к. канал используется как выход регулятора", CAUSE);
    else
        source.check(v, state == formula_status_definition::ok, state.caption(), CAUSE);
    if (state != formula_status_definition::ok)
        return;

    std::wstring const normalised = formula_code::normalise(m_text);
    check_constants(normalised, source, v);
    check_references(normalised, source, v);
}

std::vector<channel> calc_formula::channels() const
{
    std::vector<channel> named;
    each_reference(formula_code::normalise(m_text), [&](reference_spelling const& spelling, reference_match const& match) {
        if (channel const ch = reference_channel(spelling.kind, match.n, match.m); ch.is_valid())
            named.push_back(ch);
    });
    return named;
}

calc_formula::functions_info calc_formula::formulas_info()
{
    static functions_info const info = {
        {L"abs", {L"Модуль", 1}},
        {L"chs", {L"Состояние канала", 2}},
        {L"cos", {L"Косинус", 1}},
        {L"cyr", {L"Состояние стадии циклограммы", 1}},
        {L"dif", {L"Изменение значения", 2}},
        {L"dly", {L"Задержка", 3}},
        {L"dnh", {L"Меньше с гистерезисом", 3}},
        {L"eq", {L"Равно", 2}},
        {L"exp", {L"Экспонента", 1}},
        {L"fr0", {L"Генератор импульсов 0\u20131", 3}},
        {L"fr1", {L"Генератор импульсов 1\u20130", 3}},
        {L"frn", {L"Определение фронта", 2}},
        {L"gt", {L"Больше", 2}},
        {L"gte", {L"Больше или равно", 2}},
        {L"idv", {L"Целочисленное деление", 2}},
        {L"if", {L"Если", 3}},
        {L"int", {L"Округление", 1}},
        {L"irm", {L"Остаток от целочисленного деления", 2}},
        {L"lim", {L"Срабатывание уставки", 2}},
        {L"ln", {L"Натуральный логарифм", 1}},
        {L"log", {L"Десятичный логарифм", 1}},
        {L"lt", {L"Меньше", 2}},
        {L"lte", {L"Меньше или равно", 2}},
        {L"max", {L"Максимальное значение", 2}},
        {L"min", {L"Минимальное значение", 2}},
        {L"neq", {L"Не равно", 2}},
        {L"psl", {L"Выбор с приоритетом", 3}},
        {L"pwr", {L"Возведение в степень", 2}},
        {L"rpl", {L"Замена", 2}},
        {L"ser", {L"Состояние системы", 1}},
        {L"sgn", {L"Знак", 1}},
        {L"sin", {L"Синус", 1}},
        {L"sqr", {L"Квадрат", 1}},
        {L"sw0", {L"Восходящая пила", 3}},
        {L"sw1", {L"Пила", 3}},
        {L"tbl", {L"Аппроксимация по таблице", 2}},
        {L"tim", {L"Таймер", 1}},
        {L"trc", {L"Отсечение дробной части", 1}},
        {L"trg", {L"RS-триггер", 3}},
        {L"uph", {L"Больше с гистерезисом", 3}},
    };
    return info;
}

bool operator==(calc_formula const& a, calc_formula const& b)
{
    modif::version const any;
    return a.pack(any) == b.pack(any);
}
