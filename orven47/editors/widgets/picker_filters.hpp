#pragma once

#include "orven47/editors/widgets/channel_list.hpp"

class calc_input;
class input;

// The rules of the device's signals the list's rows hold as traits.
// A discrete input, or a current input that works as a discrete one.
bool is_discrete_valued(input const& in);
// A calculated channel whose value the operator sets by hand; kind1: chosen from its list.
bool is_hand_calc_input(calc_input const& calc);
bool is_calc_input_kind1(calc_input const& calc);

// The pickers' filters (row_filter), each deciding from a row of the list and the list's own state.
namespace offers {
// Inputs that give on/off, and those that give a number.
bool discrete_valued(channel_list const& list, channel_list::row const& r);
bool analog_valued(channel_list const& list, channel_list::row const& r);
// Enabled external channels of a numeric type, and of a discrete one.
bool active_analog_extern(channel_list const& list, channel_list::row const& r);
bool active_discrete_extern(channel_list const& list, channel_list::row const& r);
// Enabled outputs of the PWM type, and of any other type.
bool active_pwm_output(channel_list const& list, channel_list::row const& r);
bool active_non_pwm_output(channel_list const& list, channel_list::row const& r);
// Calculated channels set by hand; ... chosen from their list.
bool hand_calc(channel_list const& list, channel_list::row const& r);
bool hand_calc_from_list(channel_list const& list, channel_list::row const& r);
// While the list hides inactive signals (as the main window does, channel_list::hides_inactive), only
// the active ones pass; otherwise every signal.
bool passes_inactive_filter(channel_list const& list, channel_list::row const& r);
// Every signal of the section.
bool any(channel_list const& list, channel_list::row const& r);
} // namespace offers
