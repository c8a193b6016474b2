#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/net_param.hpp"

#include "common/unit.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class orven47;

// The 128 network parameters, numbered 0-127: the channels whose values the controller publishes to
// the network. One block of 128 16-bit values in the controller (memory_map::NET_PARAMS); in
// configuration files one child "net_param" per parameter.
class net_params : public unit
{
public:
    static constexpr std::size_t MAX_PARAMS = 128;

    net_params();
    // A copy numbers its parameters again; an assignment keeps the numbers of the target.
    net_params(net_params const& other);
    net_params& operator=(net_params const& other);
    ~net_params() override;

    net_param& operator[](std::size_t i) { return m_params[i]; }
    net_param const& operator[](std::size_t i) const { return m_params[i]; }
    std::size_t size() const { return MAX_PARAMS; }
    // True when no parameter names a channel.
    bool empty() const;

    // Gives the parameters, from the first on, the channels of dev in this order: the inputs of input
    // modules 0-4, the outputs of output modules 0-4, the calculated channels of calculated modules
    // 0-19; a channel that does not exist in dev gives 0. Channels beyond the last parameter are
    // dropped; parameters after the last one filled keep their values.
    void set_default_chans(orven47 const& dev);
    // The same filling from a list of channels in the order given.
    void set_chans(std::vector<channel> const& chans, orven47 const& dev);

    std::wstring name() const override;

    friend bool operator==(net_params const& a, net_params const& b) { return a.m_params == b.m_params; }
    friend bool operator!=(net_params const& a, net_params const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<net_param, MAX_PARAMS> m_params;
};
