#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QComboBox;
class QTabWidget;
class QWidget;

// The entries of the channel pickers of the device's pages as a user meets them, in a form a test keeps
// in a file: every entry's text, value, whether it can be chosen, its active and logical marks and
// whether it is bold, and which entry the picker shows.
namespace picker_entries {

// One picker: where it is, which entry it shows, and its entries one a line.
struct picker
{
    QString page;
    QString state;
    QString path;
    QString current;
    // How the box takes its width: its size policy and least length in characters.
    QString width;
    QStringList entries;
};

// A combo box offers channels or units of the device: one of its entries is a section header or carries
// the active mark. Entries shown for a stored value the list lacks are left out.
bool is_picker(QComboBox const& combo);
QStringList entries_of(QComboBox const& combo);
QString current_of(QComboBox const& combo);
// The path of a widget below the page, by object names, with the place among its like-named siblings.
QString path_of(QWidget const* widget, QWidget const* page);

// Every picker under the page.
std::vector<picker> pickers_of(QWidget* page, QString const& page_name, QString const& state);

// The table as text: each distinct list of entries once, then a line per picker naming its list.
QString to_text(std::vector<picker> const& pickers);
// The pickers of such a text.
std::vector<picker> from_text(QString const& text);

} // namespace picker_entries
