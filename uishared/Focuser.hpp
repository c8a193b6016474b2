#pragma once

#include "uishared/uishared_export.hpp"

#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

// Keeps a number edit's value one of its range when the edit is left. The edit's previous value is the
// text it was last left with or given by the program; the user's typing since then is what is checked:
// left (focus out, a click elsewhere, Enter, settle before a page is stored) with a text that is no value
// of its range (empty, a sign alone, a number past the range or one on its way to it), the edit gets its
// previous value back and a note beside it says why: it is never read as another number than the one
// shown, and never changed without a word.
// A text the program set is left as it is, and is the previous value from then on, whether the edit's
// signals were blocked while it was set or not (a page shows an item's values with its fields quiet): the
// text shown is the user's only while it is the one their last change made, and the text before the
// user's first change is taken from the event that brings the change. The range is the edit's
// rx_validator's; an edit of another validator counts as out of range what its validator does not accept.
// Once the edit's destructor began, the watcher leaves it alone: the focus it loses and the children it
// sheds then are no leaving by the user, and what is left of it is no line edit any more.
class UISHARED_EXPORT Focuser : public QObject
{
    Q_OBJECT

public:
    // Watches edit; a Qt child of parent.
    Focuser(QLineEdit* edit, QObject* parent);
    ~Focuser() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Settles the edit that has the keyboard focus, when one is watched and lies within (anywhere, for
    // null), as leaving it would; a spin box with the focus likewise (settle_spin_box): a page that stores
    // its fields calls this first, so that what it reads is the value the field will keep.
    static void settle_focused(QWidget const* within);

private:
    // Whether the text shown is the user's: typed since the program last set one.
    bool typed() const;
    // The text shown is the program's: the previous value from now on.
    void take_shown_text();
    // Puts the previous value back where the text typed cannot be kept.
    void settle();
    bool acceptable() const;
    // The edit is going: nothing of it is asked for from now on.
    void forget_edit();

    // The edit as its events name it, only ever compared: a pointer to the line edit would be one to an
    // object of another type while the edit's last events come.
    QObject const* watched_;
    // The edit while it is whole; null from the first event it sends with its destructor begun, or once
    // it is gone.
    QLineEdit* edit_;
    QString previous_;
    // The user typed since previous_ was taken, last making typed_.
    bool edited_ = false;
    QString typed_;
    // Between a textEdited and the textChanged that follows it.
    bool typing_ = false;
};
