#include "orven47/model/logic/cyclogram.hpp"

#include "orven47/model/orven47.hpp"

#include <algorithm>
#include <vector>

namespace {

stage as_recorded(stage const& s)
{
    std::vector<unsigned char> buf(stage::RECORD_SIZE, 0);
    s.pack(record(buf));
    stage back;
    back.unpack(const_record(buf));
    return back;
}

} // namespace

std::wstring cyclogram::caption()
{
    return L"Циклограмма";
}

std::wstring cyclogram::name() const
{
    return caption();
}

bool cyclogram::same_record(stage const& ours, stage const& theirs)
{
    return as_recorded(ours) == as_recorded(theirs);
}

bool has_enabled_stage(orven47 const& dev)
{
    cyclogram const& stages = dev.cycle();
    return std::any_of(stages.begin(), stages.end(), [](stage const& s) { return s.is_enabled(); });
}
