#pragma once

#include "orven47/model/comm/ip_address.hpp"

#include "common/protocol_params.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <string>

class network_settings;

// One device the controller polls, on its field-bus connector or on its LAN connector; external
// channels name it by its number (unit::num, 0-63). The set moves the records of all devices in one
// block; a device alone exchanges nothing.
class extern_device : public unit
{
public:
    using protocol_type = tagged_enum<protocol_type_definition>;

    // The connector the device hangs on.
    enum dev_net_type_t : unsigned {
        NET_BUS = 0, // the field-bus connector, "ШИНА": the bus master's protocol applies
        NET_LAN = 1, // the LAN connector: the device's own protocol applies
    };

    // Exported with the external channels; no operation of the model uses it.
    static constexpr unsigned DEVNUM_IP = 256;
    static constexpr unsigned RECORD_SIZE = 12;
    // The controller keeps the LAN time-out and poll period in steps of this many milliseconds, one
    // byte each: up to 255 steps.
    static constexpr unsigned TIME_STEP = 50;
    static constexpr unsigned MAX_TIME = 255 * TIME_STEP;

    // Validation causes: the network address is the device's number + CAUSE_ADDR (so a page can tell
    // the devices' rows apart); the two times have one cause each.
    static constexpr int CAUSE_TIMEOUT = 4;
    static constexpr int CAUSE_PERIOD = 5;
    static constexpr int CAUSE_ADDR = 6;

    extern_device();
    // A copy is unnumbered until the set places it; an assignment keeps the target's number.
    extern_device(extern_device const& other);
    extern_device& operator=(extern_device const& other);
    ~extern_device() override;

    // "Внешнее устройство №" and the number counted from 1.
    static std::wstring name(unsigned number);
    std::wstring name() const override;

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool v) { m_enabled = v; }
    ip_address const& ip() const { return m_ip; }
    void set_ip(ip_address const& v) { m_ip = v; }
    // The network address on the bus: 1-31 for ORVBUS, 1-255 for MODBUS.
    unsigned addr() const { return m_addr; }
    void set_addr(unsigned v) { m_addr = v; }
    // The protocol spoken on the LAN connector.
    protocol_type type() const { return m_type; }
    void set_type(protocol_type v) { m_type = v; }
    dev_net_type_t net_type() const { return m_net_type; }
    void set_net_type(dev_net_type_t v) { m_net_type = v; }
    // Milliseconds, on the LAN.
    unsigned timeout() const { return m_timeout; }
    void set_timeout(unsigned v) { m_timeout = v; }
    unsigned period() const { return m_period; }
    void set_period(unsigned v) { m_period = v; }
    std::wstring const& comment() const { return m_comment; }
    void set_comment(std::wstring const& v) { m_comment = v; }

    // The protocol the device is reached with: its own on the LAN, the bus master's (net.master())
    // on the bus.
    protocol_type reached_by(network_settings const& net) const;

    // Encodes the record into size bytes zero-filled by the caller, or decodes it.
    void pack(void* buffer, unsigned size) const;
    void unpack(void const* buffer, unsigned size);

    // The comment takes no part.
    friend bool operator==(extern_device const& a, extern_device const& b);
    friend bool operator!=(extern_device const& a, extern_device const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    // An enabled device: its address for the protocol it is reached with, and the two LAN times
    // within what their bytes hold. The validator's device must be an orven47 (std::bad_cast).
    void do_validate(validator& v) const override;

private:
    bool m_enabled = false;
    ip_address m_ip;
    unsigned m_addr = 1;
    protocol_type m_type;
    dev_net_type_t m_net_type = NET_BUS;
    unsigned m_timeout = 300;
    unsigned m_period = 200;
    std::wstring m_comment;
};
