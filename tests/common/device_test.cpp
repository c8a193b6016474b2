/*
 * Exercises the device base class, the auto_mode_switch guard and the device factory without a
 * real controller. A small concrete device notes the calls the base makes on it, and
 * memory_protocol plays the controller, keeping memory and a log, so the tests compare call order
 * as well as results. Password tests go through the base's read_passwords() and write_passwords(),
 * which drive the overrides in the order pack, write and read, unpack. The factory and the
 * environment are shared by the whole process, so factory tests end with done() or a scoped
 * factory_runtime, and module tests set the folder variable before the runtime is built.
 */
#include "common/device.hpp"
#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/timestamp.hpp"
#include "support/memory_protocol.hpp"
#include "support/recording_hook.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A model that keeps its passwords like a controller of the series: psize() bytes each in the
// controller's 8-bit encoding, one block at address 80. It notes the buffers the base hands over.
class pass_device : public device
{
public:
    static constexpr std::uint32_t PASS_ADDR = 80;

    // Sets pass_count() and with it the size of the password block: 3 levels of 16 bytes make 48,
    // 2 levels make 32.
    unsigned levels = 3;
    // Mutable because the const overrides below append to it. The size noted is that of the buffer
    // as the base prepared it, before the read fills it.
    mutable std::vector<std::size_t> read_sizes;
    mutable std::vector<std::string> calls;

    std::wstring name() const override { return L"Прибор"; }
    std::wstring class_name() const override { return L"passdev"; }
    // Goes through the copy constructor, so the clone also takes along levels and the calls
    // recorded so far.
    std::unique_ptr<device> clone() const override { return std::make_unique<pass_device>(*this); }
    // The core library has no editor class to make; a test device never shows one.
    std::unique_ptr<editor> make_editor(QWidget*, void*) override { throw exception(L"no editor"); }
    bytes raw_mod() const override { return bytes{1}; }
    bool is_same(bytes const&) const override { return true; }
    unsigned pass_count() const override { return levels; }

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_validate(validator&) const override {}

    void pack_passwords(passwords const& list, bytes& buf) const override
    {
        calls.push_back("pack");
        // The whole block is zeroed first, so a level that has no entry in the list goes out as
        // zeros rather than as leftovers of the buffer.
        buf.assign(std::size_t(pass_count()) * psize(), 0);
        // Ends at the shorter of the two counts: entries past the level count are not packed.
        // Level i starts at i * psize(), so level 1 begins at byte 16 of the block, controller
        // address 96.
        for (unsigned i = 0; i < pass_count() && i < list.size(); ++i)
            encode_t9str(std::wstring(list[i].begin(), list[i].end()), &buf[i * psize()], psize());
    }
    void unpack_passwords(passwords& list, bytes const& buf) const override
    {
        calls.push_back("unpack");
        // Fresh zeroed passwords replace whatever the caller had, so characters after a short text
        // are zeros and the result compares equal to one built by make_password().
        list.assign(pass_count(), password{});
        for (unsigned i = 0; i < pass_count(); ++i) {
            // The buffer has to hold pass_count() * psize() bytes, and the decoded text has to fit
            // in a password, since the copy below takes its length from the text alone.
            std::wstring const text = decode_t9str(&buf[i * psize()], psize(), false);
            std::copy(text.begin(), text.end(), list[i].begin());
        }
    }
    void do_read_passwords(protocol& p, bytes& buf) const override
    {
        calls.push_back("read");
        read_sizes.push_back(buf.size());
        // Reads as many bytes as the buffer already has; the base must size it before the call, as
        // an empty one would request nothing.
        p.read(PASS_ADDR, buf.data(), static_cast<unsigned>(buf.size()));
    }
    void do_write_passwords(protocol& p, bytes const& buf) const override
    {
        calls.push_back("write");
        // The length is whatever pack_passwords() left in the buffer, which is why packing has to
        // come first.
        p.write(PASS_ADDR, buf.data(), static_cast<unsigned>(buf.size()));
    }
};

// Pads the text with zeros up to the password's fixed size, so that whole passwords can be
// compared. The text must fit, as the copy does not check.
device::password make_password(std::wstring const& text)
{
    device::password p{};
    std::copy(text.begin(), text.end(), p.begin());
    return p;
}

// Sets an environment variable for the object's lifetime.
class scoped_env
{
public:
    // The old state is read in the initialisers, before the body overwrites it. Only the pointer
    // to the name is kept, so the name must outlive the object; the tests pass literals.
    scoped_env(char const* name, QByteArray const& value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    // Objects nested for the same variable are destroyed in reverse order, so each puts back the
    // value it found.
    ~scoped_env()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    char const* name_;
    // qgetenv() returns an empty array both for an unset variable and for an empty one; this flag
    // tells the destructor which of the two to restore.
    bool had_;
    QByteArray old_;
};

// Asks the dynamic loader without changing anything: with RTLD_NOLOAD, dlopen() returns a handle
// only if the library is already in the process, and null otherwise.
bool is_loaded(QString const& path)
{
    // The encoded name is a temporary that lives until the end of this statement, long enough for
    // the call.
    void* const handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    // A successful dlopen() adds a reference even with RTLD_NOLOAD. Without giving it back, the
    // probe itself would keep the module loaded and later checks for its unloading would fail.
    dlclose(handle);
    return true;
}

} // namespace

TEST(device, base_defaults)
{
    pass_device d;
    EXPECT_EQ(d.descr(), L"Прибор");
    EXPECT_EQ(d.imp(), nullptr);
    EXPECT_EQ(d.exp(), nullptr);
    EXPECT_TRUE(d.has_time());
    EXPECT_EQ(d.trands_mem_used(), 0.0);
    EXPECT_EQ(d.msch_images_size_curr(), 0u);
    EXPECT_EQ(d.pass_size(), 16u);
    EXPECT_EQ(d.psize(), 16u);
    EXPECT_EQ(d.pass_mask(), 7u);
    // The qualified name bypasses the override in pass_device, which would answer with levels, and
    // reaches the base's own default.
    EXPECT_EQ(d.device::pass_count(), device::MAX_PASS_COUNT);
    EXPECT_EQ(d.pass_static_text(),
              (std::vector<std::wstring>{L"Администрирования", L"Эксплуатационный", L"Калибровочный"}));
    EXPECT_FALSE(d.has_metro_po());
    memory_protocol p;
    EXPECT_EQ(d.metro_po(p), L"");
    // An empty log shows that the base answered without any exchange with the controller.
    EXPECT_TRUE(p.log().empty());
    d.set_not_read_on_plugin(true);
    // The base ignores the setter, so the flag still reads false.
    EXPECT_FALSE(d.not_read_on_plugin());
    EXPECT_EQ(pass_filler(d), L'\0');
}

TEST(device, default_password_characters_come_from_the_settings)
{
    pass_device d;
    QSettings settings(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    // With the group gone the built-in characters show: levels 0 to 2 give '1' to '3', and level
    // 3, beyond them, gives a zero character.
    settings.remove(QStringLiteral("passwords"));
    settings.sync();
    EXPECT_EQ(d.default_pass_char(0), L'1');
    EXPECT_EQ(d.default_pass_char(1), L'2');
    EXPECT_EQ(d.default_pass_char(2), L'3');
    EXPECT_EQ(d.default_pass_char(3), L'\0');

    settings.setValue(QStringLiteral("passwords/default_char_0"), QStringLiteral("Ж"));
    settings.setValue(QStringLiteral("passwords/default_char_2"), QStringLiteral("xyz"));
    settings.sync();
    EXPECT_EQ(d.default_pass_char(0), L'Ж');
    EXPECT_EQ(d.default_pass_char(1), L'2');
    EXPECT_EQ(d.default_pass_char(2), L'x'); // the first character of the text

    settings.setValue(QStringLiteral("passwords/default_char_0"), QString());
    settings.sync();
    EXPECT_EQ(d.default_pass_char(0), L'1'); // an empty setting falls back
    // Settings outlast the process, so values left here would reach later runs. The checks above
    // are EXPECTs, which do not end the test, so a failed one still gets to this line.
    settings.remove(QStringLiteral("passwords"));
}

TEST(device, passwords_round_trip_through_one_block)
{
    pass_device d;
    memory_protocol p;
    // A short text, one that fills all 16 characters and so leaves no room for a terminator, and
    // an empty one.
    device::passwords const written{make_password(L"admin"), make_password(L"1234567890123456"), make_password(L"")};
    d.write_passwords(p, written);
    EXPECT_EQ(d.calls, (std::vector<std::string>{"pack", "write"}));
    ASSERT_EQ(p.blocks().size(), 1u);
    // Three levels of 16 bytes travel as a single 48-byte write, not as one write per level.
    EXPECT_EQ(p.blocks()[0], (memory_protocol::entry{memory_protocol::op::write, 80, 48}));
    // A short password is followed by zero bytes in the controller.
    EXPECT_EQ(p.memory[80 + 5], 0);
    // The second password starts at a fixed 16 bytes after the first, whatever the first one's
    // length.
    EXPECT_EQ(p.memory[80 + 16], '1');

    device::passwords read_back;
    d.calls.clear();
    d.read_passwords(p, read_back);
    EXPECT_EQ(d.calls, (std::vector<std::string>{"read", "unpack"}));
    EXPECT_EQ(d.read_sizes, (std::vector<std::size_t>{48}));
    EXPECT_EQ(read_back, written);
    EXPECT_EQ(read_back[0][5], L'\0');
}

TEST(device, password_block_follows_the_level_count)
{
    pass_device d;
    d.levels = 2;
    memory_protocol p;
    device::passwords list;
    d.read_passwords(p, list);
    EXPECT_EQ(d.read_sizes, (std::vector<std::size_t>{32}));
    // The list went in empty: its size comes from the level count, not from what the caller
    // passed.
    EXPECT_EQ(list.size(), 2u);
}

TEST(device, password_exchange_failures_reach_the_caller)
{
    pass_device d;
    memory_protocol p;
    p.fail(memory_protocol::op::read, L"нет ответа");
    // A recognisable entry put in beforehand shows whether a failed read touches the caller's
    // list.
    device::passwords list{make_password(L"keep")};
    EXPECT_THROW(d.read_passwords(p, list), unit::read_error);
    EXPECT_EQ(list, (device::passwords{make_password(L"keep")})); // not unpacked
}

TEST(device, copies_carry_the_exchange_parameters)
{
    // The count covers the whole process, so the test compares with the number at its start
    // instead of with absolute values.
    unsigned const before = device::live_count();
    pass_device a;
    a.set_num(5);
    protocol::params changed = a.params();
    changed.set_addr(17);
    changed.set_portname(L"ttyUSB1");
    a.set_params(changed);
    {
        pass_device b(a);
        EXPECT_EQ(device::live_count(), before + 2);
        EXPECT_EQ(b.params().addr(), 17);
        EXPECT_EQ(b.params().portname(), L"ttyUSB1");
        // The number does not travel with a copy: a copy-constructed device starts without a valid
        // one, while an assigned one, as d below, keeps its own.
        EXPECT_EQ(b.num(), unit::INVALID_NUM);
        std::unique_ptr<device> c = b.clone();
        EXPECT_EQ(device::live_count(), before + 3);
        EXPECT_EQ(c->params().addr(), 17);
    }
    pass_device d;
    d.set_num(2);
    d = a;
    EXPECT_EQ(d.params().addr(), 17);
    EXPECT_EQ(d.num(), 2u);
    // Only a and d remain; b and its clone were destroyed at the end of the inner block.
    EXPECT_EQ(device::live_count(), before + 2);
}

TEST(device, save_and_load_the_device_keys)
{
    pass_device a;
    protocol::params changed = a.params();
    changed.set_addr(23);
    changed.set_portname(L"ttyS3");
    a.set_params(changed);

    s11n::storage root(nullptr, L"kavro");
    a.save(root);
    std::wstring key;
    ASSERT_TRUE(root.get(L"device", key, false));
    EXPECT_EQ(key, L"passdev");
    EXPECT_EQ(root.begin()->name(), L"device"); // the module key comes first
    ASSERT_NE(root.find(L"exchange"), root.end());

    pass_device b;
    b.load(root);
    EXPECT_EQ(b.params(), a.params());

    // A tree without the parameters loads and keeps the device's own.
    s11n::storage bare(nullptr, L"kavro");
    bare.put(L"device", L"passdev", true);
    // Puts b back to default parameters, so that anything the load below changed by mistake would
    // show against the snapshot.
    b.set_params(protocol::params());
    protocol::params const before = b.params();
    // A missing group of exchange parameters is not an error, unlike one with unreadable values.
    EXPECT_NO_THROW(b.load(bare));
    EXPECT_EQ(b.params(), before);
}

TEST(device, broken_parameters_leave_the_device_unchanged)
{
    pass_device a;
    protocol::params changed = a.params();
    changed.set_type(protocol_type_definition::modbus);
    changed.set_portname(L"ttyS3");
    a.set_params(changed);
    s11n::storage root(nullptr, L"kavro");
    a.save(root);
    // Every number becomes unreadable; the texts before the first of them still load.
    for (s11n::storage& child : root.get_child(L"exchange")) {
        std::wstring const& v = child.value();
        // all_of() is true for an empty range, so without the first test an empty text would count
        // as a number and be spoilt too.
        if (!v.empty() && std::all_of(v.begin(), v.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            child.set_value(L"много");
    }

    pass_device b;
    protocol::params const before = b.params();
    EXPECT_ANY_THROW(b.load(root));
    // The port name was readable before a number failed; equality with the snapshot shows that no
    // such partial result reached the device.
    EXPECT_EQ(b.params(), before);
}

TEST(auto_mode_switch, done_switches_back_once)
{
    memory_protocol p;
    {
        device::auto_mode_switch guard(p, false);
        EXPECT_TRUE(p.prog_mode);
        guard.done();
        EXPECT_FALSE(p.prog_mode);
        guard.done(); // a second done() does nothing
    }
    // Each pair is the requested mode and the guard's flag. There is no third entry, so neither
    // the second done() nor the destructor switched again.
    EXPECT_EQ(p.prog_mode_calls, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));
}

TEST(auto_mode_switch, flag_reaches_both_switches)
{
    memory_protocol p;
    {
        device::auto_mode_switch guard(p, true);
        guard.done();
    }
    EXPECT_EQ(p.prog_mode_calls, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
}

TEST(auto_mode_switch, done_reports_failures)
{
    memory_protocol p;
    device::auto_mode_switch guard(p, false);
    // The count of 1 makes only the next switch back fail, so the destructor's own attempt can get
    // through.
    p.fail(memory_protocol::op::prog_mode_off, L"нет ответа", 1);
    EXPECT_THROW(guard.done(), exception);
    EXPECT_TRUE(p.prog_mode);
    // The failed done() leaves the controller in program mode, so leaving the scope tries again.
}

TEST(auto_mode_switch, leaving_the_scope_after_a_failed_done_tries_again)
{
    memory_protocol p;
    {
        device::auto_mode_switch guard(p, false);
        p.fail(memory_protocol::op::prog_mode_off, L"нет ответа", 1);
        EXPECT_THROW(guard.done(), exception);
    }
    EXPECT_FALSE(p.prog_mode);
    // The switch into program mode, the failed done() and the destructor's new attempt.
    EXPECT_EQ(p.prog_mode_calls.size(), 3u);
}

TEST(auto_mode_switch, interrupted_write_switches_back_without_the_hook)
{
    recording_hook hook;
    memory_protocol p;
    p.set_hook(&hook);
    unsigned char const data[4] = {1, 2, 3, 4};
    try {
        device::auto_mode_switch guard(p, false);
        EXPECT_EQ(hook.yields, 1); // the switch into program mode asked the hook
        // Set only after the guard exists; earlier, the switch into program mode would have been
        // interrupted instead of the write.
        hook.interrupt = true;
        p.write(0x100, data, 4); // the user interrupts here
        guard.done();
        FAIL() << "the interruption did not end the write";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what(), L"Прерывание операции");
    }
    // One yield for the switch into program mode and one for the write. The guard was destroyed
    // while the exception unwound, before the handler ran, so its switch back is already included.
    EXPECT_EQ(hook.yields, 2); // the switch back did not ask the hook again
    EXPECT_FALSE(p.prog_mode);
    EXPECT_EQ(p.hook(), &hook); // and the hook is back in place
    EXPECT_EQ(p.log().back().kind, memory_protocol::op::prog_mode_off);
}

TEST(auto_mode_switch, tells_through_the_protocol_what_a_write_left_in_the_controller)
{
    struct left_case
    {
        char const* what;
        bool call_done;
        int failing_switches_back; // the switches back to run mode that get no answer
        bool partly_written;
        bool run_mode_unconfirmed;
    };
    for (left_case const& c : {left_case{"whole", true, 0, false, false},
                               left_case{"cut short, controller answers", false, 0, true, false},
                               left_case{"cut short, controller silent", false, 1, true, true},
                               // Every block went; only the switch back failed, twice.
                               left_case{"done() unanswered", true, 2, false, true}}) {
        SCOPED_TRACE(c.what);
        memory_protocol p;
        // What an earlier write told does not linger.
        p.set_partly_written(true);
        p.set_run_mode_unconfirmed(true);
        if (c.failing_switches_back > 0)
            p.fail(memory_protocol::op::prog_mode_off, L"нет ответа", c.failing_switches_back);
        {
            device::auto_mode_switch guard(p, false);
            if (c.call_done) {
                // The lambda turns an exception into false, so one check covers both outcomes:
                // done() has to return when no failure is armed and has to throw when one is.
                EXPECT_EQ(c.failing_switches_back == 0, [&] {
                    try {
                        guard.done();
                        return true;
                    } catch (exception const&) {
                        return false;
                    }
                }());
            }
        }
        // Checked after the guard's scope because the destructor has its share in the result.
        // Calling done() marks the blocks as complete even if it throws; the second flag depends
        // on whether the last switch back was answered. One failure uses up the destructor's only
        // try in the third case, while in the fourth done() and the destructor each take one of
        // two.
        EXPECT_EQ(p.partly_written(), c.partly_written);
        EXPECT_EQ(p.run_mode_unconfirmed(), c.run_mode_unconfirmed);
        // Only the quiet switch back waits briefly, and the channel's own waits come back after it.
        if (c.call_done && c.failing_switches_back == 0) {
            EXPECT_TRUE(p.short_waits.empty());
        } else {
            EXPECT_EQ(p.short_waits, (std::vector<unsigned>{device::auto_mode_switch::RESTORE_WAIT_MS, 0}));
        }
    }
}

TEST(auto_mode_switch, destructor_swallows_a_failing_switch)
{
    recording_hook hook;
    memory_protocol p;
    p.set_hook(&hook);
    // The guard's whole life is inside the macro, so the destructor's failing switch back happens
    // within the check.
    EXPECT_NO_THROW({
        device::auto_mode_switch guard(p, false);
        p.fail(memory_protocol::op::prog_mode_off, L"обрыв связи");
    });
    EXPECT_EQ(p.prog_mode_calls.size(), 2u);
    EXPECT_EQ(hook.yields, 1);
    EXPECT_EQ(p.hook(), &hook);
}

TEST(auto_mode_switch, a_failed_switch_into_program_mode_is_undone_without_the_hook)
{
    // The request may have reached the controller without its answer coming back: the guard asks
    // for run mode again, past an interruption, and the first failure is the one reported.
    recording_hook hook;
    memory_protocol p;
    p.set_hook(&hook);
    auto failure_of = [&p](bool flag) -> std::wstring {
        try {
            // When a constructor throws, the object's destructor does not run, so the switch back
            // seen below has to come from the constructor itself.
            device::auto_mode_switch guard(p, flag);
        } catch (exception const& e) {
            return e.wide_what();
        }
        return L"switched";
    };
    p.fail(memory_protocol::op::prog_mode_on, L"нет ответа", 1);
    // With the flag already true, the check for false below passes only if a switch back took
    // effect.
    p.prog_mode = true; // what the controller did with the request
    EXPECT_EQ(failure_of(true), L"нет ответа");
    EXPECT_FALSE(p.prog_mode);
    EXPECT_EQ(p.prog_mode_calls, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
    EXPECT_EQ(hook.yields, 1); // the switch back did not ask the hook
    EXPECT_EQ(p.hook(), &hook);

    // Interrupted while the request is on its way: switched back all the same.
    p.prog_mode_calls.clear();
    // The interruption stays on through the whole attempt, so a switch back that asked the hook
    // would be cut short as well.
    hook.interrupt = true;
    EXPECT_EQ(failure_of(false), L"Прерывание операции");
    EXPECT_EQ(p.prog_mode_calls, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));
    EXPECT_FALSE(p.prog_mode);
    hook.interrupt = false;

    // A switch back that fails too changes nothing in what is reported.
    p.fail(memory_protocol::op::prog_mode_on, L"нет ответа", 1);
    // Both directions fail here with different texts, which tells the first failure from the one
    // during the switch back.
    p.fail(memory_protocol::op::prog_mode_off, L"обрыв связи", 1);
    EXPECT_EQ(failure_of(false), L"нет ответа");
    EXPECT_EQ(p.hook(), &hook);
}

TEST(memory_protocol, behaves_like_a_controller)
{
    recording_hook hook;
    memory_protocol p(memory_protocol::bytes{0x47, 2});
    p.set_hook(&hook);
    EXPECT_EQ(p.identify(), (memory_protocol::bytes{0x47, 2}));
    unsigned char block[4] = {1, 2, 3, 4};
    // The last four bytes of the memory, the highest place where the block still fits.
    p.write(memory_protocol::MEMORY_SIZE - 4, block, 4);
    unsigned char back[4] = {};
    p.read(memory_protocol::MEMORY_SIZE - 4, back, 4);
    EXPECT_TRUE(std::equal(block, block + 4, back));
    // A block beyond the memory fails as the controller refuses it.
    EXPECT_THROW(p.read(memory_protocol::MEMORY_SIZE - 2, back, 4), unit::read_error);
    // Even a single byte is refused here, as valid addresses end at MEMORY_SIZE - 1.
    EXPECT_THROW(p.write(memory_protocol::MEMORY_SIZE, block, 1), unit::write_error);
    p.write_clock(timestamp(2024, 5, 6, 7, 8, 9, 0, 0, 0));
    EXPECT_EQ(p.read_clock().hour(), 7);
    using op = memory_protocol::op;
    std::vector<memory_protocol::entry> const expected{
        {op::identify, 0, 0}, {op::write, memory_protocol::MEMORY_SIZE - 4, 4}, {op::read, memory_protocol::MEMORY_SIZE - 4, 4},
        {op::read, memory_protocol::MEMORY_SIZE - 2, 4}, {op::write, memory_protocol::MEMORY_SIZE, 1},
        {op::write_clock, 0, 0}, {op::read_clock, 0, 0}};
    // The two refused blocks are in the log as well, because an operation is noted whether or not
    // it succeeds.
    EXPECT_EQ(p.log(), expected);
    EXPECT_EQ(hook.yields, 7); // once before every operation
    // Two writes and two reads, refused ones included; identification and clock operations do not
    // count as blocks.
    EXPECT_EQ(p.blocks().size(), 4u);

    // A failure asked for once strikes once.
    p.fail(op::read, L"нет ответа", 1);
    EXPECT_THROW(p.read(0, back, 1), unit::read_error);
    EXPECT_NO_THROW(p.read(0, back, 1));
}

TEST(device_factory, registers_and_makes_by_key)
{
    device::factory::init();
    device::factory::reg(L"first", [] { return std::unique_ptr<device>(new pass_device); });
    // This maker yields no device, which does not matter here: only the key and its place in the
    // list are checked.
    device::factory::reg(L"second", [] { return std::unique_ptr<device>(); });
    device::factory::reg(L"first", [] {
        auto d = std::make_unique<pass_device>();
        d->levels = 1;
        return std::unique_ptr<device>(std::move(d));
    });
    auto keys = device::factory::devices();
    // A module key registered again replaces its maker and keeps its place.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), L"first"), 1);
    EXPECT_LT(std::find(keys.begin(), keys.end(), L"first"), std::find(keys.begin(), keys.end(), L"second"));
    std::unique_ptr<device> d = device::factory::make(L"first");
    ASSERT_TRUE(d);
    // One level shows that the second maker registered under this key answered; the first would
    // have given three.
    EXPECT_EQ(d->pass_count(), 1u);
    EXPECT_EQ(device::factory::make(L"no such model"), nullptr);
    EXPECT_EQ(device::factory::make(L""), nullptr);
    // Empties the registry shared by the process, so the keys of this test do not show up in later
    // ones.
    device::factory::done();
    EXPECT_TRUE(device::factory::devices().empty());
    EXPECT_EQ(device::factory::make(L"first"), nullptr);
}

// Gives each test a folder of its own with one usable module, a library without the module entry,
// a text file named like a library and an unrelated file, so the loader has to pick the right one.
// The libraries are copies, and is_loaded() is asked about the paths in this folder.
class device_modules : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() keeps the test body from running on a half-filled folder.
        ASSERT_TRUE(dir.isValid());
        QDir const built(QStringLiteral(TEST_MODULE_DIR));
        for (char const* name : {"test_device_module.so", "no_entry_module.so"})
            ASSERT_TRUE(QFile::copy(built.filePath(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name))))
                << name;
        QFile broken(dir.filePath(QStringLiteral("broken.so")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("this is no shared library");
        broken.close();
        QFile other(dir.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
    }

    QString module_path() const { return dir.filePath(QStringLiteral("test_device_module.so")); }

    // As a member of the fixture, the folder outlives the locals of a test body, including
    // runtimes and devices that use modules from it.
    QTemporaryDir dir;
};

TEST_F(device_modules, runtime_loads_the_modules_of_the_module_folder)
{
    // Has to come before the runtime, which looks for modules in the folder named here while it is
    // being built.
    scoped_env env("KAVRO5_MODULE_DIR", QFile::encodeName(dir.path()));
    {
        device::factory_runtime runtime;
        // Exactly one key: the unusable libraries and the text file are passed over without an
        // exception.
        EXPECT_EQ(device::factory::devices(), std::vector<std::wstring>{L"testdev"});
        // Declared after the runtime and so destroyed before it. No device of the module is left
        // when the runtime ends, which lets the module be unloaded.
        std::unique_ptr<device> d = device::factory::make(L"testdev");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->class_name(), L"testdev");
        EXPECT_EQ(d->name(), L"Тестовый прибор");
        EXPECT_EQ(device::factory::make(L"orven47"), nullptr);
        EXPECT_TRUE(is_loaded(module_path()));
        // The library without the module entry was skipped and let go.
        EXPECT_FALSE(is_loaded(dir.filePath(QStringLiteral("no_entry_module.so"))));
    }
    EXPECT_TRUE(device::factory::devices().empty());
    EXPECT_FALSE(is_loaded(module_path()));
}

TEST_F(device_modules, a_module_stays_while_its_devices_live)
{
    scoped_env env("KAVRO5_MODULE_DIR", QFile::encodeName(dir.path()));
    // Declared outside the inner block so that the device outlives the runtime that loaded its
    // module.
    std::unique_ptr<device> d;
    {
        device::factory_runtime runtime;
        d = device::factory::make(L"testdev");
        ASSERT_TRUE(d);
    }
    EXPECT_TRUE(device::factory::devices().empty());
    // The device's code lives in the module, so unloading it now would leave d with functions that
    // no longer exist.
    EXPECT_TRUE(is_loaded(module_path()));
    std::unique_ptr<device> copy = d->clone(); // the module's code still runs
    EXPECT_EQ(copy->class_name(), L"testdev");
    // The copy runs the module's code too, so both devices have to be gone before the module can
    // be let go.
    copy.reset();
    d.reset();
    {
        // Changes the folder for the later runtime only; being declared first, it outlives that
        // runtime and then puts the outer value back.
        scoped_env none("KAVRO5_MODULE_DIR", QByteArray());
        device::factory_runtime later; // the next runtime lets the retained module go
    }
    EXPECT_FALSE(is_loaded(module_path()));
}

TEST_F(device_modules, a_missing_folder_loads_nothing)
{
    scoped_env env("KAVRO5_MODULE_DIR", QFile::encodeName(dir.filePath(QStringLiteral("absent"))));
    // Building the runtime must not throw when the folder does not exist; the result is just an
    // empty factory.
    device::factory_runtime runtime;
    EXPECT_TRUE(device::factory::devices().empty());
}
