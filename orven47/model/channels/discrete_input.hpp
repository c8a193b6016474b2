#pragma once

#include "orven47/model/channels/discrete_input_definitions.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/limit_definition.hpp"

#include "common/tagged_enum.hpp"

#include <memory>
#include <string>

// The kind of a discrete input: 0 an ordinary contact input, 1 a user button, 2 a contact input that
// starts out of use.
using discr_input_type = int;

// A contact input: the channels of discrete modules, and the discrete side of a current input that
// works as a discrete channel. Its record is 60 bytes in a discrete module; as the side of a current
// input it rewrites part of that input's 96-byte record.
class discrete_input : public input
{
public:
    using limit_type = tagged_enum<limit_definition>;
    using ack_type = tagged_enum<ack_type_definition>;
    using sensor_type_type = tagged_enum<sensor_type_definition>;

    static constexpr unsigned RECORD_SIZE = 60;
    // The width of the set-point text and of each state text.
    static constexpr unsigned TEXT_SIZE = 6;
    // Validation causes of those texts.
    static constexpr int CAUSE_LIMIT_VAL = 251;
    static constexpr int CAUSE_ON_TEXT = 252;
    static constexpr int CAUSE_OFF_TEXT = 253;

    explicit discrete_input(discr_input_type kind = 0);
    discrete_input(discrete_input const& other);
    discrete_input& operator=(discrete_input const& other);
    ~discrete_input() override;

    discr_input_type dtype() const { return m_dtype; }
    // Normally closed contacts.
    bool is_nz() const { return m_nz; }
    void set_nz(bool v) { m_nz = v; }
    // The kind of alarm the channel raises.
    limit_type limit() const { return m_limit; }
    void set_limit(limit_type v) { m_limit = v; }
    // An informational set-point value.
    std::wstring const& limit_val() const { return m_limit_val; }
    void set_limit_val(std::wstring const& v) { m_limit_val = orvstr(v); }
    // Counts operating hours.
    bool is_moto() const { return m_moto; }
    void set_moto(bool v) { m_moto = v; }
    // The acknowledge button of an external display that the channel stands for.
    ack_type butt() const { return m_butt; }
    void set_butt(ack_type v) { m_butt = v; }
    sensor_type_type sensor_type() const { return m_sensor_type; }
    void set_sensor_type(sensor_type_type v) { m_sensor_type = v; }
    std::wstring const& on_text() const { return m_on_text; }
    void set_on_text(std::wstring const& v) { m_on_text = orvstr(v); }
    std::wstring const& off_text() const { return m_off_text; }
    void set_off_text(std::wstring const& v) { m_off_text = orvstr(v); }
    // A user button that latches.
    bool is_tumbler() const { return m_tumbler; }
    void set_tumbler(bool v) { m_tumbler = v; }

    // The set-point text and the state texts must fit their record fields.
    void check_state_texts(validator& v, unit const& source) const;

protected:
    // An active channel's texts, its own ones too, must fit the record.
    void do_validate(validator& v) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    bool do_eq(input const& other) const override;
    std::unique_ptr<input> do_clone() const override;
    void do_pack(void* record, unsigned size) const override;
    void do_unpack(void const* record, unsigned size) override;

private:
    bool m_nz = false;
    limit_type m_limit = limit_definition::l;
    std::wstring m_limit_val;
    bool m_moto = false;
    ack_type m_butt = ack_type_definition::none;
    sensor_type_type m_sensor_type = sensor_type_definition::elect;
    std::wstring m_on_text;
    std::wstring m_off_text;
    bool m_tumbler = false;
    discr_input_type m_dtype = 0;
};
