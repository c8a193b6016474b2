/*
 * Fits a straight line through two points, each a real and a shown value, and turns its slope and
 * offset into the corrections m and n. set_input copies what is needed out of the input,
 * show_values puts it into the boxes, and calculate reads the boxes back and keeps the result in
 * members. The input itself is only read; the caller collects the results through the accessors.
 * done decides which points remain afterwards.
 */
#include "orven47/editors/channels/coeff_editor.hpp"

#include "ui_calc_coefs.h"

#include "orven47/model/channels/analog_input.hpp"

#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include "common/basic_real.hpp"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

using real = basic_real<float, 7>;

// The coefficients step by 0.0005 of the scale (n) or of the gain (m), within -99 .. 99. The quotient
// is limited while still a double: converting one beyond int's range would be undefined.
int coeff(double quotient)
{
    // Rounding comes before the cast, which would cut -39.99996 to -39 instead of giving -40. A
    // quotient of 250 ends as 99.
    return static_cast<int>(std::round(std::clamp(quotient, -99.0, 99.0)));
}

constexpr double COEFF_STEP = 0.0005;

void show_rounded(QDoubleSpinBox* box, float value)
{
    box->setValue(real::round(value));
}

} // namespace

coeff_editor::coeff_editor(QWidget* parent, orven47& dev)
    : QDialog(parent)
    , ui_(new Ui::calc_coefs)
    , device_(dev)
{
    // Creates the widgets, so it has to run before anything else touches ui_.
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    ui_->btn_accept->setEnabled(false);
    show_values();
    connect(ui_->btn_calculate, &QPushButton::pressed, this, &coeff_editor::calculate);
    connect(ui_->btn_accept, &QPushButton::pressed, this, [this] {
        calculate();
        done(Accepted);
    });
    connect(ui_->btn_cancel, &QPushButton::pressed, this, [this] { done(Rejected); });
    init_scrolling(this);
    init_tab_stops(this);
}

// Defined here, where Ui::calc_coefs is a complete type, as the unique_ptr needs to delete it.
coeff_editor::~coeff_editor() = default;

void coeff_editor::set_input(analog_input const& in)
{
    // New and current start equal, so the dialog proposes no change until calculate runs.
    new_m_ = cur_m_ = in.m();
    new_n_ = cur_n_ = in.n();
    sc_low_ = in.sc().low.value();
    sc_high_ = in.sc().high.value();
    r1_ = in.coeff_point(0).first.value();
    d1_ = in.coeff_point(0).second.value();
    r2_ = in.coeff_point(1).first.value();
    d2_ = in.coeff_point(1).second.value();
    square_cur_ = in.type() == analog_input_definition::cur && in.is_square();
    opened_[0] = r1_;
    opened_[1] = d1_;
    opened_[2] = r2_;
    opened_[3] = d2_;
}

void coeff_editor::show_values()
{
    // Four zeros mean that no points are stored. The scale limits then stand in, real equal to
    // shown: a scale of 0 to 100 offers 0/0 and 100/100, which calculates to m = 0 and n = 0.
    bool const no_points = real::round(r1_) == 0.0f && real::round(d1_) == 0.0f && real::round(r2_) == 0.0f
        && real::round(d2_) == 0.0f;
    show_rounded(ui_->real_value_1, no_points ? sc_low_ : r1_);
    show_rounded(ui_->show_value_1, no_points ? sc_low_ : d1_);
    show_rounded(ui_->real_value_2, no_points ? sc_high_ : r2_);
    show_rounded(ui_->show_value_2, no_points ? sc_high_ : d2_);
    ui_->m_cur->setValue(cur_m_);
    ui_->n_cur->setValue(cur_n_);
    ui_->m_new->setValue(new_m_);
    ui_->n_new->setValue(new_n_);
    // A square scale is corrected by its zero alone: only the shown value of point 1 counts.
    ui_->real_value_1->setEnabled(!square_cur_);
    ui_->real_value_2->setEnabled(!square_cur_);
    ui_->show_value_2->setEnabled(!square_cur_);
}

void coeff_editor::calculate()
{
    float const r1 = static_cast<float>(get_value(ui_->real_value_1));
    float const d1 = static_cast<float>(get_value(ui_->show_value_1));
    float const r2 = static_cast<float>(get_value(ui_->real_value_2));
    float const d2 = static_cast<float>(get_value(ui_->show_value_2));
    // Equal real values would make the slope below divide by zero.
    if (r1 == r2) {
        show_error(this, L"Реальные значения точек не должны совпадать", -1, QMessageBox::Critical);
        return;
    }
    float const low = real::round(sc_low_);
    float const high = real::round(sc_high_);
    float const span = high - low;
    double const divisor = static_cast<double>(span) * COEFF_STEP;
    if (divisor == 0.0 || !std::isfinite(divisor)) {
        show_error(this, L"Пределы шкалы входа совпадают: коэффициенты не рассчитать", -1, QMessageBox::Critical);
        return;
    }
    // Stored only after both checks, so a refused calculation leaves the earlier points in place.
    r1_ = r1;
    d1_ = d1;
    r2_ = r2;
    d2_ = d2;

    if (square_cur_) {
        // Only n is computed here; m stays as set_input took it. With a scale of 0 to 100 and a
        // shown value of 2, n = -2 / 0.05 = -40.
        float const num = low - d1;
        new_n_ = coeff(static_cast<double>(num) / divisor);
    } else {
        // k is the slope of shown against real, and d1 - k * r1 its offset. num is how far the
        // value shown at the lower limit falls short of that limit. On a scale of 0 to 100, points
        // 0/0 and 100/102 give k = 1.02, so n = 0 and m = -0.02 / 0.0005 = -40; points 0/1 and
        // 100/101 give k = 1, so m = 0 and n = -1 / 0.05 = -20.
        float const k = (d2 - d1) / (r2 - r1);
        float const num = low - ((d1 - k * r1) + low * k);
        new_n_ = coeff(static_cast<double>(num) / divisor);
        new_m_ = coeff(static_cast<double>(1.0f - k) / COEFF_STEP);
    }
    ui_->btn_accept->setEnabled(new_m_ != cur_m_ || new_n_ != cur_n_);
    show_values();
}

void coeff_editor::done(int result)
{
    // Only the points are put back; new_m_ and new_n_ keep the last result until the next
    // set_input.
    if (result != Accepted) {
        r1_ = opened_[0];
        d1_ = opened_[1];
        r2_ = opened_[2];
        d2_ = opened_[3];
    }
    QDialog::done(result);
}
