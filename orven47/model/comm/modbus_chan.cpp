/*
 * Translates a channel's MODBUS mapping to and from the record's flags, order byte and address,
 * and to and from configuration keys. The kind, discrete or analog, selects which read functions
 * are on offer and which fields count in a comparison. Since the record does not carry the kind,
 * whoever unpacks a mapping has to set it separately.
 */
#include "orven47/model/comm/modbus_chan.hpp"

#include "common/storage.hpp"

modbus_chan::functions_type modbus_chan::functions(bool discrete)
{
    return discrete ? modbus_addr_space_definition::dsc() : modbus_addr_space_definition::an();
}

modbus_chan::addr_space_type modbus_chan::first_function(bool discrete)
{
    // The head of the table is the default: coils for a discrete mapping, holding registers for an
    // analog one.
    return functions(discrete).first->value;
}

bool modbus_chan::offers(bool discrete, addr_space_type function)
{
    functions_type const offered = functions(discrete);
    // The range is half-open: second points past the last entry and is not read.
    for (auto const* f = offered.first; f != offered.second; ++f)
        if (f->value == function)
            return true;
    return false;
}

void modbus_chan::pack(unsigned char& flags, unsigned char& order, unsigned short& address) const
{
    // The masks keep each value inside its own bits. Input registers (3) with float32 (2) and
    // group polling off give 0x03 | 0x10 | 0x40 = 0x53; bit 5 stays 0.
    flags = static_cast<unsigned char>((static_cast<unsigned>(m_addr_space.value()) & 0x07)
                                       | (static_cast<unsigned>(m_data_type.value()) & 0x03) << 3
                                       | (m_group_scan_disabled ? 0x40u : 0u) | (m_recalc_scale ? 0x80u : 0u));
    order = static_cast<unsigned char>(m_byteorder.value());
    address = m_addr;
}

void modbus_chan::unpack(unsigned char const& flags, unsigned char const& order, unsigned short const& address)
{
    // Three bits can carry 4-7, which name no address space and fall back to the first entry.
    m_addr_space = addr_space_type(static_cast<std::int32_t>(flags & 0x07));
    m_data_type = data_type_type(static_cast<std::int32_t>((flags >> 3) & 0x03));
    m_group_scan_disabled = (flags & 0x40) != 0;
    m_recalc_scale = (flags & 0x80) != 0;
    m_byteorder = byteorder_type(static_cast<std::int32_t>(order));
    m_addr = address;
}

void modbus_chan::save(s11n::storage& node) const
{
    // Saved because a file, unlike the record, keeps the kind.
    node.put(L"is_dsc", m_is_dsc);
    node.put(L"addr_space", m_addr_space);
    node.put(L"addr", m_addr);
    node.put(L"data_type", m_data_type);
    node.put(L"byteorder", m_byteorder);
    node.put(L"recalc_scale", m_recalc_scale);
    node.put(L"group_scan_disabled", m_group_scan_disabled);
}

void modbus_chan::load(s11n::storage const& node)
{
    // The loaded function is not matched against the loaded kind here; function_fits tells whether
    // they agree.
    node.get(L"is_dsc", m_is_dsc, false);
    node.get(L"addr_space", m_addr_space, false);
    node.get(L"addr", m_addr, false);
    node.get(L"data_type", m_data_type, false);
    node.get(L"byteorder", m_byteorder, false);
    node.get(L"recalc_scale", m_recalc_scale, false);
    node.get(L"group_scan_disabled", m_group_scan_disabled, false);
}

bool operator==(modbus_chan const& a, modbus_chan const& b)
{
    if (a.m_is_dsc != b.m_is_dsc || a.m_addr_space != b.m_addr_space || a.m_addr != b.m_addr
        || a.m_group_scan_disabled != b.m_group_scan_disabled)
        return false;
    // Bits have no data type, byte order or scale, so differences left in those fields do not
    // count.
    if (a.m_is_dsc)
        return true;
    if (a.m_data_type != b.m_data_type)
        return false;
    // Two int16 mappings that differ only in byte order are equal, while two uint16 ones are not.
    if (a.m_data_type == modbus_data_type_definition::int16)
        return a.m_recalc_scale == b.m_recalc_scale;
    return a.m_byteorder == b.m_byteorder;
}
