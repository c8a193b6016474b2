/*
 * Keeps a fixed table of channel numbers and moves it between the controller, configuration files
 * and the channels of a device. On the controller side the table is one memory block, cut into
 * equal records in parameter order; verification reads a second table the same way and compares
 * the two. Default filling first collects the channels of the device's modules into a list, then
 * hands it to the general filling routine.
 */
#include "orven47/model/net_params.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"

#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

namespace {

using bytes = std::vector<unsigned char>;

constexpr std::size_t BLOCK_SIZE = net_params::MAX_PARAMS * net_param::RECORD_SIZE;

} // namespace

net_params::net_params()
{
    number();
}

net_params::net_params(net_params const& other)
    : unit(other)
    , m_params(other.m_params)
{
    number();
}

net_params& net_params::operator=(net_params const& other) = default;
net_params::~net_params() = default;

// Both constructors end here, so a fresh or copied list has each parameter's number equal to its
// index.
void net_params::number()
{
    for (std::size_t i = 0; i < MAX_PARAMS; ++i)
        m_params[i].set_num(static_cast<unsigned>(i));
}

bool net_params::empty() const
{
    for (net_param const& param : m_params)
        if (param.value() != 0)
            return false;
    return true;
}

void net_params::set_default_chans(orven47 const& dev)
{
    std::vector<channel> chans;
    // The inputs of the internal boards, module by module and input by input.
    for (unsigned m = 0; m < modif::INT_INP_MODULE_CNT; ++m) {
        input_module const& module = dev.inps()[m];
        for (unsigned i = 0; i < module.size(); ++i)
            chans.emplace_back(module[i]);
    }
    // The outputs of output modules 0-4, module by module.
    constexpr unsigned OUTPUT_MODULES = 5;
    // The place in the list decides the parameter: if the input modules hold 40 inputs in all, the
    // first output goes to parameter 40.
    for (unsigned m = 0; m < OUTPUT_MODULES; ++m) {
        output_module const& module = dev.outs()[m];
        for (unsigned i = 0; i < module.size(); ++i)
            chans.emplace_back(module[i]);
    }
    // Each family below adds its channels once its units join the device:
    // - the calculated channels of calculated modules 0-19, channel::as_calc(m, i) below each
    //   module's channel count (the calculated modules).
    set_chans(chans, dev);
}

void net_params::set_chans(std::vector<channel> const& chans, orven47 const& dev)
{
    std::size_t n = 0;
    for (channel const& ch : chans) {
        if (n == MAX_PARAMS)
            break;
        // Stored one higher than the channel number, because 0 means no channel: channel 0 becomes
        // 1. A channel the device lacks still uses up its parameter, so those after it do not move
        // forward.
        m_params[n++].set_value(ch.is_exists(dev) ? static_cast<unsigned>(ch.number() + 1) : 0);
    }
}

std::wstring net_params::name() const
{
    return L"Сетевые параметры";
}

void net_params::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::NET_PARAMS, block);
    const_record const all(block);
    for (std::size_t i = 0; i < MAX_PARAMS; ++i)
        m_params[i].unpack(all.sub(i * net_param::RECORD_SIZE, net_param::RECORD_SIZE));
}

void net_params::do_write(protocol& p) const
{
    bytes block(BLOCK_SIZE, 0);
    record const all(block);
    for (std::size_t i = 0; i < MAX_PARAMS; ++i)
        m_params[i].pack(all.sub(i * net_param::RECORD_SIZE, net_param::RECORD_SIZE));
    p.write_mem(memory_map::NET_PARAMS, block);
}

void net_params::do_verify(protocol& p) const
{
    // Read into a separate list, so the configuration being verified stays unchanged.
    net_params controller;
    controller.read(p);
    // Compared in parameter order, so the error names the lowest-numbered parameter that differs.
    for (std::size_t i = 0; i < MAX_PARAMS; ++i)
        if (controller.m_params[i] != m_params[i])
            throw verify_error(*this, boost::wformat(L"%s не совпадает") % m_params[i].name());
}

void net_params::do_save(s11n::storage& node) const
{
    for (net_param const& param : m_params)
        node.put(L"net_param", param);
}

void net_params::do_load(s11n::storage const& node)
{
    // Loaded into a copy: a broken entry leaves the list as it was.
    net_params loaded(*this);
    // Counts only the children named "net_param"; others are skipped without using up a parameter.
    // With fewer than 128 entries, the remaining parameters keep the values copied from this list.
    std::size_t n = 0;
    for (s11n::storage const& child : node) {
        if (n == MAX_PARAMS)
            break;
        if (child.name() == L"net_param")
            loaded.m_params[n++].load(child);
    }
    *this = loaded;
}

void net_params::do_validate(validator& v) const
{
    for (net_param const& param : m_params)
        param.validate(v);
}
