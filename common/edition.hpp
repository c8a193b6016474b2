#pragma once

#include "common/common_export.hpp"

// The edition of the program. Customer editions change a few small behaviours (error-box titles,
// the exchange-parameters commands, a pre-write step, confirmation titles). This build is the
// standard edition; the edition can be switched at run time so that those behaviours can be tested.
namespace devices {

enum class edition { standard, kemo, sulo, dary, nimo };

COMMON_EXPORT edition current_edition();
// Switches the edition for the whole process; meant for tests (the program never calls it).
COMMON_EXPORT void set_edition(edition e);

COMMON_EXPORT bool is_kemo_only();
COMMON_EXPORT bool is_sulo_only();
COMMON_EXPORT bool is_dary_only();
COMMON_EXPORT bool is_nimo_only();

} // namespace devices
