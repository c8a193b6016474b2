#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class editor;
class exporter;
class importer;

// The configuration of one whole controller. A device module derives its model's class from it and
// registers a maker with the factory; the program holds the object only as a device.
class COMMON_EXPORT device : public unit
{
public:
    static constexpr unsigned MAX_PASS_COUNT = 3;

    // A stored password: its first pass_size() characters, padded with the filler character.
    using password = std::array<wchar_t, 16>;
    using passwords = std::vector<password>;
    using bytes = std::vector<unsigned char>;

    class factory;
    class factory_runtime;
    class auto_mode_switch;

    // A device the factory cannot make.
    class COMMON_EXPORT unknown_device : public exception
    {
    public:
        using exception::exception;
        unknown_device(unknown_device const&) = default;
        unknown_device& operator=(unknown_device const&) = default;
        ~unknown_device() override;
    };

    device();
    device(device const& other);
    device& operator=(device const& other);
    ~device() override;

    // Devices alive in the process, of every model. The factory never unloads a module while it is
    // above 0: the objects' code lives in the modules.
    static unsigned live_count();

    // Exchange parameters of this device.
    protocol::params const& params() const { return m_params; }
    void set_params(protocol::params const& params) { m_params = params; }

    // Reads the controller's passwords into list (pass_count() entries): a block of
    // pass_count() x psize() bytes read by the model and unpacked.
    void read_passwords(protocol& p, passwords& list) const;
    // Writes list (pass_count() entries) as the controller's passwords.
    void write_passwords(protocol& p, passwords const& list) const;

    // The module key ("orven47").
    virtual std::wstring class_name() const = 0;
    // The model's title; by default the caption.
    virtual std::wstring descr() const;
    virtual std::unique_ptr<device> clone() const = 0;
    // The editor of this device, building its pages as tabs of tab (a QTabWidget) in the host window parent.
    virtual std::unique_ptr<editor> make_editor(QWidget* parent, void* tab) = 0;
    // Identification image of the configuration's modification (model byte first).
    virtual bytes raw_mod() const = 0;
    // Whether a controller that identified itself with these bytes can take this configuration.
    virtual bool is_same(bytes const& ident) const = 0;
    virtual importer* imp() const;
    virtual exporter* exp() const;
    virtual bool has_time() const;
    // Trend memory in use, percent.
    virtual double trands_mem_used() const;
    // Bytes of the scheme image area in use, and its size.
    virtual unsigned msch_images_size_curr() const;
    virtual unsigned msch_images_size_max() const;

    // Passwords: how many levels, their titles, characters of a stored password, bytes of one in the
    // controller, the character the default password of a level is made of, and which levels exist.
    // The base gives 3 levels titled "Администрирования", "Эксплуатационный", "Калибровочный",
    // 16 characters, 16 bytes, mask 7. The default characters are settings (organisation "lumetra",
    // application "kavro5", keys "passwords/default_char_0" .. "_2", the first character of the
    // text), so that no password is built into the program; unset, they are '1', '2' and '3'. A level
    // beyond 2 has none (the character 0).
    virtual unsigned pass_count() const;
    virtual std::vector<std::wstring> pass_static_text() const;
    virtual unsigned pass_size() const;
    virtual unsigned psize() const;
    virtual wchar_t default_pass_char(unsigned level) const;
    virtual unsigned pass_mask() const;

    // Identification of the metrologically significant software part.
    virtual bool has_metro_po() const;
    virtual std::wstring metro_po(protocol& p);

    virtual bool not_read_on_plugin() const;
    virtual void set_not_read_on_plugin(bool value);

    // The unit of earlier (a clone of this device made before) that stands where u stands in this
    // device: what u is compared with to tell whether it changed since then, without looking at the rest
    // of the configuration. Null when that cannot be told: u is the device itself or none of its units,
    // earlier holds nothing in its place, or the model does not say (the default).
    virtual unit const* counterpart(unit const& u, device const& earlier) const;
    // A unit of this device compared part by part rather than whole (a scheme by its elements): its own
    // form, all it holds but the parts (their count included), saved into own, and its parts in order. False
    // for a unit compared whole (the default), own and parts then untouched.
    virtual bool split(unit const& u, s11n::storage& own, std::vector<unit const*>& parts) const;
    // The unit of this device whose part u is, as split gives its parts, and u's place among them; null
    // when u is no such part (the default). Found without looking through the parts.
    virtual unit const* whole_of(unit const& u, std::size_t& place) const;

    // How many whole configurations, of any model, were saved into trees in this process so far: what
    // shows that an edit costs in proportion to it rather than to the configuration.
    static unsigned long whole_saves();

protected:
    // Password block conversions and transfer, done by the model.
    virtual void pack_passwords(passwords const& list, bytes& buf) const = 0;
    virtual void unpack_passwords(passwords& list, bytes const& buf) const = 0;
    virtual void do_read_passwords(protocol& p, bytes& buf) const = 0;
    virtual void do_write_passwords(protocol& p, bytes const& buf) const = 0;

    // The device's own keys: the module key under "device" and the exchange parameters in the child
    // "exchange". Loading keeps the parameters when the child is absent.
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;

private:
    protocol::params m_params;
};

// The filler character of the device's stored passwords: an unset password is made only of it. It is
// the character 0, so a stored password is its text followed by zero characters.
COMMON_EXPORT wchar_t pass_filler(device const& dev);

// Makers of devices by module key. Device modules register theirs from registrate_maker().
class COMMON_EXPORT device::factory
{
public:
    using maker = std::function<std::unique_ptr<device>()>;

    // init() loads the device modules on its first call (further calls only count); done() undoes
    // one init(), and the last one drops every maker and unloads the modules, unless a device is
    // still alive: then the modules stay loaded until a later init() or done() finds none alive.
    static void init();
    static void done();
    // Registers (or replaces) the maker of the key.
    static void reg(std::wstring const& key, maker make);
    // A new device of the module key; null when no module registered it.
    static std::unique_ptr<device> make(std::wstring const& key);
    // The registered keys, in registration order.
    static std::vector<std::wstring> devices();
};

// Loads the device modules for the program's lifetime: every *.so in the devices/ folder next to the
// running program and in the folder named by KAVRO5_MODULE_DIR, in name order. A file that does not
// load, or that lacks registrate_maker, is skipped (and unloaded). A module is unloaded only when no
// device is alive.
class COMMON_EXPORT device::factory_runtime
{
public:
    factory_runtime();
    factory_runtime(factory_runtime const&) = delete;
    factory_runtime& operator=(factory_runtime const&) = delete;
    ~factory_runtime();
};

// Holds the controller in program mode while a configuration is written. done() brings it back and
// reports failures. Leaving the scope while program mode may still be on (done() not called, or
// failed) brings it back quietly, and so does a failed switch into program mode, whose request may
// have reached the controller although no answer came back: the protocol's hook is detached for that
// call, so an interruption the user already asked for is not raised again, the request is tried once
// with a wait of RESTORE_WAIT_MS at most (the controller may be the one that stopped answering), and
// every failure is swallowed, since a destructor that throws while an exchange error unwinds would end
// the program. What was left behind is told through the protocol: partly_written() when the scope was
// left before done(), run_mode_unconfirmed() when the quiet switch back got no answer.
class COMMON_EXPORT device::auto_mode_switch
{
public:
    static constexpr unsigned RESTORE_WAIT_MS = 250;

    auto_mode_switch(protocol& p, bool flag);
    auto_mode_switch(auto_mode_switch const&) = delete;
    auto_mode_switch& operator=(auto_mode_switch const&) = delete;
    ~auto_mode_switch();

    void done();

private:
    void switch_back_quietly() noexcept;

    protocol* m_protocol;
    bool m_flag;
    bool m_active;    // program mode is on and not yet switched back
    bool m_finishing; // every block is written; done() switches back
};

// Every device module exports this entry; the factory runtime calls it after loading the module.
// A module defines it as
//     DEVICE_MODULE_ENTRY void registrate_maker() { device::factory::reg(L"key", ...); }
extern "C" {
typedef void (*registrate_maker_fn)();
}
#define DEVICE_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
