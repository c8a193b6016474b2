#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <functional>
#include <string>

class protocol;
namespace s11n {
class storage;
}

// Every part of a configuration: the device, its settings, modules, channels, lists and list items.
// A unit reads itself from a controller, writes itself into one, verifies one against itself, saves
// itself into a configuration-tree node, loads itself from one and validates itself. The public
// operations run the unit's own do_ operations and let every failure through to the caller. Each
// read, write and verify is one phase of the exchange's progress: begun with the unit's caption and
// ended when the unit is done, nested units included (a failure leaves its phase unended).
class COMMON_EXPORT unit
{
public:
    // A unit that its owner has not numbered.
    static constexpr unsigned INVALID_NUM = 0xFFFFFFFF;

    // Failures of the unit operations. The message is the text as given; the caption of the unit
    // that failed is kept beside it (empty when the failure was built from a text alone).
    class COMMON_EXPORT error_base : public exception
    {
    public:
        explicit error_base(std::wstring const& text);
        explicit error_base(boost::wformat const& fmt);
        error_base(unit const& source, std::wstring const& text);
        error_base(unit const& source, boost::wformat const& fmt);
        error_base(error_base const&) = default;
        error_base(error_base&&) = default;
        error_base& operator=(error_base const&) = default;
        error_base& operator=(error_base&&) = default;
        ~error_base() override;

        // Only the caption is kept: the unit itself (often a scratch copy read for a verification)
        // is gone by the time the failure is shown.
        std::wstring const& unit_name() const { return m_unit_name; }

    private:
        std::wstring m_unit_name;
    };

    class COMMON_EXPORT read_error : public error_base
    {
    public:
        using error_base::error_base;
        ~read_error() override;
    };

    class COMMON_EXPORT write_error : public error_base
    {
    public:
        using error_base::error_base;
        ~write_error() override;
    };

    class COMMON_EXPORT verify_error : public error_base
    {
    public:
        using error_base::error_base;
        ~verify_error() override;
    };

    class COMMON_EXPORT load_error : public error_base
    {
    public:
        using error_base::error_base;
        ~load_error() override;
    };

    class COMMON_EXPORT save_error : public error_base
    {
    public:
        using error_base::error_base;
        ~save_error() override;
    };

    unit();
    // A copy is a fresh unit: its owner numbers it where the number matters.
    unit(unit const& other);
    // Keeps this unit's own number.
    unit& operator=(unit const& other);
    virtual ~unit();

    unsigned num() const { return m_num; }
    void set_num(unsigned num) { m_num = num; }

    // The caption the user sees: the source of validation findings and the title of a report.
    virtual std::wstring name() const = 0;
    // Runs before a configuration is written, in the editions that ask for it.
    virtual void pre_write(protocol& proto);

    void read(protocol& proto);
    void write(protocol& proto) const;
    void verify(protocol& proto) const;
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);
    void validate(validator& v) const;

    // validator::check with this unit as the source.
    bool check(validator& v, bool cond, std::wstring const& text, int cause = 0,
               validator::type_t type = validator::record::error) const;
    bool check(validator& v, bool cond, boost::wformat const& fmt, int cause = 0,
               validator::type_t type = validator::record::error) const;

    // Controller texts. The controller keeps texts in fixed-width fields of its own 8-bit encoding,
    // laid out like code page 1251 (ASCII, А-я at 0xC0-0xFF, Ё 0xA8, ё 0xB8, signs such as № ° ± µ « » —).
    // A character the encoding has no byte for becomes '?'.

    // Writes exactly width bytes at field: one byte per character, the text cut to width, the rest
    // zero-filled (a full field carries no terminating zero).
    static void encode_t9str(std::wstring const& text, unsigned char* field, unsigned width);
    static void encode_t9str(std::wstring const& text, char* field, unsigned width);
    // The text held in width bytes at field. With stop_at_zero the text ends at the first zero byte;
    // without it all width characters are returned, zero bytes as L'\0'.
    static std::wstring decode_t9str(unsigned char const* field, unsigned width, bool stop_at_zero);
    static std::wstring decode_t9str(char const* field, unsigned width, bool stop_at_zero);
    // What a text set by the user becomes in the controller: each character mapped through the
    // encoding and back, so those the controller cannot show become '?'. Nothing else changes:
    // blanks are kept (two-line names and formulas rely on their spacing) and the length is not cut
    // (each field cuts to its own width when it is encoded).
    static std::wstring orvstr(std::wstring const& text);
    // True when the controller would hold the two texts alike: their encodings are equal, trailing
    // zero characters aside (a field is zero-filled). Letter case counts.
    static bool string_eq(std::wstring const& a, std::wstring const& b);

protected:
    // The work as one phase of the progress that the device announced, named after the unit; a hook
    // may be missing.
    void as_phase(protocol& proto, std::function<void()> const& work) const;

    virtual void do_read(protocol& proto) = 0;
    virtual void do_write(protocol& proto) const = 0;
    virtual void do_verify(protocol& proto) const = 0;
    virtual void do_save(s11n::storage& node) const = 0;
    virtual void do_load(s11n::storage const& node) = 0;
    virtual void do_validate(validator& v) const = 0;

private:
    unsigned m_num;
};
