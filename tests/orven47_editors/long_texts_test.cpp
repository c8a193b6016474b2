// A text a file holds longer than its field (the letters the controller keeps) shows whole on every page,
// as the configuration holds it: applying the page stores it unchanged, and typing still takes no letter
// past the field's width (an edit shortens such a text, never lengthens it). So do a name longer than its
// two lines and a comment longer than its comment box takes.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/input_modules.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/channels/output_modules.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/stage.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/panel/rig.hpp"
#include "orven47/model/panel/rig_list.hpp"
#include "orven47/model/panel/table.hpp"
#include "orven47/model/panel/table_list.hpp"
#include "orven47/model/panel/trend_list.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_list.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Texts longer than their fields are put straight into the model, past any limit on typing, and
// the pages must show them whole and store them unchanged until the user edits them. The same path
// serves line edits, comment boxes and two-line names: set the text, tell the pages, reach the
// field by navigating to its unit as a finding would, try to type, leave, then read the model
// again. The cases hold functions instead of pointers, so that the unit is looked up in the device
// at each use, after the stores in between. The last test runs the other way: validation produces
// the finding, and navigating to it must put the focus into the right field.
struct long_text_case
{
    char const* what;
    char const* file;
    // The unit whose item shows the field, as the device holds it now.
    std::function<unit*(orven47&)> source;
    // Writes the same property that the getter below reads. Both take a plain unit, so one table
    // can hold cases for different types, each casting to its own.
    std::function<void(unit&, std::wstring const&)> set;
    std::function<std::wstring(unit const&)> get;
    // The field's object name: a line edit, or a combo box with its own.
    char const* field;
    // Must be longer than the width below, which is the number of letters the field takes when
    // typed into. The test asserts this first, since a shorter text would prove nothing.
    std::wstring text;
    int width;
};

template <class U>
U& as(unit& u)
{
    // A reference cast throws on a wrong type, so a case whose source and setter do not match
    // fails at once instead of touching an unrelated object.
    return dynamic_cast<U&>(u);
}

template <class U>
U const& as(unit const& u)
{
    // The same for the getters, which receive a constant unit.
    return dynamic_cast<U const&>(u);
}

// The units of the page configurations named by their place.
discrete_input* di02_01(orven47& d)
{
    // The first input of the second module, both indexes counting from 0. The cast gives null if
    // the file has another kind of input in that place.
    return dynamic_cast<discrete_input*>(&d.inps()[1][0]);
}

// Each text exceeds its width: "Включено" has 8 letters for 6, "мм рт.ст." 9 for 7, "Пуск насоса
// подачи воды №2" 26 for 20. A new case also needs a unit whose field is shown and enabled in its
// file, or show() finds nothing.
long_text_case const cases[] = {
    {"external channel's text when on", "externs.kvr5", [](orven47& d) { return &d.exts()[2]; },
     [](unit& u, std::wstring const& t) { as<extern_chan>(u).set_on_text(t); },
     [](unit const& u) { return as<extern_chan>(u).on_text(); }, "on_text", L"Включено", 6},
    {"external channel's units", "externs.kvr5", [](orven47& d) { return &d.exts()[1]; },
     [](unit& u, std::wstring const& t) { as<extern_chan>(u).set_meas(t); },
     [](unit const& u) { return as<extern_chan>(u).meas(); }, "meas", L"мм рт.ст.", 7},
    {"discrete input's text when off", "inputs.kvr5", [](orven47& d) -> unit* { return di02_01(d); },
     [](unit& u, std::wstring const& t) { as<discrete_input>(u).set_off_text(t); },
     [](unit const& u) { return as<discrete_input>(u).off_text(); }, "off_text", L"Выключено", 6},
    {"discrete input's units", "inputs.kvr5", [](orven47& d) -> unit* { return di02_01(d); },
     [](unit& u, std::wstring const& t) { as<discrete_input>(u).set_meas(t); },
     [](unit const& u) { return as<discrete_input>(u).meas(); }, "meas", L"оборотов", 7},
    {"output's text when on", "outputs.kvr5", [](orven47& d) -> unit* { return &d.outs()[0][0]; },
     [](unit& u, std::wstring const& t) { as<output>(u).set_on_text(t); },
     [](unit const& u) { return as<output>(u).on_text(); }, "on_text", L"Включено", 6},
    {"command's name", "commands.kvr5", [](orven47& d) { return &d.cmds()[0]; },
     [](unit& u, std::wstring const& t) { as<command>(u).set_pos(t); },
     [](unit const& u) { return as<command>(u).pos(); }, "pos", L"Пуск насоса подачи воды №2", 20},
    {"stage's name", "commands.kvr5", [](orven47& d) { return &d.cycle()[0]; },
     [](unit& u, std::wstring const& t) { as<stage>(u).set_pos(t); },
     [](unit const& u) { return as<stage>(u).pos(); }, "pos", L"Прогрев котла перед пуском", 20},
    {"table's caption", "stat_tables_rights.kvr5", [](orven47& d) { return &d.tables()[0]; },
     [](unit& u, std::wstring const& t) { as<table>(u).set_caption(t); },
     [](unit const& u) { return as<table>(u).caption(); }, "caption", L"Расход воды по давлению", 20},
    {"user's name", "stat_tables_rights.kvr5", [](orven47& d) { return &d.rigs().rig[1]; },
     [](unit& u, std::wstring const& t) { as<rig>(u).set_name(t); },
     [](unit const& u) { return as<rig>(u).caption; }, "caption", L"Главный инженер котельной", 20},
    {"trend group's name", "ifaces.kvr5", [](orven47& d) { return &d.ifaces().trends()[0]; },
     [](unit& u, std::wstring const& t) { as<iface_group>(u).set_pos(t); },
     [](unit const& u) { return as<iface_group>(u).pos(); }, "pos", L"Температуры котлов и бойлеров", 19},
    {"scheme's name", "schemes.kvr5", [](orven47& d) { return &d.mschs()[0]; },
     [](unit& u, std::wstring const& t) { as<msch>(u).set_caption(t); },
     [](unit const& u) { return as<msch>(u).caption(); }, "name", L"Котельная, первый этаж", 19},
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. It prints the case's description in place of the bytes of its functions.
void PrintTo(long_text_case const& c, std::ostream* os)
{
    *os << c.what;
}

class long_texts : public ::testing::TestWithParam<long_text_case>
{
protected:
    // The page and item of the case's unit, as a validation record leads to them.
    QLineEdit* show()
    {
        long_text_case const& c = GetParam();
        // The cause -1 names no particular field; the record serves only to open the unit's page
        // and select the unit. The field itself is looked up by its object name below.
        validator::record const record(validator::record::error, L"длинный текст", c.source(pages->dev()), -1);
        EXPECT_TRUE(pages->editor().navigate(record));
        QWidget* page = pages->tabs.currentWidget();
        // Several widgets on a page may bear the same object name, so only one that is both
        // visible and enabled counts; a hidden or disabled one could not be typed into.
        for (QWidget* w : page->findChildren<QWidget*>(QString::fromLatin1(c.field))) {
            if (!w->isVisible() || !w->isEnabled())
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                return edit;
            // The name belongs to the combo box, while the typing goes into the line edit inside
            // it. A combo that is not editable has none and gives null, which the caller asserts
            // against.
            if (auto* combo = qobject_cast<QComboBox*>(w))
                return combo->lineEdit();
        }
        ADD_FAILURE() << "no field " << c.field << " shown and enabled";
        return nullptr;
    }

    // Looks the unit up afresh, so it reads what the device holds after the page was left.
    std::wstring stored() { return GetParam().get(*GetParam().source(pages->dev())); }

    // Created in the test body and not in a SetUp(), because the file depends on the case.
    std::unique_ptr<device_pages> pages;
};

TEST_P(long_texts, a_longer_text_shows_whole_and_is_stored_unchanged_while_typing_keeps_the_width)
{
    long_text_case const& c = GetParam();
    pages = std::make_unique<device_pages>(c.file);
    // The model is changed first and the pages are told afterwards, so that what they show next is
    // the long text.
    c.set(*c.source(pages->dev()), c.text);
    pages->changed();
    QString const text = QString::fromStdWString(c.text);
    ASSERT_GT(text.size(), c.width);

    QLineEdit* edit = show();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), text);
    // No letter more goes in at its end.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    // The text is already past the width, so the field must refuse the letter without cutting what
    // is there. Leaving then stores nothing different.
    type_keys(edit, QStringLiteral("ы"));
    EXPECT_EQ(edit->text(), text);
    pages->leave();
    EXPECT_EQ(stored(), c.text);

    // Shown again whole; a letter taken away is the user's edit, stored as typed.
    edit = show();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    // Only one letter goes, not everything past the width: "Включено" becomes "Включен", 7 letters
    // in a field of 6, and is stored like that.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), text.chopped(1));
    pages->leave();
    EXPECT_EQ(stored(), c.text.substr(0, c.text.size() - 1));

    // Typed anew, the text takes the width.
    edit = show();
    ASSERT_NE(edit, nullptr);
    // Replaces the whole text by typing, so now the width applies: of "Включено" only the first
    // six letters, "Включе", go in and are stored.
    retype(edit, text);
    EXPECT_EQ(edit->text(), text.left(c.width));
    pages->leave();
    EXPECT_EQ(stored(), c.text.substr(0, std::size_t(c.width)));
}

// Runs the test once for each entry of the table, each with its own device and pages.
INSTANTIATE_TEST_SUITE_P(fields, long_texts, ::testing::ValuesIn(cases));

// A comment a file holds longer than its box takes (150 letters) shows whole on every page that has a
// comment box and is stored unchanged while it is only looked at; typing takes no letter more, and a
// letter taken away is the user's edit.
TEST(long_comments, a_longer_comment_shows_whole_and_is_stored_unchanged_until_edited)
{
    // Like the cases above but without a field name and a width, as the box has the same name on
    // each of these pages and the same limit.
    struct comment_case
    {
        char const* what;
        char const* file;
        std::function<unit*(orven47&)> source;
        std::function<void(unit&, std::wstring const&)> set;
        std::function<std::wstring(unit const&)> get;
    };
    // The discrete input and the calculated channel are both reached through their common base
    // type input, which holds the comment.
    comment_case const comments[] = {
        {"discrete input", "inputs.kvr5", [](orven47& d) -> unit* { return di02_01(d); },
         [](unit& u, std::wstring const& t) { as<input>(u).set_comment(t); },
         [](unit const& u) { return as<input>(u).comment(); }},
        {"output", "outputs.kvr5", [](orven47& d) -> unit* { return &d.outs()[0][0]; },
         [](unit& u, std::wstring const& t) { as<output>(u).set_comment(t); },
         [](unit const& u) { return as<output>(u).comment(); }},
        {"calculated channel", "calcs.kvr5", [](orven47& d) -> unit* { return &d.calcs()[0][0]; },
         [](unit& u, std::wstring const& t) { as<input>(u).set_comment(t); },
         [](unit const& u) { return as<input>(u).comment(); }},
        {"external channel", "externs.kvr5", [](orven47& d) -> unit* { return &d.exts()[2]; },
         [](unit& u, std::wstring const& t) { as<extern_chan>(u).set_comment(t); },
         [](unit const& u) { return as<extern_chan>(u).comment(); }},
        {"command", "commands.kvr5", [](orven47& d) -> unit* { return &d.cmds()[0]; },
         [](unit& u, std::wstring const& t) { as<command>(u).set_comment(t); },
         [](unit const& u) { return as<command>(u).comment(); }},
        {"stage", "commands.kvr5", [](orven47& d) -> unit* { return &d.cycle()[0]; },
         [](unit& u, std::wstring const& t) { as<stage>(u).set_comment(t); },
         [](unit const& u) { return as<stage>(u).comment(); }},
        {"regulator", "regulators.kvr5", [](orven47& d) -> unit* { return &d.regs()[0]; },
         [](unit& u, std::wstring const& t) { as<regulator>(u).set_comment(t); },
         [](unit const& u) { return as<regulator>(u).comment(); }},
    };
    std::wstring text;
    // Whole phrases of 24 letters are added until there are at least 200, which makes nine of them
    // and 216 letters, well over the 150 the box takes. The text ends in a space, so a page that
    // trimmed it would fail too.
    while (text.size() < 200)
        text += L"Насос подпитки, резерв. ";
    QString const shown = QString::fromStdWString(text);

    for (comment_case const& c : comments) {
        SCOPED_TRACE(c.what);
        // A new device for each case, so an edit stored by one cannot show up in the next, even
        // where two cases use the same file.
        device_pages pages(c.file);
        c.set(*c.source(pages.dev()), text);
        pages.changed();
        // Used twice for each case, because the page is left in between and has to be reached
        // again. It takes the box that is visible, as other pages or parts may hold one with the
        // same name.
        auto const box = [&]() -> QTextEdit* {
            validator::record const record(validator::record::error, L"длинный текст", c.source(pages.dev()), -1);
            EXPECT_TRUE(pages.editor().navigate(record));
            for (auto* edit : pages.tabs.currentWidget()->findChildren<QTextEdit*>(QStringLiteral("comment")))
                if (edit->isVisible())
                    return edit;
            ADD_FAILURE() << "no comment box shown";
            return nullptr;
        };

        QTextEdit* edit = box();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText(), shown);
        edit->setFocus();
        // Typing goes in at the cursor, so it is moved to the end first. The letter must be
        // refused and the 216 letters left as they are.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_X);
        EXPECT_EQ(edit->toPlainText(), shown);
        pages.leave();
        EXPECT_EQ(c.get(*c.source(pages.dev())), text);

        edit = box();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText(), shown);
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        // Removes the closing space and leaves 215 letters. That is still more than the box takes
        // from typing, yet it must be stored without being cut to 150.
        QTest::keyClick(edit, Qt::Key_Backspace);
        pages.leave();
        EXPECT_EQ(c.get(*c.source(pages.dev())), text.substr(0, text.size() - 1));
    }
}

// A name a file holds longer than its two lines of ten shows whole on every page that has such a name
// field, its rest in the second line, and is stored unchanged while it is only looked at; typing takes no
// letter more, and a letter taken away is the user's edit.
TEST(long_names, a_longer_name_shows_whole_and_is_stored_unchanged_until_edited)
{
    // The field name is part of the case here, because the trend's name field is called
    // differently from the others.
    struct name_case
    {
        char const* what;
        char const* file;
        std::function<unit*(orven47&)> source;
        std::function<void(unit&, std::wstring const&)> set;
        std::function<std::wstring(unit const&)> get;
        char const* field;
    };
    name_case const names[] = {
        {"discrete input", "inputs.kvr5", [](orven47& d) -> unit* { return di02_01(d); },
         [](unit& u, std::wstring const& t) { as<input>(u).set_posit(t); },
         [](unit const& u) { return as<input>(u).posit(); }, "pos"},
        {"output", "outputs.kvr5", [](orven47& d) -> unit* { return &d.outs()[0][0]; },
         [](unit& u, std::wstring const& t) { as<output>(u).set_posit(t); },
         [](unit const& u) { return as<output>(u).posit(); }, "pos"},
        {"calculated channel", "calcs.kvr5", [](orven47& d) -> unit* { return &d.calcs()[0][0]; },
         [](unit& u, std::wstring const& t) { as<input>(u).set_posit(t); },
         [](unit const& u) { return as<input>(u).posit(); }, "pos"},
        {"external channel", "externs.kvr5", [](orven47& d) -> unit* { return &d.exts()[2]; },
         [](unit& u, std::wstring const& t) { as<extern_chan>(u).set_pos(t); },
         [](unit const& u) { return as<extern_chan>(u).pos(); }, "pos"},
        {"trend", "trends.kvr5", [](orven47& d) -> unit* { return &d.trends()[0]; },
         [](unit& u, std::wstring const& t) { as<trend>(u).set_pos(t); },
         [](unit const& u) { return as<trend>(u).pos(); }, "caption"},
    };
    // The first line takes ten places: "Насос 1" and three spaces that fill it up. The remaining
    // "подпитки котла" has 14 letters, four more than the second line takes, and the whole name
    // has 24.
    std::wstring const name = L"Насос 1   подпитки котла";
    for (name_case const& c : names) {
        SCOPED_TRACE(c.what);
        device_pages pages(c.file);
        c.set(*c.source(pages.dev()), name);
        pages.changed();
        // Navigates to the unit and gives the visible name field as a whole; its two line edits
        // are then reached by number, 0 and 1.
        auto const field = [&]() -> MultiLineEdit* {
            validator::record const record(validator::record::error, L"длинный текст", c.source(pages.dev()), -1);
            EXPECT_TRUE(pages.editor().navigate(record));
            for (auto* edit : pages.tabs.currentWidget()->findChildren<MultiLineEdit*>(QString::fromLatin1(c.field)))
                if (edit->isVisible())
                    return edit;
            ADD_FAILURE() << "no name field shown";
            return nullptr;
        };

        MultiLineEdit* pos = field();
        ASSERT_NE(pos, nullptr);
        // The filling spaces are not shown, though they are part of the name the device holds.
        EXPECT_EQ(pos->line(0)->text(), QStringLiteral("Насос 1"));
        EXPECT_EQ(pos->line(1)->text(), QStringLiteral("подпитки котла"));
        QLineEdit* last = pos->line(1);
        last->setFocus();
        // Moves the cursor to the end without selecting. A selection would be replaced by the
        // letter typed next, and the text would change.
        last->end(false);
        type_keys(last, QStringLiteral("ы"));
        EXPECT_EQ(last->text(), QStringLiteral("подпитки котла"));
        pages.leave();
        // The three spaces the first line does not show must come back as well; a name joined from
        // the two visible lines alone would lack them.
        EXPECT_EQ(c.get(*c.source(pages.dev())), name);

        pos = field();
        ASSERT_NE(pos, nullptr);
        last = pos->line(1);
        last->setFocus();
        last->end(false);
        QTest::keyClick(last, Qt::Key_Backspace);
        pages.leave();
        // The edit is made in the second line only, so the stored name is 23 letters long and
        // still has the three spaces after "Насос 1".
        EXPECT_EQ(c.get(*c.source(pages.dev())), name.substr(0, name.size() - 1));
    }
}

// Validation names a text longer than its record's field, and its "Перейти" leads to the field.
TEST(long_texts_found, validation_names_a_text_too_long_and_leads_to_its_field)
{
    // Here nothing is read back from the device, so there is no getter; the field name tells where
    // the finding has to lead.
    struct found_case
    {
        char const* what;
        char const* file;
        std::function<unit*(orven47&)> source;
        std::function<void(unit&, std::wstring const&)> set;
        char const* field;
    };
    found_case const found[] = {
        {"discrete input's unit", "inputs.kvr5", [](orven47& d) -> unit* { return di02_01(d); },
         [](unit& u, std::wstring const& t) { as<input>(u).set_meas(t); }, "meas"},
        {"discrete input's text when on", "inputs.kvr5", [](orven47& d) -> unit* { return di02_01(d); },
         [](unit& u, std::wstring const& t) { as<discrete_input>(u).set_on_text(t); }, "on_text"},
        {"output's name", "outputs.kvr5", [](orven47& d) -> unit* { return &d.outs()[0][0]; },
         [](unit& u, std::wstring const& t) { as<output>(u).set_posit(t); }, "pos"},
        {"output's text when off", "outputs.kvr5", [](orven47& d) -> unit* { return &d.outs()[0][0]; },
         [](unit& u, std::wstring const& t) { as<output>(u).set_off_text(t); }, "off_text"},
        {"calculated channel's unit", "calcs.kvr5", [](orven47& d) -> unit* { return &d.calcs()[0][0]; },
         [](unit& u, std::wstring const& t) { as<input>(u).set_meas(t); }, "meas"},
        {"external channel's unit", "externs.kvr5", [](orven47& d) -> unit* { return &d.exts()[1]; },
         [](unit& u, std::wstring const& t) { as<extern_chan>(u).set_meas(t); }, "meas"},
        {"command's name", "commands.kvr5", [](orven47& d) -> unit* { return &d.cmds()[0]; },
         [](unit& u, std::wstring const& t) { as<command>(u).set_pos(t); }, "pos"},
        {"stage's name", "commands.kvr5", [](orven47& d) -> unit* { return &d.cycle()[0]; },
         [](unit& u, std::wstring const& t) { as<stage>(u).set_pos(t); }, "pos"},
        {"trend's name", "trends.kvr5", [](orven47& d) -> unit* { return &d.trends()[0]; },
         [](unit& u, std::wstring const& t) { as<trend>(u).set_pos(t); }, "caption"},
    };
    for (found_case const& c : found) {
        SCOPED_TRACE(c.what);
        device_pages pages(c.file);
        // The pointer is kept, because the findings below are matched to the unit by address. The
        // pages are not left in this test, so nothing is stored between here and the comparison.
        unit* source = c.source(pages.dev());
        // One letter more than twenty, the largest width among these fields; the texts and units
        // have far smaller ones, so the same string is too long for each case.
        c.set(*source, std::wstring(21, L'Ж'));
        pages.changed();

        validator v(pages.dev());
        pages.dev().validate(v);
        // Points into the validator's own records, so it is usable only as long as v exists.
        validator::record const* named = nullptr;
        // The file may give other findings too, about this unit or another. The right one has this
        // unit as its source and the word for "longer" in its description.
        for (validator::record const& r : v)
            if (r.source() == source && r.descr().find(L"длиннее") != std::wstring::npos)
                named = &r;
        ASSERT_NE(named, nullptr);
        ASSERT_TRUE(pages.editor().navigate(*named));
        // Asks the window for its focus widget, which is known even when the window is not the
        // active one on the desktop.
        QWidget* focused = pages.tabs.window()->focusWidget();
        // The focus may sit in an inner part, such as one line of a two-line name, while the
        // object name belongs to the field around it. The search therefore climbs through the
        // parents and ends with null if none bears the name.
        while (focused && focused->objectName() != QLatin1String(c.field))
            focused = focused->parentWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->isVisible());
    }
}

} // namespace
