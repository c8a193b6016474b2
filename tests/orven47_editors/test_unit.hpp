#pragma once

#include "common/unit.hpp"

#include <deque>
#include <string>

// A numbered unit as small as a page needs: a caption, one value and the enabled flag.
class test_unit : public unit
{
public:
    test_unit(std::wstring caption, int value, bool enabled);
    ~test_unit() override;

    std::wstring name() const override { return caption; }

    std::wstring caption;
    int value;
    bool enabled;

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_save(s11n::storage&) const override {}
    void do_load(s11n::storage const&) override {}
    void do_validate(validator&) const override {}
};

// The collection a test page edits; a deque, so records keep pointing at its units while it grows.
using test_units = std::deque<test_unit>;

// Index of u in units, -1 when u is none of them.
int index_of(test_units const& units, unit const* u);
