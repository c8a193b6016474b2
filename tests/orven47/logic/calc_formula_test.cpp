#include "orven47/model/logic/calc_formula.hpp"
#include "orven47/model/orven47.hpp"

#include "common/rpn_formula.hpp"
#include "common/storage.hpp"
#include "common/unicode.hpp"
#include "common/validator.hpp"

#include "support/test_env.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using fs = formula_status_definition;
using imd = input_module_definition;
using emd = ext_input_module_definition;

modif::version const VER;

std::wstring repeated(std::wstring const& part, unsigned times, std::wstring const& joint = std::wstring())
{
    std::wstring out;
    for (unsigned i = 0; i < times; ++i)
        out += (i ? joint : std::wstring()) + part;
    return out;
}

TEST(calc_formula, packs_tokens_and_unpacks_to_the_users_punctuation)
{
    struct code_case
    {
        wchar_t const* text;
        bytes code;
        wchar_t const* unpacked;
    };
    code_case const cases[] = {
        {L"", {}, L""},
        {L"ln(ai1.1)", {4, 42, 59, 61, 50, 68, 50, 43}, L"LN(AI1.1)"},
        // The A of MAX arms the reference flag, so the decimal point comes back as a point.
        {L"max(2,5; do1.3)", {9, 42, 51, 68, 54, 48, 60, 62, 50, 68, 52, 43}, L"MAX(2.5;DO1.3)"},
        {L"2,5*AI1.1", {51, 68, 54, 46, 59, 61, 50, 68, 50}, L"2,5*AI1.1"},
        {L"LTE(1;2)", {24, 42, 50, 48, 51, 43}, L"LTE(1;2)"},
        {L"LT(1;2)", {26, 42, 50, 48, 51, 43}, L"LT(1;2)"},
        {L"1E5", {50, 54}, L"15"},
        {L"b12+ЖЖ-k3*z4/r5-u", {63, 50, 51, 44, 45, 64, 52, 46, 65, 53, 47, 66, 54, 45, 67}, L"B12+-K3*Z4/R5-U"},
    };
    for (code_case const& c : cases) {
        SCOPED_TRACE(unicode_utf16_to_utf8(c.text));
        calc_formula const f(c.text);
        EXPECT_EQ(f.text(), c.text);
        bytes const code = f.pack(VER);
        EXPECT_EQ(code, c.code);
        calc_formula back(L"прежний текст");
        back.unpack(code.data(), static_cast<unsigned>(code.size()), VER);
        EXPECT_EQ(back.text(), c.unpacked);
        EXPECT_EQ(back.pack(VER), code);
    }

    // Bytes that stand for no token are skipped and their neighbours join.
    bytes const with_gap = {9, 42, 50, 200, 51, 255, 48, 69, 52, 43};
    calc_formula f;
    f.unpack(with_gap.data(), static_cast<unsigned>(with_gap.size()), VER);
    EXPECT_EQ(f.text(), L"MAX(12;3)");
    f.unpack(with_gap.data(), 0, VER);
    EXPECT_EQ(f.text(), L"");
}

TEST(calc_formula, formulas_with_the_same_byte_code_are_equal)
{
    EXPECT_EQ(calc_formula(L"abs(ai1.1)"), calc_formula(L"ABS( AI1.1 )"));
    EXPECT_EQ(calc_formula(L"MAX(2,5;1)"), calc_formula(L"max(2.5;1)"));
    EXPECT_NE(calc_formula(L"ABS(AI1.1)"), calc_formula(L"ABS(AI1.2)"));
    EXPECT_NE(calc_formula(L"ABS(AI1.1)"), calc_formula(L"ABS(AI1.1)+0"));
}

TEST(calc_formula, saves_its_text_as_the_nodes_value_and_reads_older_files)
{
    s11n::storage node(nullptr, L"formula");
    calc_formula(L" max(1; 2,5) ").save(node);
    EXPECT_EQ(node.value(), L" max(1; 2,5) ");
    EXPECT_TRUE(node.empty());
    calc_formula loaded;
    loaded.load(node);
    EXPECT_EQ(loaded.text(), L" max(1; 2,5) ");

    // The older form keeps the text in a child; the node's own value wins when it has one.
    s11n::storage old(nullptr, L"formula");
    old.put(L"raw_text", L"AI1.1*2", true);
    loaded.load(old);
    EXPECT_EQ(loaded.text(), L"AI1.1*2");
    old.set_value(L"AI1.2");
    loaded.load(old);
    EXPECT_EQ(loaded.text(), L"AI1.2");

    loaded.load(s11n::storage(nullptr, L"formula"));
    EXPECT_EQ(loaded.text(), L"");

    // Every text goes in as the controller can hold it.
    loaded.set_text(L"AI1.1+中");
    EXPECT_EQ(loaded.text(), L"AI1.1+?");
}

struct status_case
{
    wchar_t const* text;
    fs::value_type state;
    wchar_t const* message; // null: the message is left as it was
};

void expect_status(status_case const& c)
{
    SCOPED_TRACE(unicode_utf16_to_utf8(c.text));
    calc_formula const f(c.text);
    unsigned count = 12345;
    std::wstring message = L"прежнее";
    EXPECT_EQ(f.status(VER, count, message), c.state);
    EXPECT_EQ(message, c.message ? c.message : L"прежнее");
    EXPECT_EQ(count, pack_rpn_formula(c.text, false));
}

TEST(calc_formula, status_accepts_the_grammar_in_any_letter_case)
{
    status_case const cases[] = {
        {L"", fs::empty, nullptr},
        {L"abs(ai1.1)", fs::ok, nullptr},
        {L"ABS( AI1.1 )", fs::ok, nullptr},
        {L"Ai1.1", fs::ok, nullptr},
        {L" MAX ( AI 1 . 1 ; 2,5 ) \t", fs::ok, nullptr},
        {L"2,5*AI1.1", fs::ok, nullptr},
        {L",5+5,", fs::ok, nullptr},
        {L"DI10.24+DO20.8+AO20.8+B128+Z8+K8+R8+U", fs::ok, nullptr},
        {L"CYR(41)", fs::ok, nullptr}, // 41 is no stage number, so it is read as a number
        {L"CYR(AO1.1)+CYR(0,5)+CYR(,5)", fs::ok, nullptr},
        {L"UPH(AI1.1;5;1)", fs::ok, nullptr},
        {L"U+1", fs::ok, nullptr},
        {L"2*(-AI1.1)", fs::ok, nullptr},
        {L"2*-3", fs::ok, nullptr},
        {L"sin(-ai1.1)", fs::ok, nullptr},
        {L"gte(1;2)+GT(1;2)+lte(1;2)+LT(1;2)", fs::ok, nullptr},
        {L"FR1(AI1.1;1;2)", fs::ok, nullptr},
        {L"LIM(DI1.1;511)+OVR(AI1.1;6000)+TBL(30;1)+TBL(AO1.1;1)", fs::ok, nullptr},
        {L"RPL(B1;2)+TIM(1)+CHS(K1;2)+IF(1;2;3)+DLY(1;2;3)+PSL(1;2;3)", fs::ok, nullptr},
    };
    for (status_case const& c : cases)
        expect_status(c);
}

TEST(calc_formula, status_says_what_was_expected_and_where)
{
    status_case const cases[] = {
        {L"   ", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 1 «   »"},
        {L"DI11.1", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 1 «DI11.1»"},
        {L"1 + 2 x", fs::invalid, L": ожидается знак действия (+, -, *, /) или конец формулы на символе 7 «x»"},
        {L"2*-AI1.1", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 3 «-AI1.1»"},
        {L"2+DI11.1", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 3 «DI11.1»"},
        {L"1+", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) в конце формулы"},
        {L"MAX(1;2", fs::invalid, L": ожидается закрывающая скобка «)» в конце формулы"},
        {L"MAX(1 2)", fs::invalid, L": ожидается точка с запятой «;» на символе 7 «2)»"},
        {L"LIM(5;1)", fs::invalid,
         L": ожидается аналоговый вход AI, дискретный вход DI, расчетный канал AO или внешний канал B "
         L"на символе 5 «5;1)»"},
        {L"LIM(AI1.1;0)", fs::invalid, L": ожидается целое число на символе 11 «0)»"},
        {L"LIM(AI1.1;99999999999)", fs::invalid, L": ожидается целое число на символе 11 «99999999999)»"},
        {L"SIN(", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) в конце формулы"},
        {L"TBL(31;1)", fs::invalid,
         L": ожидается расчетный канал AO или целое число на символе 5 «31;1)»"},
        {L"OVR(B1;1)", fs::invalid, L": ожидается дискретный вход DI или аналоговый вход AI на символе 5 «B1;1)»"},
        {L"CHS(1;2)", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 5 «1;2)»"},
        // A stage number that matches is taken as one: the rest does not fit.
        {L"CYR(2,5)", fs::invalid, L": ожидается закрывающая скобка «)» на символе 6 «,5)»"},
        {L"(1", fs::invalid, L": ожидается закрывающая скобка «)» в конце формулы"},
        // The rest of a long formula is quoted in part: the message stands within the page's width.
        {L"1+2 AI1.1+AI1.2+AI1.3+AI1.4", fs::invalid,
         L": ожидается знак действия (+, -, *, /) или конец формулы на символе 5 «AI1.1+AI1.2+AI1.…»"},
        {L"Ж", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 1 «Ж»"},
    };
    for (status_case const& c : cases)
        expect_status(c);
}

TEST(calc_formula, numbers_the_byte_code_cannot_hold_are_invalid)
{
    // 2*1E5 would pack as 2*15: an exponent, inf and nan are no numbers of a formula.
    status_case const cases[] = {
        {L"2*1E5", fs::invalid, L": ожидается знак действия (+, -, *, /) или конец формулы на символе 4 «E5»"},
        {L"1,5e-3", fs::invalid, L": ожидается знак действия (+, -, *, /) или конец формулы на символе 4 «e-3»"},
        {L"SIN(1E5)", fs::invalid, L": ожидается закрывающая скобка «)» на символе 6 «E5)»"},
        {L"inf", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 1 «inf»"},
        {L"2*nan", fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) на символе 3 «nan»"},
        {L"CYR(infinity)", fs::invalid,
         L": ожидается число, дискретный вход DI, аналоговый вход AI, выход DO, расчетный канал AO или внешний канал "
         L"B на символе 5 «infinity)»"},
    };
    for (status_case const& c : cases)
        expect_status(c);
}

TEST(calc_formula, status_ignores_a_russian_locale)
{
    bool const ran = test_env::with_russian_locale([] {
        status_case const cases[] = {
            {L"MAX(2,5;2.5)+sin(-ai1.1)", fs::ok, nullptr},
            {L"MAX(1 2)", fs::invalid, L": ожидается точка с запятой «;» на символе 7 «2)»"},
            {L"1\u00A0+\t2 ", fs::ok, nullptr}, // the no-break space is a blank too
        };
        for (status_case const& c : cases)
            expect_status(c);
    });
    if (!ran)
        GTEST_SKIP() << "no Russian locale on this machine";
}

TEST(calc_formula, brackets_nested_too_deep_are_refused_before_the_descent)
{
    unsigned const depth = calc_formula::MAX_NESTING;
    std::wstring const deepest = repeated(L"(", depth) + L"1" + repeated(L")", depth);
    expect_status({deepest.c_str(), fs::toolong, nullptr}); // 161 bytes: read, but too long

    wchar_t const* const refusal = L": слишком глубокая вложенность скобок (допускается не более 80)";
    std::wstring const deeper = L"SIN" + deepest;
    expect_status({(L"(" + deeper + L")").c_str(), fs::invalid, refusal});
    // A hostile file: far more brackets than any stack would take.
    std::wstring const hostile = repeated(L"(", 20000) + L"1";
    expect_status({hostile.c_str(), fs::invalid, refusal});
    // Closing brackets in between keep the depth down: read, but too long.
    std::wstring const flat = repeated(L"(1)", 100, L"+");
    expect_status({flat.c_str(), fs::toolong, nullptr});
}

TEST(calc_formula, status_limits_the_byte_code_and_the_evaluation_form_to_159_bytes)
{
    // 26 references and a constant: 159 bytes of byte code, 109 of evaluation form.
    std::wstring const references = repeated(L"AI1.1", 26, L"+");
    expect_status({(references + L"+111").c_str(), fs::ok, nullptr});
    expect_status({(references + L"+1111").c_str(), fs::toolong, nullptr});

    // 80 constants: 159 bytes of byte code, but 479 of evaluation form.
    std::wstring const constants = repeated(L"1", 80, L"+");
    ASSERT_EQ(calc_formula(constants).pack(VER).size(), 159u);
    expect_status({constants.c_str(), fs::toolong, nullptr});

    // The limit applies to a formula that parses; one that does not is invalid whatever its length.
    std::wstring const broken = repeated(L"AI1.1", 40, L"+") + L"+";
    expect_status({broken.c_str(), fs::invalid, L": ожидается операнд (число, канал, функция или выражение в скобках) в конце формулы"});
}

TEST(calc_formula, function_catalogue)
{
    calc_formula::functions_info const info = calc_formula::formulas_info();
    ASSERT_EQ(info.size(), 40u);
    EXPECT_EQ(info.begin()->first, L"abs");
    EXPECT_EQ(info.rbegin()->first, L"uph");
    EXPECT_EQ(info.count(L"ovr"), 0u);
    EXPECT_EQ(info.count(L"reg"), 0u);
    EXPECT_EQ(info.at(L"lim"), std::make_pair(std::wstring(L"Срабатывание уставки"), 2u));
    EXPECT_EQ(info.at(L"fr0"), std::make_pair(std::wstring(L"Генератор импульсов 0\u20131"), 3u));
    EXPECT_EQ(info.at(L"irm"), std::make_pair(std::wstring(L"Остаток от целочисленного деления"), 2u));
    unsigned arguments[4] = {};
    for (auto const& entry : info)
        ++arguments[entry.second.second];
    EXPECT_EQ(arguments[1], 13u);
    EXPECT_EQ(arguments[2], 17u);
    EXPECT_EQ(arguments[3], 10u);
}

// Validation: the records a formula leaves, against a device with an analog board in slot 1, a
// discrete board in slot 2 and a discrete extension module in slot 6, where only AI1.1, DI2.1 and
// DI6.16 are enabled.
class formula_validation : public ::testing::Test
{
protected:
    formula_validation()
    {
        modif m;
        m.set_int_inps(0, imd::universal);
        m.set_int_inps(1, imd::discrete);
        m.set_ext_inps(0, emd::discrete);
        dev.set_mod(m);
        for (unsigned slot = 0; slot < input_modules::MODULE_COUNT; ++slot)
            for (unsigned i = 0; i < dev.inps()[slot].size(); ++i)
                dev.inps()[slot][i].set_enabled(false);
        dev.inps()[0][0].set_enabled(true);  // AI1.1
        dev.inps()[1][0].set_enabled(true);  // DI2.1
        dev.inps()[5][15].set_enabled(true); // DI6.16
    }

    // The records of a formula on the calculated channel AO1.1, each checked for source and cause.
    std::vector<std::pair<validator::type_t, std::wstring>> records(std::wstring const& text) const
    {
        validator v(dev);
        calc_formula(text).validate(owner, channel::as_calc(0, 0), v);
        std::vector<std::pair<validator::type_t, std::wstring>> out;
        for (validator::record const& r : v) {
            EXPECT_EQ(r.source(), &owner);
            EXPECT_EQ(r.cause(), calc_formula::CAUSE);
            out.emplace_back(r.type(), r.descr());
        }
        return out;
    }

    static std::pair<validator::type_t, std::wstring> error(std::wstring const& text)
    {
        return {validator::record::error, text};
    }
    static std::pair<validator::type_t, std::wstring> warning(std::wstring const& text)
    {
        return {validator::record::warning, text};
    }

    orven47 dev;
    modif const owner; // any unit will do as the channel
};

TEST_F(formula_validation, a_formula_that_does_not_pass_its_status_gives_the_states_caption)
{
    using list = std::vector<std::pair<validator::type_t, std::wstring>>;
    EXPECT_EQ(records(L""), list{error(L"Нет формулы")});
    EXPECT_EQ(records(L"MAX(1"), list{error(L"Ошибка в формуле")});
    EXPECT_EQ(records(repeated(L"1", 80, L"+")), list{error(L"Длина формулы превышена")});
    EXPECT_EQ(records(L"AI1.1*2,5"), list{});
}

TEST_F(formula_validation, constants_are_checked_for_their_digits_and_length)
{
    using list = std::vector<std::pair<validator::type_t, std::wstring>>;
    EXPECT_EQ(records(L"12345678"), list{warning(L"Значение константы число 12345678 не должно превышать 7 цифр")});
    EXPECT_EQ(records(L"9999999+0,0000001"), list{});
    // A decimal comma reaches the check as a point; the point of a reference is no constant.
    EXPECT_EQ(records(L"AI1.1+12345678,5"),
              list{warning(L"Значение константы число 12345678.5 не должно превышать 7 цифр")});
    EXPECT_EQ(records(L"0,1234567890123456789"), list{error(L"В константанте должно быть не более 20 символов")});
    EXPECT_EQ(records(L"0,123456789012345678"), list{});
    // Beyond the float range a constant does not read at all.
    std::wstring const huge = L"1" + std::wstring(39, L'0');
    EXPECT_EQ(records(huge), (list{error(L"Некорректное значение константы " + huge),
                                   error(L"В константанте должно быть не более 20 символов")}));
    // The digits of FR0, FR1, SW0 and SW1 and of module numbers are no constants to complain about.
    EXPECT_EQ(records(L"FR1(AI1.1;1;2)+SW0(DI 2 . 1;3;4)"), list{});
}

TEST_F(formula_validation, references_are_checked_last_first_kind_by_kind)
{
    using list = std::vector<std::pair<validator::type_t, std::wstring>>;
    // Mixed letter case is found too.
    EXPECT_EQ(records(L"Ai1.2+aI1.1"), list{warning(L"Формула: AI01.02 неактивен")});
    EXPECT_EQ(records(L"AI1.1+DI2.1+DI6.16"), list{});
    EXPECT_EQ(records(L"DI2.2+ai1.3+DI2.3+AI1.4"),
              (list{warning(L"Формула: AI01.04 неактивен"), warning(L"Формула: AI01.03 неактивен"),
                    warning(L"Формула: DI02.03 неактивен"), warning(L"Формула: DI02.02 неактивен")}));
    // Inputs the modules do not have: past the 16 inputs of an extension module, in an empty slot.
    EXPECT_EQ(records(L"DI6.17"), list{error(L"Формула: DI06.17 не существует")});
    EXPECT_EQ(records(L"DI6.24+DI7.1"),
              (list{error(L"Формула: DI07.01 не существует"), error(L"Формула: DI06.24 не существует")}));
    EXPECT_EQ(records(L"DI8.1+AI10.8"),
              (list{error(L"Формула: AI10.08 не существует"), error(L"Формула: DI08.01 не существует")}));
    // The R of FR0 and FR1 is no regulator.
    EXPECT_EQ(records(L"FR0(AI1.1;1;2)+fr1(AI1.1;1;2)"), list{});
}

TEST_F(formula_validation, regulators_are_checked_and_their_outputs_take_no_formula)
{
    using list = std::vector<std::pair<validator::type_t, std::wstring>>;
    regulator& first = dev.regs()[0];
    first.set_enabled(true);
    EXPECT_EQ(records(L"K1+z2+R3+FR1(1;2;3)"),
              (list{warning(L"Формула: Регулятор 2 неактивен"), warning(L"Формула: Регулятор 3 неактивен")}));

    // The channel AO1.1 is stored as 281 in a regulator's output.
    wchar_t const* const clash = L"Формула не может быть задана т.к. канал используется как выход регулятора";
    first.set_out(282);
    EXPECT_EQ(records(L"AI1.1"), list{});
    first.set_out(281);
    EXPECT_EQ(records(L"AI1.1"), list{error(clash)});
    EXPECT_EQ(records(L""), list{});
    // The other checks go on; a formula that does not pass its status stops there.
    EXPECT_EQ(records(L"12345678"),
              (list{error(clash), warning(L"Значение константы число 12345678 не должно превышать 7 цифр")}));
    EXPECT_EQ(records(L"MAX("), list{error(clash)});
    first.set_enabled(false);
    EXPECT_EQ(records(L""), list{error(L"Нет формулы")});

    // The external loop of a cascade has no output of its own; once the cascade loop is off it is a
    // regulator like any other.
    first.set_out(0);
    first.set_schema(schema_type_definition::cascad);
    regulator& second = dev.regs()[1];
    second.set_enabled(true);
    second.set_out(281);
    first.set_enabled(true);
    EXPECT_EQ(records(L"AI1.1"), list{});
    first.set_enabled(false);
    EXPECT_EQ(records(L"AI1.1"), list{error(clash)});
}

} // namespace
