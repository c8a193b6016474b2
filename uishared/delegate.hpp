#pragma once

#include "uishared/uishared_export.hpp"

#include <QStyledItemDelegate>

class ComboTree;
class QComboBox;
class QLineEdit;
class QSpinBox;

// Base of the pages' item delegates. Editors hooked up through connect() commit their value to the
// model as soon as the user finishes an edit, not only when the editor closes, and every such commit is
// announced by model_changed().
class UISHARED_EXPORT delegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit delegate(QWidget* parent);
    ~delegate() override;

    // The editor overloads below would hide QObject's own.
    using QStyledItemDelegate::connect;

signals:
    void model_changed();

protected slots:
    // Commits the sending editor's data and emits model_changed(); the argument is ignored.
    void item_activated(int index = 0);

protected:
    // For subclasses that create these editors in createEditor.
    void connect(QLineEdit const* editor);  // on editingFinished()
    void connect(QComboBox const* editor);  // on activated(int)
    void connect(ComboTree const* editor);  // on activated()
    void connect(QSpinBox const* editor);   // on editingFinished()
};
