#pragma once

#include "orven47/model/orven47.hpp"

#include "common/storage.hpp"

#include <map>
#include <string>
#include <vector>

// The saved largest configuration (full_config) with every leaf that holds a number grouped under its
// key name, for tests that put numbers at the extremes of their types into a file.
class number_keys
{
public:
    number_keys();
    number_keys(number_keys const&) = delete;
    number_keys& operator=(number_keys const&) = delete;

    s11n::storage const& root() const { return m_root; }
    std::vector<std::wstring> names() const;
    bool has(std::wstring const& name) const { return m_leaves.count(name) != 0; }
    // The key is a flag: it reads as a boolean, and refuses any other number. Found out once.
    bool is_flag(std::wstring const& name);
    // Every leaf of the key holds 0 or 1.
    bool holds_bits(std::wstring const& name) const;
    // Every leaf of the key holds an integer.
    bool is_integer(std::wstring const& name) const;
    // Every leaf of the key takes the text; reset puts back what the configuration holds.
    void set(std::wstring const& name, std::wstring const& text);
    void reset(std::wstring const& name);
    void reset_all();

private:
    s11n::storage m_root;
    std::map<std::wstring, std::vector<s11n::storage*>> m_leaves;
    std::map<std::wstring, std::vector<std::wstring>> m_kept;
    std::map<std::wstring, bool> m_flags;
};

// Made on first use and kept for the process.
number_keys& largest_config_number_keys();

// The extremes tried: the ends of the 32-bit types and -1 (the first INTEGER_EXTREMES), then
// decimals far beyond any float.
extern std::vector<std::wstring> const NUMBER_EXTREMES;
constexpr std::size_t INTEGER_EXTREMES = 4;

// A device loaded from the largest configuration with every number key but the flags at an extreme
// at once: key k (in name order) takes NUMBER_EXTREMES[(k + shift) % size], so that the shifts
// 0 to size - 1 give every key every extreme; a key that holds integers takes only the integer
// extremes, in the shifts below INTEGER_EXTREMES (a decimal refuses any integer field alike). A key whose extreme refuses the file (a
// code of no choice, a number a flag cannot read) keeps its value and is added to refused. A
// refusal must be a load error (exception or std::out_of_range): anything else escapes. Leaves the
// keys reset.
//
// With probe_flags unset, every key that holds only 0 and 1 counts as a flag without a look (quicker,
// for tests that need a device at the extremes rather than every key at them).
orven47 device_at_extremes(unsigned shift, std::vector<std::wstring>* refused = nullptr, bool probe_flags = true);
