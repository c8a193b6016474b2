#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The set-point kinds of a channel. The value is the set point's index everywhere (arrays of set
// points are in value order), and a set-point mask has bit v for kind v.
struct limit_definition
{
    enum value_type : std::int32_t {
        ll = 0, // low emergency level
        l = 1,  // low warning level
        lt = 2, // low technological level
        ht = 3, // high technological level
        h = 4,  // high warning level
        hh = 5, // high emergency level
        ls = 6, // set point on decrease, with the fall time
        hs = 7, // set point on increase, with the rise time
    };
    TAGGED_ENUM_DEFINITION(limit_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {ll, {L"LL", L"LL"}},
        {l, {L"L", L"L"}},
        {lt, {L"LT", L"LT"}},
        {ht, {L"HT", L"HT"}},
        {h, {L"H", L"H"}},
        {hh, {L"HH", L"HH"}},
        {ls, {L"LS", L"V-"}},
        {hs, {L"HS", L"V+"}})
};
