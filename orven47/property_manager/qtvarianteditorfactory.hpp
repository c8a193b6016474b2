#pragma once

#include <QObject>

class QtProperty;
class QtVariantPropertyManager;
class QWidget;

// Makes the in-place editors of a browser's current row. The base makes a check box (Bool), a spin box
// within "minimum" and "maximum" (Int), a line edit checked by "regExp" (String), a number edit for a
// String of "digits" (the program's number edit: a text that is no number of its range is never written,
// and left so it gives way to the previous value with a note) and a combo box of "enumNames" with
// "enumIcons" (enumerations); Rects, groups and other types get none. Its editors write every edit through
// the manager and follow the property's later changes while they live: a tick or a choice through
// setValue, each key typed into a spin box or line edit (and each step of a spin box) through
// setOpenValue, and their commit (Enter, or the editor left) through finishEdit.
//
// The browser owns the editors: it hides them and deletes them later (never at once), so a slot connected
// to an editor's signal may clear or rebuild the browser, or delete the property.
class QtVariantEditorFactory : public QObject
{
    Q_OBJECT

public:
    explicit QtVariantEditorFactory(QObject* parent = nullptr);

    // The editor of a property of any manager, or null.
    QWidget* createEditor(QtProperty* property, QWidget* parent);

protected:
    // A derived factory makes the editors of its own types and hands the rest to this one.
    virtual QWidget* createEditor(QtVariantPropertyManager* manager, QtProperty* property, QWidget* parent);
};
