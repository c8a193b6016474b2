#pragma once

#include "orven47/editors/channels/coeff_editor.hpp"
#include "orven47/editors/channels/discrete_input_editor.hpp"
#include "orven47/editors/channels/scaled_input_editor.hpp"
#include "orven47/model/channels/analog_input.hpp"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;
class QWidget;
class analog_input;
class orven47;
class readonly_switch;

// The widgets particular to an analog input on the input form.
struct analog_input_widgets
{
    // The channel's active flag.
    QGroupBox* enabled = nullptr;
    QComboBox* type = nullptr;
    QDoubleSpinBox* over_low = nullptr;
    QDoubleSpinBox* over_high = nullptr;
    QComboBox* calibr = nullptr;
    QCheckBox* brk = nullptr;
    QSpinBox* m = nullptr;
    QSpinBox* n = nullptr;
    QCheckBox* square = nullptr;
    QAbstractButton* calc_coeffs = nullptr;
    QCheckBox* has_flt = nullptr;
    QSpinBox* flt_time = nullptr;
    QCheckBox* has_hyster = nullptr;
    QDoubleSpinBox* hyster_value = nullptr;
    QComboBox* scale_lim_out = nullptr;
    QComboBox* prec = nullptr;
    QCheckBox* emul_dsc = nullptr;
    QGroupBox* analog_grp = nullptr;
    QGroupBox* sc_grp = nullptr;
    QGroupBox* m_n_grp = nullptr;
    QGroupBox* oversize_set = nullptr;
    QGroupBox* lims_grp = nullptr;
    QGroupBox* Vmin_grp = nullptr;
    QGroupBox* Vmax_grp = nullptr;
    QComboBox* meas = nullptr;
    QCheckBox* alarm = nullptr;
};

// Binds what is particular to an analog input to the input form: sensor type and calibration, break
// detection, the correction coefficients with the calibration dialog, square scale, filter,
// hysteresis, scale tolerance, behaviour outside the scale, display precision, and a current input's
// work as a discrete one. Its inner controllers bind the scale and set points and the discrete side.
//
// The sensor type and the discrete side go into the device's input as soon as the user changes them
// (unless the form's read-only switch is on); everything else waits for save and the form's store.
class analog_input_editor : public QObject
{
    Q_OBJECT

public:
    // Failures and the calibration dialog show over parent. ro, when given, is the form's read-only
    // switch, asked before each write into the device; it outlives the controller.
    analog_input_editor(orven47& device, QWidget* parent, readonly_switch const* ro = nullptr);
    ~analog_input_editor() override;

    void init(analog_input_widgets const& analog, scaled_input_widgets const& scaled,
              discrete_input_widgets const& discrete);

    // Shows in; null forgets the channel shown and leaves the widgets as they are.
    void load(analog_input const* in);
    // A new input from the widgets in the place of the device's input at the shown channel; none when
    // the device holds no analog input there. A calibration that does not fit the input's type throws
    // analog_input::wrong_type_error.
    std::unique_ptr<analog_input> save();
    QWidget* widget_for(int cause) const;

    // The enabled and shown states of the analog widgets.
    void update_ctrls();

signals:
    // The discrete side was made or dropped.
    void changed_emul();
    // The device's input took a choice of the form at once (its sensor type, its discrete side).
    void stored();

public slots:
    void type_changed(int);
    void emul_changed(bool);
    void calibr_changed(int);
    void checkbox_toggled(bool);
    void calc_coeffs_clicked(bool);

private:
    // The device's analog input at the shown channel, null when there is none.
    analog_input* device_input() const;
    bool may_write() const;
    // The calibrations of the family of type, with the input's (or the first) selected.
    void fill_calibr(int type);

    orven47& device;
    int chan = -1;
    discrete_input_editor dsc_ctrl;
    scaled_input_editor scaled_ctrl;
    // The calibration dialog, made when first opened: until then the points of the input shown stand
    // for what it holds.
    std::unique_ptr<coeff_editor> coeff_dlg;
    std::array<analog_input::coeff_pair, 2> shown_points{};
    QPointer<QWidget> parent;
    readonly_switch const* ro = nullptr;
    analog_input_widgets widgets;
    discrete_input_widgets dsc_widgets;
};
