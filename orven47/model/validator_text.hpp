#pragma once

#include "uishared/translate.hpp"

#include <boost/format.hpp>

// An English source text of a validation finding, translated in the context "validator", ready to be
// filled in. Call sites mark the text for the translation tools: validator_text(QT_TRANSLATE_NOOP(
// "validator", "...")).
inline boost::wformat validator_text(char const* text)
{
    return boost::wformat(unit_translate("validator", text));
}
