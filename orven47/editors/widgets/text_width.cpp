#include "orven47/editors/widgets/text_width.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <list>

namespace {

// The advances of the characters met in one font.
struct advance_table
{
    explicit advance_table(QFont const& f)
        : font(f)
        , metrics(f)
    {
    }

    QFont font;
    QFontMetricsF metrics;
    QHash<char16_t, double> advances;
};

} // namespace

double text_width(QFont const& font, QString const& text)
{
    // The fonts asked last, the latest first: a list's entries come in a plain and a bold font.
    static std::list<advance_table> tables;
    auto table = tables.begin();
    while (table != tables.end() && !(table->font == font))
        ++table;
    if (table == tables.end()) {
        if (tables.size() == 4)
            tables.pop_back();
        tables.emplace_front(font);
    } else if (table != tables.begin()) {
        tables.splice(tables.begin(), tables, table);
    }
    advance_table& t = tables.front();
    double width = 0;
    for (QChar const c : text) {
        auto found = t.advances.constFind(c.unicode());
        if (found == t.advances.constEnd())
            found = t.advances.insert(c.unicode(), t.metrics.horizontalAdvance(c));
        width += *found;
    }
    return width;
}
