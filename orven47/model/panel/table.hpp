#pragma once

#include "common/basic_real.hpp"
#include "common/unit.hpp"

#include <array>
#include <string>

// One lookup table of the controller: up to 255 y values over the range [xmin, xmax], the points
// evenly spaced (point i at xmin + i × (xmax − xmin) ÷ (count − 1)), and what the table gives for an
// argument outside the range: a break, or out_value. Formulas and channel pickers name it "TBL" and
// its number (unit::num, 0-29) counted from 1. The list moves all tables with the controller; a table
// alone exchanges nothing. The caption and the description live in the configuration only.
class table : public unit
{
public:
    using real = basic_real<float, 7>;

    static constexpr unsigned MIN_POINTS = 2;
    static constexpr unsigned MAX_POINTS = 255;
    // The bytes of one table in the controller's block.
    static constexpr unsigned RECORD_SIZE = 1036;
    // The letters of a caption the tables page takes: as many as a name of two lines of ten. A longer
    // caption from a file stays whole while it is not edited.
    static constexpr int CAPTION_LENGTH = 20;

    // The number of points in use, MIN_POINTS to MAX_POINTS: fewer than two points span no range.
    unsigned count() const { return m_count; }
    void set_count(unsigned n);
    // Callers keep i below MAX_POINTS; only the first count() values are in use.
    float value(unsigned i) const { return m_values[i]; }
    void set_value(unsigned i, float v) { m_values[i] = v; }
    std::wstring const& caption() const { return m_caption; }
    void set_caption(std::wstring const& v) { m_caption = v; }
    std::wstring const& descr() const { return m_descr; }
    void set_descr(std::wstring const& v) { m_descr = v; }
    real xmin() const { return m_xmin; }
    void set_xmin(real v) { m_xmin = v; }
    real xmax() const { return m_xmax; }
    void set_xmax(real v) { m_xmax = v; }
    bool is_break_out() const { return m_break_out; }
    void set_break_out(bool v) { m_break_out = v; }
    real out_value() const { return m_out_value; }
    void set_out_value(real v) { m_out_value = v; }

    // "TBL" and the number counted from 1.
    std::wstring name() const override;
    // The caption, or the default caption when there is none.
    std::wstring title() const;
    // "Таблица" and the number counted from 1; "Таблица" alone for a table without a number.
    std::wstring default_caption() const;

    // Encodes the record into size bytes (RECORD_SIZE): the values beyond count() are not written and
    // keep what the bytes held. Decoding takes a count outside MIN_POINTS..MAX_POINTS as the nearest
    // of the two.
    void pack(void* buffer, unsigned size) const;
    void unpack(void const* buffer, unsigned size);

    // Count, texts (the caption as the controller's encoding has it), range, break and out_value, and
    // the values in use; reals on the 10^-7 grid.
    friend bool operator==(table const& a, table const& b);
    friend bool operator!=(table const& a, table const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    std::array<float, MAX_POINTS> m_values{};
    unsigned m_count = MIN_POINTS;
    std::wstring m_caption;
    std::wstring m_descr;
    real m_xmin = 0.0f;
    real m_xmax = 100.0f;
    bool m_break_out = false;
    real m_out_value = 0.0f;
};
