#pragma once

#include "orven47/model/stage.hpp"

#include "common/unit.hpp"

#include <array>
#include <string>

class orven47;

// The controller's sequence program: 40 stages, numbered 0-39; never more, never fewer. One block of
// 40 227-byte records in the controller (memory_map::STAGES); in configuration files one child
// "stage" per stage.
class cyclogram : public unit
{
public:
    static constexpr unsigned MAX_STAGES = 40;

    using iterator = std::array<stage, MAX_STAGES>::iterator;
    using const_iterator = std::array<stage, MAX_STAGES>::const_iterator;

    cyclogram();
    // A copy numbers its stages again; an assignment keeps the numbers of the target.
    cyclogram(cyclogram const& other);
    cyclogram& operator=(cyclogram const& other);
    ~cyclogram() override;

    unsigned size() const { return MAX_STAGES; }
    // Callers keep i below MAX_STAGES.
    stage& operator[](unsigned i) { return m_stages[i]; }
    stage const& operator[](unsigned i) const { return m_stages[i]; }
    // std::out_of_range ("invalid array<T, N> subscript") for i from MAX_STAGES on.
    stage& at(unsigned i);
    stage const& at(unsigned i) const;
    iterator begin() { return m_stages.begin(); }
    iterator end() { return m_stages.end(); }
    const_iterator begin() const { return m_stages.begin(); }
    const_iterator end() const { return m_stages.end(); }

    friend bool operator==(cyclogram const& a, cyclogram const& b) { return a.m_stages == b.m_stages; }
    friend bool operator!=(cyclogram const& a, cyclogram const& b) { return !(a == b); }

    // "Циклограмма".
    static std::wstring caption();
    std::wstring name() const override;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // Compares the stages enabled on either side as their records hold them; the first that differs
    // is "Стадия N не совпадает".
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // Into a copy: a broken stage leaves all 40 as they were. Stages the file lacks keep theirs.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<stage, MAX_STAGES> m_stages;
};

// At least one of the device's stages is enabled: the scheme editor offers cyclogram elements only
// then.
bool has_enabled_stage(orven47 const& dev);
