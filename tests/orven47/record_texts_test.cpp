// Texts the controller keeps in fixed-width record fields: validation names each text a configuration
// holds longer than its field, with the unit and cause that lead to the field, and none that fits; a
// configuration written with such texts cut still verifies, as validation warned.

#include "support/memory_protocol.hpp"
#include "support/varied_config.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/record_text.hpp"

#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;

// What a case's text set: the finding's source and cause, and the caption it names the field by.
struct placed
{
    // Compared by address with the finding's source, so it must point into the very configuration
    // that is validated, not into the one it was copied from.
    unit const* source;
    // Tells which field of the source is meant. For numbered fields the index is added to a base,
    // as in CAUSE_LIST_VALUE + 1 for the second list item.
    int cause;
    std::wstring caption;
};

// One row of the table below: a field, its width and the way to fill it. The tests derive their
// texts from the width, so a row needs no sample text of its own.
struct text_field
{
    char const* what;
    // Counted in characters, which are also bytes, since a record keeps one byte for each.
    unsigned width;
    // Sets the field's text on the configuration's unit in use.
    std::function<placed(orven47&, std::wstring const&)> set;
};

// Walks the modules in order and returns the first enabled input that really is a Kind and passes
// f. The reference leads into d, so setting a text through it changes that configuration. When
// nothing matches it throws, so a base configuration without such an input fails the test instead
// of quietly skipping the row.
template <class Kind>
Kind& first_input(orven47& d, std::function<bool(Kind const&)> const& f)
{
    for (unsigned m = 0; m < d.inps().size(); ++m)
        for (unsigned i = 0; i < d.inps()[m].size(); ++i)
            if (auto* in = dynamic_cast<Kind*>(&d.inps()[m][i]); in && in->is_enabled() && f(*in))
                return *in;
    throw std::logic_error("no such input");
}

output& first_output(orven47& d)
{
    // Outputs need no cast or filter: the first enabled one will do.
    for (unsigned m = 0; m < d.outs().size(); ++m)
        for (unsigned i = 0; i < d.outs()[m].size(); ++i)
            if (d.outs()[m][i].is_enabled())
                return d.outs()[m][i];
    throw std::logic_error("no output");
}

calc_input& first_calc(orven47& d, std::function<bool(calc_input const&)> const& f)
{
    // The filter lets a row ask for a particular type of channel, such as a hand-set one with a
    // list.
    for (unsigned m = 0; m < d.calcs().size(); ++m)
        for (unsigned i = 0; i < d.calcs()[m].size(); ++i)
            if (d.calcs()[m][i].is_enabled() && f(d.calcs()[m][i]))
                return d.calcs()[m][i];
    throw std::logic_error("no such calculated channel");
}

extern_chan& first_extern(orven47& d)
{
    // External channels form one flat list, so there is no module level to walk.
    for (std::size_t i = 0; i < d.exts().size(); ++i)
        if (d.exts()[i].is_enabled())
            return d.exts()[i];
    throw std::logic_error("no external channel");
}

// The first element of a kind in the schemes, with the scheme that owns it.
std::pair<msch*, msch_element*> first_element(orven47& d, kind::value_type type,
                                              std::function<bool(msch_element const&)> const& f = nullptr)
{
    // Both pointers lead into d. The scheme is returned as well because a finding about an element
    // names the scheme as its source, and the element alone would not give it.
    for (msch& s : d.mschs())
        for (std::size_t i = 0; i < s.element_count(); ++i)
            if (s.element(i).type == type && (!f || f(s.element(i))))
                return {&s, &s.element(i)};
    throw std::logic_error("no such element");
}

// A text of an element: its scheme the source, its slot the cause.
placed element_text(std::pair<msch*, msch_element*> at, std::wstring const& field)
{
    // The rows call this after setting their text, so the caption is the element's caption at that
    // point. It has to match the one validation builds into its message.
    return {at.first, static_cast<int>(at.second->num()), L"Элемент " + at.second->caption() + L": " + field};
}

// Each row sets one text and returns what validation should then report. A row gets its
// configuration as an argument and keeps nothing, so it can run on any copy and more than once. No
// two rows may fill the same field: the write test puts them all into one configuration and
// expects as many findings as there are rows.
std::vector<text_field> const FIELDS = {
    {"analog input's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         // Inputs that work as discrete are left out here and have rows of their own further down,
         // so the two rows that set a name reach different inputs.
         auto& in = first_input<analog_input>(d, [](analog_input const& a) { return !a.works_as_discrete(); });
         in.set_posit(t);
         return {&in, input::CAUSE_POSIT, L"Наименование"};
     }},
    {"analog input's unit", 7,
     [](orven47& d, std::wstring const& t) -> placed {
         auto& in = first_input<analog_input>(d, [](analog_input const& a) { return !a.works_as_discrete(); });
         in.set_meas(t);
         return {&in, input::CAUSE_MEAS, L"Единица измерения"};
     }},
    {"discrete input's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         auto& in = first_input<discrete_input>(d, [](discrete_input const&) { return true; });
         in.set_posit(t);
         return {&in, input::CAUSE_POSIT, L"Наименование"};
     }},
    {"discrete input's set-point text", 6,
     [](orven47& d, std::wstring const& t) -> placed {
         auto& in = first_input<discrete_input>(d, [](discrete_input const&) { return true; });
         in.set_limit_val(t);
         return {&in, discrete_input::CAUSE_LIMIT_VAL, L"Информационное значение уставки"};
     }},
    {"discrete input's text when on", 6,
     [](orven47& d, std::wstring const& t) -> placed {
         auto& in = first_input<discrete_input>(d, [](discrete_input const&) { return true; });
         in.set_on_text(t);
         return {&in, discrete_input::CAUSE_ON_TEXT, L"Текст при включении"};
     }},
    {"discrete input's text when off", 6,
     [](orven47& d, std::wstring const& t) -> placed {
         auto& in = first_input<discrete_input>(d, [](discrete_input const&) { return true; });
         in.set_off_text(t);
         return {&in, discrete_input::CAUSE_OFF_TEXT, L"Текст при отключении"};
     }},
    {"current input's discrete side: its text when off", 6,
     [](orven47& d, std::wstring const& t) -> placed {
         auto& in = first_input<analog_input>(d, [](analog_input const& a) { return a.works_as_discrete(); });
         // The text is set on the discrete side, but the finding is expected to name the analog
         // input as source, with a cause taken from discrete_input.
         in.dsc()->set_off_text(t);
         return {&in, discrete_input::CAUSE_OFF_TEXT, L"Текст при отключении"};
     }},
    {"current input's discrete side: the input's own name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         auto& in = first_input<analog_input>(d, [](analog_input const& a) { return a.works_as_discrete(); });
         // The name, unlike the on and off texts, is set on the input itself and not on its
         // discrete side.
         in.set_posit(t);
         return {&in, input::CAUSE_POSIT, L"Наименование"};
     }},
    {"output's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         output& out = first_output(d);
         out.set_posit(t);
         return {&out, output::CAUSE_POSIT, L"Наименование"};
     }},
    {"output's text when on", 6,
     [](orven47& d, std::wstring const& t) -> placed {
         output& out = first_output(d);
         out.set_on_text(t);
         return {&out, output::CAUSE_ON_TEXT, L"Текст при включении"};
     }},
    {"output's text when off", 6,
     [](orven47& d, std::wstring const& t) -> placed {
         output& out = first_output(d);
         out.set_off_text(t);
         return {&out, output::CAUSE_OFF_TEXT, L"Текст при отключении"};
     }},
    {"calculated channel's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         calc_input& c = first_calc(d, [](calc_input const&) { return true; });
         c.set_posit(t);
         return {&c, input::CAUSE_POSIT, L"Наименование"};
     }},
    {"calculated channel's unit", 7,
     [](orven47& d, std::wstring const& t) -> placed {
         calc_input& c = first_calc(d, [](calc_input const&) { return true; });
         c.set_meas(t);
         return {&c, input::CAUSE_MEAS, L"Единица измерения"};
     }},
    {"hand-set channel's second list item", 15,
     [](orven47& d, std::wstring const& t) -> placed {
         // Only a hand-set channel limited to its list will do, as the row needs list items to
         // name.
         calc_input& c = first_calc(d, [](calc_input const& x) {
             return x.type() == calc_type_definition::hand && x.c_const().list_only();
         });
         // The list is edited in a local variable and handed back through set_const, which is what
         // puts the new title into the channel.
         calc_const list = c.c_const();
         // Index 1 is the second item: the cause adds 1, while the caption counts from one and
         // says 2.
         list[1].title = t;
         c.set_const(list);
         return {&c, calc_input::CAUSE_LIST_VALUE + 1, L"Наименование 2-го пункта"};
     }},
    {"external channel's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         extern_chan& c = first_extern(d);
         c.set_pos(t);
         return {&c, input::CAUSE_POSIT, L"Наименование"};
     }},
    {"external channel's unit", 7,
     [](orven47& d, std::wstring const& t) -> placed {
         extern_chan& c = first_extern(d);
         c.set_meas(t);
         return {&c, input::CAUSE_MEAS, L"Единица измерения"};
     }},
    {"command's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         // Commands, stages and trends are picked by a fixed index and switched on, where the rows
         // above search for a unit already enabled.
         command& c = d.cmds()[3];
         c.set_enabled(true);
         c.set_pos(t);
         return {&c, command::CAUSE_POS, L"Наименование"};
     }},
    {"stage's name", 19,
     [](orven47& d, std::wstring const& t) -> placed {
         stage& s = d.cycle()[2];
         s.set_enabled(true);
         s.set_pos(t);
         return {&s, stage::CAUSE_POS, L"Наименование"};
     }},
    {"trend's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         trend& tr = d.trends()[5];
         tr.set_enabled(true);
         tr.set_pos(t);
         return {&tr, trend::CAUSE_POS, L"Наименование"};
     }},
    {"trend group's name", 19,
     [](orven47& d, std::wstring const& t) -> placed {
         d.ifaces().trends()[1].set_pos(t);
         // A group is its own source, with cause 0 for its name.
         return {&d.ifaces().trends()[1], 0, L"Наименование"};
     }},
    {"bar graph group's name", 19,
     [](orven47& d, std::wstring const& t) -> placed {
         d.ifaces().bars()[0].set_pos(t);
         return {&d.ifaces().bars()[0], 0, L"Наименование"};
     }},
    {"alarm group's name", 19,
     [](orven47& d, std::wstring const& t) -> placed {
         d.ifaces().analogs()[2].set_pos(t);
         return {&d.ifaces().analogs()[2], 0, L"Наименование"};
     }},
    {"state group's name", 19,
     [](orven47& d, std::wstring const& t) -> placed {
         d.ifaces().states()[0].set_pos(t);
         return {&d.ifaces().states()[0], 0, L"Наименование"};
     }},
    {"state group's third page title", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         d.ifaces().states()[0].set_tpos(2, t);
         // Page titles count from zero in the model and from one in the caption: index 2 adds 2 to
         // the cause and reads as group 3.
         return {&d.ifaces().states()[0], state_group::CAUSE_TPOS + 2, L"Наименование группы 3"};
     }},
    {"user's name", 20,
     [](orven47& d, std::wstring const& t) -> placed {
         // There are two switches, one for the whole list of users and one for the single user;
         // the row turns on both.
         d.rigs().enabled = true;
         rig& user = d.rigs().rig[1];
         user.enabled = true;
         user.set_name(t);
         // The source is the user, yet the caption carries the path to it, and index 1 is shown as
         // user 2.
         return {&user, 0, L"Список прав: Пользователь 2: Наименование"};
     }},
    {"scheme's name", 19,
     [](orven47& d, std::wstring const& t) -> placed {
         d.mschs()[1].set_caption(t);
         // For a scheme the cause is otherwise an element's slot, so its own name is reported with
         // -1.
         return {&d.mschs()[1], -1, L"Наименование"};
     }},
    {"pop-up window's name", 19,
     [](orven47& d, std::wstring const& t) -> placed {
         d.msch_faces()[0].set_caption(t);
         return {&d.msch_faces()[0], -1, L"Наименование"};
     }},
    {"icon's symbol", 14,
     [](orven47& d, std::wstring const& t) {
         auto const at = first_element(d, kind::icon);
         at.second->set_banner_text(t);
         return element_text(at, L"Символ");
     }},
    {"banner's third message, second line", 19,
     [](orven47& d, std::wstring const& t) {
         auto const at = first_element(d, kind::banner);
         // Index 2 is the message of priority III, and text2 is its second line.
         at.second->banner_items()[2].text2 = t;
         return element_text(at, L"III приоритет, сообщение (строка 2)");
     }},
    {"button's text when on", 19,
     [](orven47& d, std::wstring const& t) {
         auto const at = first_element(d, kind::button);
         // Item 1 of the button's states is the one for on.
         at.second->button_states().items[1].text = t;
         return element_text(at, L"Включенное состояние, текст");
     }},
    {"value's first named value", 15,
     [](orven47& d, std::wstring const& t) {
         // A value may list something other than names, so the row looks for one whose list is of
         // names and has at least one in use.
         auto const at = first_element(d, kind::value, [](msch_element const& e) {
             return e.value_items().type == msch_list_type_definition::names && e.value_items().names_in_use() > 0;
         });
         at.second->value_items().names[0].name = t;
         return element_text(at, L"Наименование 1");
     }},
    {"radio list's last name", 15,
     [](orven47& d, std::wstring const& t) {
         auto const at = first_element(d, kind::radio);
         // The last of the names is taken without asking whether it is in use, so its length is
         // expected to be checked on any radio list.
         at.second->value_items().names[7].name = t;
         return element_text(at, L"Наименование 8");
     }},
};

// Builds the whole expected message, for example a caption, the quoted text and the width 20. The
// text is quoted in full, which suits the table's texts of at most 21 letters; much longer ones
// are quoted by their head, as the last test shows.
std::wstring finding(placed const& p, std::wstring const& text, unsigned width)
{
    return p.caption + L" «" + text + L"» длиннее " + std::to_wstring(width) + L" символов, которые хранит контроллер";
}

// The findings about texts too long for their fields.
std::vector<validator::record> too_long(orven47 const& dev)
{
    validator v(dev);
    dev.validate(v);
    std::vector<validator::record> found;
    // The configuration may draw findings of other sorts, so those wanted are picked by their
    // wording. This phrase must stay in step with the one in finding(), or the tests would look
    // for messages that are filtered out here. The matches are copied, as the validator ends with
    // this function.
    for (validator::record const& r : v)
        if (r.descr().find(L"символов, которые хранит контроллер") != std::wstring::npos)
            found.push_back(r);
    return found;
}

// A text of n letters, the last one no blank.
std::wstring letters(unsigned n)
{
    std::wstring text;
    for (unsigned i = 0; i < n; ++i)
        text += L"АБВГДЕЖЗИК"[i % 10];
    return text;
}

// Builds the varied configuration once for the suite. The tests that change texts work on copies,
// so base stays as built whatever order they run in.
class record_texts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { base = new orven47(varied_config(0)); }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }

    static orven47* base;
};

orven47* record_texts::base = nullptr;

// The ground the next tests stand on: with no long text in the base, a finding in a changed copy
// must come from the row that was run. Every offending text is listed, not just the first.
TEST_F(record_texts, the_configuration_holds_no_text_past_its_field)
{
    for (validator::record const& r : too_long(*base))
        ADD_FAILURE() << ::testing::PrintToString(r.descr());
}

TEST_F(record_texts, a_text_one_past_its_field_is_named_and_one_at_its_width_is_not)
{
    for (text_field const& f : FIELDS) {
        SCOPED_TRACE(f.what);
        // A fresh copy for each row, or the long text of one row would still be found in the next.
        orven47 dev(*base);
        // Blanks after the last letter are not shown: the field keeps the text as the panel shows it.
        f.set(dev, letters(f.width) + L"   ");
        EXPECT_TRUE(too_long(dev).empty());

        std::wstring const longer = letters(f.width + 1);
        // Replaces the fitting text in the same field. The source in p points into dev, so dev has
        // to live until the comparisons below are done.
        placed const p = f.set(dev, longer);
        std::vector<validator::record> const found = too_long(dev);
        // Stops the test here when the count is wrong, since the lines below index the first
        // finding.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].type(), validator::record::error);
        EXPECT_EQ(found[0].descr(), finding(p, longer, f.width));
        EXPECT_EQ(found[0].source(), p.source);
        EXPECT_EQ(found[0].cause(), p.cause);
    }
}

// A write cuts every such text to its field, and verification, comparing what the records hold, finds
// the controller alike: only validation tells.
TEST_F(record_texts, texts_past_their_fields_are_written_cut_and_verify)
{
    orven47 dev(*base);
    for (text_field const& f : FIELDS)
        f.set(dev, letters(f.width + 3));
    // Shows that every row's text really is too long before the write, and that one finding does
    // not hide another.
    EXPECT_EQ(too_long(dev).size(), FIELDS.size());

    // The protocol object takes what is written and is then read by the verification, so the write
    // has to come first and both must use the same one.
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    // A mismatch would be thrown. The configuration still holds the long texts, say 23 letters for
    // a field of 20, while the records hold the cut ones, so the comparison must not use the full
    // text.
    EXPECT_NO_THROW(dev.verify(p));
}

TEST(record_text, a_long_text_is_quoted_by_its_head)
{
    orven47 dev;
    trend& tr = dev.trends()[0];
    validator v(dev);
    // 520 characters, but only 20 remain once the trailing blanks are dropped, which is exactly
    // the width.
    EXPECT_TRUE(check_record_text(v, tr, L"Наименование", std::wstring(20, L'Ж') + std::wstring(500, L' '), 20, 7));
    EXPECT_TRUE(check_record_text(v, tr, L"Наименование", std::wstring(), 20, 7));
    // A text that fits, the empty one included, returns true and leaves no finding behind.
    EXPECT_TRUE(v.empty());
    EXPECT_FALSE(check_record_text(v, tr, L"Наименование", std::wstring(4000, L'Ж'), 20, 7));
    ASSERT_EQ(v.size(), 1u);
    // The quote stops after 32 letters and an ellipsis, so 4000 letters do not flood the message.
    // That length is separate from the field's width, which is still given as 20.
    EXPECT_EQ(v[0].descr(),
              L"Наименование «" + std::wstring(32, L'Ж') + L"…» длиннее 20 символов, которые хранит контроллер");
}

} // namespace
