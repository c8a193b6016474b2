#pragma once

#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

// The message of the language's error that program.set_str(text) throws; a text accepted instead
// fails the test, and so does a refused text that changed the program.
template <class Program>
std::wstring refusal_of(Program program, std::wstring const& text)
{
    Program const before = program;
    try {
        program.set_str(text);
    } catch (typename Program::error const& e) {
        EXPECT_EQ(program, before) << "a refused text changes nothing";
        return e.wide_what();
    }
    ADD_FAILURE() << "accepted: " << unicode_utf16_to_utf8(text);
    return {};
}
