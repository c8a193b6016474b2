/*
 * Turns the combo boxes of a page into plain records that can be written to text and read back for
 * comparison. pickers_of finds the boxes under a page, keeps those is_picker accepts, and fills
 * each record through path_of, current_of and entries_of. to_text and from_text are a pair: the
 * first writes the lists ahead of the picker lines that refer to them by number, and the second
 * relies on that order. Both sides share one line layout, so a change to a field or its place must
 * be made in both.
 */
#include "picker_entries.hpp"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QVariant>
#include <QWidget>

namespace picker_entries {

namespace {

constexpr int VALUE_ROLE = Qt::UserRole;
constexpr int ACTIVE_ROLE = Qt::UserRole + 1;
constexpr int LOGICAL_ROLE = Qt::UserRole + 2;
constexpr int PLACEHOLDER_ROLE = Qt::UserRole + 3;
constexpr int HEADER = 5000;

// A dash marks a role the row does not carry, so a missing mark stays distinct from one set to
// false.
QString flag(QVariant const& v)
{
    return v.isValid() ? (v.toBool() ? QStringLiteral("1") : QStringLiteral("0")) : QStringLiteral("-");
}

QString bold(QVariant const& v)
{
    if (!v.isValid())
        return QStringLiteral("-");
    return v.value<QFont>().weight() == QFont::Bold ? QStringLiteral("1") : QStringLiteral("0");
}

bool placeholder(QComboBox const& combo, int row)
{
    return combo.itemData(row, PLACEHOLDER_ROLE).toBool();
}

} // namespace

bool is_picker(QComboBox const& combo)
{
    for (int row = 0; row < combo.count(); ++row) {
        if (placeholder(combo, row))
            continue;
        // The mark's presence decides, not its value, so a box listing only inactive entries still
        // counts.
        if (combo.itemData(row, VALUE_ROLE).toInt() == HEADER || combo.itemData(row, ACTIVE_ROLE).isValid())
            return true;
    }
    return false;
}

QStringList entries_of(QComboBox const& combo)
{
    QStringList entries;
    QAbstractItemModel const* model = combo.model();
    for (int row = 0; row < combo.count(); ++row) {
        if (placeholder(combo, row))
            continue;
        // The box may show a column or subtree of its model, so the index is built from both,
        // keeping the flags on the same row as itemData. An enabled, active row of value 5 with no
        // logical mark or font reads "5|1|1|-|-|text".
        QModelIndex const at = model->index(row, combo.modelColumn(), combo.rootModelIndex());
        bool const enabled = (model->flags(at) & Qt::ItemIsEnabled) != 0;
        entries << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(combo.itemData(row, VALUE_ROLE).toString(), enabled ? QStringLiteral("1") : QStringLiteral("0"),
                            flag(combo.itemData(row, ACTIVE_ROLE)), flag(combo.itemData(row, LOGICAL_ROLE)),
                            bold(combo.itemData(row, Qt::FontRole)), combo.itemText(row));
    }
    return entries;
}

// A placeholder row is reported here when it is current, although entries_of omits it.
QString current_of(QComboBox const& combo)
{
    int const row = combo.currentIndex();
    if (row < 0)
        return QStringLiteral("none");
    return combo.itemData(row, VALUE_ROLE).toString() + QLatin1Char('|') + combo.itemText(row);
}

QString path_of(QWidget const* widget, QWidget const* page)
{
    QStringList parts;
    for (QObject const* at = widget; at && at != page; at = at->parent()) {
        // Nameless widgets and Qt's internal "qt_" ones add no part to the path, but the walk
        // still goes on through them.
        if (at->objectName().isEmpty() || at->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString part = at->objectName();
        // Siblings of the same name (forms made from one design) by their place among them.
        if (QObject const* up = at->parent()) {
            // The place counts from 0 in child order: the second of three siblings named "slot"
            // becomes "slot#1", while a lone one stays "slot".
            int place = 0;
            int same = 0;
            for (QObject const* sibling : up->children()) {
                if (sibling->objectName() != at->objectName())
                    continue;
                if (sibling == at)
                    place = same;
                ++same;
            }
            if (same > 1)
                part += QLatin1Char('#') + QString::number(place);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

std::vector<picker> pickers_of(QWidget* page, QString const& page_name, QString const& state)
{
    std::vector<picker> found;
    for (QComboBox const* combo : page->findChildren<QComboBox*>()) {
        if (!is_picker(*combo))
            continue;
        // The device's boxes sized by a length keep Qt's first-show policy, which never measures by a
        // length, and tell their length as their minimum contents length: they are sized as under the
        // policy of a length beside an icon's place, without the list that policy makes.
        QComboBox::SizeAdjustPolicy sizing = combo->sizeAdjustPolicy();
        if (sizing == QComboBox::AdjustToContentsOnFirstShow && combo->minimumContentsLength() > 0)
            sizing = QComboBox::AdjustToMinimumContentsLengthWithIcon;
        QString const width = QStringLiteral("%1/%2").arg(sizing).arg(combo->minimumContentsLength());
        found.push_back({page_name, state, path_of(combo, page), current_of(*combo), width, entries_of(*combo)});
    }
    return found;
}

QString to_text(std::vector<picker> const& pickers)
{
    QHash<QString, int> ids;
    QString lists;
    QString table;
    for (picker const& p : pickers) {
        QString const joined = p.entries.join(QLatin1Char('\n'));
        auto it = ids.find(joined);
        if (it == ids.end()) {
            // The size before insertion is the new number, so lists A, B, A get 0, 1, 0 and only
            // two are written.
            it = ids.insert(joined, ids.size());
            lists += QStringLiteral("list %1 %2\n").arg(*it).arg(p.entries.size());
            if (!p.entries.isEmpty())
                lists += joined + QLatin1Char('\n');
        }
        table += QStringLiteral("picker\t%1\t%2\t%3\t%4\t%5\t%6\n").arg(p.page, p.state, p.path, p.current, p.width).arg(*it);
    }
    return lists + table;
}

std::vector<picker> from_text(QString const& text)
{
    std::map<int, QStringList> lists;
    std::vector<picker> pickers;
    QStringList const lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString const& line = lines[i];
        if (line.startsWith(QLatin1String("list "))) {
            QStringList const head = line.split(QLatin1Char(' '));
            bool id_ok = false;
            bool count_ok = false;
            int const id = head.value(1).toInt(&id_ok);
            int const count = head.value(2).toInt(&count_ok);
            // One malformed number discards the whole result, including pickers already read.
            if (!id_ok || !count_ok)
                return {};
            lists[id] = lines.mid(i + 1, count);
            // Steps over the entries so that their text is never taken for a header. With the
            // header at index 0 and a count of 3, i becomes 3 and the loop goes on at 4.
            i += count;
        } else if (line.startsWith(QLatin1String("picker\t"))) {
            QStringList const f = line.split(QLatin1Char('\t'));
            bool ok = false;
            int const id = f.value(6).toInt(&ok);
            if (!ok)
                return {};
            // A number with no list read before it yields an empty list, not a failure.
            pickers.push_back({f.value(1), f.value(2), f.value(3), f.value(4), f.value(5), lists[id]});
        }
    }
    return pickers;
}

} // namespace picker_entries
