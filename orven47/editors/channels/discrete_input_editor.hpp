#pragma once

#include <QObject>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QWidget;
class discrete_input;
class orven47;

// The widgets of a discrete input on the input form.
struct discrete_input_widgets
{
    QGroupBox* dsc_form = nullptr;
    // The channel kind of the form, which shows "Дискретный" for a discrete input.
    QComboBox* type = nullptr;
    QComboBox* nz = nullptr;
    QComboBox* limit = nullptr;
    QLineEdit* limit_val = nullptr;
    QCheckBox* moto = nullptr;
    QComboBox* butt = nullptr;
    QComboBox* sensor_type = nullptr;
    QWidget* sensor_type_lb = nullptr;
    QLineEdit* on_text = nullptr;
    QLineEdit* off_text = nullptr;
    QCheckBox* tumbler = nullptr;
    QCheckBox* arch = nullptr;
    QCheckBox* alarm = nullptr;
    QComboBox* meas = nullptr;
    QDoubleSpinBox* del_on = nullptr;
    QDoubleSpinBox* del_off = nullptr;
    // Null on a form without the self-disconnection flag.
    QCheckBox* self = nullptr;
};

// Binds the options of a discrete input, or of the discrete side of a current input that works as a
// discrete one, to the widgets of the input form: contact kind, acknowledge button, signalling kind
// with its information value, state texts, hours counter, latching and sensor kind.
class discrete_input_editor : public QObject
{
    Q_OBJECT

public:
    discrete_input_editor(orven47& device, QObject* parent);
    ~discrete_input_editor() override;

    void init(discrete_input_widgets const& w);
    // Shows in; null makes save give nothing.
    void load(discrete_input const* in);
    // A new, unnumbered input from the widgets; none unless an input was loaded.
    std::unique_ptr<discrete_input> save() const;
    void update_enabled();

public slots:
    void butt_changed(int);
    void sensor_type_changed(int);
    void checkbox_toggled(bool);

private:
    // The device's discrete input at the shown channel; null for the discrete side of an analog input.
    discrete_input const* placed() const;

    orven47& device;
    bool loaded = false;
    int chan = -1;
    discrete_input_widgets widgets;
};
