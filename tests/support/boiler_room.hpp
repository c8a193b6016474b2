#pragma once

#include "orven47/model/orven47.hpp"

// A small boiler room as a new user builds it from a new configuration: universal inputs in slot 1
// and contact inputs in slot 2; AI01.01-AI01.04 named ("Т подачи", "Т обратки", "Давление",
// "Уровень"), with sensors, scales and a fractional upper set point; trends 1 and 2 on AI01.01 and
// AI01.02; regulator 1 on AI01.01 driving AO06.02; scheme 1 with a value and a banner on AI01.01;
// AO06.01 computing AI01.01-AI01.02. The boards break the order the controller takes: contact inputs
// come before universal ones.
orven47 boiler_room();
