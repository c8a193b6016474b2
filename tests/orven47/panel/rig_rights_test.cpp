// The texts that name, beside a scheme, group, the regulators, the cyclogram or the statistics, the
// panel users that may see or operate it.

#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using level = attribute_type_definition::value_type;

class rig_rights : public ::testing::Test
{
protected:
    orven47 dev;
    rig_list& rigs = dev.rigs();

    rig& user(unsigned i)
    {
        rigs.rig[i].enabled = true;
        return rigs.rig[i];
    }
};

TEST_F(rig_rights, a_group_lists_the_enabled_users_that_view_it)
{
    dev.ifaces().bars().resize(1);
    user(0).nimo[0] = level::view;
    user(2).nimo[0] = level::view;
    rigs.rig[4].nimo[0] = level::view; // disabled
    user(5).nimo[1] = level::view;
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::nimo, 0), L"View: Пользователь 1; Пользователь 3");
    EXPECT_EQ(rig_list::rights_text(dev, rights_area::nimo, 0), L"VIEW: Пользователь 1; Пользователь 3");
    EXPECT_EQ(rig_list::rights_users(dev, rights_area::nimo, 1, 1), L"Пользователь 6");
    EXPECT_EQ(rig_list::rights_users(dev, rights_area::nimo, 2, 1), L"Нет");

    // Without a group of the kind nobody has a right to it.
    dev.ifaces().bars().resize(0);
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::nimo, 0), L"");

    dev.ifaces().trends().resize(2);
    user(1).trends[1] = level::edit;
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::trends, 1),
              L"View: Пользователь 2 \nEdit: Пользователь 2");
    EXPECT_EQ(rig_list::rights_text(dev, rights_area::trends, 1), L"VIEW: Пользователь 2 \nEDIT: Пользователь 2");
    user(1).infos[0] = level::edit;
    user(1).states[3] = level::edit;
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::infos, 0), L"");
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::states, 3), L"");
}

TEST_F(rig_rights, each_level_of_the_regulators_and_the_cyclogram_has_its_line)
{
    user(0).regs = level::full;
    user(1).regs = level::edit;
    user(2).regs = level::view;
    EXPECT_EQ(rig_list::rights_text(dev, rights_area::regs, 0),
              L"regVIEW: Пользователь 1; Пользователь 2; Пользователь 3 \n"
              L"regEDIT: Пользователь 1; Пользователь 2 \n"
              L"regCONTROL: Пользователь 1");
    // A full right elsewhere is on no line: the other texts ask for view and edit only.
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::regs, 0),
              L"View: Пользователь 2; Пользователь 3 \nEdit: Пользователь 2");
    user(0).lims = level::full;
    EXPECT_EQ(rig_list::rights_text(dev, rights_area::lims, 0), L"");

    user(4).cycle = level::edit;
    EXPECT_EQ(rig_list::rights_tooltip(dev, rights_area::cycle, 7),
              L"VIEW: Пользователь 5 \nSTART_STOP: Пользователь 5 \nPAUSE: Пользователь 5 \n");
}

TEST_F(rig_rights, the_single_right_areas_ignore_the_index_and_calibration_has_no_text)
{
    user(3).hoz = level::view;
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::hoz, -1), L"View: Пользователь 4");
    // A user is named as the users list names it, without the blanks of a controller's field.
    user(0).hoz = level::view;
    user(0).set_name(L"Оператор   ");
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::hoz, -1), L"View: Пользователь 1 - Оператор; Пользователь 4");
    user(0).hoz = level::nine;
    user(3).curr_err = level::edit;
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::curr_err, 99),
              L"View: Пользователь 4 \nEdit: Пользователь 4");
    user(3).time = level::edit;
    EXPECT_EQ(rig_list::rights_text(dev, rights_area::time, 0), L"VIEW: Пользователь 4 \nEDIT: Пользователь 4");
    user(3).calibr = level::edit;
    EXPECT_EQ(rig_list::rights_text(dev, rights_area::calibr, 0), L"");
    EXPECT_EQ(rig_list::rights_tooltip(dev, rights_area::calibr, 0), L" \n");
    EXPECT_EQ(rig_list::rights_text(dev, 12, 0), L"");
}

TEST_F(rig_rights, schemes_have_rights_only_while_there_are_schemes_and_windows_have_none)
{
    user(0).mnemos[1] = level::edit;
    user(1).mnemos[7] = level::view;
    EXPECT_EQ(rig_list::rights_tooltip(dev, rights_area::mnemos, 1), L" \n");
    dev.mschs().resize(1);
    EXPECT_EQ(rig_list::rights_tooltip(dev, rights_area::mnemos, 1),
              L"VIEW: Пользователь 1 \nEDIT: Пользователь 1 \n");
    EXPECT_EQ(rig_list::rights_summary(dev, rights_area::mnemos, 7), L"View: Пользователь 2 \nEdit: Нет");
    // The scheme editor asks with a window's number, past the eight schemes' rights.
    for (int index : {8, 79, -1})
        EXPECT_EQ(rig_list::rights_text(dev, rights_area::mnemos, index), L"") << index;
}

} // namespace
