/*
 * Checks what the editor base class gives a page that implements just the required operations: its
 * default answers, its read-only mode and copy and paste through a base reference. A small page
 * and two small units stand in for real ones, and the page records the text it was last given so
 * that a paste can be seen.
 */
#include "uishared/editor.hpp"

#include "common/unit.hpp"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class text_unit : public unit
{
public:
    std::wstring name() const override { return L"text"; }
    std::wstring text;

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_save(s11n::storage&) const override {}
    void do_load(s11n::storage const&) override {}
    void do_validate(validator&) const override {}
};

// Adds nothing; it exists to show that a unit derived from the accepted type can be pasted too.
class other_unit : public text_unit
{
};

// A page that gives only what every page must.
class text_page : public QWidget, public editor
{
public:
    QObject* aux_object() override { return nullptr; }
    bool is_modified() override { return false; }
    void update() override {}
    void apply() override {}
    bool can_copy() override { return true; }
    std::unique_ptr<unit> copy() override { return std::make_unique<text_unit>(); }
    // A dynamic cast of null gives null, so an empty clipboard is refused here without a separate
    // test.
    bool can_paste(unit const* u) override { return dynamic_cast<text_unit const*>(u) != nullptr; }
    std::wstring paste_replaces(unit const&) override { return std::wstring(); }
    bool paste(unit const* u) override
    {
        // Unlike can_paste, this needs a unit: the pointer is dereferenced, and the reference cast
        // throws on another type. Ask can_paste first.
        pasted = dynamic_cast<text_unit const&>(*u).text;
        return true;
    }

    std::wstring pasted;
};

} // namespace

TEST(editor, base_defaults_of_a_page_that_overrides_only_the_required_operations)
{
    text_page page;
    editor& e = page;
    EXPECT_FALSE(e.is_readonly());
    EXPECT_TRUE(e.has_content());
    EXPECT_FALSE(e.can_append_item());
    EXPECT_FALSE(e.can_remove_item());
    EXPECT_FALSE(e.in_poll_state());
    // Called although the page says it can do neither: the defaults must simply return.
    e.append_item();
    e.remove_item();
    text_unit u;
    EXPECT_FALSE(e.navigate(validator::record(validator::record::error, L"x", &u, 0)));
    EXPECT_FALSE(e.can_paste(nullptr));
}

TEST(editor, copies_carry_the_view_mode)
{
    text_page page;
    page.set_readonly(true);
    EXPECT_TRUE(page.is_readonly());

    editor const& source = page;
    text_page other;
    // The cast picks the assignment of the editor part alone, as a QWidget cannot be assigned.
    static_cast<editor&>(other) = source;
    EXPECT_TRUE(other.is_readonly());
    other.set_readonly(false);
    EXPECT_FALSE(other.is_readonly());
    EXPECT_TRUE(page.is_readonly()) << "each editor keeps its own mode";
}

TEST(editor, copy_and_paste_through_the_base)
{
    text_page page;
    editor& e = page;
    std::unique_ptr<unit> clip = e.copy();
    ASSERT_TRUE(clip);
    static_cast<text_unit&>(*clip).text = L"абв";
    ASSERT_TRUE(e.can_paste(clip.get()));
    e.paste(clip.get());
    EXPECT_EQ(page.pasted, L"абв");
    other_unit derived;
    EXPECT_TRUE(e.can_paste(&derived));
}
