// The two-point calibration dialog over a real analog input of a device opened from a configuration
// file: the points it opens with, the coefficients it computes and their limits, the square scale and
// the refusals, and the points it keeps when it is left.

#include "config_file.hpp"

#include "orven47/editors/channels/coeff_editor.hpp"
#include "orven47/model/channels/analog_input.hpp"

#include "uishared/scoped_message_box_hook.hpp"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

// Drives one calibration dialog through its widgets, as a user would, and checks the results
// through its getters. A test first changes the input inside the loaded device, then opens the
// dialog on it, types points, presses buttons and compares the coefficients, the points held and
// the button states. Device, dialog and message list are shared within a test and built afresh for
// the next one, so a test may reopen the same dialog on changed data. Message boxes are answered
// by a hook, so a refusal is recorded instead of blocking the run.
class coeff_editor_test : public ::testing::Test
{
protected:
    // AI01.01 (scale 0..100) and AI01.04 (a current input) of the configuration.
    analog_input& input(unsigned i) { return dynamic_cast<analog_input&>(dev->inps()[0][i]); }

    // Changes to an input must come before this call, which hands the input to the dialog and
    // refills its boxes.
    void open(analog_input const& in)
    {
        dlg.set_input(in);
        dlg.show_values();
        dlg.show();
    }

    // findChild matches both type and object name and gives null when nothing fits, so renaming a
    // widget in the dialog breaks the callers here.
    QDoubleSpinBox* box(char const* name) { return dlg.findChild<QDoubleSpinBox*>(QString::fromLatin1(name)); }
    QPushButton* button(char const* name) { return dlg.findChild<QPushButton*>(QString::fromLatin1(name)); }
    double shown(char const* name) { return box(name)->value(); }

    // Selecting the old text first makes the typed text replace it; otherwise the digits would be
    // added to the value already shown.
    void enter(char const* name, char const* text)
    {
        QDoubleSpinBox* b = box(name);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, QString::fromLatin1(text));
    }

    void enter_points(char const* r1, char const* d1, char const* r2, char const* d2)
    {
        enter("real_value_1", r1);
        enter("show_value_1", d1);
        enter("real_value_2", r2);
        enter("show_value_2", d2);
    }

    void press(char const* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Order matters: the dialog refers to the device, and the hook writes to the message list, so
    // each is declared after what it uses and destroyed before it.
    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    coeff_editor dlg{nullptr, *dev};
    std::vector<QString> messages;
    scoped_message_box_hook hook{[this](QMessageBox const& box) {
        messages.push_back(box.text());
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        return QMessageBox::Ok;
    }};
};

TEST_F(coeff_editor_test, opens_on_the_scale_limits_without_points_and_on_the_points_otherwise)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Расчёт коэффициентов"));
    EXPECT_FALSE(button("btn_accept")->isEnabled());
    open(input(0));
    EXPECT_EQ(shown("real_value_1"), 0.0);
    EXPECT_EQ(shown("show_value_1"), 0.0);
    EXPECT_EQ(shown("real_value_2"), 100.0);
    EXPECT_EQ(shown("show_value_2"), 100.0);

    // The untouched points map 0 to 0 and 100 to 100, so both coefficients come out as 0, which
    // the input has already, and there is nothing to apply.
    press("btn_calculate");
    EXPECT_EQ(dlg.new_m(), 0);
    EXPECT_EQ(dlg.new_n(), 0);
    EXPECT_FALSE(button("btn_accept")->isEnabled());

    input(0).set_m(-4);
    input(0).set_n(7);
    input(0).set_coeff_point(0, {1.5f, 2.25f});
    input(0).set_coeff_point(1, {98.0f, 97.5f});
    open(input(0));
    EXPECT_EQ(shown("real_value_1"), 1.5);
    EXPECT_EQ(shown("show_value_1"), 2.25);
    EXPECT_EQ(shown("real_value_2"), 98.0);
    EXPECT_EQ(shown("show_value_2"), 97.5);
    EXPECT_EQ(shown("m_cur"), -4.0);
    // Before any calculation the box for the new coefficient starts from the input's current one.
    EXPECT_EQ(shown("n_new"), 7.0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(coeff_editor_test, computes_m_and_n_from_two_points_within_plus_minus_99)
{
    // With k the slope of shown over real values, the rows fit m = 2000 * (1 - k) and n = -2000 *
    // shift / span. Showing 99 at 100 gives k = 0.99 and m = 20; a shift of 1 on a span of 100
    // gives n = -20.
    struct {
        float low, high;
        char const *r1, *d1, *r2, *d2;
        int m, n;
    } const cases[] = {
        {0, 100, "0", "1", "100", "101", 0, -20},
        {0, 100, "0", "0", "100", "99", 20, 0},
        {-50, 50, "-50", "-49", "50", "51", 0, -20},
        // k = 0: m = 2000 and n = -1000 are cut to the limits; k = 3: m = -4000.
        {0, 100, "0", "50", "100", "50", 99, -99},
        {0, 100, "0", "0", "100", "300", -99, 0},
    };
    for (auto const& c : cases) {
        input(0).set_sc(scale(c.low, c.high));
        open(input(0));
        enter_points(c.r1, c.d1, c.r2, c.d2);
        press("btn_calculate");
        EXPECT_EQ(dlg.new_m(), c.m) << c.d1 << " " << c.d2;
        EXPECT_EQ(dlg.new_n(), c.n) << c.d1 << " " << c.d2;
        EXPECT_EQ(shown("m_new"), c.m);
        EXPECT_EQ(shown("n_new"), c.n);
        EXPECT_TRUE(button("btn_accept")->isEnabled());
        EXPECT_EQ(dlg.shown_value(1), std::stof(c.d2));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(coeff_editor_test, a_square_current_input_changes_only_n_from_the_first_shown_value)
{
    analog_input& cur = input(3);
    ASSERT_EQ(cur.type(), analog_input_definition::cur);
    cur.set_square(true);
    cur.set_m(5);
    open(cur);
    EXPECT_FALSE(box("real_value_1")->isEnabled());
    EXPECT_TRUE(box("show_value_1")->isEnabled());
    EXPECT_FALSE(box("real_value_2")->isEnabled());
    EXPECT_FALSE(box("show_value_2")->isEnabled());

    // One shown value is enough for n; m stays at the 5 set above instead of being computed.
    enter("show_value_1", "1");
    press("btn_calculate");
    EXPECT_EQ(dlg.new_n(), -20);
    EXPECT_EQ(dlg.new_m(), 5);

    // The same dialog serves the next input, which is not square.
    open(input(0));
    EXPECT_TRUE(box("real_value_1")->isEnabled());
    EXPECT_TRUE(box("show_value_2")->isEnabled());
}

TEST_F(coeff_editor_test, equal_real_values_are_refused_and_apply_still_accepts_the_previous_result)
{
    open(input(0));
    enter_points("0", "0", "100", "99");
    press("btn_calculate");
    ASSERT_EQ(dlg.new_m(), 20);

    // Both real values are now 0, which leaves the slope undefined. The refusal keeps m = 20 and
    // the second point at 100, although its box shows 0.
    enter("real_value_2", "0");
    press("btn_calculate");
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Реальные значения точек не должны совпадать")});
    EXPECT_EQ(dlg.new_m(), 20);
    EXPECT_EQ(dlg.real_value(1), 100.0f);

    // Applying raises the refusal a second time, yet closes the dialog as accepted with the
    // earlier coefficients.
    press("btn_accept");
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.new_m(), 20);
    EXPECT_EQ(dlg.new_n(), 0);
}

TEST_F(coeff_editor_test, equal_scale_limits_are_refused_instead_of_dividing_by_zero)
{
    // The span is 0 here, and n is divided by it. The points typed below differ, so the refusal
    // comes from the scale alone.
    input(0).set_sc(scale(50, 50));
    input(0).set_n(3);
    open(input(0));
    enter_points("40", "41", "60", "61");
    press("btn_calculate");

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("шкалы"))) << messages[0].toStdString();
    EXPECT_EQ(dlg.new_n(), 3);
    // The typed 40 was not taken over as a point.
    EXPECT_EQ(dlg.real_value(0), 0.0f);
    EXPECT_FALSE(button("btn_accept")->isEnabled());
}

TEST_F(coeff_editor_test, leaving_without_applying_keeps_the_points_it_opened_with)
{
    input(0).set_coeff_point(0, {10.0f, 11.0f});
    input(0).set_coeff_point(1, {90.0f, 91.0f});

    open(input(0));
    enter("real_value_1", "20");
    // Calculating already replaces the held points, so cancelling has to bring back 10 and 91.
    press("btn_calculate");
    EXPECT_EQ(dlg.real_value(0), 20.0f);
    press("btn_cancel");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.real_value(0), 10.0f);
    EXPECT_EQ(dlg.shown_value(1), 91.0f);

    // Escape must restore the points just as the cancel button does.
    open(input(0));
    enter("show_value_2", "95");
    press("btn_calculate");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.shown_value(1), 91.0f);

    // The counterpart: once applied, the typed 20 stays.
    open(input(0));
    enter("real_value_1", "20");
    press("btn_calculate");
    press("btn_accept");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.real_value(0), 20.0f);
}

} // namespace
