/*
 * Supplies the caption of the stage list and scans the list, up to its first enabled stage, to
 * tell whether one exists.
 */
#include "orven47/model/logic/cyclogram.hpp"

#include "orven47/model/orven47.hpp"

#include <algorithm>
#include <vector>

std::wstring cyclogram::caption()
{
    return L"Циклограмма";
}

std::wstring cyclogram::name() const
{
    return caption();
}

bool has_enabled_stage(orven47 const& dev)
{
    cyclogram const& stages = dev.cycle();
    return std::any_of(stages.begin(), stages.end(), [](stage const& s) { return s.is_enabled(); });
}
