#pragma once

#include "orven47/model/comm/extern_chan.hpp"

#include "common/unit.hpp"

#include <array>
#include <cstddef>
#include <string>

class orven47;

// The 128 external channels, numbered 0-127. One block of 128 records of 104 bytes in the controller
// (memory_map::EXT_CHANNELS); in configuration files one child "extern_chan" per channel.
class extern_chans : public unit
{
public:
    static constexpr std::size_t MAX_CHANS = 128;

    extern_chans();
    // A copy numbers its channels again; an assignment keeps the numbers of the target.
    extern_chans(extern_chans const& other);
    extern_chans& operator=(extern_chans const& other);
    ~extern_chans() override;

    std::size_t size() const { return MAX_CHANS; }
    // Callers keep i below MAX_CHANS.
    extern_chan& operator[](std::size_t i) { return m_chans[i]; }
    extern_chan const& operator[](std::size_t i) const { return m_chans[i]; }
    // std::out_of_range for i from MAX_CHANS on.
    extern_chan& at(std::size_t i) { return m_chans.at(i); }
    extern_chan const& at(std::size_t i) const { return m_chans.at(i); }

    // Reads the controller's block and takes only each channel's type from it.
    void read_types(protocol& p);
    // dev has an enabled analog external channel.
    static bool has_analog_inputs(orven47 const& dev);

    // "Внешние каналы".
    std::wstring name() const override;

    friend bool operator==(extern_chans const& a, extern_chans const& b) { return a.m_chans == b.m_chans; }
    friend bool operator!=(extern_chans const& a, extern_chans const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // The first channel, enabled here or in the controller, whose record differs from the controller's
    // ends the verification. Every field the record holds takes part, as the record holds it, so a value
    // the record keeps coarser (a delay in tenths, a text cut to its field) never fails a verification
    // right after a write; what the record does not hold takes none.
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<extern_chan, MAX_CHANS> m_chans;
};
