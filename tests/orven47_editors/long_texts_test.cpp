// A text a file holds longer than its field (the letters the controller keeps) shows whole on every page,
// as the configuration holds it: applying the page stores it unchanged, and typing still takes no letter
// past the field's width (an edit shortens such a text, never lengthens it).

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/input_modules.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/channels/output_modules.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/stage.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/panel/rig.hpp"
#include "orven47/model/panel/rig_list.hpp"
#include "orven47/model/panel/table.hpp"
#include "orven47/model/panel/table_list.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_list.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct long_text_case
{
    char const* what;
    char const* file;
    // The unit whose item shows the field, as the device holds it now.
    std::function<unit*(orven47&)> source;
    std::function<void(unit&, std::wstring const&)> set;
    std::function<std::wstring(unit const&)> get;
    // The field's object name: a line edit, or a combo box with its own.
    char const* field;
    std::wstring text;
    int width;
};

template <class U>
U& as(unit& u)
{
    return dynamic_cast<U&>(u);
}

template <class U>
U const& as(unit const& u)
{
    return dynamic_cast<U const&>(u);
}

// The units of the page configurations named by their place.
discrete_input* di02_01(orven47& d)
{
    return dynamic_cast<discrete_input*>(&d.inps()[1][0]);
}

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
        validator::record const record(validator::record::error, L"длинный текст", c.source(pages->dev()), -1);
        EXPECT_TRUE(pages->editor().navigate(record));
        QWidget* page = pages->tabs.currentWidget();
        for (QWidget* w : page->findChildren<QWidget*>(QString::fromLatin1(c.field))) {
            if (!w->isVisible() || !w->isEnabled())
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                return edit;
            if (auto* combo = qobject_cast<QComboBox*>(w))
                return combo->lineEdit();
        }
        ADD_FAILURE() << "no field " << c.field << " shown and enabled";
        return nullptr;
    }

    std::wstring stored() { return GetParam().get(*GetParam().source(pages->dev())); }

    std::unique_ptr<device_pages> pages;
};

TEST_P(long_texts, a_longer_text_shows_whole_and_is_stored_unchanged_while_typing_keeps_the_width)
{
    long_text_case const& c = GetParam();
    pages = std::make_unique<device_pages>(c.file);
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
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), text.chopped(1));
    pages->leave();
    EXPECT_EQ(stored(), c.text.substr(0, c.text.size() - 1));

    // Typed anew, the text takes the width.
    edit = show();
    ASSERT_NE(edit, nullptr);
    retype(edit, text);
    EXPECT_EQ(edit->text(), text.left(c.width));
    pages->leave();
    EXPECT_EQ(stored(), c.text.substr(0, std::size_t(c.width)));
}

INSTANTIATE_TEST_SUITE_P(fields, long_texts, ::testing::ValuesIn(cases));

} // namespace
