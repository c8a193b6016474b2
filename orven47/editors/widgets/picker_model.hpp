#pragma once

#include "orven47/editors/widgets/picker_offer.hpp"

#include <QConcatenateTablesProxyModel>
#include <QFont>
#include <QPointer>

#include <memory>
#include <vector>

class QComboBox;
class QStandardItemModel;
class channel_list;
class picker_section;

// What a picker shows: the parts of its offer joined in order (a picker_section for each section of the
// channel list, a small item model for each run of the page's own entries), then the entries the page
// shows for stored values the offer leaves out. The combo box's current entry is kept: a signal it shows
// that the offer stops taking (switched off while inactive signals are hidden, taken away with its board)
// stays, as the entry of a stored value, until the page shows another value. A box that sizes itself by
// its entries grows with an entry that comes or widens.
class picker_model : public QConcatenateTablesProxyModel
{
    Q_OBJECT

public:
    // The model of the combo, which it keeps the current entry of and is a child of.
    picker_model(std::shared_ptr<channel_list> list, picker_offer offer, QComboBox* combo);
    ~picker_model() override;

    channel_list& list() const { return *source; }

    // The row of the value (no header, no stored value's entry); -1 when there is none.
    int find(int value) const;
    // Appends the entry of a stored value (one the user cannot pick unless selectable); removes every
    // such entry.
    void add_kept(QString const& text, int value, bool selectable = true);
    void drop_kept();
    bool is_kept(int row) const;
    // The values of the stored values' entries, in order.
    std::vector<int> kept_values() const;
    // The widest text of an entry measured for a box's width (those in the item convention), in the font;
    // negative when there is none.
    double widest(QFont const& font) const;

private:
    // The combo's current entry, when it is one of the rows of the section going, stays as a stored value's.
    void keep_leaving(picker_section const* section, int first, int last);
    double width_of(int row, QFont const& font) const;
    void fit_keeper(int first, int last);

    std::shared_ptr<channel_list> source;
    QStandardItemModel* kept;
    QPointer<QComboBox> keeper;
    QFont normal;
};
