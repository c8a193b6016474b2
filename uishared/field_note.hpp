#pragma once

#include "uishared/uishared_export.hpp"

#include <QLabel>
#include <QPointer>
#include <QString>

class QEvent;
class QTimer;

// The note beside a field that refused what was typed: a tool tip's look, but it stays while the keys
// after it come (Qt's tool tip goes at the next key), for some seconds. A window of its own, so that the
// keys go on to the field.
// A note speaks of its owner (the field, or the item view whose cell the field edits): it is shown only
// while that is on screen, and goes when it is hidden (its page left, the field hidden by its form) or
// destroyed (its page given up for another configuration), rather than point at nothing.
class UISHARED_EXPORT field_note : public QLabel
{
    Q_OBJECT

public:
    // A Qt child of parent (null: a window of no parent), named name.
    field_note(QWidget* parent, QString const& name);
    ~field_note() override;

    // Shows text under the field, about its owner; nothing when the owner is not on screen.
    void show_about(QWidget* field, QString const& text);

    // What a note about the field speaks of: the item view whose cell the field edits, or the field.
    static QWidget* owner_of(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* owner);
    void owner_gone();

    QTimer* shown_for_;
    QPointer<QWidget> owner_;
    QMetaObject::Connection gone_;
};
