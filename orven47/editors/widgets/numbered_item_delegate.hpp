#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <cstddef>
#include <vector>

class QStyle;

// The items of the page lists and trees: a name "<number> - <name>" too long for its place keeps its
// number and the dash whole and shortens the name after them ("Мнемосхема 1 - Схем…"), where the view's
// own shortening in the middle would take the number ("Мне…сту"). Where the words before the number
// ("Всплывающее окно 12") do not fit with it, they are shortened to their first letters, the number
// whole ("Всп… 12 - Окно…"). A name without the dash, or one whose number alone does not fit, is left to
// the view (a module's number stands last: "…модуль АО06").
//
// A list of long names paints a hundred of them at its first showing: the room for a text, which the
// style gives by the item's place and features and not by its text, is asked once per look of an item,
// and a name shortened is kept for the next painting of its row at the same room.
class numbered_item_delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const override;

private:
    // What the room for an item's text depends on besides the text: the style and its sheet, the view,
    // the item's size, its state and features (the sheet's pseudo-states), its decoration and check.
    struct look
    {
        QStyle const* style;
        QWidget const* widget;
        // The sheets are compared as held: the same text shared is compared without reading it.
        QString sheet;
        QString own_sheet;
        int width;
        int height;
        int state;
        int features;
        int position;
        int check;
        int decoration_position;
        int decoration_width;
        int decoration_height;
        int alignment;
        int direction;
        QFont font;

        bool operator==(look const& other) const;
    };
    struct room_of
    {
        look key;
        int room;
    };

    // The width the text is drawn in, less the margins the view keeps inside it.
    int text_room(QStyleOptionViewItem const& option, QStyle const* style, int margins) const;
    // The text as shown in the room: shortened, or as it is where it fits or is left to the view.
    QString shortened(QStyleOptionViewItem const& option, int at, int room) const;

    // A list shows its items in a few looks (plain, hovered, selected, with or without focus).
    static constexpr std::size_t KEPT_LOOKS = 8;
    // Rows shown as painted last: a screenful or two of a list, at one room each.
    static constexpr int KEPT_TEXTS = 256;

    mutable std::vector<room_of> rooms;
    mutable std::size_t next_room = 0;
    // The texts shown, by the text, with the room they were shortened for, in the font they were
    // measured in; and the width of "…" in that font (negative until measured).
    struct shown_text
    {
        int room;
        QString text;
    };
    mutable QFont texts_font;
    mutable QHash<QString, shown_text> texts;
    mutable int ellipsis_width = -1;
};
