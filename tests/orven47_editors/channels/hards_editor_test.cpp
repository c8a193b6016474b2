// The two channel pages over a device opened from data/channels.kvr5 (and data/calcs.kvr5 for the
// sections left empty): the trees of both pages, the form shown for each kind of channel, edits
// reaching the device, copy and paste between channels, and which page takes a validation record.

#include "support/tab_pages.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/logic/calcs_editor.hpp"
#include "orven47/editors/channels/hards_editor.hpp"
#include "orven47/editors/channels/inputs_editor.hpp"
#include "orven47/editors/channels/outputs_editor.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/channels/input_module.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/regulator.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTreeWidget>

#include <memory>

namespace {

// Channels of data/channels.kvr5 by global channel number.
//   slot 0 analog inputs: AI01.01 "Котёл" active, AI01.02 "Резерв" inactive
//   slot 1 discrete inputs: DI02.01 "Пуск" active; slot 2 empty; slot 3 an analog-output board (V)
//   with AO04.01 "Задвижка"; slot 4 empty; external slot 6: AI07.01 "Печь"
//   outputs: module 0 DO01.01 "Насос" active, DO01.02 "Резерв" inactive; module 7 DO08.01 "Сирена"
//   calculated channels of module 7: AO08.01 "Уставка" active, AO08.02 "Запас" inactive
enum : int {
    AI01_01 = 0,
    AI01_02 = 1,
    // Calculated channels are numbered from 280, eight to a module. Module index 3 gives 280 + 24
    // = 304, the id the outline test expects beside AO04.01, and index 7 gives 336 for AO08.01.
    AO04_01 = 280 + 3 * 8,
    AO08_01 = 280 + 7 * 8,
    AO08_02 = AO08_01 + 1,
    DO01_01 = 440,
    DO01_02 = 441,
    // Discrete outputs start at 440 and also take eight numbers a module, so module index 7 begins
    // at 440 + 56 = 496.
    DO08_01 = 440 + 7 * 8,
};

// The two captions serve as lookup keys as well as texts: enter, tab_of and page take them, so
// they have to match the tab titles letter for letter.
QString const PHYSICAL = QStringLiteral("Физические каналы");
QString const LOGICAL = QStringLiteral("Логические каналы");

QString q(std::wstring const& text)
{
    return QString::fromStdWString(text);
}

// Looks at the font of column 0 and at the exact weight, so a semi-bold item or one with another
// column in bold does not count.
bool bold(QTreeWidgetItem const* item)
{
    return item->font(0).weight() == QFont::Bold;
}

// The shown items, one line each: indented by depth, the caption, the id of the item's depth and
// "*" when bold.
QStringList outline(QTreeWidget const* tree)
{
    QStringList lines;
    // Adds the line of one item and tells the caller whether to go on into its children. An
    // example at depth 2 is four spaces, "AI01.01 - Котёл #0 *".
    auto line = [&lines](QTreeWidgetItem const* item, int depth) {
        // isHidden reports the item's own flag and not its parent's. The children of a hidden item
        // would therefore still be listed if the loops below did not stop on false.
        if (item->isHidden())
            return false;
        // tree_item_id needs the depth along with the item; sections and modules come out as 5000
        // in the expected lines, channels as their global number.
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QStringLiteral(" #") +
                     QString::number(tree_item_id(item, depth)) + (bold(item) ? QStringLiteral(" *") : QString());
        return true;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem const* top = tree->topLevelItem(i);
        if (!line(top, 0))
            continue;
        for (int j = 0; j < top->childCount(); ++j) {
            if (!line(top->child(j), 1))
                continue;
            // The result is dropped here because the walk ends at the third level, where the
            // channels stand.
            for (int k = 0; k < top->child(j)->childCount(); ++k)
                line(top->child(j)->child(k), 2);
        }
    }
    return lines;
}

// Every test gets a device and pages of its own, so edits made in one cannot show in another. The
// widgets are found by object name, which ties the helpers to the names set in the form: after a
// rename there, findChild returns null.
class hards_editor_test : public ::testing::Test
{
protected:
    // Makes the page's tab current before looking the page up. The check is an EXPECT because a
    // gtest ASSERT cannot be used in a function that returns a value; callers that go on to use
    // the pointer assert it themselves.
    hards_editor* enter(QString const& caption)
    {
        pages.enter(caption);
        auto* page = pages.page<hards_editor>(caption);
        EXPECT_NE(page, nullptr) << caption.toStdString();
        return page;
    }
    static QTreeWidget* tree(hards_editor* page) { return page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_")); }
    static QStackedWidget* stack(hards_editor* page)
    {
        return page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    }
    // isVisible is true only when the ancestors are shown as well, so the page's tab has to be the
    // current one for this to say anything about the panel.
    static bool panel_shown(hards_editor* page)
    {
        return page->findChild<QScrollArea*>(QStringLiteral("editor"))->isVisible();
    }
    // Changing the current item is what makes the page store the form being left and load the next
    // one. find_tree_item gives null for an id the tree lacks, so the id has to belong to this
    // page.
    static void select(hards_editor* page, int id) { tree(page)->setCurrentItem(find_tree_item(tree(page), id)); }
    // The name field of the form shown.
    static MultiLineEdit* name_field(hards_editor* page)
    {
        // The search starts at the form shown, since the input, output and calculation forms have
        // a field named "pos" each. The result belongs to that form and must be fetched again
        // after a selection that changes it.
        return stack(page)->currentWidget()->findChild<MultiLineEdit*>(QStringLiteral("pos"));
    }
    // Replaces the first of the name's lines and leaves the second as it was.
    void rename(hards_editor* page, QString const& first_line) { retype(name_field(page)->line(0), first_line); }

    // These three look the channel up in the device on each call, so a read after a store sees
    // what the device holds by then. The id must be of the matching kind, as the result is
    // dereferenced unchecked.
    input const& inp(int id) { return *channel(id).inp(pages.dev()); }
    calc_input const& calc(int id) { return *channel(id).calc(pages.dev()); }
    output const& out(int id) { return *channel(id).out(pages.dev()); }

    device_pages pages{"channels.kvr5"};
};

TEST_F(hards_editor_test, the_pages_join_the_roster_after_the_first_tab_each_with_its_tree)
{
    EXPECT_EQ(pages.tab_of(PHYSICAL), 1);
    EXPECT_EQ(pages.tab_of(LOGICAL), 2);
    hards_editor* physical = enter(PHYSICAL);
    ASSERT_NE(physical, nullptr);
    EXPECT_TRUE(physical->physical);

    orven47& dev = pages.dev();
    // The caption already ends in two spaces and outline puts one more before "#", which makes the
    // three spaces of the expected text.
    auto module_line = [](std::wstring const& caption, bool active) {
        return QStringLiteral("  ") + q(caption) + QStringLiteral("   #5000") + (active ? QStringLiteral(" *") : QString());
    };
    QStringList const shown = outline(tree(physical));
    // Sections and modules in order; the connectors of slots 2 and 4 hold nothing and show nothing.
    // The output modules after the first are the outputs form's own; here they are left out.
    QStringList upper;
    // Channel lines start with four spaces and are dropped. The analog-output board stays because
    // its caption begins with another word than "Выходной модуль".
    for (QString const& line : shown)
        if (!line.startsWith(QStringLiteral("    ")) &&
            (!line.startsWith(QStringLiteral("  Выходной модуль")) || line.contains(QStringLiteral("DO01"))))
            upper << line;
    // Section lines carry no "*", while the modules listed here do: each has an active channel,
    // such as AI01.01 in the first.
    EXPECT_EQ(upper, (QStringList{QStringLiteral("Разъемы ГР1—ГР5 #5000"), module_line(dev.inps()[0].descr(dev.mod()), true),
                                  module_line(dev.inps()[1].descr(dev.mod()), true),
                                  QStringLiteral("  Аналоговый выходной модуль АО04   #5000 *"),
                                  QStringLiteral("Разъемы ВЫХ1—ВЫХ6 #5000"), module_line(dev.outs()[0].name(), true),
                                  QStringLiteral("Внешние входные модули #5000"),
                                  module_line(dev.inps()[6].descr(dev.mod()), true)}));
    // Whole lines are compared, so a wrong id fails here, and so does a star missing from an
    // active channel or present on an inactive one.
    for (QString const& leaf : {QStringLiteral("    AI01.01 - Котёл #0 *"), QStringLiteral("    AI01.02 - Резерв #1"),
                                QStringLiteral("    DI02.01 - Пуск #104 *"), QStringLiteral("    AO04.01 - Задвижка #304 *"),
                                QStringLiteral("    DO01.01 - Насос #440 *"), QStringLiteral("    DO01.02 - Резерв #441"),
                                QStringLiteral("    AI07.01 - Печь #48 *")})
        EXPECT_TRUE(shown.contains(leaf)) << leaf.toStdString();
    // The board's channels stand under its module item.
    EXPECT_EQ(shown.indexOf(QStringLiteral("    AO04.01 - Задвижка #304 *")),
              shown.indexOf(QStringLiteral("  Аналоговый выходной модуль АО04   #5000 *")) + 1);

    hards_editor* logical = enter(LOGICAL);
    ASSERT_NE(logical, nullptr);
    EXPECT_FALSE(logical->physical);
    QStringList const groups = outline(tree(logical));
    EXPECT_EQ(groups.first(), QStringLiteral("Группа аналоговых выходов #5000"));
    // A module without an active channel is still listed, but without the star.
    EXPECT_EQ(groups.at(1), QStringLiteral("  Аналоговый выходной модуль АО06   #5000"));
    for (QString const& line : {QStringLiteral("  Аналоговый выходной модуль АО08   #5000 *"),
                                QStringLiteral("    AO08.01 - Уставка #336 *"), QStringLiteral("    AO08.02 - Запас #337"),
                                QStringLiteral("Группа дискретных выходов #5000"), module_line(dev.outs()[7].name(), true),
                                QStringLiteral("    DO08.01 - Сирена #496 *")})
        EXPECT_TRUE(groups.contains(line)) << line.toStdString();
    EXPECT_EQ(groups.filter(QStringLiteral("Группа")).size(), 2);
    // Each page keeps to its own channels.
    EXPECT_EQ(find_tree_item(tree(physical), AO08_01), nullptr);
    EXPECT_EQ(find_tree_item(tree(logical), AO04_01), nullptr);
    EXPECT_TRUE(physical->is_valid(AO04_01));
    // is_valid splits the numbers between the pages the way the trees do: 304 belongs to the
    // physical page, 336 does not.
    EXPECT_FALSE(physical->is_valid(AO08_01));
    EXPECT_FALSE(logical->is_valid(AI01_01));
}

// Uses a plain TEST because the fixture would open channels.kvr5, and this case needs a device of
// another make-up.
TEST(hards_editor, sections_without_modules_are_hidden_and_no_external_modules_make_no_section)
{
    // Boards in slots 0 and 2, no external modules; the discrete outputs of modules 6-19 taken away.
    device_pages pages("calcs.kvr5");
    pages.enter(PHYSICAL);
    QTreeWidget const* physical =
        pages.page<hards_editor>(PHYSICAL)->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    QStringList sections;
    // Hidden items are not skipped here, so the two names show that the external section is absent
    // from the tree and not merely hidden.
    for (int i = 0; i < physical->topLevelItemCount(); ++i)
        sections << physical->topLevelItem(i)->text(0);
    EXPECT_EQ(sections, (QStringList{QStringLiteral("Разъемы ГР1—ГР5"), QStringLiteral("Разъемы ВЫХ1—ВЫХ6")}));
    QTreeWidgetItem const* connectors = physical->topLevelItem(0);
    ASSERT_EQ(connectors->childCount(), 3);
    // Slot order: a board, the input module, a board.
    EXPECT_EQ(connectors->child(0)->text(0), q(pages.dev().calcs()[0].name()) + QStringLiteral("  "));
    EXPECT_EQ(connectors->child(2)->text(0), q(pages.dev().calcs()[2].name()) + QStringLiteral("  "));
    // The board in slot 2 starts at 280 + 16 = 296, so the number follows the slot and not a count
    // of the boards.
    EXPECT_EQ(tree_item_id(connectors->child(2)->child(0), 2), 280 + 2 * 8);

    // The modules are emptied before the logical page is entered, so that the page meets the
    // device in its changed state.
    for (unsigned m = 6; m < 20; ++m)
        pages.dev().outs()[m].resize(0);
    pages.enter(LOGICAL);
    QTreeWidget const* logical = pages.page<hards_editor>(LOGICAL)->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    ASSERT_EQ(logical->topLevelItemCount(), 2);
    EXPECT_FALSE(logical->topLevelItem(0)->isHidden());
    EXPECT_EQ(logical->topLevelItem(0)->childCount(), 15);
    // A group left without modules keeps its place in the tree and is hidden, unlike the external
    // section above, which is not made at all.
    EXPECT_TRUE(logical->topLevelItem(1)->isHidden());
}

TEST_F(hards_editor_test, each_kind_of_channel_shows_its_form_and_sections_hide_the_panel)
{
    hards_editor* page = enter(PHYSICAL);
    ASSERT_NE(page, nullptr);
    // The first update selects the first section, the edit panel hidden.
    EXPECT_EQ(tree(page)->currentItem(), tree(page)->topLevelItem(0));
    EXPECT_FALSE(panel_shown(page));
    // A section holds nothing to store: leaving it or closing is no change.
    EXPECT_FALSE(page->is_modified());
    EXPECT_FALSE(page->can_copy());

    // One channel for each form of the stack, with the class expected and the first line of its
    // name.
    struct {
        int id;
        char const* form;
        wchar_t const* name;
    } const cases[] = {
        {AI01_01, "inputs_editor", L"Котёл"},
        {AO04_01, "calcs_editor", L"Задвижка"},
        {DO01_01, "outputs_editor", L"Насос"},
    };
    for (auto const& c : cases) {
        select(page, c.id);
        EXPECT_TRUE(panel_shown(page)) << c.id;
        // className gives the class name as text, so renaming or moving a form class into a
        // namespace has to be followed here. STREQ compares the characters and not the pointers.
        EXPECT_STREQ(stack(page)->currentWidget()->metaObject()->className(), c.form);
        EXPECT_EQ(name_field(page)->line(0)->text(), q(c.name)) << c.id;
        // Loading a channel must not count as an edit, otherwise merely looking through the tree
        // would mark the page as changed.
        EXPECT_FALSE(page->is_modified()) << c.id;
        EXPECT_TRUE(page->can_copy()) << c.id;
    }
    select(page, AI01_01);
    // Pins the inputs form to index 2 of the stack; inserting or reordering forms there shows up
    // here.
    EXPECT_EQ(stack(page)->indexOf(stack(page)->currentWidget()), 2);
    // A section chosen after a channel has to hide the panel again, not just leave it hidden as at
    // the start.
    tree(page)->setCurrentItem(tree(page)->topLevelItem(1));
    EXPECT_FALSE(panel_shown(page));
}

TEST_F(hards_editor_test, an_edit_reaches_the_device_when_the_item_is_left_or_the_page_applied)
{
    hards_editor* page = enter(PHYSICAL);
    ASSERT_NE(page, nullptr);
    select(page, AI01_01);
    rename(page, QStringLiteral("Бойлер"));
    EXPECT_TRUE(page->is_modified());
    // Not before.
    EXPECT_EQ(inp(AI01_01).posit(), L"Котёл");
    select(page, DO01_01);
    EXPECT_EQ(inp(AI01_01).posit(), L"Бойлер");
    // The caption in the tree is compared with the name read back from the device, so both have to
    // follow the store.
    EXPECT_EQ(find_tree_item(tree(page), AI01_01)->text(0), q(inp(AI01_01).full_name()));

    // The same path again from the outputs form to the calculation form: leaving an item stores it
    // whichever form comes next.
    rename(page, QStringLiteral("Вентиль"));
    select(page, AO04_01);
    EXPECT_EQ(out(DO01_01).posit(), L"Вентиль");

    rename(page, QStringLiteral("Клапан"));
    // apply stores the form shown without any change of the current item.
    pages.editor().apply();
    EXPECT_EQ(calc(AO04_01).posit(), L"Клапан");
}

TEST_F(hards_editor_test, copy_and_paste_carry_the_settings_and_keep_the_targets_number)
{
    hards_editor* page = enter(LOGICAL);
    ASSERT_NE(page, nullptr);
    select(page, AO08_01);
    // The caller owns the copy, so it outlives changes of selection and of page and can be pasted
    // further down.
    std::unique_ptr<unit> const calc_copy = page->copy();
    ASSERT_NE(dynamic_cast<calc_input const*>(calc_copy.get()), nullptr);
    select(page, DO08_01);
    std::unique_ptr<unit> const out_copy = page->copy();
    ASSERT_NE(dynamic_cast<output const*>(out_copy.get()), nullptr);
    // A unit goes only to a channel of its class.
    EXPECT_FALSE(page->can_paste(calc_copy.get()));

    select(page, AO08_02);
    EXPECT_FALSE(page->can_paste(out_copy.get()));
    ASSERT_TRUE(page->can_paste(calc_copy.get()));
    // The device is read right after the paste with no item left and no apply, so paste itself
    // must write to it.
    page->paste(calc_copy.get());
    EXPECT_EQ(calc(AO08_02).posit(), L"Уставка");
    // AO08.02 was inactive, so the active flag travels with the settings.
    EXPECT_TRUE(calc(AO08_02).is_enabled());
    // The number is worked out from the pasted unit's own place. A copy that kept the place of its
    // source would give 336 here instead of 337.
    EXPECT_EQ(channel(calc(AO08_02)).number(), AO08_02);

    hards_editor* physical = enter(PHYSICAL);
    ASSERT_NE(physical, nullptr);
    select(physical, DO01_02);
    // The copy was taken on the logical page. Both pages hold discrete outputs, so it fits here as
    // well.
    ASSERT_TRUE(physical->can_paste(out_copy.get()));
    physical->paste(out_copy.get());
    EXPECT_EQ(out(DO01_02).posit(), L"Сирена");
    EXPECT_EQ(channel(out(DO01_02)).number(), DO01_02);

    // An input's copy carries the model's place, whatever the form was edited to.
    select(physical, AI01_01);
    // The new name is in the form alone at this point; the copy below has to take it from there,
    // while the place comes from the device.
    rename(physical, QStringLiteral("Бойлер"));
    std::unique_ptr<unit> const in_copy = physical->copy();
    auto const* copied = dynamic_cast<input const*>(in_copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(channel(*copied).number(), AI01_01);
    EXPECT_EQ(copied->posit(), L"Бойлер");
    // Selecting AI01.02 also leaves AI01.01 with its edited form, so the paste below comes after
    // that store.
    select(physical, AI01_02);
    ASSERT_TRUE(physical->can_paste(in_copy.get()));
    physical->paste(in_copy.get());
    EXPECT_EQ(inp(AI01_02).posit(), L"Бойлер");
    EXPECT_EQ(channel(inp(AI01_02)).number(), AI01_02);
    EXPECT_FALSE(physical->can_paste(calc_copy.get()));
}

TEST_F(hards_editor_test, a_validation_record_selects_the_page_that_holds_its_channel)
{
    int const physical = pages.tab_of(PHYSICAL);
    int const logical = pages.tab_of(LOGICAL);
    struct {
        // The record points at the unit inside the device, and that unit is what the pages
        // recognise it by.
        unit const* source;
        int tab;
        int id;
    } const cases[] = {
        {&inp(AI01_02), physical, AI01_02},
        {&calc(AO04_01), physical, AO04_01},
        {&out(DO01_02), physical, DO01_02},
        {&calc(AO08_02), logical, AO08_02},
        {&out(DO08_01), logical, DO08_01},
    };
    for (auto const& c : cases) {
        validator::record const record(validator::record::error, L"", c.source, 0);
        EXPECT_TRUE(pages.editor().navigate(record)) << c.id;
        EXPECT_EQ(pages.tabs.currentIndex(), c.tab) << c.id;
        // The page is taken from the tab that navigate made current, so a record that switched to
        // the wrong tab cannot pass.
        auto* page = dynamic_cast<hards_editor*>(current_page_in_tab(pages.tabs));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->current_id(), c.id);
    }
    // Another page's unit is not taken.
    validator::record const other(validator::record::error, L"", &pages.dev().regs()[0], 0);
    for (QString const& caption : {PHYSICAL, LOGICAL}) {
        hards_editor* page = pages.page<hards_editor>(caption);
        // A refusal is told in two ways, -1 from find and false from navigate, and both pages have
        // to give it.
        EXPECT_EQ(page->find(other), -1);
        EXPECT_FALSE(page->navigate(other));
    }
}

} // namespace
