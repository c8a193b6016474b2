// Link stand-in for the exchange layer (common/protocol.cpp, common/protocol_params.cpp) while those
// sources are not in the tree. The tests' CMakeLists adds this file only when they are missing, so it
// never meets the real definitions. It carries no behaviour of its own: construction gives empty
// values, the whole-vector block forms forward to the block operations, and everything else fails
// loudly; tests that need the real parameters skip under KAVRO5_EXCHANGE_STANDIN.

#include "common/protocol.hpp"
#include "common/protocol_params.hpp"

#include <stdexcept>

namespace {

[[noreturn]] void missing(char const* what)
{
    throw std::logic_error(std::string("exchange layer not built: ") + what);
}

} // namespace

#ifdef KAVRO5_STANDIN_PROTOCOL
protocol::protocol() = default;
protocol::~protocol() = default;

std::unique_ptr<protocol> protocol::make(device&, process_hook*)
{
    missing("protocol::make");
}

std::unique_ptr<protocol> protocol::make(device&, process_hook&)
{
    missing("protocol::make");
}

void protocol::set_orvbus()
{
}

protocol::bytes protocol::read_states()
{
    return bytes();
}

// The whole-vector forms only forward, as the header states, so tests of other channels keep working.
void protocol::read_mem(std::uint32_t address, bytes& data)
{
    if (!data.empty())
        read(address, data.data(), static_cast<unsigned>(data.size()));
}

void protocol::write_mem(std::uint32_t address, bytes const& data)
{
    if (!data.empty())
        write(address, data.data(), static_cast<unsigned>(data.size()));
}
#endif

#ifdef KAVRO5_STANDIN_PARAMS
protocol_type_definition::range_type protocol_type_definition::all()
{
    return range_type(nullptr, nullptr);
}

protocol_baud_definition::range_type protocol_baud_definition::all()
{
    return range_type(nullptr, nullptr);
}

protocol_parity_definition::range_type protocol_parity_definition::all()
{
    return range_type(nullptr, nullptr);
}

protocol_stopbits_definition::range_type protocol_stopbits_definition::all()
{
    return range_type(nullptr, nullptr);
}

protocol_byteorder_definition::range_type protocol_byteorder_definition::all()
{
    return range_type(nullptr, nullptr);
}

protocol::params::params()
    : m_avail_types(0)
    , m_addr(0)
    , m_timeout(0)
    , m_ethernet_timeout(0)
    , m_serial(0)
    , m_is_tcp_avail(false)
    , m_use_tcp(false)
{
}

protocol::params::~params() = default;

void protocol::params::save(s11n::storage&) const
{
    missing("protocol::params::save");
}

void protocol::params::load(s11n::storage const&)
{
    missing("protocol::params::load");
}
#endif
