#pragma once

#include "orven47/model/orven47.hpp"

#include <memory>

// A device as the program opens it from a configuration file of tests/orven47_editors/data.
std::unique_ptr<orven47> load_config(char const* file_name);

// The device saved to a configuration tree and opened again, as a file would carry it.
std::unique_ptr<orven47> reopened(orven47 const& dev);

// data/pickers.kvr5, a device with a little of everything the pickers offer:
//   boards   slot 1 universal (AI01.xx), slot 2 contacts (DI02.xx), slot 3 an output board
//            (AO03.xx), slots 4-5 none, extension slot 6 contacts (DI06.xx)
//   AI01.01  active, "Котёл 1   Давление", кПа          AI01.02  active, no name, мм
//   AI01.03  inactive, "Резерв"                         AI01.04  active current input working as a
//                                                                discrete one, "Уровень"
//   AI01.05-08 inactive, °C                             DI02.01  active, "Насос     Пуск"
//   DI02.02  inactive; the other discrete inputs active
//   AO03.01  active, "Клапан", %                        AO06.01  active, hand input from a list, кПа
//   AO06.02  inactive, free hand input, м3/ч            the other calculated channels inactive
//   DO01.01  active PWM, "Нагрев"                      DO01.02  active signal output
//   DO01.03  inactive                                   DO02.01  active discrete regulation
//   the other outputs inactive
//   В001     active analog, т/ч    В002 active discrete, "Авария"    В003 inactive analog, бар
//   stages   1 active, "Нагрев    печи"; 2 inactive; 3 active, no name; the others inactive
//   commands 1 active, "Пуск"; 2 inactive; 3 active, a name of blanks; the others inactive
//   regulators 1 (cascade) and 2 active, 3 inactive, 4 active, 5 inactive cascade, 6 inactive,
//   7 active, 8 inactive
