#pragma once

#include "orven47/model/panel/trend.hpp"
#include "orven47/model/panel/trend_definitions.hpp"

#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <string>

// The 72 trends of the controller, numbered 0-71, and the trend count (24, 48 or 72) the controller
// runs. The active count (size()) is how many trends take part in reading, in the memory figure and
// in validation: the count (at most 72), or after loading a file that holds fewer trends than its
// count, as many as the file holds.
//
// In the controller one block of 72 records of 32 bytes (memory_map::TRENDS), read in one piece and
// written one trend at a time; the count lives in the general block, which sets it on reading. In
// configuration files the child "count" and one child "trend" per trend.
class trend_list : public unit
{
public:
    using count_type = tagged_enum<trend_count_definition>;

    static constexpr unsigned MAX_TRENDS = 72;
    static constexpr unsigned MAX_TRENDS_2 = 48;
    static constexpr unsigned MAX_TRENDS_3 = 24;

    // Count 24, each trend's position text its name.
    trend_list();
    // A copy numbers its trends again; an assignment keeps the numbers of the target.
    trend_list(trend_list const& other);
    trend_list& operator=(trend_list const& other);
    ~trend_list() override;

    count_type count() const { return m_count; }
    // Also makes that many trends active.
    void set_count(count_type c);
    unsigned size() const { return m_active; }
    // Callers keep i below MAX_TRENDS.
    trend& operator[](unsigned i) { return m_trends[i]; }
    trend const& operator[](unsigned i) const { return m_trends[i]; }

    // The trend memory the active trends take, enabled or not, in percent.
    double total_memory_used() const;

    // Numbers the trends 0-71; with set_names each trend's position text becomes its name.
    void init(bool set_names);

    // "Тренды".
    std::wstring name() const override;

    // The 72 trends pairwise; the counts take no part.
    friend bool operator==(trend_list const& a, trend_list const& b) { return a.m_trends == b.m_trends; }
    friend bool operator!=(trend_list const& a, trend_list const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    count_type m_count = trend_count_definition::t24;
    std::array<trend, MAX_TRENDS> m_trends;
    unsigned m_active = MAX_TRENDS_3;
};
