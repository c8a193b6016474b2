#pragma once

#include "common/unit.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// One validation record as a test expects it.
struct expected_record
{
    validator::type_t type;
    int cause;
    std::wstring text;
};

// One record as a line of a failure message: kind, cause and text.
inline std::string record_line(validator::type_t type, int cause, std::wstring const& text)
{
    std::ostringstream line;
    if (type == validator::record::error)
        line << "error";
    else if (type == validator::record::warning)
        line << "warning";
    else
        line << "type " << int(type);
    line << ", cause " << cause << ", " << ::testing::PrintToString(text);
    return line.str();
}

// The records the validator holds and those expected, one a line: a wrong count alone tells little.
inline std::string records_listing(validator const& v, unit const& source, std::vector<expected_record> const& expected)
{
    std::ostringstream out;
    out << "the validator holds " << v.size() << ':';
    for (std::size_t i = 0; i < v.size(); ++i)
        out << "\n  " << i << ": " << record_line(v[i].type(), v[i].cause(), v[i].descr())
            << (v[i].source() == &source ? "" : " (about another unit)");
    out << "\nexpected " << expected.size() << ':';
    for (std::size_t i = 0; i < expected.size(); ++i)
        out << "\n  " << i << ": " << record_line(expected[i].type, expected[i].cause, expected[i].text);
    return out.str();
}

// The validator holds exactly the expected records, in order, each with source as its source.
inline void expect_records(validator const& v, unit const& source, std::vector<expected_record> const& expected)
{
    ASSERT_EQ(v.size(), expected.size()) << records_listing(v, source, expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].type(), expected[i].type);
        EXPECT_EQ(v[i].cause(), expected[i].cause);
        EXPECT_EQ(v[i].descr(), expected[i].text);
        EXPECT_EQ(v[i].source(), &source);
    }
}
