#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// One way of changing an output program, named for the failure message.
template <class Program>
struct program_change
{
    char const* name;
    std::function<void(Program&)> apply;
};

// Copies of a program share what they hold until one changes: each change, made to the copy and then
// to the source, must leave the other one as the original was.
template <class Program>
void expect_changes_kept_apart(Program const& original, std::vector<program_change<Program>> const& changes)
{
    for (program_change<Program> const& c : changes) {
        SCOPED_TRACE(c.name);
        for (bool const changing_the_copy : {false, true}) {
            Program source = original;
            Program copy = source;
            Program& changed = changing_the_copy ? copy : source;
            Program const& kept = changing_the_copy ? source : copy;
            c.apply(changed);
            EXPECT_NE(changed, original);
            EXPECT_EQ(kept, original);
            EXPECT_EQ(kept.str(), original.str());
        }
    }
}
