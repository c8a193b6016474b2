#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The choices of a discrete input.

// The acknowledge button of an external display that the input stands for.
struct ack_type_definition
{
    enum value_type : std::int32_t { none = 0, kn1 = 1, kn2 = 2, kn3 = 3, kn4 = 4, kn5 = 5, kn6 = 6, kn7 = 7, kn8 = 8 };
    TAGGED_ENUM_DEFINITION(ack_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"НЕТ"}},
        {kn1, {L"kn1", L"КН1"}},
        {kn2, {L"kn2", L"КН2"}},
        {kn3, {L"kn3", L"КН3"}},
        {kn4, {L"kn4", L"КН4"}},
        {kn5, {L"kn5", L"КН5"}},
        {kn6, {L"kn6", L"КН6"}},
        {kn7, {L"kn7", L"КН7"}},
        {kn8, {L"kn8", L"КН8"}})
};

struct sensor_type_definition
{
    enum value_type : std::int32_t { elect = 0, namur = 1 };
    TAGGED_ENUM_DEFINITION(sensor_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {elect, {L"elect", L"Электроконтактный"}},
        {namur, {L"namur", L"NAMUR"}})
};

// How the normally-closed flag is offered: normally open or normally closed contacts.
struct nz_type_definition
{
    enum value_type : std::int32_t { nr = 0, nz = 1 };
    TAGGED_ENUM_DEFINITION(nz_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {nr, {L"nr", L"НР"}},
        {nz, {L"nz", L"НЗ"}})
};
