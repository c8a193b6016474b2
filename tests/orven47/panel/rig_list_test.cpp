// The panel users and their access rights: the default users and passwords, the 772-byte controller
// area, the configuration keys with every password byte, verification and validation.

#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using level = attribute_type_definition::value_type;
// The area is a 4-byte header followed by six user records of 128 bytes: 4 + 6 * 128 = 772. A
// field of user i therefore sits at RIGHTS + 4 + 128 * i plus its offset in the record, which is
// how the tests below address single bytes.
constexpr std::uint32_t RIGHTS = 0xC7220;

// The default password of a position when the settings leave the characters alone.
rig::password digits(char digit)
{
    // The braces zero all 16 bytes, and only the first 8 are then filled, so the second half of a
    // default password stays zero.
    rig::password pass{};
    std::fill_n(pass.begin(), 8, static_cast<unsigned char>(digit));
    return pass;
}

// Gives a password padded with zero bytes to its 16. The copy has no bound of its own, so the text
// must not exceed 16 characters, and it ends at the first zero character.
rig::password text_pass(char const* text)
{
    rig::password pass{};
    std::copy(text, text + std::char_traits<char>::length(text), pass.begin());
    return pass;
}

// Sets or removes (empty text) the default character of a user's position.
void set_default_char(unsigned user, QString const& text)
{
    // This is the persistent settings store, not a copy private to one test. A test that sets a
    // character must remove it again, or later tests that expect the digits '1' to '6' would see
    // it.
    QSettings settings(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    QString const key = QStringLiteral("rights/default_char_%1").arg(user);
    if (text.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, text);
    // Puts the change in the store before the caller builds or validates a list that depends on
    // it.
    settings.sync();
}

// Writes the list to a fresh memory and returns the 772 bytes. The check on the blocks also holds
// the list to a single write of the whole area, with nothing read and nothing written elsewhere.
bytes written(rig_list const& list)
{
    memory_protocol p;
    list.write(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, RIGHTS, 772}}));
    return bytes(p.memory.begin() + RIGHTS, p.memory.begin() + RIGHTS + 772);
}

// The reverse of written(): lays the bytes into a fresh memory and reads a new list from there, so
// whatever the list holds afterwards comes from the area or from its own defaults.
rig_list read_from(bytes const& area)
{
    memory_protocol p;
    std::copy(area.begin(), area.end(), p.memory.begin() + RIGHTS);
    rig_list list;
    list.read(p);
    return list;
}

TEST(rig_list, a_new_list_holds_six_disabled_users_with_passwords_of_their_own)
{
    rig_list const list;
    EXPECT_EQ(list.name(), L"Список прав");
    EXPECT_FALSE(list.enabled);
    EXPECT_EQ(list.auto_logon_user, 0u);
    EXPECT_EQ(list.logoff.number(), 0);
    for (unsigned i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        rig const& user = list.rig[i];
        EXPECT_EQ(user.num(), i);
        EXPECT_FALSE(user.enabled);
        // Each position has its own digit: index 0 gets eight '1' characters, index 5 eight '6'
        // characters.
        EXPECT_EQ(user.pass, digits(static_cast<char>('1' + i)));
        EXPECT_EQ(user.logon.number(), 0);
        EXPECT_EQ(user.calibr, level::nine);
    }
    EXPECT_EQ(list.rig[5].name(), L"Пользователь 6");

    // Written: a zero header and records that hold only the passwords.
    bytes const area = written(list);
    EXPECT_EQ(bytes(area.begin(), area.begin() + 4), bytes(4, 0));
    for (unsigned i = 0; i < 6; ++i) {
        // An empty caption fills bytes 0-19 with zeros, so the password at offset 20 is the only
        // thing in the record that is not zero.
        bytes expected(128, 0);
        std::fill_n(expected.begin() + 20, 8, static_cast<unsigned char>('1' + i));
        EXPECT_EQ(bytes(area.begin() + 4 + 128 * i, area.begin() + 4 + 128 * (i + 1)), expected) << i;
    }
}

TEST(rig_list, the_default_characters_are_settings)
{
    // The settings count positions from 0, as the array does. Of a longer text such as "xyz" only
    // the first character is used.
    set_default_char(0, QStringLiteral("Ж"));
    set_default_char(4, QStringLiteral("xyz"));
    rig_list const list;
    EXPECT_EQ(list.rig[0].pass, digits(static_cast<char>(0xC6))); // 'Ж' in the controller's encoding
    EXPECT_EQ(list.rig[4].pass, digits('x'));
    EXPECT_EQ(list.rig[1].pass, digits('2'));
    set_default_char(0, QString());
    set_default_char(4, QString());
    // A new list is built here because the first one took its passwords while the characters were
    // still set.
    EXPECT_EQ(rig_list().rig[0].pass, digits('1'));
}

TEST(rig_list, users_copy_without_their_numbers_and_lists_number_their_own)
{
    rig_list list;
    list.enabled = true;
    list.rig[2].enabled = true;
    list.rig[2].pass = text_pass("secret");
    list.rig[2].trends[23] = level::edit;

    // A copy stands outside any list, so it gets no position. The comparison below still finds it
    // equal, since the number takes no part in equality.
    rig const copy(list.rig[2]);
    EXPECT_EQ(copy.num(), rig::INVALID_NUM);
    EXPECT_EQ(copy, list.rig[2]);
    rig assigned;
    // Assignment takes the contents but leaves the target its own number. Without that, assigning
    // between positions would give two users of a list the same number.
    assigned.set_num(4);
    assigned = list.rig[2];
    EXPECT_EQ(assigned.num(), 4u);
    EXPECT_EQ(assigned.pass, list.rig[2].pass);

    rig_list const copied(list);
    rig_list other;
    other = list;
    // Both ways of copying a list must leave its users numbered 0 to 5, although copying a single
    // user drops the number.
    for (rig_list const* l : std::vector<rig_list const*>{&copied, &other}) {
        EXPECT_EQ(*l, list);
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_EQ(l->rig[i].num(), i);
        EXPECT_EQ(l->rig[2].pass, text_pass("secret"));
    }

    rig named;
    named.set_num(0);
    // A name of nothing but spaces counts as no name, so only the numbered part is shown; the
    // number is shown counted from one.
    named.set_name(L"   ");
    EXPECT_EQ(named.full_name(), L"Пользователь 1");
    // A name with other characters keeps its outer spaces. The separator " - " followed by "
    // Иванов " is what puts two spaces after the dash.
    named.set_name(L" Иванов ");
    EXPECT_EQ(named.full_name(), L"Пользователь 1 -  Иванов ");
}

TEST(rig_equality, disabled_users_are_alike_and_enabled_ones_compare_everything_but_the_number)
{
    rig a;
    rig b;
    b.pass = text_pass("other");
    b.caption = L"x";
    b.time = level::edit;
    EXPECT_EQ(a, b);
    // The same three differences that did not matter while both were disabled now make the users
    // unequal.
    a.enabled = b.enabled = true;
    EXPECT_NE(a, b);
    a = b;
    a.set_num(3);
    EXPECT_EQ(a, b);
    a.caption = std::wstring(L"x\0", 2); // texts compare as the controller holds them
    EXPECT_EQ(a, b);
    // One case changes one field of an enabled user. The array cases pick the last element
    // (password byte 15, scheme 7, state 3), so a comparison that stops short would be noticed.
    // The lambdas capture nothing and so convert to plain function pointers.
    struct change
    {
        char const* what;
        void (*apply)(rig&);
    };
    change const changes[] = {
        {"password", [](rig& r) { r.pass[15] = 1; }},
        {"timeout", [](rig& r) { r.timeout = 1; }},
        {"logon", [](rig& r) { r.logon = channel(445); }},
        {"scheme right", [](rig& r) { r.mnemos[7] = level::view; }},
        {"state right", [](rig& r) { r.states[3] = level::view; }},
        {"calibration", [](rig& r) { r.calibr = level::edit; }},
        {"caption", [](rig& r) { r.caption = L"y"; }},
    };
    for (change const& c : changes) {
        SCOPED_TRACE(c.what);
        // The copy starts out enabled like b; with both disabled the change would go unseen.
        rig changed = b;
        c.apply(changed);
        EXPECT_NE(changed, b);
    }
}

TEST(rig_record, fields_land_at_their_offsets_and_read_back)
{
    rig_list list;
    list.enabled = true;
    list.auto_logon_user = 300;
    list.logoff = channel(599);
    rig& user = list.rig[1];
    user.enabled = true;
    // The text has 25 characters at one byte each in the record, so the last five do not fit into
    // the caption's 20 bytes.
    user.set_name(L"Оператор смены номер один");
    // The escape ends at 'p', which is no hexadecimal digit, so the first byte is 0xE9. A byte
    // above 0x7F shows that the password passes through unchanged.
    user.pass = text_pass("\xE9pass");
    user.logon = channel(445);
    user.timeout = 86399;
    user.mnemos[7] = level::edit;
    user.nimo[0] = level::view;
    user.trends[0] = level::full;
    user.infos[15] = level::edit;
    user.states[3] = level::view;
    user.regs = level::full;
    user.cycle = level::edit;
    user.curr_err = level::view;
    user.hoz = level::view;
    user.lims = level::full;
    user.time = level::view;
    user.calibr = level::edit;
    bytes const area = written(list);
    EXPECT_EQ(area[0], 1);
    EXPECT_EQ(area[1], 44); // 300 in one byte
    // An output channel is held as its number less 440: 599 gives 159. A zero byte reads back as
    // channel 0.
    EXPECT_EQ(area[2], 159);
    EXPECT_EQ(area[3], 0);

    // The second record. Its layout is caption 0-19, password 20-35, enabled 36, mnemos 37-44,
    // nimo 45-68, trends 69-92, infos 93-108, states 109-112, then seven single rights at 113-119,
    // timeout 120-123 and logon 124. Rights are held as nine 0, view 1, edit 2 and full 3.
    bytes const r(area.begin() + 4 + 128, area.begin() + 4 + 256);
    EXPECT_EQ(r[0], 0xCE); // 'О'
    EXPECT_EQ(r[19], 0xF0); // 'р': the caption cut to its 20 bytes
    EXPECT_EQ(bytes(r.begin() + 20, r.begin() + 36), bytes(user.pass.begin(), user.pass.end()));
    EXPECT_EQ(r[36], 1);
    EXPECT_EQ(r[44], 2);   // mnemos[7]
    EXPECT_EQ(r[45], 1);   // nimo[0]: the bar-graph rights come first
    EXPECT_EQ(r[69], 3);   // trends[0]
    EXPECT_EQ(r[108], 2);  // infos[15]
    EXPECT_EQ(r[112], 1);  // states[3]
    // The single rights in their order: regs, cycle, curr_err, hoz, lims, time, calibr.
    EXPECT_EQ(bytes(r.begin() + 113, r.begin() + 120), (bytes{3, 2, 1, 1, 3, 1, 2}));
    // The timeout is four bytes, lowest first: 86399 is 0x0001517F. The logon channel follows as
    // 445 - 440 = 5.
    EXPECT_EQ(bytes(r.begin() + 120, r.begin() + 128), (bytes{0x7F, 0x51, 0x01, 0, 5, 0, 0, 0}));

    rig_list const back = read_from(area);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.auto_logon_user, 44u);
    EXPECT_EQ(back.logoff.number(), 599);
    EXPECT_EQ(back.rig[1].logon.number(), 445);
    EXPECT_EQ(back.rig[1].caption, L"Оператор смены номер");
    EXPECT_EQ(back.rig[1].time, level::view); // a level of the full table, though the clock's lacks it
    // Only the caption may differ after the round trip, so the expected user takes the shortened
    // one. The number is checked separately below because equality leaves it out.
    rig expected = user;
    expected.caption = back.rig[1].caption;
    EXPECT_EQ(back.rig[1], expected);
    EXPECT_EQ(back.rig[1].num(), 1u);
}

TEST(rig_record, what_reading_ignores_and_what_it_falls_back_to)
{
    bytes area(772, 0);
    area[0] = 0xFE;             // only bit 0 counts
    // The user's flag follows the same rule as the list's: 0xFE has bit 0 clear and means
    // disabled, while 0x03 in the next record has it set and means enabled.
    area[4 + 36] = 0xFE;
    area[4 + 128 + 36] = 0x03;
    area[4 + 128 + 37] = 7;     // no level: no access
    // Offset 118 is the time right and 119 the calibr right; 2 is a level, 0xFF is not and falls
    // back to nine.
    area[4 + 128 + 118] = 2;
    area[4 + 128 + 119] = 0xFF;
    area[4 + 128 + 126] = 0xAA; // bytes 126-127 belong to nothing
    rig_list const list = read_from(area);
    EXPECT_FALSE(list.enabled);
    EXPECT_FALSE(list.rig[0].enabled);
    EXPECT_TRUE(list.rig[1].enabled);
    EXPECT_EQ(list.rig[1].mnemos[0], level::nine);
    EXPECT_EQ(list.rig[1].time, level::edit);
    EXPECT_EQ(list.rig[1].calibr, level::nine);
    EXPECT_EQ(list.rig[1].logon.number(), 0);
    EXPECT_EQ(list.logoff.number(), 0);
    // Zeros in the area replace the default password a new list starts with, even for a disabled
    // user.
    EXPECT_EQ(list.rig[0].pass, rig::password{});
}

TEST(rig_storage, keys_in_order_with_every_password_byte)
{
    rig_list list;
    list.enabled = true;
    list.auto_logon_user = 2;
    list.logoff = channel(450);
    rig& user = list.rig[1];
    user.enabled = true;
    user.caption = L"";
    for (unsigned i = 0; i < 16; ++i)
        user.pass[i] = static_cast<unsigned char>(0xF0 + i); // every byte, the high ones included
    user.pass[0] = 0xE9;
    user.pass[1] = 0;
    user.pass[2] = 0x80;
    user.pass[3] = 0x7F;
    user.timeout = 600;
    user.logon = channel(0);
    user.trends[5] = level::edit;
    user.nimo[23] = level::view;
    user.time = level::edit;
    s11n::storage node(nullptr, L"rig_list");
    list.save(node);

    std::vector<std::wstring> list_keys{L"enabled", L"auto_logon_user", L"logoff"};
    list_keys.insert(list_keys.end(), 6, L"rig");
    EXPECT_EQ(child_names(node), list_keys);
    EXPECT_EQ(node.get_child(L"logoff").get_child(L"number").value(), L"450");

    // Three keys of the list and the first user come before it, so index 4 is rig[1].
    s11n::storage const& saved = *std::next(node.begin(), 4);
    // The saved order is not that of the record: timeout and logon follow the password, and trends
    // come before nimo.
    std::vector<std::wstring> user_keys{L"enabled", L"caption"};
    user_keys.insert(user_keys.end(), 16, L"pass");
    user_keys.insert(user_keys.end(), {L"timeout", L"logon"});
    user_keys.insert(user_keys.end(), 8, L"mnemos");
    user_keys.insert(user_keys.end(), 24, L"trends");
    user_keys.insert(user_keys.end(), 24, L"nimo");
    user_keys.insert(user_keys.end(), 16, L"infos");
    user_keys.insert(user_keys.end(), 4, L"states");
    user_keys.insert(user_keys.end(), {L"regs", L"cycle", L"curr_err", L"hoz", L"lims", L"time", L"calibr"});
    EXPECT_EQ(child_names(saved), user_keys);
    std::vector<std::wstring> pass_texts;
    for (s11n::storage const& child : saved)
        if (child.name() == L"pass")
            pass_texts.push_back(child.value());
    // Password bytes are stored as signed decimal numbers: 0xE9 is 233 - 256 = -23, 0x80 is -128,
    // and 0xF4 to 0xFF run from -12 to -1.
    EXPECT_EQ(pass_texts, (std::vector<std::wstring>{L"-23", L"0", L"-128", L"127", L"-12", L"-11", L"-10", L"-9",
                                                     L"-8", L"-7", L"-6", L"-5", L"-4", L"-3", L"-2", L"-1"}));
    EXPECT_EQ(saved.get_child(L"logon").get_child(L"number").value(), L"0");
    // Skips enabled and caption, 16 password bytes, timeout and logon, and 8 mnemos, then five
    // trends, which lands on trends[5].
    EXPECT_EQ(std::next(saved.begin(), 2 + 16 + 2 + 8 + 5)->value(), L"edit");
    EXPECT_EQ(saved.get_child(L"time").value(), L"edit");

    rig_list loaded;
    loaded.load(through_xml(node));
    EXPECT_EQ(loaded, list);
    EXPECT_EQ(loaded.rig[1].pass, user.pass);
    // Equality says nothing about the contents of disabled users, so this password needs a check
    // of its own.
    EXPECT_EQ(loaded.rig[0].pass, list.rig[0].pass); // disabled users keep theirs as well
}

TEST(rig_storage, loading_takes_what_is_there)
{
    s11n::storage node(nullptr, L"rig_list");
    node.put(L"auto_logon_user", 3u);
    // The children carry no number and are matched to users by their order. Four of them reach
    // rig[0] to rig[3], and rig[4] keeps its caption.
    for (unsigned i = 0; i < 4; ++i) {
        s11n::storage& user = node.put_child(L"rig");
        user.put(L"caption", L"  Оператор", true);
        if (i != 1)
            continue;
        user.put(L"enabled", true);
        // The signed and the unsigned spelling of a byte are both accepted: -23 and 233 each give
        // 0xE9.
        for (int b : {-23, 233, 0, 1, 2, 3, 4, 5, 6, 7})
            user.put(L"pass", b);
        // Level names are read without regard to case. Three children fill trends[0] to trends[2],
        // and the rest stay at nine.
        for (wchar_t const* text : {L"VIEW", L"Full", L"edit"})
            user.put(L"trends", text, true);
        user.put(L"calibr", L"eDiT", true);
    }
    rig_list list;
    list.rig[4].caption = L"kept";
    list.load(node);
    EXPECT_FALSE(list.enabled);
    EXPECT_EQ(list.auto_logon_user, 3u);
    EXPECT_EQ(list.rig[0].caption, L"  Оператор"); // as stored, not as the panel would show it
    EXPECT_EQ(list.rig[4].caption, L"kept");
    rig const& user = list.rig[1];
    EXPECT_TRUE(user.enabled);
    bytes const pass(user.pass.begin(), user.pass.end());
    EXPECT_EQ(pass, (bytes{0xE9, 0xE9, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(user.trends[0], level::view);
    EXPECT_EQ(user.trends[1], level::full);
    EXPECT_EQ(user.trends[2], level::edit);
    EXPECT_EQ(user.trends[3], level::nine);
    EXPECT_EQ(user.calibr, level::edit);

    // Ten password children change the first ten bytes only.
    s11n::storage partial(nullptr, L"rig_list");
    s11n::storage& first = partial.put_child(L"rig");
    for (int b = 0; b < 10; ++b)
        first.put(L"pass", 65 + b);
    list.load(partial);
    EXPECT_EQ(bytes(list.rig[0].pass.begin(), list.rig[0].pass.end()),
              (bytes{65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 0, 0, 0, 0, 0, 0}));
}

// Loading is all or nothing: when any value fails to parse, the exception leaves the list as it
// was.
TEST(rig_storage, a_broken_file_changes_nothing)
{
    rig_list list;
    list.rig[2].caption = L"before";
    rig_list const before = list;
    struct broken
    {
        char const* what;
        void (*fill)(s11n::storage&);
    };
    broken const cases[] = {
        {"right", [](s11n::storage& user) { user.put(L"regs", L"admin", true); }},
        {"password", [](s11n::storage& user) { user.put(L"pass", L"x", true); }},
        {"timeout", [](s11n::storage& user) { user.put(L"timeout", L"soon", true); }},
        {"enabled", [](s11n::storage& user) { user.put(L"enabled", L"maybe", true); }},
    };
    for (broken const& c : cases) {
        SCOPED_TRACE(c.what);
        s11n::storage node(nullptr, L"rig_list");
        // Valid values come before the broken one, in the list and in its first user. A load that
        // stored values as it went would already have changed these by the time it failed.
        node.put(L"enabled", true);
        node.put_child(L"rig").put(L"caption", L"changed", true);
        s11n::storage& second = node.put_child(L"rig");
        second.put(L"caption", L"changed", true);
        c.fill(second);
        // An unknown level name fails in the lookup of levels, the other texts in the conversion
        // to a number or flag, hence two exception types. The std::string makes this a comparison
        // of text rather than of pointers.
        if (std::string(c.what) == "right")
            EXPECT_THROW(list.load(node), std::out_of_range);
        else
            EXPECT_THROW(list.load(node), s11n::storage::cast_error);
        EXPECT_EQ(list, before);
        // Asked directly because the users are disabled, and equality would not show a changed
        // caption.
        EXPECT_EQ(list.rig[0].caption, L"");
    }
}

class rig_exchange : public ::testing::Test
{
protected:
    memory_protocol p;
};

TEST_F(rig_exchange, verification_compares_the_users_as_their_records_hold_them)
{
    rig_list list;
    list.enabled = true;
    list.rig[0].enabled = true;
    // Longer than the record's 20 bytes. Verification must still succeed right after writing, so
    // it has to compare the shortened form and not the caption as set.
    list.rig[0].set_name(L"a caption of more than twenty characters");
    list.rig[0].logon = channel(12); // no output: the record keeps only part of it
    list.rig[3].enabled = true;
    list.write(p);
    EXPECT_NO_THROW(list.verify(p));

    // Users disabled on both sides take no part.
    p.memory[RIGHTS + 4 + 128 + 20] = 'Z';
    // The changed byte is the first password byte of rig[1], which is disabled in the list and in
    // the memory.
    EXPECT_NO_THROW(list.verify(p));
    // The list's own fields are held by the block and run by the controller: each is named by the list.
    for (std::uint32_t at : {RIGHTS, RIGHTS + 1, RIGHTS + 2}) {
        std::uint8_t const was = p.memory[at];
        // The value flips bits 0 and 2. Bit 0 is the one that counts in the enabled byte, so the
        // change matters there as well as in the auto-logon and logoff bytes.
        p.memory[at] = static_cast<std::uint8_t>(was ^ 0x05);
        EXPECT_EQ(verify_failure(list, p).text, L"Список прав не совпадает") << at;
        // Restored so that each round, and the check of a user below, has one difference only.
        p.memory[at] = was;
    }

    p.memory[RIGHTS + 4 + 3 * 128 + 35] = 1; // the last password byte of user 4
    verify_failure const failure(list, p);
    EXPECT_EQ(failure.text, L"Пользователь 4 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Список прав");

    rig_list read;
    read.read(p);
    EXPECT_NO_THROW(read.verify(p));
}

// Validation: the records a list gives, each prefixed with the list's name.
struct rig_validation : ::testing::Test
{
    orven47 dev;

    // The records are copied out because the validator ends with this call. They still point at
    // the list or its users as their source, so the list passed in must outlive the checks made on
    // them.
    std::vector<validator::record> findings(rig_list const& list)
    {
        validator v(dev);
        list.validate(v);
        return std::vector<validator::record>(v.begin(), v.end());
    }

    static rig_list enabled_list()
    {
        rig_list list;
        list.enabled = true;
        return list;
    }
};

TEST_F(rig_validation, a_disabled_list_is_not_checked)
{
    rig_list list;
    // In an enabled list this would be an error, as the user it names is disabled.
    list.auto_logon_user = 1;
    EXPECT_TRUE(findings(list).empty());
}

TEST_F(rig_validation, the_list_wide_checks)
{
    rig_list list = enabled_list();
    auto found = findings(list);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].descr(), L"Список прав: All user are disabled");
    EXPECT_EQ(found[0].type(), validator::record::error);
    EXPECT_EQ(found[0].source(), &list);
    EXPECT_EQ(found[0].cause(), 0);

    // Three users with one password give the pairs in order; the auto-logon user must be enabled.
    for (unsigned i : {1, 2, 4})
        list.rig[i].enabled = true;
    // rig[5] has the same password but stays disabled, so no pair includes it. Users 2, 3 and 5,
    // counted from one, give 2-3, 2-5 and 3-5.
    for (unsigned i : {1, 2, 4, 5})
        list.rig[i].pass = text_pass("same");
    // The auto-logon user counts from one, and 0 names nobody. The value 4 means rig[3], which is
    // disabled here, and not rig[4], which is enabled.
    list.auto_logon_user = 4;
    found = findings(list);
    std::vector<std::wstring> texts;
    for (validator::record const& r : found)
        texts.push_back(r.descr());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Список прав: Passes Пользователь 2 and Пользователь 3 equal",
                                                L"Список прав: Passes Пользователь 2 and Пользователь 5 equal",
                                                L"Список прав: Passes Пользователь 3 and Пользователь 5 equal",
                                                L"Список прав: Autologon user Пользователь 4 must be enabled"}));
    for (validator::record const& r : found)
        EXPECT_EQ(r.source(), &list);

    list.auto_logon_user = 7; // no such user: nothing to look up
    // Just the three password pairs are left.
    EXPECT_EQ(findings(list).size(), 3u);
}

TEST_F(rig_validation, each_enabled_users_password_and_logon)
{
    struct user_case
    {
        char const* what;
        rig::password pass;
        int logon;
        int logoff;
        std::vector<std::wstring> texts;
    };
    rig::password zeros_then_0x30{};
    zeros_then_0x30[0] = 0x30;
    // Passwords made up of zero bytes and 0x30 are refused, while a single 0x01 among '0'
    // characters is enough to be accepted. Logon and logoff clash only when they name a real
    // channel: both being 0 gives no finding.
    std::vector<user_case> const cases = {
        {"a password", text_pass("pw"), 0, 0, {}},
        {"sixteen zero bytes", rig::password{}, 0, 0, {L"Список прав: User 3: Password not correct"}},
        {"0x30 and zeros", zeros_then_0x30, 0, 0, {L"Список прав: User 3: Password not correct"}},
        {"one other byte", text_pass("00000000000000\x01"), 0, 0, {}},
        {"logon equal to logoff", text_pass("pw"), 445, 445, {L"Список прав: User 3: Logon channel equels logoff"}},
        {"logon without logoff", text_pass("pw"), 445, 0, {}},
        {"logoff without logon", text_pass("pw"), 0, 445, {}},
        {"the default password", digits('3'), 0, 0, {L"Список прав: User 3: Default password is in use"}},
    };
    for (user_case const& c : cases) {
        SCOPED_TRACE(c.what);
        rig_list list = enabled_list();
        list.logoff = channel(c.logoff);
        // Index 2 is shown as User 3 and has '3' as its default character, which the last case
        // relies on.
        rig& user = list.rig[2];
        user.enabled = true;
        user.pass = c.pass;
        user.logon = channel(c.logon);
        auto const found = findings(list);
        std::vector<std::wstring> texts;
        for (validator::record const& r : found) {
            texts.push_back(r.descr());
            // Findings about one user point at that user, unlike the list-wide ones, which point
            // at the list. Only the default password is a mere warning.
            EXPECT_EQ(r.source(), &user);
            EXPECT_EQ(r.type(), c.pass == digits('3') ? validator::record::warning : validator::record::error);
        }
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(rig_validation, the_default_password_follows_the_setting)
{
    rig_list list = enabled_list();
    list.rig[0].enabled = true;
    list.rig[0].pass = digits('1');
    set_default_char(0, QStringLiteral("q"));
    // The list was made before the setting changed, yet '1' is no longer reported: validation
    // looks up the default character when it runs, not when the list is built.
    EXPECT_TRUE(findings(list).empty());
    list.rig[0].pass = digits('q');
    EXPECT_EQ(findings(list).size(), 1u);
    set_default_char(0, QString());
}

TEST_F(rig_validation, passwords_never_appear_in_a_text)
{
    rig_list list = enabled_list();
    for (unsigned i : {0, 1, 2}) {
        list.rig[i].enabled = true;
        list.rig[i].pass = text_pass("Zq7Xk");
        list.rig[i].logon = channel(450);
    }
    list.logoff = channel(450);
    // Disabled, so it shares the password without adding a finding.
    list.rig[3].pass = text_pass("Zq7Xk");
    std::vector<std::wstring> texts;
    for (validator::record const& r : findings(list))
        texts.push_back(r.descr());
    memory_protocol p;
    list.write(p);
    // Changes the first password byte of the first user, which is enabled, so that verification
    // has a password difference to report.
    p.memory[RIGHTS + 4 + 20] = 'Y';
    texts.push_back(verify_failure(list, p).text);
    // Three pairs of equal passwords, three logon channels equal to logoff, and the text of the
    // failed verification.
    EXPECT_EQ(texts.size(), 7u);
    for (std::wstring const& text : texts)
        EXPECT_EQ(text.find(L"Zq7Xk"), std::wstring::npos) << text.size();
}

TEST(rights_areas, each_area_is_offered_its_table)
{
    using a = attribute_type_definition;
    EXPECT_EQ(offered_rights(rights_area::mnemos), a::mnemo());
    EXPECT_EQ(offered_rights(rights_area::nimo), a::view());
    EXPECT_EQ(offered_rights(rights_area::time), a::time());
    EXPECT_EQ(offered_rights(rights_area::calibr), a::edit());
    // A plain index is accepted as well; 12 gets the same table as calibr.
    EXPECT_EQ(offered_rights(12), a::edit());
    // A table is a pair of pointers, first entry and one past the last, so the difference is the
    // number of levels offered.
    EXPECT_EQ(a::time().second - a::time().first, 2);
    EXPECT_EQ(std::wstring(a::regs().first[3].tag.caption),
              L"Просмотр, управление контуром, изменение параметров и самонастройка");
}

} // namespace
