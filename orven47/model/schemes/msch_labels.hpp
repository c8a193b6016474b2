#pragma once

#include "uishared/translate.hpp"

#include <QtGlobal>

// The labels of the scheme comparisons are English source texts, translated in the context of what
// is compared. They are case-sensitive: "Height" and "height" are different texts.
#define MSCH_LABEL(text) unit_translate("msch", QT_TRANSLATE_NOOP("msch", text))
#define ELEMENT_LABEL(text) unit_translate("msch_element", QT_TRANSLATE_NOOP("msch_element", text))
#define TREND_LABEL(text) unit_translate("msch_element_trend", QT_TRANSLATE_NOOP("msch_element_trend", text))
#define VALUE_ITEMS_LABEL(text)                                                                            \
    unit_translate("msch_element_value_items", QT_TRANSLATE_NOOP("msch_element_value_items", text))
