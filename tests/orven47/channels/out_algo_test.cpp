// The logic-block language of output programs: its text form both ways, the range and syntax
// errors, the 7-byte controller form with its number shift, and the comparison.

#include "orven47/model/channels/out_algo.hpp"

#include "out_program_copies.hpp"
#include "out_program_refusal.hpp"

#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using op = out_algo::operand;
using kind = algo_type_definition;

out_algo sized(unsigned size)
{
    // resize sets how many blocks are in use. The blocks beyond that can still be reached by
    // index, and several tests write there on purpose.
    out_algo a;
    a.resize(size);
    return a;
}

out_algo parsed(std::wstring const& text, unsigned size = out_algo::MAX_BLOCKS)
{
    // The size has to be set before the text is read, because the result block named in a text
    // means the last block in use.
    out_algo a = sized(size);
    a.set_str(text);
    return a;
}

// Refused on an algorithm of the size that holds a block 7.
std::wstring refusal(std::wstring const& text, unsigned size = out_algo::MAX_BLOCKS)
{
    // The starting algorithm holds something recognisable in block 7, so a refused text has
    // contents it could damage. This works for size 0 too, as reading a text may fill blocks
    // beyond the size.
    return refusal_of(parsed(L"Алг 7(DI01.01 и DI01.02)", size), text);
}

std::wstring syntax(std::wstring const& rest)
{
    return L"Синтаксическая ошибка в алгоритме: \"" + rest + L"\"";
}

TEST(OutAlgo, NewAlgorithmHas240EmptyBlocksAndNoText)
{
    out_algo const a;
    EXPECT_EQ(a.size(), 240u);
    EXPECT_EQ(a.str(), L"");
    EXPECT_EQ(a[239], out_algo::block());
    EXPECT_EQ(a[0].kind, kind::or_);

    // A request above the maximum is cut to 240 and does not throw.
    out_algo capped;
    capped.resize(500);
    EXPECT_EQ(capped.size(), 240u);
}

TEST(OutAlgo, ResultBlockReadsAndPrintsAsItsName)
{
    // With five blocks in use the result block is the fifth. Block codes start at 895, so it is
    // stored as 899, and printing turns that code back into the name. LL is bit 0x01 and H bit
    // 0x10, together 0x11.
    out_algo const a = parsed(L"Алг 1(AI01.02 [LL H] или не Алг РЕЗ)", 5);
    EXPECT_EQ(a[0].kind, kind::or_);
    EXPECT_EQ(a[0].in1, (op{2, 0x11, false}));
    EXPECT_EQ(a[0].in2, (op{899, 0, true}));
    EXPECT_EQ(a.str(), L"Алг 1(AI01.02 [LL H] или не Алг РЕЗ)");

    EXPECT_EQ(out_algo::block_name(0, 5), L"Алг 1");
    EXPECT_EQ(out_algo::block_name(4, 5), L"Алг РЕЗ");
    // Index 119 is the result block when 120 blocks are in use, and an ordinary numbered block
    // when there are 240.
    EXPECT_EQ(out_algo::block_name(119, 120), L"Алг РЕЗ");
    EXPECT_EQ(out_algo::block_name(119, 240), L"Алг 120");
}

TEST(OutAlgo, EverySignalFormReadsToItsCode)
{
    struct row
    {
        wchar_t const* text;
        op expected;
    };
    // Codes run from one without regard to the boards fitted: AI 1-80, DI 81-280, AO 281-440, DO
    // 441-600, external channels 601-728, network parameters 767-894, blocks 895-1134. DI05.24 is
    // 80 + 5 * 24 = 200. The twelve set point words in one row fill eight bits, so some words
    // share a bit.
    row const rows[] = {
        {L"0", {0, 0, false}},
        {L"AI01.01", {1, 0, false}},
        {L"ai10.08", {80, 0, false}},
        {L"DI01.01", {81, 0, false}},
        {L"Di05.24", {200, 0, false}},
        {L"DI06.01", {201, 0, false}},
        {L"DI10.16", {280, 0, false}},
        {L"AO01.01", {281, 0, false}},
        {L"AO20.08 [HH]", {440, 0x20, false}},
        {L"DO01.01", {441, 0, false}},
        {L"do20.08", {600, 0, false}},
        {L"Вн1", {601, 0, false}},
        {L"Внешний канал В007", {607, 0, false}},
        {L"ВНЕШНИЙ КАНАЛ В128 [V+]", {728, 0x80, false}},
        {L"Сетевой 5", {771, 0, false}},
        {L"Сеть 5", {771, 0, false}},
        {L"С5", {771, 0, false}},
        {L"сЕТЕВОЙ 128", {894, 0, false}},
        {L"А1", {895, 0, false}},
        {L"АЛГ 240", {1134, 0, false}},
        {L"не DI 01 . 01", {81, 0, true}},
        {L"НЕ AI01.01 [ll на l нп lt ht h вп hh ва v- v+]", {1, 0xFF, true}},
        {L"AI01.01 [LLHHV-]", {1, 0x61, false}},
        {L"AI01.01 []", {1, 0, false}},
    };
    for (row const& r : rows) {
        out_algo const a = parsed(L"Алг 1(" + std::wstring(r.text) + L" и DO01.01)");
        EXPECT_EQ(a[0].in1, r.expected) << unicode_utf16_to_utf8(r.text);
        // The second operand is the same in each row, and checking it shows that the first one was
        // read to its proper end.
        EXPECT_EQ(a[0].in2, (op{441, 0, false})) << unicode_utf16_to_utf8(r.text);
    }
}

TEST(OutAlgo, KindWordsAndHeadersReadInAnyCase)
{
    struct row
    {
        wchar_t const* text;
        kind::value_type expected;
    };
    row const kinds[] = {
        {L"или", kind::or_},         {L"и", kind::and_}, {L"искл. или", kind::xor_}, {L"ИСКЛ. ИЛИ", kind::xor_},
        {L"триггер", kind::trigger}, {L"л", kind::or_},  {L"т", kind::trigger},     {L"К", kind::xor_},
    };
    for (row const& r : kinds) {
        out_algo const a = parsed(L"Алг 1(DI01.01 " + std::wstring(r.text) + L" DI01.02)");
        EXPECT_EQ(a[0].kind, r.expected) << unicode_utf16_to_utf8(r.text);
        EXPECT_EQ(a[0].in2.code, 82u) << unicode_utf16_to_utf8(r.text);
    }

    // Blanks are skipped even inside a word and leading zeros are accepted; each of these headers
    // means block 2, at index 1.
    for (wchar_t const* header : {L"АЛГ 2", L"Алг2", L"А2", L"алг 02", L"а лг 2"}) {
        out_algo const a = parsed(std::wstring(header) + L"(DI01.01 и 0)");
        EXPECT_EQ(a[1].in1.code, 81u) << unicode_utf16_to_utf8(header);
    }
    EXPECT_EQ(parsed(L"Алг РЕЗ(DI01.01 и 0)", 120)[119].in1.code, 81u);
}

TEST(OutAlgo, StatementsFillAFreshSetOfBlocks)
{
    out_algo a = sized(5);
    // Both blocks are filled beforehand, one within the size and one beyond it, to show that
    // reading statements starts from empty blocks everywhere.
    a[0].in1.code = 1;
    a[10].in1.code = 1;
    // The semicolon between statements is optional, and blanks around them do not matter. Block
    // 200 is filled although five blocks are in use, and the size stays as it was.
    a.set_str(L" Алг 2(DI01.01 и 0); Алг 2(DI01.02 т 0) Алг 200(DO01.01 и 0); ");
    EXPECT_EQ(a[0], out_algo::block());
    EXPECT_EQ(a[10], out_algo::block()) << "blocks beyond the size are written too";
    EXPECT_EQ(a[1].in1.code, 82u) << "the later statement replaces the earlier";
    EXPECT_EQ(a[1].kind, kind::trigger);
    EXPECT_EQ(a[199].in1.code, 441u);
    EXPECT_EQ(a.size(), 5u);

    // An empty text clears only the blocks in use; a blank one reads as no statements at all.
    a.set_str(L"");
    EXPECT_EQ(a[1], out_algo::block());
    EXPECT_EQ(a[199].in1.code, 441u);
    a.set_str(L" ; ");
    EXPECT_EQ(a[199], out_algo::block());
}

TEST(OutAlgo, TextShowsEveryBlockWithASignal)
{
    out_algo a = sized(3);
    a[0].kind = kind::trigger;
    a[0].in1 = {441, 0x01, false}; // the set points of an output are never shown
    a[0].in2 = {1, 0, true};
    a[2].in2 = {767, 0, false};
    a[5].kind = kind::xor_;
    a[5].in1 = {897, 0, true};
    a[6].kind = kind::and_; // no signal: not shown
    // The trailing blanks are part of the form: a signal such as DO01.01 or AI01.01 is followed by
    // a blank even without set points. Block 6 is shown though it lies beyond the size, and its
    // code 897 = 895 + 2 is the third block, here the result.
    EXPECT_EQ(a.str(),
              L"Алг 1(DO01.01  триггер не AI01.01 ); Алг РЕЗ(0 или Сетевой 1); Алг 6(не Алг РЕЗ искл. или 0)");
    // The set point on the output is lost in printing, so it is removed before the round trip is
    // compared. Blocks 5 and 6 lie beyond the size and do not take part.
    a[0].in1.limits = 0;
    EXPECT_EQ(parsed(a.str(), 3), a);
}

TEST(OutAlgo, NumbersOutsideTheBlocksAndParametersAreRefused)
{
    struct row
    {
        wchar_t const* text;
        unsigned size;
        wchar_t const* message;
    };
    // The form of these texts is right and only the number is wrong, so the message gives the
    // number. With no blocks in use the result block has no number to stand for and is refused as
    // 0.
    row const rows[] = {
        {L"Алг 0(DI01.01 и 0)", 240, L"Недопустимый номер алгоритма 0"},
        {L"Алг 241(DI01.01 и 0)", 240, L"Недопустимый номер алгоритма 241"},
        {L"Алг РЕЗ(DI01.01 и 0)", 0, L"Недопустимый номер алгоритма 0"},
        {L"Алг 1(Алг 300 и 0)", 240, L"Недопустимый номер алгоритма 300"},
        {L"Алг 1(С129 и 0)", 240, L"Недопустимый сетевой параметр 129"},
        {L"Алг 1(Сеть 0 и 0)", 240, L"Недопустимый сетевой параметр 0"},
        // Refused as soon as the number is read, whatever follows.
        {L"Алг 1(DI01.01 и 0); А0", 240, L"Недопустимый номер алгоритма 0"},
    };
    for (row const& r : rows)
        EXPECT_EQ(refusal(r.text, r.size), r.message) << unicode_utf16_to_utf8(r.text);
}

TEST(OutAlgo, SignalsTheControllerLacksAreSyntaxErrors)
{
    // Module and channel numbers outside the controller's would otherwise name another signal
    // (AI11.01 a discrete input, Вн200 a network parameter).
    for (wchar_t const* signal : {L"AI11.01", L"AI01.09", L"AI00.01", L"DI05.25", L"DI06.17", L"DI11.01",
                                  L"AO21.01", L"AO01.09", L"DO00.01", L"DO21.01", L"Вн200", L"Вн0",
                                  L"Внешний канал В129"}) {
        std::wstring const text = L"Алг 1(" + std::wstring(signal) + L" и 0)";
        EXPECT_EQ(refusal(text), syntax(text)) << unicode_utf16_to_utf8(signal);
    }
}

TEST(OutAlgo, SyntaxErrorQuotesTheTextFromWhereItStoppedReading)
{
    struct row
    {
        wchar_t const* text;
        wchar_t const* rest;
    };
    // The quote starts at the statement that failed, after the accepted ones with their separators
    // and blanks. A second semicolon in a row is already left over. A number too long to read is a
    // syntax error, not a refused block number.
    row const rows[] = {
        {L"Алг 1(DI01.01 и DI01.02); Алг 2(DI01.01)", L"Алг 2(DI01.01)"},
        {L"Алг 1(DI01.01 и DI01.02) Алг 2(DI01.01 и)", L"Алг 2(DI01.01 и)"},
        {L"  Алг 1(DI01.01 DI01.02)", L"Алг 1(DI01.01 DI01.02)"},
        {L"Алг 1(DI01.01 и DI01.02);; ", L"; "},
        {L"Алг 1(не 0)", L"Алг 1(не 0)"},
        {L"Алг 1(AI01.01 [LL и 0)", L"Алг 1(AI01.01 [LL и 0)"},
        {L"Алг 1(DO01.01 [LL] и 0)", L"Алг 1(DO01.01 [LL] и 0)"},
        {L"Алг 99999999999(DI01.01 и 0)", L"Алг 99999999999(DI01.01 и 0)"},
        {L"Alg 1(DI01.01 и 0)", L"Alg 1(DI01.01 и 0)"},
    };
    for (row const& r : rows)
        EXPECT_EQ(refusal(r.text), syntax(r.rest)) << unicode_utf16_to_utf8(r.text);

    // A long remainder is cut: of 150 characters the message quotes the first 100.
    std::wstring const tail(150, L'x');
    EXPECT_EQ(refusal(L"Алг 1(DI01.01 и 0); " + tail), syntax(tail.substr(0, 100)));
}

TEST(OutAlgo, WhatTheTextCannotShowIsNotKept)
{
    // A negated empty operand prints as a plain "0", a block without signals not at all: reading
    // keeps neither, so the printed text reads back the same algorithm.
    out_algo a = parsed(L"Алг 1(не 0 триггер DI01.01); Алг 2(DI01.01 и 0); Алг 2(0 т не 0)");
    EXPECT_EQ(a[0].in1, op());
    EXPECT_EQ(a[0].kind, kind::trigger);
    EXPECT_EQ(a[1], out_algo::block());
    EXPECT_EQ(parsed(a.str()), a);
}

TEST(OutAlgo, PacksSevenBytesABlockWithTheControllerNumbering)
{
    out_algo a = sized(3);
    a[0].kind = kind::trigger;
    a[0].in1 = {767, 0, true};   // network parameter 1
    a[0].in2 = {5, 0x11, false}; // AI01.05
    a[1].kind = kind::xor_;
    a[1].in1 = {1134, 0, false}; // block 240
    a[1].in2 = {728, 0x80, true};
    a[3].in1 = {81, 0, false}; // beyond the size: not written

    // One byte more than three blocks need, marked 0xAA, shows that packing stops at byte 21.
    bytes buf(3 * 7 + 1, 0);
    buf[0] = 0x38; // bits 3-5 are the controller's
    buf[21] = 0xAA;
    a.pack(buf.data(), static_cast<unsigned>(buf.size()));
    // Byte 0 of a block holds the kind in its low bits, 0x40 for a negated first operand and 0x80
    // for the second; each operand follows as a low byte, a high byte and set points. The
    // controller has no gap before the network parameters, so codes from 767 are stored 38 lower:
    // 767 as 729 = 0x02D9, 1134 as 1096 = 0x0448.
    bytes const expected = {
        0x3B | 0x40, 0xD9, 0x02, 0x00, 0x05, 0x00, 0x11, // 729, 5
        0x02 | 0x80, 0x48, 0x04, 0x00, 0xD8, 0x02, 0x80, // 1096, 728
        0x00,        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAA,
    };
    EXPECT_EQ(buf, expected);

    out_algo back = sized(3);
    // A leftover beyond the size, which unpacking has to clear along with the blocks it fills.
    back[4].in1.code = 9;
    back.unpack(buf.data(), static_cast<unsigned>(buf.size()));
    EXPECT_EQ(back, a);
    EXPECT_EQ(back[1].in1.code, 1134u);
    EXPECT_EQ(back[4], out_algo::block()) << "blocks beyond the size come back empty";

    EXPECT_THROW(a.pack(buf.data(), 20), exception) << "three blocks do not fit 20 bytes";
}

TEST(OutAlgo, UnpackShiftsOnlyTheControllersHigherNumbers)
{
    bytes buf(7, 0);
    // Puts one stored number into the first operand, low byte first, and returns the code it
    // unpacks to.
    auto read = [&](unsigned stored) {
        buf[1] = static_cast<unsigned char>(stored & 0xFF);
        buf[2] = static_cast<unsigned char>(stored >> 8);
        out_algo a = sized(1);
        a.unpack(buf.data(), 7);
        return a[0].in1.code;
    };
    // Numbers up to 728 pass unchanged and 729-1096 gain 38, so 800 becomes 838. From 1097 on they
    // are past the controller's own range and stay as they are.
    EXPECT_EQ(read(700), 700u);
    EXPECT_EQ(read(728), 728u);
    EXPECT_EQ(read(729), 767u);
    EXPECT_EQ(read(800), 838u);
    EXPECT_EQ(read(1096), 1134u);
    EXPECT_EQ(read(1097), 1097u);

    buf[0] = 0x05; // no such operation
    out_algo a = sized(1);
    a.unpack(buf.data(), 7);
    EXPECT_EQ(a[0].kind, kind::or_);
}

// A controller's record can hold what the text has no form for: codes no signal stands for, set
// points on a discrete signal. A configuration read with them would save a text that does not read
// back, and its file would not open.
TEST(OutAlgo, UnpackKeepsOnlyWhatTheTextCanShow)
{
    struct
    {
        unsigned stored;
        op in2;
    } const cases[] = {
        {5, {5, 0x03, false}},  // AI01.05 keeps its set points
        {81, {81, 0, false}},   // DI01.01 has none
        {1135, op()},           // a stage
        {2000, op()},           // past every signal
        {0xFFFF, op()},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.stored);
        // Byte 0 says kind "and" with the second operand negated. The first operand is a valid
        // AI01.05, so the block keeps a signal and is printed whatever becomes of the second.
        bytes const buf = {0x01 | 0x80, 0x05, 0x00, 0x03, static_cast<unsigned char>(c.stored & 0xFF),
                           static_cast<unsigned char>(c.stored >> 8), 0x03};
        out_algo a = sized(1);
        a.unpack(buf.data(), 7);
        EXPECT_EQ(a[0].in1, (op{5, 0x03, false}));
        // Code and set points are compared separately, as the table leaves out the negation that
        // the record carries. The round trip through the text then checks the operand as a whole.
        EXPECT_EQ(a[0].in2.code, c.in2.code);
        EXPECT_EQ(a[0].in2.limits, c.in2.limits);
        EXPECT_EQ(a[0].kind, kind::and_);
        EXPECT_EQ(parsed(a.str(), 1), a);
    }
}

TEST(OutAlgo, ComparesTheSizeAndTheBlocksInUse)
{
    out_algo a = sized(2);
    out_algo b = sized(2);
    // Block 5 is beyond the size of two, so a signal there does not make the algorithms differ.
    a[5].in1.code = 81;
    EXPECT_EQ(a, b);
    a[1].in2.negated = true;
    EXPECT_NE(a, b);
    EXPECT_NE(sized(2), sized(3));
}

TEST(OutAlgo, CopiesShareNoChange)
{
    // Copies share their blocks until one changes; every way of changing one leaves the other whole,
    // whichever of the two is changed.
    out_algo const original = parsed(L"Алг 1(DI01.01 и DI01.02); Алг 3(AI01.01 [LL] или не Алг 1)");
    // Room for all 240 blocks, packed from a different algorithm, so that unpacking it is a real
    // change.
    bytes packed(out_algo::MAX_BLOCKS * out_algo::BLOCK_SIZE);
    parsed(L"Алг 5(DI01.07 искл. или DI01.08)").pack(packed.data(), static_cast<unsigned>(packed.size()));
    // Writing through a non-const index is on the list beside the whole-algorithm calls, because
    // it too has to separate the shared blocks before the caller can change one.
    expect_changes_kept_apart<out_algo>(original, {
        {"a block's operation", [](out_algo& a) { a[0].kind = kind::xor_; }},
        {"a block's operand", [](out_algo& a) { a[2].in1.negated = !a[2].in1.negated; }},
        {"clear", [](out_algo& a) { a.clear(); }},
        {"text", [](out_algo& a) { a.set_str(L"Алг 2(DI01.03 или DI01.04)"); }},
        {"unpack", [&](out_algo& a) { a.unpack(packed.data(), static_cast<unsigned>(packed.size())); }},
    });
}

} // namespace
