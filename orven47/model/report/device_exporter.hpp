#pragma once

#include "common/exporter.hpp"

#include <iosfwd>

class unit;

// The HTML report of an ORVEN-4.7 configuration: a whole page (part is the device itself) with the
// sections modification, network settings, general settings, input modules, output modules,
// calculated channels, external channels, trends, interface groups and mnemonic schemes; or the body
// of one section alone (part is the unit that heads it) for the read-only views of the editor pages.
// A part that heads no section writes nothing. Every text the user typed is escaped; only the colour
// swatches are markup of the writer's own.
//
// The device keeps one writer for the module's lifetime (orven47::exp()); it holds no data.
class device_exporter : public exporter
{
public:
    // root must be an orven47 (std::bad_cast otherwise). An enumeration value missing from its table
    // throws std::out_of_range; what was written up to then stays in the stream.
    void export_html(std::ostream& os, unit const& root, unit const& part) const override;
};
