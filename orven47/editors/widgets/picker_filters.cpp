/*
 * Decides for one signal at a time whether it is of a given kind. The first functions ask an input
 * or calculated channel directly; those in offers read just the row's trait bits, its active flag
 * and, in one case, the list's hiding state. The latter share the row_filter signature, hence a
 * list parameter even where it is not read.
 */
#include "orven47/editors/widgets/picker_filters.hpp"

#include "orven47/model/channels/input.hpp"
#include "orven47/model/logic/calc_input.hpp"

bool is_discrete_valued(input const& in)
{
    return in.is_dsc(false);
}

bool is_hand_calc_input(calc_input const& calc)
{
    return calc.type() == calc_type_definition::hand;
}

bool is_calc_input_kind1(calc_input const& calc)
{
    // The type is tested first, so c_const() is read only for a channel set by hand.
    return is_hand_calc_input(calc) && calc.c_const().list_only();
}

namespace offers {

bool discrete_valued(channel_list const&, channel_list::row const& r)
{
    return (r.traits & channel_list::discrete_valued) != 0;
}

bool analog_valued(channel_list const& list, channel_list::row const& r)
{
    // The exact complement of discrete_valued: a row passes one of the two, whether active or not.
    return !discrete_valued(list, r);
}

bool active_analog_extern(channel_list const&, channel_list::row const& r)
{
    return r.active && !(r.traits & channel_list::discrete_ext);
}

bool active_discrete_extern(channel_list const&, channel_list::row const& r)
{
    return r.active && (r.traits & channel_list::discrete_ext);
}

bool active_pwm_output(channel_list const&, channel_list::row const& r)
{
    return r.active && (r.traits & channel_list::pwm);
}

bool active_non_pwm_output(channel_list const&, channel_list::row const& r)
{
    return r.active && !(r.traits & channel_list::pwm);
}

bool hand_calc(channel_list const&, channel_list::row const& r)
{
    return (r.traits & channel_list::hand) != 0;
}

bool hand_calc_from_list(channel_list const&, channel_list::row const& r)
{
    return (r.traits & channel_list::hand_from_list) != 0;
}

bool passes_inactive_filter(channel_list const& list, channel_list::row const& r)
{
    return !list.hides_inactive() || r.active;
}

bool any(channel_list const&, channel_list::row const&)
{
    return true;
}

} // namespace offers
