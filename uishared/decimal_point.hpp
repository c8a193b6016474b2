#pragma once

#include "uishared/uishared_export.hpp"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractSpinBox;
class QDoubleSpinBox;
class QEvent;
class QKeyEvent;
class QWidget;
class field_note;

// The program shows its numbers with the default locale's decimal point (a comma in Russian), while a
// Latin keyboard layout and the keypad's decimal key give a full stop. A field that takes a fractional
// number takes either, typed or pasted, as its decimal point and shows the program's own.

// The text with every '.' and ',' made the locale's decimal point.
UISHARED_EXPORT QString with_decimal_point(QString text, QLocale const& locale = QLocale());

// Shows text in a note beside the number field, under it (a field_note named "number_range_note" in the
// field's window): it stays while the keys after it come, for some seconds, and goes with the field's page.
UISHARED_EXPORT void show_field_note(QWidget* field, QString const& text);

// Settles a spin box of numbers as leaving it does: a text that is no value of its range gives way to the
// previous value with a note (as decimal_point_keys has it), any other becomes its value.
UISHARED_EXPORT void settle_spin_box(QAbstractSpinBox* spin);

// A double spin box takes '.' and ',' alike as its decimal point from now on: Qt's own check of the
// text, which knows its locale's point only, gets the text with either made that point. Once per spin
// box; decimal_point_keys does it for every spin box of the program.
UISHARED_EXPORT void read_both_points(QDoubleSpinBox* spin);

// The decimal point in the number fields of the whole application, from the moment it is made until it is
// destroyed (a Qt child of parent):
// - every double spin box takes both points (read_both_points) before it is shown or focused;
// - a '.' or ',' typed into a field for whole numbers (a spin box, a line edit checked by a QIntValidator)
//   is refused, and so is one that a fractional field (a double spin box, a line edit checked by a
//   QDoubleValidator) cannot take where it is typed (a second point, a number out of the field's range or
//   digits). Either way the field says so beside it, and the digits typed right after the point are
//   refused with it: 12.5 never turns into 125;
// - a spin box of numbers left (or Enter pressed in it) with no value of its range typed (empty, a sign
//   alone), which then takes its previous value back, says so and names the range beside it
//   (show_field_note);
// - any other character a number field (a spin box, a line edit checked by a QIntValidator or a
//   QDoubleValidator) refuses where it is typed, a letter say, is refused with a note of what the field
//   takes (refused_key_text); a text pasted (by the keys or the context menu) or dropped that the field
//   refuses is said so too (refused_insert_text);
// - a number line field (Focuser) is settled at Enter and Tab before anything else sees the key: a
//   table cell's editor, whose view ends the editing at those keys, keeps a value of its range.
class UISHARED_EXPORT decimal_point_keys : public QObject
{
    Q_OBJECT

public:
    explicit decimal_point_keys(QObject* parent);
    ~decimal_point_keys() override;

    // What a field that refused a decimal point shows beside it (in a window named "decimal_point_note").
    static QString whole_number_text();
    static QString refused_point_text();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was refused.
    bool refuse(QWidget* field, QKeyEvent const* key);
    // The user is putting text into the field the event goes to: typed, the text the key makes of it;
    // else the text pasted or dropped. Null: none known (the context menu's paste takes the clipboard's).
    void putting(QObject* watched, QString const& text, bool typed);
    // A line edit's check refused what was put into it.
    void input_rejected();

    // The field whose decimal point was refused last, while the digits after the point come.
    QPointer<QWidget> refused_;
    // The note that says so, made at the first refusal.
    QPointer<field_note> note_;
    // What the event being handled puts into which field, for Qt's refusal of it that follows.
    QPointer<QWidget> putting_into_;
    QString putting_;
    bool putting_typed_ = false;
};
