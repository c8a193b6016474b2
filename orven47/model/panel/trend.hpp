#pragma once

#include "orven47/model/scale.hpp"
#include "orven47/model/panel/trend_definitions.hpp"

#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <cstdint>
#include <string>

// One trend: a channel the controller archives, sampled at a fixed period and kept for a fixed
// length of time, with the value range of its display. Its number (unit::num, 0-71) is its place in
// the trend list, which moves all trends with the controller; a trend alone exchanges nothing.
class trend : public unit
{
public:
    using period_type = tagged_enum<trend_period_definition>;
    using length_type = tagged_enum<trend_length_definition>;
    using sample_type = tagged_enum<trend_sample_definition>;

    // The bytes of one trend in the controller's block.
    static constexpr unsigned RECORD_SIZE = 32;
    static constexpr unsigned POS_WIDTH = 20;
    // Validation causes: the channel, the scale's ends and the name.
    static constexpr int CAUSE_CHAN = 1;
    static constexpr int CAUSE_LOW = 2;
    static constexpr int CAUSE_HIGH = 3;
    static constexpr int CAUSE_POS = 255;
    // The trend memory of the controller, in the blocks memory_blocks() counts.
    static constexpr unsigned MEMORY_BLOCKS = 1021952;

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool v) { m_enabled = v; }
    std::wstring const& pos() const { return m_pos; }
    // The text as the controller shows it (unit::orvstr).
    void set_pos(std::wstring const& v);
    // A global channel number; all bits set for none.
    unsigned chan() const { return m_chan; }
    void set_chan(unsigned v) { m_chan = v; }
    period_type period() const { return m_period; }
    void set_period(period_type v) { m_period = v; }
    length_type length() const { return m_length; }
    void set_length(length_type v) { m_length = v; }
    sample_type sample() const { return m_sample; }
    void set_sample(sample_type v) { m_sample = v; }
    scale const& sc() const { return m_sc; }
    void set_sc(scale const& v) { m_sc = v; }

    // "Тренд " and the number counted from 1.
    std::wstring name() const override;

    // The blocks of the trend memory the archive takes: its samples in blocks of 2,044 bytes, rounded
    // up to whole groups of 64 blocks, and one group more.
    unsigned memory_blocks() const;
    // The same as a percentage of the trend memory.
    double memory_used() const;

    // Encodes the record into size bytes (RECORD_SIZE), every bit of it; or decodes it. The record of
    // a trend not in use has no channel: decoding leaves it as it is.
    void pack(void* buffer, unsigned size) const;
    void unpack(void const* buffer, unsigned size);

    friend bool operator==(trend const& a, trend const& b);
    friend bool operator!=(trend const& a, trend const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    bool m_enabled = false;
    std::wstring m_pos;
    unsigned m_chan = 0;
    period_type m_period = trend_period_definition::m1;
    length_type m_length = trend_length_definition::d1;
    sample_type m_sample = trend_sample_definition::val;
    scale m_sc;
};
