#pragma once

#include <QColor>
#include <QComboBox>
#include <QPersistentModelIndex>

// A combo box of named colours, each shown with a swatch. With colorDialogEnabled a last entry opens the
// colour dialog: a picked colour becomes current (added when unlisted) before activated(int) is emitted;
// Cancel brings the colour current before back and emits nothing.
//
// activated(int) here hides the combo box's own signal: connect to QwwColorComboBox::activated (or
// SIGNAL(activated(int))) to hear of colours chosen, never of the dialog entry.
class QwwColorComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool colorDialogEnabled READ isColorDialogEnabled WRITE setColorDialogEnabled)
    Q_PROPERTY(QColor currentColor READ currentColor WRITE setCurrentColor)

public:
    explicit QwwColorComboBox(QWidget* parent = nullptr);

    void addColor(QColor const& color, QString const& name);
    // Invalid when no colour is current.
    QColor currentColor() const;
    bool isColorDialogEnabled() const { return dialog_enabled_; }

public slots:
    // Selects the first entry of the colour, adding one named after it when there is none; an invalid
    // colour leaves no entry current.
    void setCurrentColor(QColor const& color);
    void setColorDialogEnabled(bool enabled);

signals:
    void activated(int index);

private:
    void on_activated(int index);
    void remember_current();
    int dialog_index() const;
    int find_color(QColor const& color) const;

    bool dialog_enabled_ = false;
    // The colour entry current before the dialog entry was chosen.
    QPersistentModelIndex last_;
};
