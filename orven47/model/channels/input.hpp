#pragma once

#include "common/unit.hpp"

#include <memory>
#include <string>

// A physical input channel, or a calculated channel: the fields every channel has, their keys in
// configuration files, their equality and the first 31 bytes of their controller record.
//
// The unit number is the channel's position in its module and mod_num the module's slot (0-9 for
// inputs); the channel reference numbers channels from both. A copy starts unnumbered until its new
// owner places it; an assignment keeps the target's numbers. Inputs are exchanged with a controller
// by their module, record by record (pack, unpack), never on their own.
class input : public unit
{
public:
    // Published limits of the position text and of the unit of measure; the record gives the
    // position 20 bytes (two panel lines of ten characters) and the unit 7.
    static constexpr unsigned POSIT_LEN = 16;
    static constexpr unsigned MEAS_SIZE = 7;
    // The bytes of the record every channel shares.
    static constexpr unsigned COMMON_SIZE = 31;
    // Validation causes of the two delays, whose tenths of a second fill one byte each.
    static constexpr int CAUSE_DEL_ON = 40;
    static constexpr int CAUSE_DEL_OFF = 41;
    // Validation causes of the name (the pages' name field) and of the unit of measure, for the
    // channels of every kind.
    static constexpr int CAUSE_POSIT = 255;
    static constexpr int CAUSE_MEAS = 254;

    input();
    input(input const& other);
    input& operator=(input const& other);
    ~input() override;

    // "DI01.05" for a discrete input, "AI01.05" otherwise: module and index counted from 1.
    static std::wstring name(bool discrete, unsigned module, unsigned index);

    unsigned mod_num() const { return m_mod_num; }
    using unit::set_num;
    void set_num(unsigned module, unsigned index);

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool v) { m_enabled = v; }
    std::wstring const& posit() const { return m_posit; }
    // Texts the user sets become what the controller can show (unit::orvstr).
    void set_posit(std::wstring const& v);
    std::wstring const& comment() const { return m_comment; }
    void set_comment(std::wstring const& v) { m_comment = v; }
    std::wstring const& meas() const { return m_meas; }
    void set_meas(std::wstring const& v);
    // Seconds; the controller keeps tenths, at most 25.5 s.
    float del_on() const { return m_del_on; }
    void set_del_on(float v) { m_del_on = v; }
    float del_off() const { return m_del_off; }
    void set_del_off(float v) { m_del_off = v; }
    // Excluded from the archive.
    bool is_arch() const { return m_arch; }
    void set_arch(bool v) { m_arch = v; }
    // Disconnects itself from polling.
    bool is_self() const { return m_self; }
    void set_self(bool v) { m_self = v; }
    // Excluded from alarm signalling.
    bool is_alarm() const { return m_alarm; }
    void set_alarm(bool v) { m_alarm = v; }

    // The channel's fixed caption from its numbers.
    std::wstring name() const override;
    // The same caption; the flag changes nothing.
    std::wstring descr(bool full = true) const;
    // The caption, and " - " with the position text on one line when there is one.
    std::wstring full_name() const;

    // A discrete input; unless strict, also a current input that works as a discrete one.
    bool is_dsc(bool strict = false) const;
    // The slot repeats another channel as an analog output.
    virtual bool is_aout() const;

    // Same class and equal content; the comment and the numbers take no part.
    bool operator==(input const& other) const { return do_eq(other); }
    bool operator!=(input const& other) const { return !do_eq(other); }
    // A copy of the same class; null for a class that cannot stand alone.
    std::unique_ptr<input> clone() const { return do_clone(); }
    // Encodes the channel into its record of size bytes (zero-filled by the caller), or decodes it.
    void pack(void* record, unsigned size) const { do_pack(record, size); }
    void unpack(void const* record, unsigned size) { do_unpack(record, size); }

    // The two delays must fit their bytes (records with source as their source).
    void check_delays(validator& v, unit const& source) const;
    // The same for the delays of any channel that keeps them in tenths of a second.
    static void check_delays(validator& v, unit const& source, float del_on, float del_off);
    // The name and the unit of measure must fit their record fields.
    void check_texts(validator& v, unit const& source) const;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    // An active channel's delays and texts must fit the record.
    void do_validate(validator& v) const override;

    virtual bool do_eq(input const& other) const;
    virtual std::unique_ptr<input> do_clone() const;
    virtual void do_pack(void* record, unsigned size) const;
    virtual void do_unpack(void const* record, unsigned size);

    // Texts are compared as a record field of width bytes holds them, so a verification right after
    // a write never fails on a text.
    static bool same_text(std::wstring const& a, std::wstring const& b, unsigned width);

private:
    unsigned m_mod_num = INVALID_NUM;
    bool m_enabled = false;
    std::wstring m_posit;
    std::wstring m_comment;
    std::wstring m_meas;
    float m_del_on = 0.0f;
    float m_del_off = 0.0f;
    bool m_arch = false;
    bool m_self = false;
    bool m_alarm = false;
};
