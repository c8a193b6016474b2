#pragma once

#include <QDateTimeEdit>
#include <QObject>
#include <QString>
#include <QTime>

#include <cstddef>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;
class QLineEdit;

// The typing of one time field, as take_typed_times (typed_time.hpp) describes it.
class typed_time_filter : public QObject
{
public:
    // The filter's name among the field's children: a field takes one filter however often it is prepared.
    static QString const NAME;

    typed_time_filter(QDateTimeEdit* edit, QLineEdit* line);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using section_list = std::vector<QDateTimeEdit::Section>;

    // The digits typed for each section from the first one on; an empty part keeps its section.
    struct typed_parts
    {
        std::vector<QString> parts;
        // The last part may take a further digit.
        bool open = false;
    };

    // keys read as parts for the sections from first on; nothing when they need more sections than follow.
    static std::optional<typed_parts> split(QString const& keys, section_list const& sections, std::size_t first);

    // The sections in the order the text shows them and where each begins; false for a format of other
    // sections or of other widths.
    bool read_layout();

    // The section the typing begins in: the one of the selection or the cursor, the end of a section
    // counting as in it.
    std::size_t section_of_cursor() const;
    bool key(QKeyEvent* k);
    void take(QString const& keys);
    std::optional<QTime> compose(typed_parts const& read, std::size_t first) const;
    void refuse();

    QDateTimeEdit* edit_;
    QLineEdit* line_;
    section_list sections_;
    std::vector<int> starts_;

    // The typing under way: begun at section first_ over the time before_, what it has typed, and what
    // the field showed after its last key.
    bool typing_ = false;
    bool refused_ = false;
    std::size_t first_ = 0;
    QTime before_;
    QString keys_;
    QTime shown_;
    int cursor_ = -1;
};
