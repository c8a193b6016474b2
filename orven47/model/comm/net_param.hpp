#pragma once

#include "orven47/model/record.hpp"

#include "common/unit.hpp"

#include <cstdint>
#include <string>

// One network parameter: the channel whose value the controller publishes under the parameter's
// number (unit::num, 0-127). Other units refer to parameter n by the global channel number 766 + n.
// The list of parameters moves them in one block; a parameter alone exchanges nothing.
class net_param : public unit
{
public:
    // The bytes of one parameter in the controller's block.
    static constexpr unsigned RECORD_SIZE = 2;

    net_param() = default;
    net_param(net_param const& other) = default;
    net_param& operator=(net_param const& other) = default;
    ~net_param() override;

    // The referenced channel's global number plus one; 0 for none.
    unsigned value() const { return m_value; }
    void set_value(unsigned v) { m_value = v; }

    // "Сетевой параметр " and the number counted from 1.
    std::wstring name() const override;

    // The value as a 16-bit little-endian number at the record's start.
    void pack(record const& r) const;
    void unpack(const_record const& r);

    friend bool operator==(net_param const& a, net_param const& b) { return a.m_value == b.m_value; }
    friend bool operator!=(net_param const& a, net_param const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

    // The check of the referenced channel; note, when not empty, ends the text of each record.
    void validate_channel(validator& v, std::wstring const& note) const;

private:
    unsigned m_value = 0;
};
