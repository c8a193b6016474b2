#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/modif.hpp"

#include <vector>

class orven47;
class unit;

// A reference to a channel that a unit in use holds: the channel, and the unit whose validation
// reports the reference and whose name tells the user where it is.
struct channel_use
{
    channel ch;
    unit const* owner;
};

// Every reference the units in use hold, in the order of validation: the acknowledgement key, the
// inputs that repeat a channel, the formulas and time programs of the active calculated channels and
// the programs of the outputs, the trends, the cells of the interface groups in use, the elements of
// the schemes and pop-up windows, the commands, the regulators (a cascade's external loop under its
// cascade), the network parameters and the channels given to the upper level, the statistics. A
// reference the validation skips (a disabled unit, a field its kind or mode does not use) is none.
std::vector<channel_use> channel_uses(orven47 const& dev);

// What taking other boards loses of a configuration: the slots whose board changes get the new
// board's fresh inputs, and an analog-output board taken out takes its calculated channels along.
struct board_loss
{
    // The channels the new boards do not have that are set to other than what a new board brings, or
    // that a reference names. In slot order.
    std::vector<channel> gone;
    // The channels set that the new boards have too, with the settings a new board brings (an Ex
    // board in place of the plain one of its kind).
    std::vector<channel> reset;
    // The units in use that name a channel the new boards do not have, each once, in the order of
    // channel_uses.
    std::vector<unit const*> users;

    bool empty() const { return gone.empty() && reset.empty() && users.empty(); }
};

// What the device loses when the boards of to replace its own; the version of to takes no part.
board_loss boards_loss(orven47 const& dev, modif const& to);

// What going from the boards of before to those of after loses beyond what before loses already, both
// measured against the device's own: what a second change of the same slot adds to the first.
board_loss added_loss(orven47 const& dev, modif const& before, modif const& after);
