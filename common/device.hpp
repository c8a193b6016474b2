#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "common/unit.hpp"

#include <array>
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

    // Exchange parameters of this device.
    protocol::params const& params() const { return m_params; }
    void set_params(protocol::params const& params) { m_params = params; }

    // Reads the controller's passwords into list (pass_count() entries).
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

protected:
    // Password block conversions and transfer, done by the model.
    virtual void pack_passwords(passwords const& list, bytes& buf) const = 0;
    virtual void unpack_passwords(passwords& list, bytes const& buf) const = 0;
    virtual void do_read_passwords(protocol& p, bytes& buf) const = 0;
    virtual void do_write_passwords(protocol& p, bytes const& buf) const = 0;

    // The device's own keys: the module key under "device" and the exchange parameters.
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;

private:
    protocol::params m_params;
};

// The filler character of the device's stored passwords: an unset password is made only of it.
COMMON_EXPORT wchar_t pass_filler(device const& dev);

// Makers of devices by module key. Device modules register theirs from registrate_maker().
class COMMON_EXPORT device::factory
{
public:
    using maker = std::function<std::unique_ptr<device>()>;

    static void init();
    static void done();
    static void reg(std::wstring const& key, maker make);
    // A new device of the module key; null when no module registered it.
    static std::unique_ptr<device> make(std::wstring const& key);
    // The registered keys, in registration order.
    static std::vector<std::wstring> devices();
};

// Loads the device modules for the program's lifetime: every module in the program's devices/ folder
// and in KAVRO5_MODULE_DIR. A module is unloaded only when no object it made is alive.
class COMMON_EXPORT device::factory_runtime
{
public:
    factory_runtime();
    factory_runtime(factory_runtime const&) = delete;
    factory_runtime& operator=(factory_runtime const&) = delete;
    ~factory_runtime();
};

// Holds the controller in program mode while a configuration is written. done() brings it back and
// reports failures; leaving the scope without done() brings it back quietly, never throwing.
class COMMON_EXPORT device::auto_mode_switch
{
public:
    auto_mode_switch(protocol& p, bool flag);
    auto_mode_switch(auto_mode_switch const&) = delete;
    auto_mode_switch& operator=(auto_mode_switch const&) = delete;
    ~auto_mode_switch();

    void done();

private:
    protocol* m_protocol;
    bool m_active;
};

// Every device module exports this entry; the factory runtime calls it after loading the module.
extern "C" {
typedef void (*registrate_maker_fn)();
}
