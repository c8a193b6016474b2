/*
 * Keeps the fixed set of panel users with the settings they share, and moves them to and from the
 * controller as one block: four bytes of settings, then a record per user. Reading, writing and
 * verifying all go through pack and unpack, which leave each user's part to the user itself. A
 * user's place in the array is its identity: it gives the number, the name in messages, the
 * default password and the place in the block and in the configuration file. Validation looks at
 * the list as a whole first, then at each enabled user.
 */
#include "orven47/model/panel/rig_list.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/record_text.hpp"
#include "orven47/model/same_record.hpp"
#include "orven47/model/validator_text.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <QSettings>
#include <QString>
#include <QtGlobal>

#include <boost/format.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

constexpr std::size_t ENABLED = 0;    // bit 0
constexpr std::size_t AUTO_LOGON = 1;
constexpr std::size_t LOGOFF = 2;     // 16 bits
// User i starts at 4 + i * 128: the first at 4, the second at 132, the third at 260.
constexpr std::size_t USERS = 4;

// A password a user could not log on with: nothing but zero bytes and '0'.
bool is_blank(rig::password const& pass)
{
    // One other byte is enough to make the password usable: "0000" followed by zero bytes is
    // blank, "0001" is not.
    return std::all_of(pass.begin(), pass.end(), [](unsigned char b) { return b == 0 || b == 0x30; });
}

} // namespace

rig_list::rig_list()
{
    // Reads the application settings, which the copy constructor does not: the working copies made
    // in do_verify and do_load take their passwords from the source list.
    init_users();
}

rig_list::rig_list(rig_list const& other)
    : unit(other)
    , enabled(other.enabled)
    , auto_logon_user(other.auto_logon_user)
    , logoff(other.logoff)
    , rig(other.rig)
{
    // Copied users start unnumbered, so without this they would lose the names that messages are
    // built from.
    number();
}

rig_list& rig_list::operator=(rig_list const& other)
{
    // The copy is made before any field changes. The base class is left out of the assignment, so
    // the list keeps its own number.
    rig_list copy(other);
    enabled = copy.enabled;
    auto_logon_user = copy.auto_logon_user;
    logoff = copy.logoff;
    // User by user: each keeps its number.
    for (unsigned i = 0; i < MAX_USERS; ++i)
        rig[i] = copy.rig[i];
    return *this;
}

rig_list::~rig_list() = default;

void rig_list::number()
{
    // Numbers count from 0 and names from 1: rig[0] is shown as user 1.
    for (unsigned i = 0; i < MAX_USERS; ++i)
        rig[i].set_num(i);
}

namespace {

wchar_t pass_char(QSettings const& settings, unsigned i)
{
    // The key carries the index counted from 0. Only the first character of the value is used; an
    // absent or empty value falls back to the digit of the user's position, '1' for index 0 and
    // '4' for index 3. The test also keeps front() from being called on an empty string.
    QString const text = settings.value(QStringLiteral("rights/default_char_%1").arg(i)).toString();
    if (text.isEmpty())
        return static_cast<wchar_t>(L'1' + i);
    return text.toStdWString().front();
}

rig::password pass_of(wchar_t c)
{
    ::rig::password pass{};
    // The character is repeated DEFAULT_PASS_CHARS times and encoded over an array of zeros, so
    // the bytes after it stay zero. That constant must not exceed the size of a password, since it
    // is also the length given for the target.
    unit::encode_t9str(std::wstring(rig_list::DEFAULT_PASS_CHARS, c), pass.data(), rig_list::DEFAULT_PASS_CHARS);
    return pass;
}

} // namespace

void rig_list::init_users()
{
    number();
    // The settings are opened once for all the users: every new device makes its users.
    QSettings const settings(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    // Only the password is filled in; a new user is otherwise as its class makes it, disabled and
    // with no log-on output.
    for (unsigned i = 0; i < MAX_USERS; ++i)
        rig[i].pass = pass_of(pass_char(settings, i));
}

wchar_t rig_list::default_pass_char(unsigned i)
{
    QSettings const settings(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    return pass_char(settings, i);
}

rig::password rig_list::default_pass(unsigned i)
{
    // Takes the setting as it is at the time of the call, which may differ from the one the user
    // was created with.
    return pass_of(default_pass_char(i));
}

std::wstring rig_list::name() const
{
    return L"Список прав";
}

bool operator==(rig_list const& a, rig_list const& b)
{
    // Users are compared by their own operator, so two disabled ones count as equal whatever they
    // hold.
    return a.enabled == b.enabled && a.auto_logon_user == b.auto_logon_user && a.logoff == b.logoff
        && a.rig == b.rig;
}

void rig_list::pack(bytes& block) const
{
    // Clearing the whole block gives a fixed value to the bytes no field covers, whatever the
    // caller's vector held before. BLOCK_SIZE has to cover USERS and all the user records, as the
    // loop below writes by plain offset.
    block.assign(BLOCK_SIZE, 0);
    record const r(block);
    r.put_bit(ENABLED, 0, enabled);
    r.put_u8(AUTO_LOGON, static_cast<std::uint8_t>(auto_logon_user));
    r.put_u16(LOGOFF, ::rig::output_code(logoff));
    for (unsigned i = 0; i < MAX_USERS; ++i)
        rig[i].pack(block.data() + USERS + i * ::rig::RECORD_SIZE, ::rig::RECORD_SIZE);
}

void rig_list::unpack(bytes const& block)
{
    const_record const r(block);
    enabled = r.get_bit(ENABLED, 0);
    auto_logon_user = r.get_u8(AUTO_LOGON);
    logoff = ::rig::output_of_code(r.get_u16(LOGOFF));
    for (unsigned i = 0; i < MAX_USERS; ++i)
        rig[i].unpack(block.data() + USERS + i * ::rig::RECORD_SIZE, ::rig::RECORD_SIZE);
}

void rig_list::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE, 0);
    // The list is changed only after the transfer, so a read that throws leaves it as it was.
    p.read_mem(memory_map::RIGHTS, block);
    unpack(block);
}

void rig_list::do_write(protocol& p) const
{
    bytes block;
    // Packed completely before the transfer: a level that cannot be stored throws here, and
    // nothing is sent.
    pack(block);
    p.write_mem(memory_map::RIGHTS, block);
}

void rig_list::do_verify(protocol& p) const
{
    bytes block(BLOCK_SIZE, 0);
    p.read_mem(memory_map::RIGHTS, block);
    // The controller's block is unpacked into a copy and packed again, so both sides are compared
    // in the form pack gives them, and bytes that no field covers cannot cause a mismatch.
    rig_list controller(*this);
    controller.unpack(block);
    bytes ours;
    bytes theirs;
    pack(ours);
    controller.pack(theirs);
    if (!std::equal(ours.begin(), ours.begin() + USERS, theirs.begin()))
        throw verify_error(*this, mismatch_text(name()));
    for (unsigned i = 0; i < MAX_USERS; ++i) {
        // Skipped only when both sides are disabled. A user enabled on one side alone goes on to
        // the comparison, where the enabled bit differs.
        if (!rig[i].enabled && !controller.rig[i].enabled)
            continue;
        if (!same_record(rig[i], controller.rig[i]))
            throw verify_error(*this, mismatch_text(rig[i].name()));
    }
}

void rig_list::do_save(s11n::storage& node) const
{
    node.put(L"enabled", enabled);
    node.put(L"auto_logon_user", auto_logon_user);
    node.put(L"logoff", logoff);
    // Disabled users are saved as well, because do_load assigns users by order and a gap would
    // shift the later ones. The field hides the class of the same name here, hence ::rig.
    for (::rig const& user : rig)
        node.put(L"rig", user);
}

void rig_list::do_load(s11n::storage const& node)
{
    // Into a copy: a key that does not read leaves the list and all its users as they were.
    rig_list loaded(*this);
    node.get(L"enabled", loaded.enabled, false);
    node.get(L"auto_logon_user", loaded.auto_logon_user, false);
    node.get(L"logoff", loaded.logoff, false);
    unsigned n = 0;
    for (s11n::storage const& child : node) {
        if (n == MAX_USERS)
            break;
        // The first "rig" child goes to rig[0], the next to rig[1]; children with other names do
        // not use up a place. With fewer children than users, the remaining users keep what they
        // held.
        if (child.name() == L"rig")
            loaded.rig[n++].load(child);
    }
    *this = loaded;
}

void rig_list::do_validate(validator& v) const
{
    if (!enabled)
        return;
    std::wstring const prefix = (boost::wformat(L"%s: ") % name()).str();
    // The finding is given the address of its source, so callers pass the list or one of its
    // users, not a local copy.
    auto report = [&](unit const& source, boost::wformat const& text, validator::type_t type) {
        v.add(validator::record(type, prefix + text.str(), &source, 0));
    };

    // Each pair is looked at once, with b above a: three enabled users sharing a password give
    // three errors.
    for (unsigned a = 0; a < MAX_USERS; ++a)
        for (unsigned b = a + 1; b < MAX_USERS; ++b)
            if (rig[a].enabled && rig[b].enabled && rig[a].pass == rig[b].pass)
                report(*this,
                       validator_text(QT_TRANSLATE_NOOP("validator", "Passes %s and %s equal")) % rig[a].name()
                           % rig[b].name(),
                       validator::record::error);

    // The user is counted from 1, so 1 means rig[0]. The range is tested first, which keeps 0 and
    // numbers past the last user from indexing the array.
    if (auto_logon_user >= 1 && auto_logon_user <= MAX_USERS && !rig[auto_logon_user - 1].enabled)
        report(*this,
               validator_text(QT_TRANSLATE_NOOP("validator", "Autologon user %s must be enabled"))
                   % rig[auto_logon_user - 1].name(),
               validator::record::error);

    if (std::none_of(rig.begin(), rig.end(), [](::rig const& user) { return user.enabled; }))
        report(*this, validator_text(QT_TRANSLATE_NOOP("validator", "All user are disabled")),
               validator::record::error);

    for (unsigned i = 0; i < MAX_USERS; ++i) {
        ::rig const& user = rig[i];
        // Disabled users may hold blank or default passwords without a finding.
        if (!user.enabled)
            continue;
        check_record_text(v, user, prefix + user.name() + L": Наименование", user.caption, ::rig::CAPTION_WIDTH, 0);
        if (is_blank(user.pass))
            report(user, validator_text(QT_TRANSLATE_NOOP("validator", "User %d: Password not correct")) % (i + 1),
                   validator::record::error);
        // "equels" is deliberate: translations are looked up by this very text.
        if (user.logon.number() != 0 && logoff.number() != 0 && user.logon == logoff)
            report(user,
                   validator_text(QT_TRANSLATE_NOOP("validator", "User %d: Logon channel equels logoff")) % (i + 1),
                   validator::record::error);
        // A password anyone can derive from the user's position is no protection.
        if (user.pass == default_pass(i))
            report(user,
                   validator_text(QT_TRANSLATE_NOOP("validator", "User %d: Default password is in use")) % (i + 1),
                   validator::record::warning);
    }
}
