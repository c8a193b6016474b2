// The report's sections of the front panel: trends, the accounting list and interface groups.

#include "orven47/model/report/html_sections.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/statistica.hpp"

#include "common/exporter.hpp"

#include <string>

namespace html_sections {

namespace {

// An empty list writes nothing at all, not even the section heading. Otherwise the groups come in
// stored order, each with its settings as paragraphs and then one table row per pen. The trend
// list is passed in because a pen holds only a trend's number, and the position text has to be
// looked up there.
void trend_groups(std::ostream& os, trend_ifaces const& groups, trend_list const& trends)
{
    if (groups.empty())
        return;
    exporter::tag(os, "h2", groups.name());
    for (unsigned i = 0; i < groups.size(); ++i) {
        trend_group const& g = groups[i];
        exporter::tag(os, "h3", heading(g.name(), g.pos()));
        // In the format, %1% is the argument and the closing %% prints one percent sign, so an
        // offset of 10 reads "10%".
        p(os, text(L"Сдвиг по вертикали: %1%%%") % g.offset());
        p(os, text(L"Масштаб по вертикали: %1%%%") % g.scale());
        p(os, text(L"Дискретность отображения: %1%") % g.period().caption());
        open_table(os, {L"№", L"Тренд"});
        for (unsigned k = 0; k < g.size(); ++k) {
            // A pen names a trend by its number from 1; only the trends the controller runs count.
            unsigned const r = g[k];
            // Both bounds matter: r is unsigned, so for r = 0 the index r - 1 would wrap to a huge
            // value. With 4 trends, r = 4 reads trends[3], while r = 0 and r = 5 both give "нет".
            bool const runs = r >= 1 && r <= trends.size();
            // A pen without a running trend still takes its row, so the row number stays the pen's
            // place in the group.
            numbered_row(os, k + 1, runs ? (text(L"№%02d %s") % r % trends[r - 1].pos()).str() : L"нет");
        }
        exporter::close_tag(os, "table");
    }
}

void bar_groups(std::ostream& os, bar_ifaces const& groups)
{
    if (groups.empty())
        return;
    exporter::tag(os, "h2", groups.name());
    for (unsigned i = 0; i < groups.size(); ++i) {
        bar_group const& g = groups[i];
        exporter::tag(os, "h3", heading(g.name(), g.pos()));
        p(os, text(L"Ориентация: %1%") % g.orientation().caption());
        open_table(os, {L"№", L"Канал"});
        // A bar holds its channel as number plus one, hence stored_chan_name: a stored 5 names
        // channel 4, and a stored 0 shows as none but keeps its row.
        for (unsigned k = 0; k < g.size(); ++k)
            numbered_row(os, k + 1, stored_chan_name(g[k]));
        exporter::close_tag(os, "table");
    }
}

void alarm_groups(std::ostream& os, analog_ifaces const& groups)
{
    if (groups.empty())
        return;
    exporter::tag(os, "h2", groups.name());
    for (unsigned i = 0; i < groups.size(); ++i) {
        analog_group const& g = groups[i];
        // The layout flag picks both grid sizes together. They bound the loops only; the step
        // between columns in the cell index is ROW_COUNT in either layout.
        bool const large = g.is_large();
        unsigned const columns = large ? analog_group::LARGE_COL_COUNT : analog_group::COL_COUNT;
        unsigned const rows = large ? analog_group::LARGE_ROW_COUNT : analog_group::ROW_COUNT;
        exporter::tag(os, "h3", heading(g.name(), g.pos()));
        p(os, text(L"Вид интерфейса: %1%") % (large ? L"Увеличенный" : L"Обычный"));
        exporter::open_tag(os, "table .bord");
        exporter::open_tag(os, "tr");
        // An empty corner cell, so that the column numbers stand over the channels and not over
        // the column of row numbers.
        exporter::tag(os, "th", L"");
        for (unsigned c = 0; c < columns; ++c)
            exporter::tag(os, "th", text(L"%d") % (c + 1));
        exporter::close_tag(os, "tr");
        // HTML wants the table row by row while the cells are stored by column, so one step to the
        // right moves the index by ROW_COUNT. With eight to a column, r = 2 and c = 3 read cell 3
        // * 8 + 2 = 26. A layout with more than ROW_COUNT rows would run into the next column's
        // cells.
        for (unsigned r = 0; r < rows; ++r) {
            exporter::open_tag(os, "tr");
            exporter::tag(os, "th", text(L"%d") % (r + 1));
            // Cells are stored column after column, eight to a column whatever the layout.
            for (unsigned c = 0; c < columns; ++c)
                exporter::tag(os, "td", stored_chan_name(g[c * analog_group::ROW_COUNT + r]));
            exporter::close_tag(os, "tr");
        }
        exporter::close_tag(os, "table");
    }
}

} // namespace

void trends_section(std::ostream& os, orven47 const& dev)
{
    trend_list const& trends = dev.trends();
    for (unsigned i = 0; i < trends.size(); ++i) {
        trend const& t = trends[i];
        exporter::tag(os, "h3", exporter::channel_caption(t.name(), t.pos(), std::wstring(), t.is_enabled()));
        // A disabled trend keeps its heading, so the list still shows that it exists, but none of
        // its settings.
        if (!t.is_enabled())
            continue;
        // No channel is all bits set, which is the empty reference.
        channel const ch(static_cast<int>(t.chan()));
        // A discrete channel gets neither the limits nor the sampling algorithm; the flag is taken
        // once because those two rows stand apart.
        bool const discrete = ch.is_dsc(dev);
        p(os, text(L"Канал: %s") % ch.global_name());
        if (!discrete)
            p(os, text(L"Пределы запоминания: %s") % t.sc().str());
        p(os, text(L"Дискретность: %s") % t.period().caption());
        p(os, text(L"Длительность: %s") % t.length().caption());
        if (!discrete)
            p(os, text(L"Алгоритм запоминания значений: %s") % t.sample().caption());
    }
}

void stat_section(std::ostream& os, orven47 const& dev)
{
    statistica const& list = dev.stat();
    if (list.count() == 0) {
        p(os, text(L"%1% отсутствует") % list.name());
        return;
    }
    open_table(os, {L"№", L"Канал", L"Тип хозучета"});
    // Entries are written just as the list holds them, repeats included; accounting() is the one
    // that merges them for a single channel.
    for (unsigned i = 0; i < list.count(); ++i) {
        exporter::open_tag(os, "tr");
        exporter::tag(os, "th", text(L"%d") % (i + 1));
        // The entry holds a channel object, whose number needs no shift, so this goes through
        // chan_name and not stored_chan_name.
        exporter::tag(os, "td", chan_name(list[i].chan.number()));
        exporter::tag(os, "td", list[i].kind.caption());
        exporter::close_tag(os, "tr");
    }
    exporter::close_tag(os, "table");
}

void ifaces_section(std::ostream& os, orven47 const& dev)
{
    iface_groups const& ifaces = dev.ifaces();
    // State groups count in this test, so the paragraph means that the device has no groups of any
    // kind.
    if (ifaces.trends().empty() && ifaces.bars().empty() && ifaces.analogs().empty() && ifaces.states().empty()) {
        p(os, text(L"%1% отсутствуют") % ifaces.name());
        return;
    }
    // The state groups have no part in the report.
    trend_groups(os, ifaces.trends(), dev.trends());
    bar_groups(os, ifaces.bars());
    alarm_groups(os, ifaces.analogs());
}

} // namespace html_sections
