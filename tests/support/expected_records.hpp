#pragma once

#include "common/unit.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// One validation record as a test expects it.
struct expected_record
{
    validator::type_t type;
    int cause;
    std::wstring text;
};

// The validator holds exactly the expected records, in order, each with source as its source.
inline void expect_records(validator const& v, unit const& source, std::vector<expected_record> const& expected)
{
    ASSERT_EQ(v.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].type(), expected[i].type);
        EXPECT_EQ(v[i].cause(), expected[i].cause);
        EXPECT_EQ(v[i].descr(), expected[i].text);
        EXPECT_EQ(v[i].source(), &source);
    }
}
