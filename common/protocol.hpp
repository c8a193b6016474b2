#pragma once

#include "common/common_export.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class device;
class process_hook;
class timestamp;

// The exchange channel with one controller (or with a data file standing in for one). Block reads and
// writes move bytes of the controller's memory image at an address; the other operations are the
// controller's services. A failed block read throws unit::read_error, a failed block write
// unit::write_error, any other failure an exception; an interruption by the user through the hook
// ends the exchange at once with the hook's own exception.
class COMMON_EXPORT protocol
{
public:
    class params;

    using bytes = std::vector<unsigned char>;

    // A channel for the device's exchange parameters (serial port or TCP) that reports to hook
    // (may be null). The device becomes the channel's device.
    static std::unique_ptr<protocol> make(device& dev, process_hook* hook);
    static std::unique_ptr<protocol> make(device& dev, process_hook& hook);

    protocol(protocol const&) = delete;
    protocol& operator=(protocol const&) = delete;
    virtual ~protocol();

    device* dev() const { return m_dev; }
    void set_dev(device* dev) { m_dev = dev; }
    process_hook* hook() const { return m_hook; }
    void set_hook(process_hook* hook) { m_hook = hook; }

    // While not 0, every request is tried once and its answer awaited at most ms (less when the
    // channel's own time-out is shorter); 0 gives the channel's time-out and retries back. For a
    // request that must be sent although the controller may have stopped answering: it must not hold
    // the program for the full time-outs. Channels that answer at once ignore it.
    virtual void set_short_wait(unsigned ms);

    // What the last write held under device::auto_mode_switch left behind, for the command that
    // reports its failure: it ended while the controller was in program mode, before it was whole
    // (the controller may hold part of the configuration), and the controller did not confirm its
    // return to run mode.
    bool partly_written() const { return m_partly_written; }
    void set_partly_written(bool on) { m_partly_written = on; }
    bool run_mode_unconfirmed() const { return m_run_mode_unconfirmed; }
    void set_run_mode_unconfirmed(bool on) { m_run_mode_unconfirmed = on; }

    // The controller's identification bytes (model byte first; the hardware modification follows).
    virtual bytes identify() = 0;
    // The controller's clock.
    virtual void write_clock(timestamp const& time) = 0;
    virtual timestamp read_clock() = 0;
    // Switches a bus channel to the field-bus protocol; nothing here needs it.
    virtual void set_orvbus();
    // Block read and write of controller memory.
    virtual void read(std::uint32_t address, unsigned char* buffer, unsigned length) = 0;
    virtual void write(std::uint32_t address, unsigned char const* buffer, unsigned length) = 0;
    // The controller's live states; empty where the channel has none.
    virtual bytes read_states();
    // Service operations of the controller.
    virtual void reinit_trends(unsigned char const* mask, unsigned length) = 0; // clear the masked trends
    virtual void reinit_cyclo() = 0;                                          // restart the cyclogram
    virtual void set_modif() = 0;       // adopt the boards detected at the controller's last start
    virtual void clear_events() = 0;    // clear the event archive and the running-hours counter
    virtual void clear_stat(unsigned value) = 0; // clear the accounting statistics
    // Program mode: the controller stops its work while a configuration is written.
    virtual void set_prog_mode(bool on, bool flag) = 0;
    virtual std::vector<float> read_analogs(bool flag) = 0;

    // Whole-vector forms of the block operations; an empty vector moves nothing.
    void read_mem(std::uint32_t address, bytes& data);
    void write_mem(std::uint32_t address, bytes const& data);

protected:
    protocol();

private:
    device* m_dev = nullptr;
    process_hook* m_hook = nullptr;
    bool m_partly_written = false;
    bool m_run_mode_unconfirmed = false;
};
