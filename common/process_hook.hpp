#pragma once

#include "common/common_export.hpp"

#include <string>

// How an exchange reports progress and asks questions. The GUI's progress dialog implements it; the
// exchange calls it between its steps and while it waits, so a progress call is where an interruption
// by the user takes effect (the call throws and the exchange unwinds).
class COMMON_EXPORT process_hook
{
public:
    virtual ~process_hook();

    // Lets the host pump its events; throws when the user has interrupted. Answers false.
    virtual bool yield() = 0;
    virtual void set_title(std::wstring const& title) = 0;
    virtual void set_phase_count(unsigned count) = 0;
    virtual void begin_phase(std::wstring const& caption) = 0;
    virtual void end_phase() = 0;
    virtual void set_stage_count(unsigned count) = 0;
    virtual void begin_stage(std::wstring const& caption) = 0;
    virtual void end_stage() = 0;
    // A yes/no question; true only when the user agreed.
    virtual bool confirm(std::wstring const& text, std::wstring const& title) = 0;
};
