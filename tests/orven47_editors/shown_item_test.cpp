// The item a page shows, as its form gave it back: looked at it is no edit, an edit is stored, an edit
// typed back gives the device's item back as it was when shown, whether the form showed the item as the
// device holds it or made something of it (a text cut to its field).

#include "orven47/editors/shown_item.hpp"

#include "common/storage.hpp"
#include "common/unit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A unit of two fields the file keeps.
class kept_unit : public unit
{
public:
    kept_unit(int v, std::wstring t)
        : value(v)
        , text(std::move(t))
    {
    }

    std::wstring name() const override { return L"kept"; }

    int value;
    std::wstring text;

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_save(s11n::storage& node) const override
    {
        node.put(L"value", value);
        node.put(L"text", text, true);
    }
    void do_load(s11n::storage const& node) override
    {
        node.get(L"value", value, true);
        node.get(L"text", text, true);
    }
    void do_validate(validator&) const override {}
};

struct shown_case
{
    char const* name;
    // What the form gives back right after the item was loaded into it.
    kept_unit shown;
};

class shown_item_cases : public ::testing::TestWithParam<shown_case>
{
};

TEST_P(shown_item_cases, a_look_is_no_edit_and_an_edit_typed_back_restores_the_item_as_it_was)
{
    kept_unit stored(7, L"Котёл номер один");
    kept_unit const as_device = stored;
    kept_unit const shown = GetParam().shown;
    shown_item item;
    item.take(shown, stored);

    // Looked at: the form gives back what it did when shown.
    EXPECT_FALSE(item.edited(shown, stored));
    item.store(shown, stored);
    EXPECT_EQ(stored.value, as_device.value);
    EXPECT_EQ(stored.text, as_device.text);

    // Edited: stored as the form gives it.
    kept_unit edit = shown;
    edit.value = 9;
    EXPECT_TRUE(item.edited(edit, stored));
    item.store(edit, stored);
    EXPECT_EQ(stored.value, 9);
    EXPECT_EQ(stored.text, shown.text);

    // Typed back to what was shown: the device's item as it was when shown, not what the form made of it.
    EXPECT_TRUE(item.edited(shown, stored));
    item.store(shown, stored);
    EXPECT_EQ(stored.value, as_device.value);
    EXPECT_EQ(stored.text, as_device.text);

    // Forgotten: every look counts as an edit.
    item.forget();
    kept_unit const other(1, L"Другой");
    EXPECT_TRUE(item.edited(other, stored));
}

INSTANTIATE_TEST_SUITE_P(cases, shown_item_cases,
                         ::testing::Values(shown_case{"shown_as_held", kept_unit(7, L"Котёл номер один")},
                                           shown_case{"text_cut_to_its_field", kept_unit(7, L"Котёл номер")}),
                         [](::testing::TestParamInfo<shown_case> const& info) { return std::string(info.param.name); });

} // namespace
