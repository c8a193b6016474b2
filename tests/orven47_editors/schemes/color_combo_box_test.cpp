// The colour combo box: named colours, unlisted ones, and the colour dialog answered as a user would.

#include "orven47/property_manager/qwwcolorcombobox.hpp"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Starts each test with red at index 0 and green at index 1, green being current, so choosing red
// is a real change.
class color_combo_box_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        combo.addColor(Qt::red, "Красный");
        combo.addColor(Qt::green, "Зелёный");
        combo.setCurrentColor(Qt::green);
        // What activated(int) finds current when it comes.
        QObject::connect(&combo, &QwwColorComboBox::activated, &combo, [this](int index) {
            activations << QStringLiteral("%1 %2").arg(index).arg(combo.currentColor().name());
        });
    }

    // Opens the colour dialog through its entry, as the keyboard does, and lets answer deal with it.
    void choose_dialog_entry(std::function<void(QColorDialog&)> answer)
    {
        // The timer is queued before the key press because it can fire only in the event loop the
        // dialog runs inside keyClick(). A failed ASSERT leaves just the lambda, so answered stays
        // false and the check at the end fails as well.
        bool answered = false;
        QTimer::singleShot(0, &combo, [&] {
            auto* dialog = combo.findChild<QColorDialog*>();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            answered = true;
            answer(*dialog);
        });
        // End reaches the dialog entry only while the colour dialog is enabled, as that entry is
        // then the last one.
        QTest::keyClick(&combo, Qt::Key_End);
        EXPECT_TRUE(answered);
    }

    QwwColorComboBox combo;
    QStringList activations;
};

} // namespace

TEST_F(color_combo_box_test, colours_are_listed_by_name_and_an_unlisted_one_is_added)
{
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), "Зелёный");
    EXPECT_EQ(combo.currentColor(), QColor(Qt::green));
    EXPECT_FALSE(combo.itemIcon(0).isNull());

    // Equal to Qt::red, so the listed entry is selected and nothing is added.
    combo.setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setCurrentColor(QColor(1, 2, 3));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), "#010203");
    EXPECT_EQ(combo.currentColor(), QColor(1, 2, 3));
    combo.setCurrentColor(QColor());
    EXPECT_FALSE(combo.currentColor().isValid());
}

TEST_F(color_combo_box_test, the_dialog_entry_stays_last_while_enabled)
{
    combo.setProperty("colorDialogEnabled", true);
    EXPECT_TRUE(combo.isColorDialogEnabled());
    combo.addColor(Qt::blue, "Синий");
    combo.setCurrentColor(QColor(9, 9, 9));
    // Two colours from the fixture, the blue one, the unlisted one and the dialog entry make five.
    // Both additions went in before the dialog entry, which now sits at index 4 and carries no
    // colour.
    ASSERT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.itemText(2), "Синий");
    EXPECT_EQ(combo.itemText(3), "#090909");
    EXPECT_FALSE(combo.itemData(4).value<QColor>().isValid());

    combo.setColorDialogEnabled(false);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(3), "#090909");
}

TEST_F(color_combo_box_test, a_listed_colour_chosen_is_reported_at_its_index)
{
    combo.setColorDialogEnabled(true);
    QTest::keyClick(&combo, Qt::Key_Home);
    EXPECT_EQ(activations, QStringList{"0 #ff0000"});
}

TEST_F(color_combo_box_test, a_colour_picked_in_the_dialog_is_current_before_activated)
{
    combo.setColorDialogEnabled(true);
    choose_dialog_entry([](QColorDialog& dialog) {
        // Choosing the dialog entry must not lose the previous colour: the dialog opens on green.
        EXPECT_EQ(dialog.currentColor(), QColor(Qt::green));
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.accept();
    });
    // 10, 20, 30 is 0a, 14, 1e in hex. The new colour takes index 2, where the dialog entry was,
    // and pushes that entry to 3, which makes four in all.
    EXPECT_EQ(activations, QStringList{"2 #0a141e"});
    EXPECT_EQ(combo.currentText(), "#0a141e");
    EXPECT_EQ(combo.count(), 4);

    // A listed colour picked again selects its entry.
    activations.clear();
    choose_dialog_entry([](QColorDialog& dialog) {
        dialog.setCurrentColor(Qt::red);
        dialog.accept();
    });
    EXPECT_EQ(activations, QStringList{"0 #ff0000"});
    EXPECT_EQ(combo.count(), 4);
}

TEST_F(color_combo_box_test, a_cancelled_dialog_keeps_the_old_colour_and_reports_nothing)
{
    combo.setColorDialogEnabled(true);
    choose_dialog_entry([](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.reject();
    });
    // End had moved the selection to the dialog entry, so a cancel has to bring green back. The
    // count stays at the two colours and the dialog entry.
    EXPECT_TRUE(activations.isEmpty());
    EXPECT_EQ(combo.currentColor(), QColor(Qt::green));
    EXPECT_EQ(combo.currentText(), "Зелёный");
    EXPECT_EQ(combo.count(), 3);
}
