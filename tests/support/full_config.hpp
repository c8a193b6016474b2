#pragma once

#include "orven47/model/orven47.hpp"

// The largest configuration an ORVEN-4.7 holds, built in code for the tests and benchmarks that need
// everything at once: every board slot fitted, every channel, list and table full, every scheme and
// window up to the element records the controller keeps, and the backgrounds and the picture library
// (pictures as the program reads them, PNGs of one colour each) filling the picture area but for a few
// kilobytes. Texts take the width of their fields, and the
// values are spread so that a field packed at the wrong place shows.
//
// With comments unset, what only configuration files keep (comments, descriptions, the editors'
// choices) stays at its default, so that what a controller or a data file gives back equals it.
orven47 full_config(bool comments = true);

// The configuration as a file without its calculated and external channels, commands, stages and
// regulators opens: every reference to them broken.
orven47 without_referenced_lists(orven47 const& dev);
