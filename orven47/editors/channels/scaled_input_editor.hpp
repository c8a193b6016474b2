#pragma once

#include <QObject>

#include <vector>

class QAbstractButton;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;
class orven47;
class scaled_input;

// The widgets of a scaled channel's form. The three vectors are indexed by set point (the
// limit_definition value, LL ... V+); a set point may have no lock button (null).
struct scaled_input_widgets
{
    QLineEdit* low = nullptr;
    QLineEdit* high = nullptr;
    QLineEdit* zero_value = nullptr;
    QSpinBox* speed_up = nullptr;
    QSpinBox* speed_down = nullptr;
    QDoubleSpinBox* del_on = nullptr;
    QDoubleSpinBox* del_off = nullptr;
    // Null on a form without the self-disconnection flag.
    QCheckBox* self = nullptr;
    QCheckBox* alarm = nullptr;
    std::vector<QCheckBox*> checks;
    std::vector<QLineEdit*> values;
    std::vector<QAbstractButton*> buttons;
};

// Binds the scale, the eight set points with their lock buttons and the rates of change of a scaled
// channel (an analog input, a calculated channel) to the widgets of its form, and keeps their enabled
// states and lock icons current.
class scaled_input_editor : public QObject
{
    Q_OBJECT

public:
    explicit scaled_input_editor(orven47& device);
    ~scaled_input_editor() override;

    void init(scaled_input_widgets const& w);

    // Shows in; null leaves the widgets as they are and makes save do nothing.
    void load(scaled_input const* in);
    // Writes the scale, set points, rates, delays and self flag; the other fields of in stay.
    void save(scaled_input* in) const;
    // The widget of a validation record's cause, null when the scaled part has none.
    QWidget* widget_for(int cause) const;

public slots:
    // The enabled states and lock icons from the check boxes.
    void checkbox_toggled(bool);

private:
    scaled_input_widgets widgets;
    orven47& device;
    bool loaded = false;
};
