#pragma once

#include "orven47/model/comm/extern_chan_definitions.hpp"

#include "common/protocol_params.hpp"
#include "common/tagged_enum.hpp"

#include <cstdint>

namespace s11n {
class storage;
}

// Where an external channel finds its value on a MODBUS device: the address space (the read
// function), the register or bit address, and for registers the data type and the byte order of
// values that span several registers. Owned by its channel, whose type its is_dsc follows.
class modbus_chan
{
public:
    using addr_space_type = tagged_enum<modbus_addr_space_definition>;
    using data_type_type = tagged_enum<modbus_data_type_definition>;
    using byteorder_type = tagged_enum<protocol_byteorder_definition>;
    using functions_type = modbus_addr_space_definition::range_type;

    // A new mapping reads with the first function of its kind.
    explicit modbus_chan(bool is_dsc = false)
        : m_is_dsc(is_dsc)
        , m_addr_space(first_function(is_dsc))
    {
    }

    // The functions a channel of the kind is read with, in the order the page offers them: the bit
    // spaces for a discrete channel, the register spaces for an analog one.
    static functions_type functions(bool discrete);
    static addr_space_type first_function(bool discrete);
    static bool offers(bool discrete, addr_space_type function);
    // The function is one of the mapping's kind.
    bool function_fits() const { return offers(m_is_dsc, m_addr_space); }

    // The mapping reads a discrete value.
    bool is_dsc() const { return m_is_dsc; }
    void set_dsc(bool v) { m_is_dsc = v; }
    addr_space_type addr_space() const { return m_addr_space; }
    void set_addr_space(addr_space_type v) { m_addr_space = v; }
    std::uint16_t addr() const { return m_addr; }
    void set_addr(std::uint16_t v) { m_addr = v; }
    byteorder_type byteorder() const { return m_byteorder; }
    void set_byteorder(byteorder_type v) { m_byteorder = v; }
    data_type_type data_type() const { return m_data_type; }
    void set_data_type(data_type_type v) { m_data_type = v; }
    // Left out of the group poll.
    bool group_scan_disabled() const { return m_group_scan_disabled; }
    void set_group_scan_disabled(bool v) { m_group_scan_disabled = v; }
    bool recalc_scale() const { return m_recalc_scale; }
    void set_recalc_scale(bool v) { m_recalc_scale = v; }

    // The channel record's flags byte (bits 0-2 address space, 3-4 data type, 6 group poll off,
    // 7 scale recalculation), its byte-order byte and its address word. is_dsc is not kept.
    void pack(unsigned char& flags, unsigned char& order, unsigned short& address) const;
    // Values missing from a table become its first entry.
    void unpack(unsigned char const& flags, unsigned char const& order, unsigned short const& address);

    void save(s11n::storage& node) const;
    // Each key is optional.
    void load(s11n::storage const& node);

    // An analog mapping compares its data type too and, for int16 the scale recalculation, for the
    // other types the byte order.
    friend bool operator==(modbus_chan const& a, modbus_chan const& b);
    friend bool operator!=(modbus_chan const& a, modbus_chan const& b) { return !(a == b); }

private:
    bool m_is_dsc;
    addr_space_type m_addr_space;
    std::uint16_t m_addr = 0;
    byteorder_type m_byteorder;
    data_type_type m_data_type = modbus_data_type_definition::uint16;
    bool m_group_scan_disabled = false;
    bool m_recalc_scale = false;
};
