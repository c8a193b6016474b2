#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The access level a panel user has to one area of the panel. Every stored value is one of all()'s;
// the other tables only narrow what the rights page offers for an area, with captions of their own.
struct attribute_type_definition
{
    // Scoped, so that the tables can bear the names of the levels: attribute_type_definition::edit()
    // is a table, value_type::edit a level.
    enum class value_type : std::int32_t { nine = 0, view = 1, edit = 2, full = 3 };
    TAGGED_ENUM_DEFINITION(attribute_type_definition, default_tag_type)
    // The odd key "nine" (no access) is deliberate: configuration files hold it.
    TAGGED_ENUM_TABLE(all,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}},
        {value_type::edit, {L"edit", L"Редактирование"}},
        {value_type::full, {L"full", L"Полные"}})
    TAGGED_ENUM_TABLE(edit,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}},
        {value_type::edit, {L"edit", L"Редактирование"}})
    TAGGED_ENUM_TABLE(view,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}})
    TAGGED_ENUM_TABLE(curr,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}},
        {value_type::edit, {L"edit", L"Просмотр, снятие блокировок"}})
    TAGGED_ENUM_TABLE(mnemo,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}},
        {value_type::edit, {L"edit", L"Просмотр, изменение/управление"}})
    TAGGED_ENUM_TABLE(trend,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}},
        {value_type::edit, {L"edit", L"Просмотр, изменение масштаба и дискретности"}})
    TAGGED_ENUM_TABLE(regs,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр, изменение значения клапана/задания"}},
        {value_type::edit, {L"edit", L"Просмотр, управление контуром"}},
        {value_type::full, {L"full", L"Просмотр, управление контуром, изменение параметров и самонастройка"}})
    TAGGED_ENUM_TABLE(cyclo,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}},
        {value_type::edit, {L"edit", L"Просмотр, управление"}})
    TAGGED_ENUM_TABLE(lims,
        {value_type::nine, {L"nine", L"Нет доступа"}},
        {value_type::view, {L"view", L"Просмотр"}},
        {value_type::edit, {L"edit", L"Просмотр, изменение уставок"}},
        {value_type::full, {L"full", L"Просмотр, изменение уставок, управление каналами"}})
    // Setting the clock is allowed or not: there is no viewing it.
    TAGGED_ENUM_TABLE(time,
        {value_type::nine, {L"nine", L"Запрещена"}},
        {value_type::edit, {L"edit", L"Разрешена"}})
};

// The areas of the panel that a user's rights apply to, by the codes the rights page and the rights
// texts use.
namespace rights_area {
enum : int {
    mnemos = 0,
    nimo = 1,
    trends = 2,
    infos = 3,
    states = 4,
    regs = 5,
    cycle = 6,
    curr_err = 7,
    hoz = 8,
    lims = 9,
    time = 10,
    calibr = 11,
};
}

// The levels the rights page offers for an area; an area without a table of its own is offered edit().
inline attribute_type_definition::range_type offered_rights(int area)
{
    using a = attribute_type_definition;
    switch (area) {
    case rights_area::mnemos:
    case rights_area::infos:
    case rights_area::states:
        return a::mnemo();
    case rights_area::nimo:
    case rights_area::hoz:
        return a::view();
    case rights_area::trends:
        return a::trend();
    case rights_area::regs:
        return a::regs();
    case rights_area::cycle:
        return a::cyclo();
    case rights_area::curr_err:
        return a::curr();
    case rights_area::lims:
        return a::lims();
    case rights_area::time:
        return a::time();
    default:
        return a::edit();
    }
}
