#pragma once

#include "orven47/model/orven47.hpp"

// Configurations whose every field is away from its default somewhere, for the tests that write a
// configuration and read it back: the largest configuration (full_config), its comments and
// descriptions included, with each field spread over values the controller's records hold exactly
// (delays in tenths, texts within their fields), and every kind of unit in each of its kinds and
// modes: each input type with and without a discrete side, every output type, each kind of calculated
// channel, analog and discrete external channels polled over ORVBUS and over MODBUS on the bus and on
// the LAN, every regulator scheme and output, every command action, every scheme element kind.
//
// What a kind of unit does not use is set too (the scale of a discrete channel, the program time of
// an unlimited stage): a configuration holds it whatever the kind, and a read must not change it.
//
// The variants differ in what one configuration cannot hold at once: the boards, the general and
// network settings, the trend count.
constexpr unsigned VARIED_CONFIGS = 2;
orven47 varied_config(unsigned variant);
