#pragma once

#include "orven47/model/panel/analog_ifaces.hpp"
#include "orven47/model/panel/bar_ifaces.hpp"
#include "orven47/model/panel/state_ifaces.hpp"
#include "orven47/model/panel/trend_ifaces.hpp"

#include "common/unit.hpp"

#include <string>

// The screens of the front panel the engineer composes: trend, bar-graph, alarm-signalling and state
// groups, each kind a list with its own count of groups in use. Every operation runs over the four
// kinds in that order. In configuration files the children "trends", "nimo", "analog" and "state".
class iface_groups : public unit
{
public:
    trend_ifaces const& trends() const { return m_trends; }
    trend_ifaces& trends() { return m_trends; }
    bar_ifaces const& bars() const { return m_bars; }
    bar_ifaces& bars() { return m_bars; }
    analog_ifaces const& analogs() const { return m_analogs; }
    analog_ifaces& analogs() { return m_analogs; }
    state_ifaces const& states() const { return m_states; }
    state_ifaces& states() { return m_states; }

    // "Интерфейсные группы".
    std::wstring name() const override;

    friend bool operator==(iface_groups const& a, iface_groups const& b);
    friend bool operator!=(iface_groups const& a, iface_groups const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    trend_ifaces m_trends;
    bar_ifaces m_bars;
    analog_ifaces m_analogs;
    state_ifaces m_states;
};
