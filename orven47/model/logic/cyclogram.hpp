#pragma once

#include "orven47/model/fixed_list.hpp"
#include "orven47/model/memory_map.hpp"
#include "orven47/model/logic/stage.hpp"

#include <string>

class orven47;

// The controller's sequence program: 40 stages, numbered 0-39, one block of 227-byte records in the
// controller (memory_map::STAGES), one child "stage" per stage in configuration files.
class cyclogram : public fixed_list<cyclogram, stage, channel::MAX_STAGES, memory_map::STAGES>
{
public:
    static constexpr unsigned MAX_STAGES = channel::MAX_STAGES;
    static constexpr wchar_t const* ITEM_KEY = L"stage";

    // "Циклограмма".
    static std::wstring caption();
    std::wstring name() const override;
};

// At least one of the device's stages is enabled: the scheme editor offers cyclogram elements only
// then.
bool has_enabled_stage(orven47 const& dev);
