// The page "Права доступа" over a device opened from a configuration file: the users, the rights tree
// that follows the schemes and groups there are, the fields of the current user and of the whole list,
// the passwords byte for byte, the rights buttons, what is stored when and never in the read-only
// view, copy and paste, and navigation.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/panel/rigs_editor.hpp"
#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

QString const PAGE = QStringLiteral("Права доступа");

rig::password bytes(std::initializer_list<unsigned char> b)
{
    rig::password p{};
    std::copy(b.begin(), b.end(), p.begin());
    return p;
}

// stat_tables_rights.kvr5: rights used, auto-logon user 3, logoff DO02.01 (448); three trend groups,
// one bar-graph, two alarm and one state group, no scheme.
//   user 1 inactive "Гость"
//   user 2 active "Оператор", password 0x31 0x98 0x32, a zero, 0x07; logon DO01.02 (441), 600 s;
//          trend groups edit, view, none (and edit for a sixth group that does not exist), bar-graph
//          view, alarm edit and view, state view, regulators full, cyclogram view, current events edit,
//          accounting view, channels full, clock 1 (not offered), calibration edit
//   user 3 active, a name of three blanks, password "ABCDEFGHIJKLMNOP"; logon DO01.03 (442, inactive),
//          86399 s; clock allowed, calibration view
//   users 4-6 inactive, user 4 "Наладчик"
class rigs_page : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pages = std::make_unique<device_pages>("stat_tables_rights.kvr5");
        pages->enter(PAGE);
        page = pages->page<rigs_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        list = w<QListWidget>("_list_editor_");
        tree = w<QTreeWidget>("_tree_editor_2_");
    }

    void TearDown() override { set_filter_disabled(false); }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }

    void select(int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(list->currentRow(), row);
    }

    QTreeWidgetItem* node(QString const& caption)
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == caption)
                return tree->topLevelItem(i);
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    // The node's rights combo, opened as the user opens it; null for a node without one.
    QComboBox* rights(QTreeWidgetItem* item)
    {
        QAbstractItemModel* m = tree->model();
        QTreeWidgetItem* parent = item->parent();
        QModelIndex const index = parent ? m->index(parent->indexOfChild(item), 1,
                                                    m->index(tree->indexOfTopLevelItem(parent), 0))
                                         : m->index(tree->indexOfTopLevelItem(item), 1);
        if (QWidget* open = tree->indexWidget(index))
            return qobject_cast<QComboBox*>(open);
        // A leaf is clicked in its opened branch.
        if (parent)
            parent->setExpanded(true);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        if (!tree->indexWidget(index) && tree->currentIndex() == index)
            QTest::keyClick(tree, Qt::Key_F2);
        return qobject_cast<QComboBox*>(tree->indexWidget(index));
    }
    QComboBox* rights(QString const& caption) { return rights(node(caption)); }
    QComboBox* rights(QString const& branch, int leaf) { return rights(node(branch)->child(leaf)); }
    bool item_enabled(QComboBox* combo, int value)
    {
        auto* m = qobject_cast<QStandardItemModel*>(combo->model());
        return m->item(combo->findData(value))->isEnabled();
    }

    rig_list& users() { return pages->dev().rigs(); }
    rig& user(int i) { return users().rig[static_cast<std::size_t>(i)]; }

    std::unique_ptr<device_pages> pages;
    rigs_editor* page = nullptr;
    QListWidget* list = nullptr;
    QTreeWidget* tree = nullptr;
};

} // namespace

TEST_F(rigs_page, lists_the_six_users_and_builds_the_tree_from_the_groups_there_are)
{
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Пользователь 1 - Гость"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Пользователь 2 - Оператор"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Пользователь 3"));
    EXPECT_FALSE(list->item(0)->font().bold());
    EXPECT_TRUE(list->item(1)->font().bold());
    EXPECT_TRUE(list->item(2)->font().bold());

    struct top
    {
        char const* caption;
        int kind;
        int leaves;
        std::vector<int> levels;
    };
    std::vector<top> const expected = {
        {"Мнемосхемы", 0, 0, {}},
        {"Группы трендов", 2, 3, {0, 1, 2}},
        {"Группы барграфов", 1, 1, {0, 1}},
        {"Группы сигнализации", 3, 2, {0, 1, 2}},
        {"Группы состояний", 4, 1, {0, 1, 2}},
        {"Текущие события", 7, 0, {0, 1, 2}},
        {"Регуляторы", 5, 0, {0, 1, 2, 3}},
        {"Циклограмма", 6, 0, {0, 1, 2}},
        {"Хозучетная статистика", 8, 0, {0, 1}},
        {"Настройка каналов", 9, 0, {0, 1, 2, 3}},
        {"Установка времени", 10, 0, {0, 2}},
        {"Калибровка", 11, 0, {0, 1, 2}},
    };
    // The rights open for an active user only: the second one.
    select(1);
    ASSERT_EQ(tree->topLevelItemCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(static_cast<int>(i));
        top const& t = expected[i];
        EXPECT_EQ(item->text(0), QString::fromUtf8(t.caption));
        EXPECT_EQ(item->type(), t.kind) << t.caption;
        EXPECT_EQ(item->childCount(), t.leaves) << t.caption;
        QComboBox* combo = t.leaves > 0 ? rights(item->child(0)) : rights(item);
        if (t.levels.empty())
            continue;
        ASSERT_NE(combo, nullptr) << t.caption;
        EXPECT_EQ(values(*combo), t.levels) << t.caption;
        if (t.leaves > 0) {
            EXPECT_EQ(item->child(0)->type(), 12);
        }
    }
    EXPECT_EQ(node(QStringLiteral("Группы трендов"))->child(2)->text(0), QStringLiteral("Группа трендов 3"));
    EXPECT_EQ(rights(QStringLiteral("Регуляторы"))->itemText(3),
              QStringLiteral("Просмотр, управление контуром, изменение параметров и самонастройка"));
    EXPECT_EQ(rights(QStringLiteral("Установка времени"))->itemText(1), QStringLiteral("Разрешена"));
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Элементы"));
    EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Права"));

    // The tree follows the schemes and groups there are when a user is shown.
    pages->dev().mschs().resize(2);
    pages->dev().ifaces().trends().resize(1);
    select(3);
    EXPECT_EQ(node(QStringLiteral("Мнемосхемы"))->childCount(), 2);
    EXPECT_EQ(node(QStringLiteral("Мнемосхемы"))->child(1)->text(0),
              QString::fromStdWString(pages->dev().mschs()[1].name()));
    EXPECT_EQ(node(QStringLiteral("Группы трендов"))->childCount(), 1);
}

TEST_F(rigs_page, shows_a_user_and_stores_it_when_it_is_left)
{
    select(1);
    EXPECT_TRUE(w<QGroupBox>("groupBox")->isChecked());
    EXPECT_EQ(w<QLineEdit>("caption")->text(), QStringLiteral("Оператор"));
    EXPECT_EQ(w<QLineEdit>("pass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w<QComboBox>("logon")->currentData().toInt(), 442);
    EXPECT_EQ(w<QSpinBox>("timeout")->value(), 600);
    EXPECT_EQ(rights(QStringLiteral("Группы трендов"), 0)->currentData().toInt(), 2);
    EXPECT_EQ(rights(QStringLiteral("Группы трендов"), 1)->currentData().toInt(), 1);
    EXPECT_EQ(rights(QStringLiteral("Группы сигнализации"), 1)->currentData().toInt(), 1);
    EXPECT_EQ(rights(QStringLiteral("Регуляторы"))->currentData().toInt(), 3);
    EXPECT_EQ(rights(QStringLiteral("Калибровка"))->currentData().toInt(), 2);
    // A clock right of 1 is not offered: "Запрещена" is shown.
    EXPECT_EQ(rights(QStringLiteral("Установка времени"))->currentText(), QStringLiteral("Запрещена"));

    pick(rights(QStringLiteral("Группы барграфов"), 0), 0);
    type_over(w<QSpinBox>("timeout"), QStringLiteral("90"));
    pick(w<QComboBox>("logon"), 0);
    EXPECT_TRUE(page->is_modified());
    select(2);

    rig const& u = user(1);
    EXPECT_EQ(u.nimo[0], attribute_type_definition::value_type::nine);
    EXPECT_EQ(u.timeout, 90u);
    EXPECT_EQ(u.logon, channel(0));
    // Rights the tree does not show, and the clock's 1, become no access; the rest stay.
    EXPECT_EQ(u.time, attribute_type_definition::value_type::nine);
    EXPECT_EQ(u.trends[5], attribute_type_definition::value_type::nine);
    EXPECT_EQ(u.trends[0], attribute_type_definition::value_type::edit);
    EXPECT_EQ(u.calibr, attribute_type_definition::value_type::edit);
    EXPECT_EQ(u.lims, attribute_type_definition::value_type::full);
    EXPECT_EQ(u.caption, L"Оператор");
    EXPECT_EQ(u.num(), 1u);
    // The password the user did not touch, byte for byte, the bytes after its zero included.
    EXPECT_EQ(u.pass, bytes({0x31, 0x98, 0x32, 0, 7}));

    // Shown again as stored: nothing is pending.
    select(1);
    EXPECT_FALSE(page->is_modified());
    EXPECT_EQ(rights(QStringLiteral("Калибровка"))->currentData().toInt(), 2);
    EXPECT_EQ(rights(QStringLiteral("Установка времени"))->currentData().toInt(), 0);
}

TEST_F(rigs_page, passwords_are_kept_as_typed_in_the_controllers_encoding)
{
    // Sixteen characters fill the field without a zero byte.
    select(2);
    QLineEdit* pass = w<QLineEdit>("pass");
    EXPECT_EQ(pass->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(pass->maxLength(), 16);
    EXPECT_FALSE(page->is_modified());
    type_over(pass, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    select(1);
    EXPECT_EQ(user(2).pass, bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'}));

    // A typed password replaces every byte; an empty one is sixteen zeros.
    QTest::keyClick(pass, Qt::Key_A, Qt::ControlModifier);
    type_keys(pass, QStringLiteral("Пароль"));
    select(2);
    EXPECT_EQ(user(1).pass, bytes({0xCF, 0xE0, 0xF0, 0xEE, 0xEB, 0xFC}));
    pass->setFocus();
    QTest::keyClick(pass, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pass, Qt::Key_Backspace);
    select(1);
    EXPECT_EQ(user(2).pass, rig::password{});
    select(2);
    EXPECT_EQ(pass->text(), QString());

    // The read-only view shows no password.
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(w<QLabel>("view")->text().contains(QStringLiteral("ABCDEFGH")));
    EXPECT_FALSE(w<QLabel>("view")->text().contains(QStringLiteral("Пароль")));
}

TEST_F(rigs_page, using_rights_at_all_rules_the_list_and_its_fields)
{
    QCheckBox* active = w<QCheckBox>("active");
    std::vector<QWidget*> const ruled = {list, w<QGroupBox>("groupBox"), w<QComboBox>("auto_logon"),
                                         w<QLabel>("auto_logon_lb"), w<QComboBox>("logoff"), w<QLabel>("logoff_lb")};
    ASSERT_TRUE(active->isChecked());
    for (QWidget* widget : ruled)
        EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();

    click(active);
    EXPECT_FALSE(users().enabled);
    for (QWidget* widget : ruled)
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();

    // Back on, with no active user: the logoff channel stays off.
    for (int i = 0; i < 6; ++i)
        user(i).enabled = false;
    click(active);
    EXPECT_TRUE(users().enabled);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(w<QComboBox>("auto_logon")->isEnabled());
    EXPECT_FALSE(w<QComboBox>("logoff")->isEnabled());
    EXPECT_FALSE(w<QLabel>("logoff_lb")->isEnabled());
}

TEST_F(rigs_page, the_auto_logon_user_is_one_of_the_active_users)
{
    QComboBox* auto_logon = w<QComboBox>("auto_logon");
    EXPECT_EQ(values(*auto_logon), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(auto_logon->itemText(1), QStringLiteral("Пользователь 2"));
    EXPECT_EQ(auto_logon->currentData().toInt(), 3);
    // User 1 is inactive: only "Нет" can be chosen.
    EXPECT_FALSE(item_enabled(auto_logon, 2));
    EXPECT_FALSE(item_enabled(auto_logon, 3));
    EXPECT_TRUE(item_enabled(auto_logon, 0));

    select(1);
    EXPECT_TRUE(item_enabled(auto_logon, 2));
    pick(auto_logon, 2);
    EXPECT_EQ(users().auto_logon_user, 3u);
    EXPECT_TRUE(page->is_modified());
    select(2);
    EXPECT_EQ(users().auto_logon_user, 2u);
    EXPECT_EQ(auto_logon->currentData().toInt(), 2);

    // Making user 2 inactive takes it out of the list at once; the list stores "Нет" when applied.
    select(1);
    QTest::keyClick(w<QGroupBox>("groupBox"), Qt::Key_Space);
    EXPECT_FALSE(user(1).enabled);
    EXPECT_FALSE(list->item(1)->font().bold());
    EXPECT_EQ(values(*auto_logon), (std::vector<int>{0, 3}));
    EXPECT_EQ(auto_logon->currentData().toInt(), 0);
    pages->leave();
    EXPECT_EQ(users().auto_logon_user, 0u);
}

TEST_F(rigs_page, the_list_fields_are_not_stored_by_the_modified_test_copy_or_the_read_only_view)
{
    select(2);
    // A configuration read meanwhile, then the read-only view.
    users().auto_logon_user = 2;
    users().logoff = channel(441);
    EXPECT_TRUE(page->is_modified());
    EXPECT_NE(page->copy(), nullptr);
    pages->editor().set_readonly(true);
    pages->editor().update();
    page->copy();
    EXPECT_TRUE(w<QCheckBox>("active")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("active")->isEnabled());
    pages->leave();
    EXPECT_EQ(users().auto_logon_user, 2u);
    EXPECT_EQ(users().logoff, channel(441));

    pages->editor().set_readonly(false);
    pages->editor().update();
    pages->enter(PAGE);
    EXPECT_EQ(w<QComboBox>("auto_logon")->currentData().toInt(), 2);
    EXPECT_EQ(w<QComboBox>("logoff")->currentData().toInt(), 442);
    EXPECT_TRUE(w<QCheckBox>("active")->isEnabled());
    EXPECT_FALSE(page->is_modified());
}

TEST_F(rigs_page, a_logon_channel_not_offered_is_kept_until_another_is_picked)
{
    // DO01.03 is inactive: hidden while inactive channels are. A logoff channel that is no output at
    // all, as a file may hold it, is offered by no list.
    users().logoff = channel(5);
    set_filter_disabled(true);
    pages->editor().update();
    select(2);
    QComboBox* logon = w<QComboBox>("logon");
    EXPECT_EQ(logon->currentData().toInt(), 443);
    EXPECT_EQ(w<QComboBox>("logoff")->currentData().toInt(), 6);
    EXPECT_FALSE(page->is_modified());
    select(1);
    EXPECT_EQ(user(2).logon, channel(442));
    EXPECT_EQ(users().logoff, channel(5));

    select(2);
    pick(logon, 442);
    select(1);
    EXPECT_EQ(user(2).logon, channel(441));
}

TEST_F(rigs_page, the_rights_buttons_set_every_right_shown_or_clear_them_all)
{
    select(2);
    type_over(w<QLineEdit>("pass"), QStringLiteral("123"));
    click(w<QPushButton>("set_all"));
    rig const& u = user(2);
    using v = attribute_type_definition::value_type;
    EXPECT_EQ(u.regs, v::full);
    EXPECT_EQ(u.time, v::edit);
    EXPECT_EQ(u.calibr, v::edit);
    EXPECT_EQ(u.hoz, v::view);
    EXPECT_EQ(u.lims, v::full);
    EXPECT_EQ(u.curr_err, v::edit);
    EXPECT_EQ(u.cycle, v::edit);
    EXPECT_EQ(u.trends[2], v::edit);
    EXPECT_EQ(u.nimo[0], v::view);
    EXPECT_EQ(u.infos[1], v::edit);
    EXPECT_EQ(u.states[0], v::edit);
    EXPECT_EQ(u.trends[3], v::nine);
    EXPECT_EQ(u.pass, bytes({'1', '2', '3'}));
    EXPECT_EQ(rights(QStringLiteral("Установка времени"))->currentText(), QStringLiteral("Разрешена"));
    EXPECT_FALSE(page->is_modified());

    click(w<QPushButton>("reset"));
    EXPECT_EQ(u.regs, v::nine);
    EXPECT_EQ(u.time, v::nine);
    EXPECT_EQ(u.trends[2], v::nine);
    EXPECT_EQ(u.states[0], v::nine);
    EXPECT_TRUE(u.enabled);
    EXPECT_EQ(u.caption, L"   ");
    EXPECT_EQ(u.pass, bytes({'1', '2', '3'}));
    EXPECT_EQ(u.logon, channel(442));
    EXPECT_EQ(u.timeout, 86399u);
    EXPECT_EQ(rights(QStringLiteral("Регуляторы"))->currentData().toInt(), 0);
}

TEST_F(rigs_page, the_name_reaches_the_user_as_it_is_typed)
{
    // A name of blanks: the list shows the user's number alone, until the user is stored.
    select(2);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Пользователь 3"));
    select(3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Пользователь 3 -    "));

    select(2);
    QTest::keyClick(w<QLineEdit>("caption"), Qt::Key_A, Qt::ControlModifier);
    type_keys(w<QLineEdit>("caption"), QStringLiteral("Мастер смены"));
    EXPECT_EQ(user(2).caption, L"Мастер смены");
    QTest::keyClicks(w<QLineEdit>("caption"), QStringLiteral("abcdefghij"));
    EXPECT_EQ(user(2).caption, L"Мастер сменыabcdefgh");

    // With no user current, typing reaches no user.
    list->setCurrentItem(nullptr);
    type_over(w<QLineEdit>("caption"), QStringLiteral("x"));
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(user(i).caption, L"x") << i;
    EXPECT_FALSE(page->is_valid(-1));
    EXPECT_FALSE(page->is_valid(6));
}

TEST_F(rigs_page, a_pasted_user_keeps_the_place_it_is_pasted_to)
{
    select(1);
    ASSERT_TRUE(page->can_copy());
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&users()));
    select(4);
    page->paste(copied.get());

    rig const& pasted = user(4);
    EXPECT_EQ(pasted.num(), 4u);
    EXPECT_TRUE(pasted.enabled);
    EXPECT_EQ(pasted.caption, L"Оператор");
    EXPECT_EQ(pasted.pass, bytes({0x31, 0x98, 0x32, 0, 7}));
    EXPECT_EQ(pasted.timeout, 600u);
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("Пользователь 5 - Оператор"));
    EXPECT_TRUE(list->item(4)->font().bold());
}

TEST_F(rigs_page, a_finding_selects_its_user)
{
    select(4);
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &user(2), 0)));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &users(), 0)));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().stat(), 0)));
}

TEST_F(rigs_page, a_time_out_is_kept_up_to_a_day)
{
    select(2);
    EXPECT_EQ(w<QSpinBox>("timeout")->value(), 86399);
    EXPECT_EQ(w<QSpinBox>("timeout")->maximum(), 86399);
    type_over(w<QSpinBox>("timeout"), QStringLiteral("99999"));
    EXPECT_LE(w<QSpinBox>("timeout")->value(), 86399);
    select(1);
    EXPECT_LE(user(2).timeout, 86399u);
}
