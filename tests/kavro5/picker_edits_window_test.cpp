// The edits that change what the channel pickers list, made in the window as a user makes them, with the
// pages built ahead as every user meets them: a board of every kind put into an internal and an external
// slot, a channel switched off and on, renamed and pasted over, a read from the controller, New and Open.
// After each, every tab is clicked: the program goes on, no picker offers a channel the device no longer
// has, and the configuration saved reopens as it was saved.

#include "support/tab_pages.hpp"
#include "russian_window.hpp"

#include "sim/orven_sim.hpp"
#include "sim/sim_connection.hpp"
#include "support/group_box_click.hpp"

#include "orven47/model/channels/input.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/orven47.hpp"

#include "common/orvbus.hpp"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <set>
#include <vector>

namespace {

QString const COMMANDS_FILE = QStringLiteral(KAVRO5_EDITORS_DATA_DIR "/commands.kvr5");

class picker_edits_window : public russian_window_fixture
{
protected:
    void TearDown() override
    {
        russian_window_fixture::TearDown();
        comm::orvbus::set_tcp_port(0);
    }

    QTabWidget* tabs() const { return window->tab_widget(); }

    // The file opened in the window, every page built ahead while it was idle.
    void open_built(QString const& file)
    {
        open_window({QStringLiteral("kavro5"), file});
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_TRUE(pages_built_ahead());
    }

    // Every enabled tab clicked in turn, then the first again.
    void click_every_tab()
    {
        for (int i = 0; i < tabs()->count(); ++i)
            if (tabs()->isTabEnabled(i)) {
                ASSERT_NE(enter_tab(tabs()->tabText(i)), nullptr);
            }
        ASSERT_NE(enter_tab(tabs()->tabText(0)), nullptr);
    }

    // The designations of the device's inputs, outputs and calculated channels.
    std::set<QString> channels_of_device() const
    {
        auto const* dev = dynamic_cast<orven47 const*>(window->current_device());
        EXPECT_NE(dev, nullptr);
        std::set<QString> names;
        if (!dev)
            return names;
        auto const add = [&names](auto const& modules) {
            for (unsigned m = 0; m < modules.size(); ++m)
                for (unsigned i = 0; i < modules[m].size(); ++i)
                    names.insert(QString::fromStdWString(modules[m][i].name()));
        };
        add(dev->inps());
        add(dev->outs());
        add(dev->calcs());
        return names;
    }

    // The entries of every picker of every page that offer an input, output or calculated channel the
    // device does not have (the entries of stored values aside, which name what a unit holds).
    QStringList stale_entries() const
    {
        static QRegularExpression const designation(QStringLiteral("^([A-Z]{2}\\d\\d\\.\\d\\d)( - |$)"));
        std::set<QString> const known = channels_of_device();
        QStringList stale;
        for (int i = 0; i < tabs()->count(); ++i)
            for (QComboBox const* combo : page_in_tab(tabs(), i)->findChildren<QComboBox*>()) {
                if (combo->findData(5000) < 0)
                    continue;
                for (int row = 0; row < combo->count(); ++row) {
                    if (combo->itemData(row, Qt::UserRole + 3).toBool())
                        continue;
                    QRegularExpressionMatch const m = designation.match(combo->itemText(row).trimmed());
                    if (m.hasMatch() && known.count(m.captured(1)) == 0)
                        stale << tabs()->tabText(i) + QLatin1Char(' ') + combo->objectName() + QStringLiteral(": ")
                                     + combo->itemText(row);
                }
            }
        return stale;
    }

    // Every tab clicked, then no picker offers what the device lacks.
    void check_every_tab(QString const& after)
    {
        SCOPED_TRACE(after.toStdString());
        ASSERT_NO_FATAL_FAILURE(click_every_tab());
        QStringList const stale = stale_entries();
        EXPECT_TRUE(stale.isEmpty()) << stale.join(QLatin1Char('\n')).toStdString();
    }

    // Saved, opened again and saved once more: the two files are equal byte for byte.
    void expect_saved_reopens_equal()
    {
        QString const first = path(QStringLiteral("first%1.kvr5").arg(++saves));
        QString const second = path(QStringLiteral("second%1.kvr5").arg(saves));
        dialog_answers.push_back(first);
        trigger("save_as");
        ASSERT_EQ(window->current_file(), first);
        dialog_answers.push_back(first);
        trigger("open");
        ASSERT_EQ(window->current_file(), first);
        ASSERT_TRUE(pages_built_ahead());
        dialog_answers.push_back(second);
        trigger("save_as");
        ASSERT_EQ(window->current_file(), second);
        EXPECT_EQ(read_file(first), read_file(second));
    }

    int saves = 0;
};

} // namespace

// Every board kind put into slot ГР2 (the contact inputs the commands refer to, first replaced by fewer
// universal inputs) and into the first external slot, each taken with "Да" and followed by a click on
// every tab.
TEST_F(picker_edits_window, a_board_of_any_kind_in_any_slot_then_every_tab)
{
    ASSERT_NO_FATAL_FAILURE(open_built(COMMANDS_FILE));
    for (char const* slot_name : {"int2", "ext1"}) {
        QWidget* page = enter_tab(QStringLiteral("Модификация"));
        ASSERT_NE(page, nullptr);
        auto* slot = child<QComboBox>(*page, slot_name);
        ASSERT_NE(slot, nullptr);
        std::vector<int> kinds;
        for (int i = 0; i < slot->count(); ++i)
            kinds.push_back(slot->itemData(i).toInt());
        if (QLatin1String(slot_name) == QLatin1String("int2"))
            std::stable_partition(kinds.begin(), kinds.end(), [](int kind) { return kind == 5; });
        for (int kind : kinds) {
            box_answers = std::deque<QMessageBox::StandardButton>(4, QMessageBox::Yes);
            page = enter_tab(QStringLiteral("Модификация"));
            slot = child<QComboBox>(*page, slot_name);
            ASSERT_NO_FATAL_FAILURE(choose_by_keys(slot, kind));
            ASSERT_EQ(slot->currentData().toInt(), kind);
            ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("%1 = %2").arg(QLatin1String(slot_name)).arg(kind)));
        }
    }
    expect_saved_reopens_equal();
}

// A channel switched off and on again, renamed, and pasted over with another, each followed by a click
// on every tab, with inactive channels shown and hidden.
TEST_F(picker_edits_window, a_channel_switched_renamed_or_pasted_over_then_every_tab)
{
    ASSERT_NO_FATAL_FAILURE(open_built(COMMANDS_FILE));
    for (int round = 0; round < 2; ++round) {
        QWidget* form = input_form(QStringLiteral("AI01.01"));
        ASSERT_NE(form, nullptr);
        auto* enabled = form->findChild<QGroupBox*>(QStringLiteral("enabled"));
        ASSERT_NE(enabled, nullptr);
        click_group_check(enabled);
        ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("AI01.01 switched, round %1").arg(round)));
        // The second round with inactive channels hidden.
        trigger("hide_disabled");
    }

    QWidget* form = input_form(QStringLiteral("AI01.02"));
    ASSERT_NE(form, nullptr);
    QLineEdit* line = name_line(form);
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Nasos"));
    click_tree_item(current_page_in_tab(tabs()), QStringLiteral("AI01.03"));
    ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("AI01.02 renamed")));

    ASSERT_NE(input_form(QStringLiteral("AI01.02")), nullptr);
    trigger("copy");
    ASSERT_NE(input_form(QStringLiteral("AI01.03")), nullptr);
    box_answers = std::deque<QMessageBox::StandardButton>(2, QMessageBox::Yes);
    trigger("paste");
    ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("AI01.03 pasted over")));
    expect_saved_reopens_equal();
}

// A configuration read from the controller, a New and an Open each take the place of the one shown, and
// their pages are built ahead in turn: every tab clicked after each.
TEST_F(picker_edits_window, a_read_a_new_and_an_open_then_every_tab)
{
    orven_sim sim;
    open_window();
    ASSERT_TRUE(pages_built_ahead());
    connect_over_tcp(*window->current_device(), sim);
    drive_dialog = go_on_over_warnings;
    box_answers = {QMessageBox::Yes};
    trigger("write");
    ASSERT_TRUE(asked(sim, comm::orvbus::OP_WRITE));

    // A channel switched before the read brings it back as written. (A board the controller does not
    // have stops the read: the controller's boards are compared first.)
    QWidget* form = input_form(QStringLiteral("AI01.01"));
    ASSERT_NE(form, nullptr);
    auto* enabled = form->findChild<QGroupBox*>(QStringLiteral("enabled"));
    ASSERT_NE(enabled, nullptr);
    bool const written = enabled->isChecked();
    click_group_check(enabled);
    ASSERT_NE(enabled->isChecked(), written);
    ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("switched")));
    // Read, the changes not saved first.
    box_answers = {QMessageBox::Yes, QMessageBox::No};
    trigger("read");
    ASSERT_TRUE(pages_built_ahead());
    form = input_form(QStringLiteral("AI01.01"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QGroupBox*>(QStringLiteral("enabled"))->isChecked(), written);
    ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("read")));

    box_answers = {QMessageBox::No};
    trigger("new");
    ASSERT_TRUE(pages_built_ahead());
    ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("new")));

    dialog_answers.push_back(COMMANDS_FILE);
    trigger("open");
    ASSERT_EQ(window->current_file(), COMMANDS_FILE);
    ASSERT_TRUE(pages_built_ahead());
    ASSERT_NO_FATAL_FAILURE(check_every_tab(QStringLiteral("open")));
    expect_saved_reopens_equal();
}
