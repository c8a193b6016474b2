#pragma once

#include "orven47/model/channels/input.hpp"
#include "orven47/model/limit.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/panel/stat_definition.hpp"

#include "common/basic_real.hpp"
#include "common/tagged_enum.hpp"

#include <array>

// An input with a measuring part: a scale, eight set points (indexed by limit_definition value), the
// accounting statistic kept for it, a zero binding, a hysteresis and the time fields of the two rate
// set points. The base of analog inputs and calculated channels, which write their own fields
// around bytes 0-87 of the record that this part and the common part fill. Only its subclasses can
// be cloned.
class scaled_input : public input
{
public:
    using real = basic_real<float, 7>;
    using limit_kind = tagged_enum<limit_definition>;
    using stat_type = tagged_enum<stat_definition>;

    static constexpr unsigned LIMIT_COUNT = 8;
    // The manual hysteresis may be set up to 5 percent; the record holds tenths up to 12.7.
    static constexpr float MAX_HYSTER = 5.0f;
    static constexpr float MAX_HYSTER_FIELD = 12.7f;

    // Validation causes of the scaled part; set point n is cause n + 3.
    static constexpr int CAUSE_LOW = 1;
    static constexpr int CAUSE_HIGH = 2;
    static constexpr int CAUSE_LIMITS = 3;
    static constexpr int CAUSE_HYSTER = 4;
    static constexpr int CAUSE_ZERO = 5;
    static constexpr int CAUSE_SPEED_DOWN = 6;
    static constexpr int CAUSE_SPEED_UP = 7;

    scaled_input();
    scaled_input(scaled_input const& other);
    scaled_input& operator=(scaled_input const& other);
    ~scaled_input() override;

    scale const& sc() const { return m_sc; }
    void set_sc(scale const& v) { m_sc = v; }
    limit const& lim(limit_kind kind) const { return m_limits[static_cast<std::size_t>(kind.value())]; }
    void set_lim(limit_kind kind, limit const& v) { m_limits[static_cast<std::size_t>(kind.value())] = v; }
    stat_type stat() const { return m_stat; }
    void set_stat(stat_type v) { m_stat = v; }
    // The binding to the minimum, in scale units above the low end.
    real zero_value() const { return m_zero_value; }
    void set_zero_value(real v) { m_zero_value = v; }
    // The hysteresis is set by hand instead of the standard one.
    bool hyster() const { return m_hyster; }
    void set_hyster(bool v) { m_hyster = v; }
    // Percent of the scale's span.
    real hyster_value() const { return m_hyster_value; }
    void set_hyster_value(real v) { m_hyster_value = v; }
    // The time fields of V- and V+, minutes 1-60.
    unsigned speed_down() const { return m_speed_down; }
    void set_speed_down(unsigned v) { m_speed_down = v; }
    unsigned speed_up() const { return m_speed_up; }
    void set_speed_up(unsigned v) { m_speed_up = v; }

    void swap(scaled_input& other);

protected:
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;
    bool do_eq(input const& other) const override;
    void do_pack(void* record, unsigned size) const override;
    void do_unpack(void const* record, unsigned size) override;

    // The hysteresis against what the setting allows: with the manual hysteresis on 0 to 5 percent,
    // otherwise what its seven bits of tenths hold.
    void check_hysteresis(validator& v) const;
    // What the common and scaled parts of the record cannot hold, whether the input is on or not: a
    // delay past its byte of tenths, a hysteresis past its seven bits of tenths. Either would reach
    // the controller as another value.
    void check_record_fields(validator& v) const;

private:
    scale m_sc;
    limit_set m_limits{};
    stat_type m_stat = stat_definition::no;
    real m_zero_value = 0.0f;
    bool m_hyster = false;
    real m_hyster_value = 0.0f;
    unsigned m_speed_down = 1;
    unsigned m_speed_up = 1;
};
