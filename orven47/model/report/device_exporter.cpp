#include "orven47/model/report/device_exporter.hpp"

#include "orven47/model/report/html_sections.hpp"
#include "orven47/model/orven47.hpp"

#include <ostream>

namespace {

// The style of the tables of class bord: one-pixel lines in the system's shadow colour between
// centred data cells.
wchar_t const STYLE[] =
    L"table.bord { border-spacing: 0px; width: max-intrinsic; }"
    L"table.bord td { border-left: 1px solid threedshadow; border-bottom: 1px solid threedshadow; }"
    L"table.bord tr:nth-child(2) td { border-top: 1px solid threedshadow; }"
    L"table.bord td:last-child { border-right: 1px solid threedshadow; }"
    L"table.bord td { min-width: 120px; text-align: center; }";

// One section: the unit whose name heads it, and the writer of its body.
struct section
{
    unit const* subject;
    html_sections::writer write;
};

} // namespace

void device_exporter::export_html(std::ostream& os, unit const& root, unit const& part) const
{
    using namespace html_sections;
    orven47 const& dev = dynamic_cast<orven47 const&>(root);

    // In the order of the page; the units without a section (external devices, commands, cyclogram,
    // regulators, network parameters, channel output, users, tables) are not exported.
    section const sections[] = {
        {&dev.mod(), modif_section},
        {&dev.net(), network_section},
        {&dev.gen(), general_section},
        {&dev.inps(), inputs_section},
        {&dev.outs(), outputs_section},
        {&dev.calcs(), calcs_section},
        {&dev.exts(), externals_section},
        {&dev.trends(), trends_section},
        {&dev.stat(), stat_section},
        {&dev.ifaces(), ifaces_section},
        {&dev.mschs(), schemes_section},
    };

    if (&part != &root) {
        // One body alone, for a page's read-only view.
        for (section const& s : sections) {
            if (s.subject == &part) {
                s.write(os, dev);
                return;
            }
        }
        return;
    }

    open_tag(os, "html");
    open_tag(os, "head");
    tag(os, "title", dev.name());
    os << "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\n";
    tag(os, "style", STYLE);
    close_tag(os, "head");
    open_tag(os, "body");
    for (section const& s : sections) {
        tag(os, "h1", s.subject->name());
        s.write(os, dev);
    }
    close_tag(os, "body");
    close_tag(os, "html");
}
