/*
 * Turns an enumeration value into its list index (values 3, 7 give 1 for 7) and keeps top_props
 * free of duplicates.
 */
#include "orven47/editors/schemes/props_editor.hpp"

#include <algorithm>

void props_editor::set_enum_value(QtProperty* property, int value)
{
    setValue(property, enum_values.value(property).indexOf(value));
}

void props_editor::add_top(QtProperty* property)
{
    if (std::find(top_props.begin(), top_props.end(), property) == top_props.end())
        top_props.push_back(property);
}
