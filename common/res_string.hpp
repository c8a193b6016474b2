#pragma once

#include "common/common_export.hpp"

#include <string>
#include <vector>

// The library's texts by number: box titles, questions and notices that program and modules select
// by number. Texts that take arguments are boost::wformat format strings; each number's argument
// kinds are listed in docs/res_strings.md. A number without a text gives an empty text.
COMMON_EXPORT std::wstring res_string(unsigned id);
// The same table; the name is kept for the callers that ask for the Russian texts explicitly.
COMMON_EXPORT std::wstring my_res_string_rus(unsigned id);
// Every number that has a text, in ascending order.
COMMON_EXPORT std::vector<unsigned> res_string_ids();
