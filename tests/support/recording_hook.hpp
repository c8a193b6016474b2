#pragma once

#include "common/process_hook.hpp"

#include <functional>
#include <string>
#include <vector>

// The progress hook of exchange tests: counts the yields, runs the test's own check on each, records the
// phase counts an exchange announces and the phases it begins and ends, and once armed interrupts the
// way the progress dialog does. It declines every question.
class recording_hook : public process_hook
{
public:
    ~recording_hook() override;

    int yields = 0;
    // Runs on every yield; may throw to interrupt the exchange there.
    std::function<void()> on_yield;
    // While set, every yield throws the progress dialog's "Прерывание операции".
    bool interrupt = false;
    std::vector<unsigned> phase_counts;
    // The caption of every phase begun, in order, and how many phases ended.
    std::vector<std::wstring> phases_begun;
    unsigned phases_ended = 0;

    bool yield() override;
    void set_title(std::wstring const&) override {}
    void set_phase_count(unsigned count) override { phase_counts.push_back(count); }
    void begin_phase(std::wstring const& caption) override { phases_begun.push_back(caption); }
    void end_phase() override { ++phases_ended; }
    void set_stage_count(unsigned) override {}
    void begin_stage(std::wstring const&) override {}
    void end_stage() override {}
    bool confirm(std::wstring const&, std::wstring const&) override { return false; }
};
