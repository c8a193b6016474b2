#pragma once

#include "orven47/model/channel.hpp"

#include <cstddef>
#include <string>
#include <vector>

class orven47;

// The lists in the questions asked before a change that drops what the user set: readable on any
// screen, however much the change drops.

// The items joined by commas, those past the first limit counted as "и ещё N".
std::wstring listed(std::vector<std::wstring> const& items, std::size_t limit);
// "AI01.01 «Т подачи»": the channel's number, and the name the user gave it on one line, as the channel
// pickers show it.
std::wstring channel_text(orven47 const& dev, channel ch);
// The channels as channel_text names them, the first twelve listed.
std::wstring listed_channels(orven47 const& dev, std::vector<channel> const& channels);
