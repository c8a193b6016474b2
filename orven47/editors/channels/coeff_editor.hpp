#pragma once

#include <QDialog>

#include <memory>

class analog_input;
class orven47;

namespace Ui {
class calc_coefs;
}

// Computes the correction coefficients m and n of an analog input from two measured points: for each
// the real value of the quantity and the value the controller showed for it. The input's page owns one
// dialog for its life, hands it the input as edited (set_input), runs it and, when it is accepted,
// takes new_m() and new_n(). The points entered stay in the dialog for the page's next save, which
// keeps them in the input; a dialog left by "Отмена" or closed keeps the points it opened with.
class coeff_editor : public QDialog
{
    Q_OBJECT

public:
    coeff_editor(QWidget* parent, orven47& dev);
    ~coeff_editor() override;

    // Takes the input's coefficients, scale and stored points; shows nothing until show_values.
    void set_input(analog_input const& in);
    void show_values();
    // Computes the coefficients from the points shown; refused with a message when the two real
    // values, or the scale limits, are equal.
    void calculate();

    int new_m() const { return new_m_; }
    int new_n() const { return new_n_; }
    // Point i (0 or 1): the real value and the value shown.
    float real_value(int i) const { return i == 0 ? r1_ : r2_; }
    float shown_value(int i) const { return i == 0 ? d1_ : d2_; }

    // Leaving without accepting puts back the points the dialog opened with.
    void done(int result) override;

private:
    std::unique_ptr<Ui::calc_coefs> ui_;
    orven47& device_;
    int new_m_ = 0;
    int new_n_ = 0;
    int cur_m_ = 0;
    int cur_n_ = 0;
    float sc_low_ = 0.0f;
    float sc_high_ = 0.0f;
    float r1_ = 0.0f;
    float d1_ = 0.0f;
    float r2_ = 0.0f;
    float d2_ = 0.0f;
    bool square_cur_ = false;
    // The points as set_input found them.
    float opened_[4] = {};
};
