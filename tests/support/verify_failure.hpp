#pragma once

#include "common/unit.hpp"

#include <gtest/gtest.h>

#include <string>

// What a verification of u against p reports: the text of its unit::verify_error, and the caption of
// the unit that failed. A verification that passes is a test failure and gives two empty texts.
struct verify_failure
{
    std::wstring text;
    std::wstring unit_name;

    verify_failure(unit const& u, protocol& p)
    {
        try {
            u.verify(p);
            ADD_FAILURE() << "verified";
        } catch (unit::verify_error const& e) {
            text = e.wide_what();
            unit_name = e.unit_name();
        }
    }
};
