#include "orven47/model/logic/calc_formula_grammar.hpp"

#include "common/unicode.hpp"

#include <boost/format.hpp>
#include <boost/phoenix/operator.hpp>
// GCC cannot tell that the real-number parser always sets its mantissa before reading it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/spirit/include/qi.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace qi = boost::spirit::qi;

namespace {

using iterator = std::wstring::const_iterator;
using skipper = qi::rule<iterator>;
using rule = qi::rule<iterator, skipper>;

// Numbers: "." or "," as the decimal point, which may also start or end the number; a sign; no
// exponent, inf or nan.
struct number_policies : qi::real_policies<double>
{
    template <class It>
    static bool parse_dot(It& first, It const& last)
    {
        if (first == last || (*first != L'.' && *first != L','))
            return false;
        ++first;
        return true;
    }

    template <class It>
    static bool parse_exp(It&, It const&)
    {
        return false;
    }

    template <class It, class Attribute>
    static bool parse_nan(It&, It const&, Attribute&)
    {
        return false;
    }

    template <class It, class Attribute>
    static bool parse_inf(It&, It const&, Attribute&)
    {
        return false;
    }
};

// An unsigned decimal number in [low, high]; outside it, or beyond 32 bits, the item does not match
// and gives back its digits. It prints as "<unsigned-integer>".
auto in_range(unsigned low, unsigned high)
{
    return qi::copy(qi::uint_[qi::_pass = (qi::_1 >= low && qi::_1 <= high)]);
}

// The rules match lower-case letters; the grammar reads a copy of the text with the Latin capitals
// lowered, which keeps every position, so messages quote the text as typed.
std::wstring lowered(std::wstring const& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

void check_nesting(std::wstring const& text)
{
    unsigned depth = 0;
    for (wchar_t c : text) {
        if (c == L'(' && ++depth > calc_formula::MAX_NESTING)
            throw calc_formula::syntax_error(
                boost::wformat(L": слишком глубокая вложенность скобок (допускается не более %d)")
                % calc_formula::MAX_NESTING);
        if (c == L')' && depth > 0)
            --depth;
    }
}

// What the parser expected, in the words of a formula's writer. The rules are named in the grammar by
// what they stand for; the parser's own items (a character, a number, a choice, a sequence) are told by
// what they are.
std::wstring expected_item(boost::spirit::info const& what)
{
    using boost::spirit::info;
    std::string const& tag = what.tag;
    if (tag == "literal-char") {
        std::wstring const c = unicode_utf8_to_utf16(boost::get<boost::spirit::utf8_string>(what.value));
        if (c == L")")
            return L"закрывающая скобка «)»";
        if (c == L"(")
            return L"открывающая скобка «(»";
        if (c == L";")
            return L"точка с запятой «;»";
        if (c == L".")
            return L"точка «.»";
        if (c == L"-" || c == L"+")
            return L"знак «" + c + L"»";
        return L"символ «" + c + L"»";
    }
    if (tag == "literal-string") {
        std::wstring word = unicode_utf8_to_utf16(boost::get<boost::spirit::utf8_string>(what.value));
        for (wchar_t& c : word)
            if (c >= L'a' && c <= L'z')
                c = static_cast<wchar_t>(c - L'a' + L'A');
        return L"«" + word + L"»";
    }
    if (tag == "unsigned-integer")
        return L"целое число";
    if (tag == "real")
        return L"число";
    static std::pair<char const*, wchar_t const*> const RULES[] = {
        {"Операнд", OPERAND_TEXT},
        {"group", L"выражение в скобках"},
        {"DI", L"дискретный вход DI"},
        {"AI", L"аналоговый вход AI"},
        {"Выход", L"выход DO"},
        {"Расчетный канал", L"расчетный канал AO"},
        {"Внешний канал", L"внешний канал B"},
        {"Функция", L"имя функции"},
    };
    for (auto const& rule : RULES)
        if (tag == rule.first)
            return rule.second;
    if (auto const* items = boost::get<std::list<info>>(&what.value)) {
        if (items->empty())
            return L"продолжение формулы";
        // A sequence is expected from its first item on.
        if (tag != "alternative")
            return expected_item(items->front());
        // A choice: each item once. A minus before an operand is part of the operand, and an integer is
        // a number.
        std::vector<std::wstring> choices;
        for (info const& item : *items) {
            std::wstring const choice = expected_item(item);
            if (std::find(choices.begin(), choices.end(), choice) == choices.end())
                choices.push_back(choice);
        }
        auto const has = [&choices](wchar_t const* choice) {
            return std::find(choices.begin(), choices.end(), choice) != choices.end();
        };
        std::vector<std::wstring> told;
        for (std::wstring const& choice : choices) {
            if ((choice == L"знак «-»" && has(OPERAND_TEXT))
                || (choice == L"целое число" && has(L"число")))
                continue;
            told.push_back(choice);
        }
        std::wstring text;
        for (std::size_t i = 0; i < told.size(); ++i)
            text += (i == 0 ? L"" : i + 1 == told.size() ? L" или " : L", ") + told[i];
        return text;
    }
    if (auto const* item = boost::get<info>(&what.value))
        return expected_item(*item);
    return L"продолжение формулы";
}

// ": ожидается <item> <place>": what was expected, in words, and where.
std::wstring expectation_text(std::wstring const& text, std::size_t at, boost::spirit::info const& what)
{
    return L": ожидается " + expected_item(what) + L" " + formula_place(text, at);
}

} // namespace

std::wstring formula_place(std::wstring const& text, std::size_t at)
{
    if (at >= text.size())
        return L"в конце формулы";
    // A few characters of the rest, so that the message stands within the page's width however long
    // the formula is.
    constexpr std::size_t SHOWN = 16;
    std::wstring rest = text.substr(at, SHOWN);
    if (text.size() - at > SHOWN)
        rest += L"…";
    return L"на символе " + std::to_wstring(at + 1) + L" «" + rest + L"»";
}

struct calc_formula::grammar::rules
{
    skipper blank;
    rule expression, term, factor, group, operand;
    rule di_ref, ai_ref, do_ref, ao_ref, b_ref, z_ref, k_ref, r_ref, u_ref;
    rule lim_call, function, names1, names2, names3, call1, call2, call3;
    rule ovr_call, tbl_call, cyr_call, rpl_call, tim_call, chs_call;

    rules()
    {
        using qi::lit;
        qi::real_parser<double, number_policies> const number;

        blank = qi::standard_wide::char_(BLANKS);

        expression = term >> *((L'+' > term) | (L'-' > term));
        term = factor >> *((L'*' > factor) | (L'/' > factor));
        factor = number | operand | lim_call | function | group;
        group = lit(L'(') > ((L'-' >> expression) | expression) > L')';

        operand = di_ref | ai_ref | do_ref | ao_ref | b_ref | z_ref | k_ref | r_ref | u_ref;
        di_ref = lit(L"di") >> in_range(1, 10) >> L'.' >> in_range(1, 24);
        ai_ref = lit(L"ai") >> in_range(1, 10) >> L'.' >> in_range(1, 8);
        do_ref = lit(L"do") >> in_range(1, 20) >> L'.' >> in_range(1, 8);
        ao_ref = lit(L"ao") >> in_range(1, 20) >> L'.' >> in_range(1, 8);
        b_ref = lit(L'b') >> in_range(1, 128);
        z_ref = lit(L'z') >> in_range(1, 8);
        k_ref = lit(L'k') >> in_range(1, 8);
        r_ref = lit(L'r') >> in_range(1, 8);
        // "uph" starting a factor is the function UPH, not U.
        u_ref = qi::lexeme[lit(L'u') >> !lit(L"ph")];

        lim_call = lit(L"lim") > L'(' > (ai_ref | di_ref | ao_ref | b_ref) > L';' > in_range(1, 511) > L')';

        function = call1 | call2 | call3 | ovr_call | tbl_call | cyr_call | rpl_call | tim_call | chs_call;
        // Tried in this order: a name that is the start of a later one would hide it (gt, gte).
        names1 = lit(L"sin") | lit(L"cos") | lit(L"log") | lit(L"sgn") | lit(L"ln") | lit(L"sqr") | lit(L"exp")
            | lit(L"abs") | lit(L"trc") | lit(L"int") | lit(L"ser");
        names2 = lit(L"min") | lit(L"max") | lit(L"pwr") | lit(L"frn") | lit(L"eq") | lit(L"neq") | lit(L"gte")
            | lit(L"lte") | lit(L"gt") | lit(L"lt") | lit(L"idv") | lit(L"irm") | lit(L"dif");
        names3 = lit(L"fr0") | lit(L"fr1") | lit(L"sw0") | lit(L"sw1") | lit(L"uph") | lit(L"dnh") | lit(L"if")
            | lit(L"trg") | lit(L"dly") | lit(L"psl");
        call1 = names1 > L'(' > ((L'-' >> expression) | expression) > L')';
        call2 = names2 > L'(' > expression > L';' > expression > L')';
        call3 = names3 > L'(' > expression > L';' > expression > L';' > expression > L')';
        ovr_call = lit(L"ovr") > L'(' > (di_ref | ai_ref) > L';' > in_range(1, 6000) > L')';
        tbl_call = lit(L"tbl") > L'(' > (ao_ref | in_range(1, 30)) > L';' > expression > L')';
        cyr_call = lit(L"cyr") > L'('
            > (in_range(1, 40) | number | di_ref | ai_ref | do_ref | ao_ref | b_ref) > L')';
        rpl_call = lit(L"rpl") > L'(' > (ai_ref | di_ref | ao_ref | b_ref) > L';' > expression > L')';
        tim_call = lit(L"tim") > L'(' > expression > L')';
        chs_call = lit(L"chs") > L'(' > operand > L';' > expression > L')';

        // The names the messages print; the other rules are never expected on their own.
        expression.name("Операнд");
        term.name("Операнд");
        factor.name("Операнд");
        operand.name("Операнд");
        group.name("group");
        di_ref.name("DI");
        ai_ref.name("AI");
        do_ref.name("Выход");
        ao_ref.name("Расчетный канал");
        b_ref.name("Внешний канал");
        function.name("Функция");
    }
};

calc_formula::grammar::grammar()
    : m_rules(std::make_unique<rules const>())
{
}

calc_formula::grammar::~grammar() = default;

std::size_t calc_formula::grammar::parse(std::wstring const& text) const
{
    check_nesting(text);
    std::wstring const folded = lowered(text);
    iterator first = folded.begin();
    try {
        qi::phrase_parse(first, folded.end(), m_rules->expression, m_rules->blank);
    } catch (qi::expectation_failure<iterator> const& e) {
        throw syntax_error(expectation_text(text, static_cast<std::size_t>(e.first - folded.begin()), e.what_));
    }
    return static_cast<std::size_t>(first - folded.begin());
}
