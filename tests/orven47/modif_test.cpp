/*
 * Moves a controller's modification between its forms and checks that each step keeps or refuses
 * the right data: the 29-byte identification image, the modif object, the storage tree and the
 * controller's memory. The tests build images with ident and trees with modif_node, feed them to
 * parse, read or load, and compare the resulting slots and version. A fake protocol,
 * memory_protocol, answers with a prepared image, exposes its memory and logs the blocks written.
 * Refused input must leave the object as it was, so failure tests first give a slot a value that
 * is not its default.
 */
#include "orven47/model/modif.hpp"
#include "orven47/model/orven47.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using emd = ext_input_module_definition;

// The identification a controller of the given version and boards answers with.
bytes ident(std::vector<unsigned char> head, std::vector<unsigned char> boards = {5, 5, 5, 5, 5},
            std::vector<unsigned char> ext = {0, 0, 0, 0, 0}, std::vector<unsigned char> ex = {0, 0, 0, 0, 0})
{
    // Layout of the image: bytes 0 to 3 are sign, type, verpo and modpo, 5 to 9 the internal
    // boards, 10 to 14 the external ones and 15 to 19 the Ex flags of the internal boards. Byte 4
    // and bytes 20 to 28 stay zero.
    bytes id(29, 0);
    // At most four bytes of head are used, and a shorter head leaves the rest of the version zero.
    for (std::size_t i = 0; i < head.size() && i < 4; ++i)
        id[i] = head[i];
    for (unsigned i = 0; i < 5; ++i) {
        id[5 + i] = boards[i];
        id[10 + i] = ext[i];
        id[15 + i] = ex[i];
    }
    return id;
}

// Sign, type, verpo and modpo of version 1.00, in the order of the image; most images here start
// from it.
bytes const V1_0 = {0x51, 0x00, 0x01, 0x41};

TEST(modif, defaults_and_names)
{
    modif m;
    EXPECT_EQ(m.ver(), modif::version::v1_0);
    EXPECT_EQ(m.ver().sign, 81);
    EXPECT_EQ(m.ver().type, 0);
    EXPECT_EQ(m.ver().verpo, 1);
    EXPECT_EQ(m.ver().modpo, 0x41);
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(m.int_inps(i), imd::universal);
        EXPECT_EQ(m.ext_inps(i), emd::none);
    }
    EXPECT_EQ(m.name(), L"Модификация");
    EXPECT_EQ(modif::str(), L"ОРВЕН-4.7");
    EXPECT_EQ(modif::version::v1_0.str(), L"1.00");
    // The text counts modpo from 0x41 and pads it to two digits, so 0x43 gives 02 and 0x41 gives
    // 00.
    EXPECT_EQ(modif::version(2, 0x43).str(), L"2.02");
}

TEST(modif, raw_image_of_the_default_and_of_ex_boards)
{
    modif m;
    // The default image has five universal boards, code 5, and everything else past the version is
    // zero.
    bytes expected(29, 0);
    expected[0] = 0x51;
    expected[2] = 0x01;
    expected[3] = 0x41;
    for (unsigned i = 0; i < 5; ++i)
        expected[5 + i] = 0x05;
    EXPECT_EQ(m.raw(true), expected);
    EXPECT_EQ(m.raw(false), expected);

    // One image mixes Ex and plain boards because a board's code alone does not tell them apart:
    // ex_output and output both give 80, and only the flag ten bytes further on differs, 1 for
    // slot 2 and 0 for slot 3.
    m.set_int_inps(0, imd::ex_discrete);
    m.set_int_inps(1, imd::ex_universal);
    m.set_int_inps(2, imd::ex_output);
    m.set_int_inps(3, imd::output);
    m.set_int_inps(4, imd::none);
    m.set_ext_inps(0, emd::current);
    m.set_ext_inps(4, emd::pneumatic8);
    bytes const raw = m.raw(true);
    // Fifteen bytes from offset 5: five internal codes, five external codes, five Ex flags.
    EXPECT_EQ(bytes(raw.begin() + 5, raw.begin() + 20),
              (bytes{1, 5, 80, 80, 0, 9, 0, 0, 0, 48, 1, 1, 1, 0, 0}));

    // The image parses back into the same modification.
    EXPECT_EQ(modif().parse(raw), m);
}

// One identification answer and the text of the refusal it must cause.
struct parse_case
{
    char const* what;
    bytes id;
    wchar_t const* error; // null: accepted
};

TEST(modif, identification_edge_cases)
{
    bytes good = ident(V1_0);
    // Length is judged in two steps: 4 bytes are too few even for the version, 5 let the version
    // be checked, and the boards need the whole 29, so 28 fail. Bytes past the 29th are ignored.
    // The version check takes verpo and modpo separately, so 0x00 with 0x42 is refused although
    // its verpo is lower than that of 1.00.
    parse_case const cases[] = {
        {"4 bytes", bytes(V1_0), L"Недопустимая модификация"},
        {"28 bytes with a good version", bytes(good.begin(), good.begin() + 28), L"Недопустимая модификация"},
        {"5 bytes with a newer version: the version is checked first", {0x51, 0x00, 0x02, 0x41, 0x00},
         L"Неподдерживаемая версия контроллера 2.00"},
        {"version 1.00", good, nullptr},
        {"version 2.00", ident({0x51, 0x00, 0x02, 0x41}), L"Неподдерживаемая версия контроллера 2.00"},
        {"version 0.01: a later letter alone", ident({0x51, 0x00, 0x00, 0x42}),
         L"Неподдерживаемая версия контроллера 0.01"},
        {"older version 0.00", ident({0x51, 0x00, 0x00, 0x41}), nullptr},
        {"another sign", ident({0x52, 0x00, 0x01, 0x41}), L"Несоответствие типа контроллера"},
        {"another type", ident({0x51, 0x01, 0x01, 0x41}), L"Несоответствие типа контроллера"},
        {"unknown internal board", ident(V1_0, {5, 7, 5, 5, 5}), L"Неподдерживаемая плата"},
        {"unknown external board 3", ident(V1_0, {5, 5, 5, 5, 5}, {0, 3, 0, 0, 0}), L"Неподдерживаемая плата"},
        {"longer image", [] { bytes id = ident(V1_0); id.resize(40, 0xFF); return id; }(), nullptr},
    };
    for (parse_case const& c : cases) {
        SCOPED_TRACE(c.what);
        modif m;
        // The good answers carry no external board in slot 2, so a read that failed halfway after
        // taking over the boards would show as a difference from this value.
        m.set_ext_inps(2, emd::discrete);
        modif const before = m;
        memory_protocol p(c.id);
        if (c.error) {
            // EXPECT_THROW cannot compare the message, hence the explicit try; ADD_FAILURE lets
            // the remaining rows run.
            try {
                m.read(p);
                ADD_FAILURE() << "accepted";
            } catch (exception const& e) {
                EXPECT_EQ(e.wide_what(), c.error);
            }
            EXPECT_EQ(m, before); // a refused answer changes nothing
        } else {
            EXPECT_NO_THROW(m.read(p));
            // The version is taken from the answer: for the older controller verpo becomes 0, not
            // the 1 of a default object.
            EXPECT_EQ(m.ver().verpo, c.id[2]);
        }
    }

    // The kinds of the errors, for those who catch them by kind.
    EXPECT_THROW(modif().parse(bytes(4, 0x51)), modif::bad_mod);
    EXPECT_THROW(modif().parse(ident({0x52, 0, 1, 0x41})), modif::invalid_sign);
    EXPECT_THROW(modif().parse(ident({0x51, 0, 2, 0x41})), modif::unsupported_version);
    // Code 2 in the last internal slot is refused, so the check covers the slots to the end and
    // not just the first.
    EXPECT_THROW(modif().parse(ident(V1_0, {5, 5, 5, 5, 2})), modif::unsupported_board);
}

TEST(modif, board_codes_ignore_bit_7_and_take_the_ex_flag)
{
    // 0x81 is board 1; with its Ex flag it is 1Ex. Code 0 stays 0 with a flag.
    modif const m = modif().parse(ident(V1_0, {0x81, 0x81, 0xD0, 0x05, 0x00}, {0x81, 0x63, 0x89, 0x2C, 0x30},
                                        {0, 1, 1, 1, 1}));
    EXPECT_EQ(m.int_inps(0), imd::discrete);
    EXPECT_EQ(m.int_inps(1), imd::ex_discrete);
    // 0xD0 without bit 7 is 0x50, that is 80, the output code; the flag makes it the Ex one.
    EXPECT_EQ(m.int_inps(2), imd::ex_output);
    EXPECT_EQ(m.int_inps(3), imd::ex_universal);
    EXPECT_EQ(m.int_inps(4), imd::none);
    EXPECT_EQ(m.ext_inps(0), emd::discrete);
    EXPECT_EQ(m.ext_inps(1), emd::none); // "c": nothing fitted, the slot keeps its value
    EXPECT_EQ(m.ext_inps(2), emd::current);
    // 0x2C is 44 and 0x30 is 48, the same numbers that serve as storage keys for these two
    // modules.
    EXPECT_EQ(m.ext_inps(3), emd::pneumatic4);
    EXPECT_EQ(m.ext_inps(4), emd::pneumatic8);

    // "c" keeps what the slot held; a byte 0 clears it.
    modif fitted;
    // Both slots start as universal because on an empty slot "c" and 0 would give the same result,
    // none. The outcome of parse thus depends on the object it is called on.
    fitted.set_ext_inps(0, emd::universal);
    fitted.set_ext_inps(1, emd::universal);
    modif const kept = fitted.parse(ident(V1_0, {5, 5, 5, 5, 5}, {0x63, 0, 0, 0, 0}));
    EXPECT_EQ(kept.ext_inps(0), emd::universal);
    EXPECT_EQ(kept.ext_inps(1), emd::none);
}

TEST(modif, version_order_and_support)
{
    modif::version const v = modif::version::v1_0;
    // verpo decides first and modpo only breaks a tie: 0 with 0x45 is below 1 with 0x41.
    EXPECT_TRUE(modif::version(0, 0x45) < v);
    EXPECT_TRUE(modif::version(1, 0x40) < v);
    EXPECT_TRUE(modif::version(1, 0x42) > v);
    EXPECT_TRUE(v <= v && v >= v);
    modif::version other_sign = v;
    other_sign.sign = 0x52;
    EXPECT_FALSE(other_sign < v || v < other_sign); // the sign takes no part in the order...
    EXPECT_NE(other_sign, v);                       // ...but in equality

    EXPECT_TRUE(v.is_supported(ident(V1_0)));
    // Five bytes are enough for this check and four are not, the same limit that parsing has
    // before it looks at the version.
    EXPECT_TRUE(v.is_supported(bytes{0x51, 0x00, 0x01, 0x41, 0x00}));
    // Here the pair is compared as a whole, so a lower verpo passes with a later modpo, unlike in
    // reading, which refuses 0x00 with 0x42.
    EXPECT_TRUE(v.is_supported(ident({0x51, 0x00, 0x00, 0x49})));
    EXPECT_FALSE(v.is_supported(bytes{0x51, 0x00, 0x01, 0x41}));
    EXPECT_FALSE(v.is_supported(ident({0x51, 0x00, 0x01, 0x42})));
    EXPECT_FALSE(v.is_supported(ident({0x51, 0x00, 0x02, 0x41})));
    // Sign and type must match exactly; a lower sign is not treated as an older version.
    EXPECT_FALSE(v.is_supported(ident({0x50, 0x00, 0x01, 0x41})));
    EXPECT_FALSE(v.is_supported(ident({0x51, 0x02, 0x01, 0x41})));
}

TEST(modif, module_order)
{
    // Five internal boards from slot 0 on, and whether that arrangement is accepted.
    struct order_case
    {
        std::vector<imd::value_type> codes;
        bool allowed;
    };
    // Ex boards come before plain ones, inputs before outputs within each of these groups, and
    // empty slots only at the end. So ex_output may precede discrete, while universal, none,
    // universal fails for its gap. All slots empty is also allowed.
    order_case const cases[] = {
        {{imd::ex_discrete, imd::discrete, imd::discrete, imd::universal, imd::none}, true},
        {{imd::discrete, imd::ex_discrete, imd::none, imd::none, imd::none}, false},
        {{imd::universal, imd::none, imd::universal, imd::none, imd::none}, false},
        {{imd::ex_discrete, imd::ex_universal, imd::ex_output, imd::discrete, imd::output}, true},
        {{imd::output, imd::universal, imd::none, imd::none, imd::none}, false},
        {{imd::none, imd::none, imd::none, imd::none, imd::none}, true},
        {{imd::universal, imd::universal, imd::universal, imd::universal, imd::universal}, true},
    };
    for (order_case const& c : cases) {
        modif m;
        for (unsigned i = 0; i < 5; ++i)
            m.set_int_inps(i, c.codes[i]);
        // External slots take no part.
        m.set_ext_inps(0, emd::none);
        // An empty slot before a fitted one would be refused among the internal boards, so this
        // shows that external slots are not looked at.
        m.set_ext_inps(1, emd::discrete);
        EXPECT_EQ(m.check_modules_order(), c.allowed) << c.codes[0] << " " << c.codes[1] << " " << c.codes[2];
    }
}

TEST(modif, validation_reports_a_wrong_order_once)
{
    orven47 dev;
    modif m;
    validator good(dev);
    m.validate(good);
    EXPECT_TRUE(good.empty());

    // An output in slot 0 ahead of four universal inputs puts four boards out of place, yet they
    // must share one record that names all four.
    m.set_int_inps(0, imd::output);
    validator bad(dev);
    m.validate(bad);
    // ASSERT stops the test here, since the lines below index the first record.
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].type(), validator::record::error);
    EXPECT_EQ(bad[0].cause(), 0);
    // The record refers to the validated object itself by address, which here is not part of dev.
    EXPECT_EQ(bad[0].source(), &m);
    EXPECT_EQ(bad[0].descr(), L"Модификация некорректна, неправильная расстановка модулей: ГР2, ГР3, ГР4 и ГР5 "
                              L"стоят после ГР1 «V - 8 универсальных выходов (AO01)», а модули универсальных входов "
                              L"ставятся перед модулями выходов");
}

TEST(modif, saves_and_loads_its_keys)
{
    modif m;
    m.set_ver(modif::version(0, 0x42));
    m.set_int_inps(0, imd::ex_discrete);
    m.set_int_inps(4, imd::none);
    m.set_ext_inps(1, emd::current);

    s11n::storage root(nullptr, L"modif");
    m.save(root);
    std::vector<std::wstring> names;
    for (s11n::storage const& child : root)
        names.push_back(child.name());
    // The order of children matters: slots have no index in the tree, so their place among
    // children of the same name is their number.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"version", L"int_inps", L"int_inps", L"int_inps", L"int_inps",
                                               L"int_inps", L"ext_inps", L"ext_inps", L"ext_inps", L"ext_inps",
                                               L"ext_inps"}));
    s11n::storage const& ver = root.get_child(L"version");
    EXPECT_EQ(ver.get_child(L"sign").value(), L"81");
    EXPECT_EQ(ver.get_child(L"type").value(), L"0"); // written although zero
    EXPECT_EQ(ver.get_child(L"verpo").value(), L"0");
    // Version bytes are saved as decimal text: 0x42 becomes 66.
    EXPECT_EQ(ver.get_child(L"modpo").value(), L"66");
    EXPECT_EQ(root.begin()->name(), L"version");
    EXPECT_EQ(std::next(root.begin())->value(), L"1Ex");
    // Child 0 is the version, 1 to 5 are the internal slots and 6 to 10 the external ones, so
    // child 7 is external slot 1.
    EXPECT_EQ(std::next(root.begin(), 7)->value(), L"9а");

    modif loaded;
    loaded.load(root);
    EXPECT_EQ(loaded, m);
    s11n::storage again(nullptr, L"modif");
    loaded.save(again);
    // Saving the loaded copy again must give the same text, which also catches a key that loads
    // but is written differently.
    EXPECT_EQ(xml_of(again), xml_of(root));
}

// Builds a tree as save would, with chosen slot keys in slot order; fewer or more than five keys
// and a missing version are possible on purpose.
s11n::storage modif_node(std::vector<std::wstring> int_keys, std::vector<std::wstring> ext_keys = {},
                         bool with_version = true)
{
    s11n::storage node(nullptr, L"modif");
    if (with_version) {
        s11n::storage& ver = node.put_child(L"version");
        ver.put(L"sign", 81);
        ver.put(L"type", 0);
        ver.put(L"verpo", 1);
        ver.put(L"modpo", 65);
    }
    for (auto const& k : int_keys)
        node.put(L"int_inps", k, true);
    for (auto const& k : ext_keys)
        node.put(L"ext_inps", k, true);
    return node;
}

TEST(modif, loading_matches_keys_without_case_and_keeps_missing_slots)
{
    modif m;
    // Set away from the default so that a slot without a child is seen to be kept, not reset to
    // universal.
    m.set_int_inps(4, imd::none);
    // The sixth key, 1, would give discrete too; ending as universal shows that the fifth key, 5,
    // was the last one applied.
    m.set_ext_inps(4, emd::discrete);
    m.load(modif_node({L"1ex", L"v", L"0"}, {L"9а", L"44", L"48", L"2", L"5", L"1"}));
    EXPECT_EQ(m.int_inps(0), imd::ex_discrete);
    EXPECT_EQ(m.int_inps(1), imd::output);
    EXPECT_EQ(m.int_inps(2), imd::none);
    EXPECT_EQ(m.int_inps(3), imd::universal); // no child: kept
    EXPECT_EQ(m.int_inps(4), imd::none);
    EXPECT_EQ(m.ext_inps(0), emd::current);
    EXPECT_EQ(m.ext_inps(4), emd::universal); // the sixth child is ignored

    // A loaded version is taken as it stands.
    s11n::storage newer = modif_node({});
    newer.get_child(L"version").get_child(L"verpo").set_value(L"7");
    m.load(newer);
    EXPECT_EQ(m.ver().verpo, 7);
}

TEST(modif, a_broken_node_fails_and_changes_nothing)
{
    // A node with one defect and a check of the exception it causes; the check is a function
    // because EXPECT_THROW needs the type at compile time and it differs by row.
    struct load_case
    {
        char const* what;
        s11n::storage node;
        std::function<void(modif&, s11n::storage const&)> expect_failure;
    };
    s11n::storage not_a_number = modif_node({});
    // modpo is stored as a number, so the letter A is not accepted in place of 65.
    not_a_number.get_child(L"version").get_child(L"modpo").set_value(L"A");
    s11n::storage no_type(nullptr, L"modif");
    no_type.put_child(L"version").put(L"sign", 81);

    // In the first row the key 1 is valid and only the second one fails, so load must not keep the
    // slot it has already understood.
    load_case const cases[] = {
        {"unknown internal key", modif_node({L"1", L"7"}),
         [](modif& m, s11n::storage const& n) { EXPECT_THROW(m.load(n), std::out_of_range); }},
        {"unknown external key", modif_node({}, {L"3"}),
         [](modif& m, s11n::storage const& n) { EXPECT_THROW(m.load(n), std::out_of_range); }},
        {"no version", modif_node({L"1"}, {}, false),
         [](modif& m, s11n::storage const& n) { EXPECT_THROW(m.load(n), s11n::storage::no_child); }},
        {"a version byte missing", no_type,
         [](modif& m, s11n::storage const& n) { EXPECT_THROW(m.load(n), s11n::storage::no_child); }},
        {"a version byte not a number", not_a_number,
         [](modif& m, s11n::storage const& n) { EXPECT_THROW(m.load(n), s11n::storage::cast_error); }},
    };
    for (load_case const& c : cases) {
        SCOPED_TRACE(c.what);
        modif m;
        // Neither a default nor a value from the nodes, so any partial load of this slot would
        // show.
        m.set_ext_inps(0, emd::thermocouple);
        modif const before = m;
        c.expect_failure(m, c.node);
        EXPECT_EQ(m, before);
    }
}

TEST(modif, writes_its_record_and_the_two_cleared_bytes)
{
    memory_protocol p(ident(V1_0));
    // The filler reaches past the record so that its exact end can be seen.
    std::fill(p.memory.begin(), p.memory.begin() + 0x40, 0xEE);
    // Nonzero values, so that the zeros expected afterwards can only come from the write.
    p.memory[0xC7844] = 0x11;
    p.memory[0xC7845] = 0x22;
    modif m;
    m.set_int_inps(0, imd::ex_discrete);
    m.set_ext_inps(2, emd::pneumatic4);
    m.write(p);

    bytes const raw = m.raw(true);
    // The record is the image from byte 5 on: 29 less 5 makes 24 bytes. The version at the front
    // is not written.
    EXPECT_EQ(bytes(p.memory.begin(), p.memory.begin() + 24), bytes(raw.begin() + 5, raw.end()));
    EXPECT_EQ(p.memory[24], 0xEE); // the general block is not touched
    EXPECT_EQ(p.memory[0xC7844], 0);
    EXPECT_EQ(p.memory[0xC7845], 0);
    // Exactly two writes, the record first and the cleared pair second.
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, 0x0, 24},
                                                             {memory_protocol::op::write, 0xC7844, 2}}));

    // A configuration of a newer version is never written.
    modif newer;
    newer.set_ver(modif::version(2, 0x41));
    // Without this the two earlier writes would remain in the log, and the emptiness check below
    // could not show that the refusal comes before the first write.
    p.clear_log();
    EXPECT_THROW(newer.write(p), modif::unsupported_version);
    EXPECT_TRUE(p.blocks().empty());
}

TEST(modif, verification_compares_with_the_controller)
{
    modif m;
    memory_protocol same(m.raw(true));
    EXPECT_NO_THROW(m.verify(same));

    // An extension module the controller reports as "c" is no module.
    bytes with_c = m.raw(true);
    // Byte 12 is external slot 2, which is empty in m, so "c" there makes no difference.
    with_c[12] = 0x63;
    memory_protocol c_slot(with_c);
    EXPECT_NO_THROW(m.verify(c_slot));

    // The controller reports a discrete module in external slot 2, where m has none; everything
    // else agrees.
    memory_protocol other(ident(V1_0, {5, 5, 5, 5, 5}, {0, 0, 1, 0, 0}));
    try {
        m.verify(other);
        FAIL() << "no difference found";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Несоответствие модификации");
        EXPECT_EQ(e.unit_name(), L"Модификация");
    }
    // The same failure can be caught both as the general unit::verify_error and as invalid_mod.
    EXPECT_THROW(m.verify(other), modif::invalid_mod);
}

} // namespace
