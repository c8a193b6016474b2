#pragma once

#include "common/common_export.hpp"

#include <boost/format.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class device;
class unit;

// The findings of one validation of a device, in the order the units appended them.
// Records point at units of the device: they are valid only while the device is unchanged.
class COMMON_EXPORT validator
{
public:
    // One finding: its kind, its text and the unit (and the field of it, by cause) it is about.
    class COMMON_EXPORT record
    {
    public:
        // Kept 32 bits wide: the results dialog shows any value but error as a warning.
        enum type_t : std::int32_t { warning = 0, error = 1 };

        record(type_t type, std::wstring descr, unit const* source, int cause);
        record(record const&) = default;
        record(record&&) = default;
        record& operator=(record const&) = default;
        record& operator=(record&&) = default;
        ~record();

        type_t type() const { return m_type; }
        std::wstring const& descr() const { return m_descr; }
        // The unit the finding is about (not owned); an editor page tests its dynamic type to navigate to it.
        unit const* source() const { return m_source; }
        // Chosen by the source unit's validation: tells its editor page which field is meant.
        int cause() const { return m_cause; }

    private:
        type_t m_type;
        std::wstring m_descr;
        unit const* m_source;
        int m_cause;
    };

    using type_t = record::type_t;
    using records = std::deque<record>;
    using const_iterator = records::const_iterator;

    explicit validator(device const& dev);
    validator(validator const&) = delete;
    validator& operator=(validator const&) = delete;
    ~validator();

    // Appends the record {type, text, source, cause} when cond is false; returns cond, so checks chain.
    bool check(bool cond, std::wstring const& text, unit const* source, int cause, type_t type);
    // The text is formatted first, whether or not the record is appended, so a malformed format
    // fails at once instead of only when the rule breaks.
    bool check(bool cond, boost::wformat const& fmt, unit const* source, int cause, type_t type);
    void add(record const& r);

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    // The record at pos in append order; a position past the end throws std::out_of_range.
    record const& operator[](std::size_t pos) const;
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    device const& dev() const { return m_dev; }

    // The number of error records; 0 means at most warnings were found (a write may go on).
    unsigned errors() const;

private:
    records m_records;
    device const& m_dev;
};
