#pragma once

#include <QString>

namespace test_env {

// A private folder made for this test run (settings and scratch files live under it).
QString scratch_dir();

// Runs fn with the process locale (LC_ALL) switched to the first available Russian locale;
// returns false, without running fn, when the machine has none.
bool with_russian_locale(void (*fn)());

} // namespace test_env
