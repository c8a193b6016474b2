// The page "Общие" over a device opened from a configuration file: its entries, every field there and
// back, stored values no entry offers, the channel lists, the status-bar field, navigation, copy and
// paste and the read-only view.

#include "config_file.hpp"
#include "host_status_bar.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/general_editor.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_list.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <vector>

namespace {

// The settings the page has no widget for, away from their defaults.
general file_only_settings()
{
    general g;
    g.set_key_sound_off(false);
    g.set_blocks_enabled(false);
    g.set_blocks_confirm_enabled(true);
    g.set_real_measure(true);
    g.set_double_msch(true);
    return g;
}

// Every field the page shows away from its default.
general with_page_fields(general g)
{
    g.set_shift_start(90);
    g.set_shift_len(12);
    g.set_time_wrap(true);
    g.set_stat_recalc(true);
    g.set_real(false);
    g.set_allow_block(false);
    g.set_clear_block(true);
    g.set_change_reg(true);
    g.set_thick_trends(true);
    g.set_light_level(30);
    g.set_light_delay(2);
    g.set_schema(schema_definition::classic);
    g.set_ack_chan(105); // DI02.01
    g.set_sound_chan(449); // DO02.01
    return g;
}

general edited_settings()
{
    return with_page_fields(file_only_settings());
}

class general_editor_test : public ::testing::Test
{
protected:
    host_status_bar status;
    // pickers.kvr5: see config_file.hpp.
    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    // The page's channel list, as the device editor hands it to its pages.
    channel_list_holder channels{*dev, nullptr};
    std::unique_ptr<general_editor> page;

    void SetUp() override
    {
        set_filter_disabled(false);
        page = std::make_unique<general_editor>(*dev, channels, nullptr);
    }
    void TearDown() override { set_filter_disabled(false); }

    void show(general const& g)
    {
        dev->set_gen(g);
        page->update();
    }

    QComboBox* combo(char const* name) { return page->findChild<QComboBox*>(QString::fromLatin1(name)); }
    QCheckBox* check(char const* name) { return page->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    QString blocks_text() { return status.bar.findChild<QLabel*>(QStringLiteral("allow_block"))->text(); }
};

TEST_F(general_editor_test, offers_the_entries_of_each_setting)
{
    QComboBox* start = combo("smena_start");
    ASSERT_EQ(start->count(), 145);
    std::vector<std::pair<int, char const*>> const starts{
        {0, "-12:00"}, {1, "-11:50"}, {5, "-11:10"}, {6, "-11:00"}, {71, "-00:10"}, {72, " 00:00"}, {73, "+00:10"},
        {144, "+12:00"}};
    for (auto const& [index, text] : starts) {
        EXPECT_EQ(start->itemText(index), QString::fromLatin1(text));
        EXPECT_EQ(start->itemData(index, Qt::UserRole).toInt(), index);
    }
    EXPECT_EQ(values(*combo("smena_len")), (std::vector<int>{6, 8, 12}));
    EXPECT_EQ(combo("smena_len")->itemText(2), QStringLiteral("12 часов"));
    EXPECT_EQ(values(*combo("time_off")), range(0, 5));
    EXPECT_EQ(combo("time_off")->itemText(4), QStringLiteral("60 мин"));
    EXPECT_EQ(values(*combo("schema")), (std::vector<int>{0, 1}));
    EXPECT_EQ(combo("schema")->itemText(1), QStringLiteral("Классика"));
    EXPECT_EQ(values(*combo("light")), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(combo("light")->itemText(0), QStringLiteral("10%"));
    EXPECT_FALSE(check("time")->isEnabled());
    EXPECT_TRUE(combo("smena_start")->toolTip().contains(QStringLiteral("От \u201312:00 до +12:00 с шагом 10 мин")));

    // A new configuration's settings.
    EXPECT_EQ(combo("smena_start")->currentText(), QStringLiteral(" 00:00"));
    EXPECT_EQ(combo("light")->currentText(), QStringLiteral("80%"));
    EXPECT_EQ(combo("time_off")->currentText(), QStringLiteral("60 мин"));
    EXPECT_EQ(combo("kvit")->currentText(), QStringLiteral("Нет"));
    EXPECT_FALSE(page->is_modified());
}

TEST_F(general_editor_test, every_field_goes_to_its_widget_and_back)
{
    general const g = edited_settings();
    show(g);

    EXPECT_EQ(combo("light")->currentText(), QStringLiteral("30%"));
    EXPECT_EQ(combo("time_off")->currentText(), QStringLiteral("10 мин"));
    EXPECT_EQ(combo("schema")->currentText(), QStringLiteral("Классика"));
    EXPECT_EQ(combo("smena_start")->currentText(), QStringLiteral("+03:00"));
    EXPECT_EQ(combo("smena_len")->currentText(), QStringLiteral("12 часов"));
    EXPECT_EQ(combo("kvit")->currentText(), QStringLiteral("   DI02.01 - Насос Пуск"));
    EXPECT_EQ(combo("pezo")->currentText(), QStringLiteral("   DO02.01"));
    for (char const* name : {"time", "stat", "clear_block", "change_reg", "thick_trend"})
        EXPECT_TRUE(check(name)->isChecked()) << name;
    EXPECT_FALSE(check("is_real")->isChecked());
    EXPECT_FALSE(check("allow_block")->isChecked());

    EXPECT_FALSE(page->is_modified());
    EXPECT_EQ(page->get_general(), g);
    dev->set_gen(file_only_settings());
    page->apply();
    EXPECT_EQ(dev->gen(), g);

    // The user's changes reach the device on apply.
    pick(combo("light"), 100);
    pick(combo("kvit"), 4); // AI01.04, a current input working as a discrete one
    QTest::keyClick(check("stat"), Qt::Key_Space);
    EXPECT_TRUE(page->is_modified());
    page->apply();
    EXPECT_EQ(dev->gen().light_level(), 100u);
    EXPECT_EQ(dev->gen().ack_chan(), 4u);
    EXPECT_FALSE(dev->gen().is_stat_recalc());
    EXPECT_FALSE(page->is_modified());
}

TEST_F(general_editor_test, stored_values_that_no_entry_offers_are_kept_on_apply)
{
    set_filter_disabled(true);
    general g = edited_settings();
    g.set_light_level(55);
    g.set_light_delay(7);
    g.set_shift_len(7);
    g.set_shift_start(200);
    g.set_ack_chan(1); // AI01.01, an analog input
    g.set_sound_chan(443); // DO01.03, inactive and hidden
    show(g);

    EXPECT_EQ(combo("light")->currentText(), QStringLiteral("55%"));
    EXPECT_EQ(combo("pezo")->findData(443), combo("pezo")->currentIndex());
    EXPECT_FALSE(page->is_modified());
    dev->set_gen(file_only_settings());
    page->apply();
    EXPECT_EQ(dev->gen(), g);

    // A value the user picks replaces the kept one; the entry of the kept value goes with it.
    pick(combo("light"), 60);
    page->apply();
    EXPECT_EQ(dev->gen().light_level(), 60u);
    page->update();
    EXPECT_EQ(combo("light")->findData(55), -1);
}

TEST_F(general_editor_test, the_channel_lists_offer_discrete_inputs_and_outputs)
{
    // "Нет", the discrete inputs (AI01.04 works as one; DI02.02 is listed although inactive), the
    // active discrete external channel В002.
    std::vector<int> const inputs =
        std::vector<int>{0, 5000, 4} + range(105, 24) + range(201, 16) + std::vector<int>{5000, 602};
    EXPECT_EQ(values(*combo("kvit")), inputs);
    EXPECT_EQ(combo("kvit")->itemText(1), QStringLiteral("Входы"));
    EXPECT_EQ(combo("kvit")->itemText(inputs.size() - 2), QStringLiteral("Внешние каналы"));

    // Every output while inactive channels are shown; the enabled ones only while they are hidden.
    EXPECT_EQ(values(*combo("pezo")), (std::vector<int>{0, 5000} + range(441, 160)));
    // As the main window changes the filter: the device editor has the channel list follow it, then
    // the page shows the device.
    set_filter_disabled(true);
    channels.list()->sync();
    page->update();
    EXPECT_EQ(values(*combo("pezo")), (std::vector<int>{0, 5000, 441, 442, 449}));
    EXPECT_EQ(combo("pezo")->itemText(1), QStringLiteral("Дискретные выходы"));
}

TEST_F(general_editor_test, the_blocks_field_follows_the_check_box_at_once)
{
    EXPECT_EQ(blocks_text(), QStringLiteral("Блокировки: включены"));
    QTest::keyClick(check("allow_block"), Qt::Key_Space);
    EXPECT_EQ(blocks_text(), QStringLiteral("Блокировки: выключены"));
    EXPECT_TRUE(dev->gen().allow_block());

    // Also when the settings are shown.
    page->update();
    EXPECT_EQ(blocks_text(), QStringLiteral("Блокировки: включены"));
    general g;
    g.set_allow_block(false);
    page->paste(&g);
    EXPECT_EQ(blocks_text(), QStringLiteral("Блокировки: выключены"));
}

TEST_F(general_editor_test, a_new_configuration_takes_over_the_one_blocks_field)
{
    auto fields = [&] { return status.bar.findChildren<QLabel*>(QStringLiteral("allow_block")); };
    ASSERT_EQ(fields().size(), 1);

    // The page of the next configuration, built while the old one still stands, then alone.
    auto next = load_config("pickers.kvr5");
    general g;
    g.set_allow_block(false);
    next->set_gen(g);
    channel_list_holder next_channels{*next, nullptr};
    auto next_page = std::make_unique<general_editor>(*next, next_channels, nullptr);
    page.reset();
    EXPECT_EQ(fields().size(), 1);
    EXPECT_EQ(blocks_text(), QStringLiteral("Блокировки: выключены"));

    next_page.reset();
    page = std::make_unique<general_editor>(*dev, channels, nullptr);
    EXPECT_EQ(fields().size(), 1);
    EXPECT_EQ(blocks_text(), QStringLiteral("Блокировки: включены"));
}

TEST_F(general_editor_test, navigation_focuses_the_field_of_the_cause)
{
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    std::vector<std::pair<int, char const*>> const causes{{0, "light"}, {1, "time_off"}, {2, "kvit"}, {3, "pezo"}};
    for (auto const& [cause, name] : causes) {
        EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"", &dev->gen(), cause)));
        EXPECT_TRUE(combo(name)->hasFocus()) << name;
    }
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &dev->gen(), 4)));
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &dev->net(), 0)));
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &dev->mod(), 0)));
}

TEST_F(general_editor_test, copy_and_paste_go_through_the_widgets)
{
    pick(combo("light"), 20);
    std::unique_ptr<unit> copied = page->copy();
    auto const* g = dynamic_cast<general const*>(copied.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->light_level(), 20u);
    EXPECT_EQ(dev->gen().light_level(), 80u);

    EXPECT_TRUE(page->can_copy());
    EXPECT_TRUE(page->can_paste(g));
    EXPECT_FALSE(page->can_paste(&dev->mod()));
    EXPECT_FALSE(page->can_paste(nullptr));

    // The fields of the page, not those it has no widget for.
    general const pasted = edited_settings();
    page->paste(&pasted);
    EXPECT_EQ(page->get_general(), with_page_fields(general()));
    EXPECT_EQ(dev->gen(), general());
    EXPECT_TRUE(page->is_modified());
}

TEST_F(general_editor_test, the_read_only_view_shows_the_report_instead_of_the_widgets)
{
    show(edited_settings());
    page->set_readonly(true);
    page->update();
    auto* view = page->findChild<QLabel*>(QStringLiteral("view"));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("editor"))->isHidden());
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(view->text().contains(QStringLiteral("Время начала смены: +03:00"))) << view->text().toStdString();
}

} // namespace
