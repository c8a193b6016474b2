/*
 * Tests three small value types: a MAC address, a 16-bit RGB565 color and the version data of a
 * program or library. Addresses and colors are turned into text or numbers and back, then passed
 * through an s11n::storage node, where a refused read must leave the target as it was. The color
 * byte order and the Qt application names outlive a test, so tests that change them hold a guard
 * object that restores the old state at the end of its scope. The version tests set those names
 * before they build a file::version, and compare module paths by their tail.
 */
#include "common/exception.hpp"
#include "common/file_version.hpp"
#include "common/msch_color.hpp"
#include "common/s_mac_address.hpp"
#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

#include <stdexcept>
#include <string>

namespace {

// Restores the application's names after a test changed them.
class scoped_app_names
{
public:
    // The names are read in the initializer list, so the guard has to be declared before the first
    // setter call; a later one would save the changed names.
    scoped_app_names()
        : org_(QCoreApplication::organizationName())
        , app_(QCoreApplication::applicationName())
        , version_(QCoreApplication::applicationVersion())
    {
    }
    ~scoped_app_names()
    {
        QCoreApplication::setOrganizationName(org_);
        QCoreApplication::setApplicationName(app_);
        QCoreApplication::setApplicationVersion(version_);
    }

private:
    QString org_, app_, version_;
};

// Holds the color byte order for one scope. The mode found is stored, not assumed to be off, so
// guards can be nested.
class scoped_bgr_mode
{
public:
    explicit scoped_bgr_mode(bool on)
        : old_(is_bgr_color_mode())
    {
        // old_ is already read here; setting the mode first would make the destructor restore the
        // new one.
        set_bgr_color_mode(on);
    }
    ~scoped_bgr_mode() { set_bgr_color_mode(old_); }

private:
    bool old_;
};

bool ends_with(std::wstring const& text, std::wstring const& tail)
{
    // The size check comes first because the subtraction is unsigned: a text of 2 characters and a
    // tail of 12 would give a huge position, and compare would throw std::out_of_range.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// ---- s_mac_address

// Two digits a byte, as the address field is typed in.
TEST(s_mac_address, text_form)
{
    EXPECT_EQ(s_mac_address().str(), L"00-00-00-00-00-00");
    EXPECT_TRUE(s_mac_address().is_zero());
    EXPECT_EQ(s_mac_address(s_mac_address::bytes{0x01, 0, 0, 0, 0, 0x01}).str(), L"01-00-00-00-00-01");
    EXPECT_EQ(s_mac_address(s_mac_address::bytes{0x0A, 0x1B, 0xFF, 0x10, 0x00, 0xC9}).str(), L"0A-1B-FF-10-00-C9");
    // A one in the last byte alone makes the address non-zero, so is_zero must look at the whole
    // array.
    EXPECT_FALSE(s_mac_address(s_mac_address::bytes{0, 0, 0, 0, 0, 1}).is_zero());
}

TEST(s_mac_address, parses_its_own_and_common_forms)
{
    struct row
    {
        wchar_t const* text;
        s_mac_address::bytes expected;
    };
    // Accepted: one or two digits a byte, either letter case, dashes or colons, and white space
    // around the whole.
    row const good[] = {
        {L"01-00-00-00-00-01", {1, 0, 0, 0, 0, 1}},
        {L"1-0-0-0-0-1", {1, 0, 0, 0, 0, 1}},
        {L"a-1b-ff-10-0-c9", {0x0A, 0x1B, 0xFF, 0x10, 0x00, 0xC9}},
        {L"00:1A:2B:3C:4D:5E", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {L"  0-0-0-0-0-0\n", {0, 0, 0, 0, 0, 0}},
    };
    for (row const& r : good) {
        s_mac_address mac;
        EXPECT_TRUE(s_mac_address::parse(r.text, mac)) << r.text;
        EXPECT_EQ(mac.to_bytes(), r.expected) << r.text;
    }

    // Refused: five or seven parts, a part of three digits, a letter that is no hex digit, an
    // empty part, mixed separators, and text after the address.
    wchar_t const* const bad[] = {L"", L"1-2-3-4-5", L"1-2-3-4-5-6-7", L"1-2-3-4-5-100", L"1-2-3-4-5-G",
                                  L"1--3-4-5-6", L"1-2:3-4-5-6", L"1-2-3-4-5-6 x", L"-1-2-3-4-5", L"1 2 3 4 5 6",
                                  L"1-2-3-4-5-"};
    for (wchar_t const* text : bad) {
        // Starts from a non-zero address, so a parse that cleared or partly filled its output
        // would be seen.
        s_mac_address mac(s_mac_address::bytes{9, 9, 9, 9, 9, 9});
        EXPECT_FALSE(s_mac_address::parse(text, mac)) << text;
        EXPECT_EQ(mac.str(), L"09-09-09-09-09-09") << text; // unchanged
        EXPECT_THROW(s_mac_address{std::wstring(text)}, exception) << text;
    }
}

TEST(s_mac_address, every_address_round_trips_through_its_text_and_bytes)
{
    // Steps of 7 give 37 samples from 0 to 252. The fixed 16 and 15 lie on both sides of the point
    // where a byte needs a second hex digit.
    for (unsigned v = 0; v < 256; v += 7) {
        auto const b = static_cast<unsigned char>(v);
        s_mac_address const mac(s_mac_address::bytes{b, static_cast<unsigned char>(255 - v), 0, 16, 15, b});
        EXPECT_EQ(s_mac_address(mac.str()), mac);
        // The six bytes go to record[1] up to record[6]; the 0xEE at both ends would show a write
        // outside them.
        unsigned char record[8] = {0xEE, 0, 0, 0, 0, 0, 0, 0xEE};
        mac.to_bytes(record + 1);
        EXPECT_EQ(record[0], 0xEE);
        EXPECT_EQ(record[7], 0xEE);
        EXPECT_EQ(s_mac_address(record + 1), mac);
    }
    EXPECT_NE(s_mac_address(L"1-0-0-0-0-1"), s_mac_address(L"1-0-0-0-0-2"));
}

// A file of the older form without leading zeros reads; the address is written in two digits a byte.
TEST(s_mac_address, configuration_node)
{
    s_mac_address const mac(L"2-0-0-0-0-1");
    s11n::storage root;
    root.put(L"mac_addr", mac);
    EXPECT_EQ(root.get_child(L"mac_addr").value(), L"02-00-00-00-00-01");
    s_mac_address loaded;
    root.get(L"mac_addr", loaded, true);
    EXPECT_EQ(loaded, mac);
    root.get_child(L"mac_addr").set_value(L"2-1A-B-30-40-5");
    root.get(L"mac_addr", loaded, true);
    EXPECT_EQ(loaded.str(), L"02-1A-0B-30-40-05");
    // Puts a known address back, so the refused read of five parts can be seen to leave it alone.
    loaded = mac;

    root.get_child(L"mac_addr").set_value(L"2-0-0-0-0");
    EXPECT_THROW(root.get(L"mac_addr", loaded, true), s11n::storage::cast_error);
    EXPECT_EQ(loaded, mac);
}

// ---- msch_color

TEST(msch_color, rgb565_layout)
{
    // Red has the top five bits, green the middle six, blue the low five: full red is 31 << 11 =
    // 0xF800, full green 63 << 5 = 0x07E0.
    EXPECT_EQ(msch_color(255, 0, 0).value(), 0xF800);
    EXPECT_EQ(msch_color(0, 255, 0).value(), 0x07E0);
    EXPECT_EQ(msch_color(0, 0, 255).value(), 0x001F);
    EXPECT_EQ(msch_color(255, 255, 255).value(), 0xFFFF);
    EXPECT_EQ(msch_color(0, 0, 0).value(), 0);
    EXPECT_EQ(msch_color(300, -5, 255).value(), 0xF81F); // clamped
    msch_color const grey(0xAD75);
    EXPECT_EQ(grey.red(), grey.blue());
    EXPECT_EQ(msch_color(0xF800).red(), 255);
    EXPECT_EQ(msch_color(0xF800).green(), 0);
    // Green here is 32 of 63, and 32 * 255 / 63 = 129.5 is rounded up to 130.
    EXPECT_EQ(msch_color(0x0400).green(), 130);
}

TEST(msch_color, every_value_survives_its_components)
{
    // The counter is wider than 16 bits; a std::uint16_t could not pass 0xFFFF and the loop would
    // never end.
    for (unsigned v = 0; v <= 0xFFFF; ++v) {
        msch_color const c(static_cast<std::uint16_t>(v));
        ASSERT_EQ(msch_color(c.red(), c.green(), c.blue()).value(), v);
    }
}

TEST(msch_color, palette)
{
    std::vector<msch_color> const& table = msch_color::table();
    ASSERT_GE(table.size(), 16u);
    EXPECT_EQ(msch_color::from_index(0), msch_color(0, 0, 0));
    EXPECT_EQ(msch_color::from_index(0).str(), L"Чёрный");
    EXPECT_EQ(msch_color(255, 255, 255).str(), L"Белый");
    EXPECT_EQ(msch_color(255, 0, 0).index(), 2);
    EXPECT_THROW(msch_color::from_index(static_cast<unsigned>(table.size())), std::out_of_range);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The index is looked up by value, so two equal entries could not both return their own
        // position.
        EXPECT_EQ(table[i].index(), static_cast<int>(i)) << "palette entries are distinct";
        EXPECT_EQ(msch_color::from_value(table[i].value()), table[i]);
    }

    msch_color const odd(10, 20, 30);
    // Components are rounded, not cut: 10 becomes 1 of 31, 20 becomes 5 of 63 and 30 becomes 4 of
    // 31 (3.65), which packs to 0x08A4.
    EXPECT_EQ(odd.value(), 0x08A4);
    EXPECT_EQ(odd.index(), -1);
    // A color outside the palette is shown by its widened components: 1, 5 and 4 become 8, 20 and
    // 33.
    EXPECT_EQ(odd.str(), L"#081421");
    EXPECT_EQ(msch_color(0x0400).name(), L"Тёмно-зелёный");
}

TEST(msch_color, display_names_and_order)
{
    EXPECT_EQ(msch_color(0xF800).disp_name(), L"0xF800");
    EXPECT_EQ(msch_color().disp_name(), L"0x0");
    EXPECT_EQ(shex_str(0x1F), L"0x1F");
    EXPECT_EQ(shex_str(0), L"0x0");
    EXPECT_EQ(shex_str(0xFFFFFFFFu), L"0xFFFFFFFF");
    EXPECT_LT(msch_color(1), msch_color(2));
    EXPECT_NE(msch_color(1), msch_color(2));
    EXPECT_EQ(msch_color(), msch_color(0));
}

TEST(msch_color, bgr_mode_orders_the_32_bit_form_only)
{
    msch_color const orange(255, 128, 0);
    std::uint16_t const value = orange.value();
    {
        scoped_bgr_mode mode(false);
        // The green 128 was stored as 32 of 63, so it returns as 0x82 and not 0x80.
        EXPECT_EQ(orange.rgb32(), 0x00FF8200u);
        EXPECT_EQ(msch_color::from_rgb32(0x00FF8000u), orange);
    }
    {
        scoped_bgr_mode mode(true);
        EXPECT_TRUE(is_bgr_color_mode());
        // Red and blue change places, green stays in the middle.
        EXPECT_EQ(orange.rgb32(), 0x000082FFu);
        EXPECT_EQ(msch_color::from_rgb32(0x000080FFu), orange);
        // Values and components are the same in both modes.
        EXPECT_EQ(msch_color(255, 128, 0).value(), value);
        EXPECT_EQ(orange.red(), 255);
    }
}

TEST(msch_color, configuration_node)
{
    s11n::storage root;
    root.put(L"color", msch_color(0xAD75));
    // The node holds the value in decimal: 0xAD75 is 44405.
    EXPECT_EQ(root.get_child(L"color").value(), L"44405");
    msch_color loaded;
    root.get(L"color", loaded, true);
    EXPECT_EQ(loaded, msch_color(0xAD75));

    for (wchar_t const* text : {L"65536", L"-1", L"синий", L""}) {
        root.get_child(L"color").set_value(text);
        EXPECT_THROW(root.get(L"color", loaded, true), s11n::storage::cast_error) << text;
        EXPECT_EQ(loaded, msch_color(0xAD75));
    }
}

// ---- file::version

TEST(file_version, the_program_is_described_by_the_application)
{
    scoped_app_names names;
    QCoreApplication::setOrganizationName(QStringLiteral("IC Lumetra"));
    QCoreApplication::setApplicationName(QStringLiteral("kavro5"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    file::version const v;
    EXPECT_EQ(v.company_name(), L"IC Lumetra");
    EXPECT_EQ(v.product_name(), L"kavro5");
    EXPECT_EQ(v.file_version(), L"1.2.3");
    EXPECT_EQ(v.product_version(), L"1.2.3");
    // One byte for each part: 1 << 16 | 2 << 8 | 3.
    EXPECT_EQ(v.version_number(), 0x010203u);
    // File names come from the running executable, not from the application name set above.
    EXPECT_EQ(v.original_filename(), L"test_common");
    EXPECT_EQ(v.internal_name(), L"test_common");
    EXPECT_EQ(v[L"CompanyName"], L"IC Lumetra");
    EXPECT_EQ(v[L"NoSuchKey"], L"");
    EXPECT_EQ(v.special_build(), L"");
    EXPECT_FALSE(v.file_description().empty());
    EXPECT_TRUE(ends_with(file::modname(), L"/test_common"));
}

TEST(file_version, built_in_values_when_the_application_sets_none)
{
    scoped_app_names names;
    // An empty name counts as not set, and the built-in value takes its place.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationVersion(QString());
    file::version const v;
    EXPECT_EQ(v.company_name(), L"IC Lumetra");
    EXPECT_EQ(v.file_version(), L"1.0.0");
    EXPECT_EQ(v.version_number(), 0x010000u);
}

TEST(file_version, modules_and_paths)
{
    // Any address inside a module identifies it; shex_str lives in the shared library, not in the
    // test program.
    std::wstring const lib = file::modname(reinterpret_cast<file::module_handle>(&shex_str));
    EXPECT_TRUE(ends_with(lib, L"/libcommon.so")) << std::string(lib.begin(), lib.end());
    file::version v(reinterpret_cast<file::module_handle>(&shex_str));
    EXPECT_EQ(v.original_filename(), L"libcommon.so");
    v.read(file::modname());
    EXPECT_EQ(v.original_filename(), L"test_common");

    // A stack address belongs to no loaded module, so the lookup has to fail.
    int on_the_stack = 0;
    EXPECT_THROW(file::modname(&on_the_stack), exception);
    EXPECT_THROW(file::version(std::wstring(L"/no/such/file")), exception);
    EXPECT_THROW(v.read(std::wstring(L"/no/such/file")), exception);
    EXPECT_EQ(v.original_filename(), L"test_common"); // unchanged by the failed read
}
