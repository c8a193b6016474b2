// Configuration files whose numbers sit at the extremes of their types, each number key of the largest
// configuration in turn: the file either loads or is refused with a load error, and what loads
// validates, exports and saves (in the sanitizer build, with no overflow on the way).

#include "support/extreme_numbers.hpp"
#include "support/storage_text.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/general.hpp"
#include "orven47/model/schemes/msch_list.hpp"

#include "common/exception.hpp"
#include "common/exporter.hpp"
#include "common/storage.hpp"
#include "common/unicode.hpp"
#include "common/validator.hpp"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// A channel of no known kind says so on the debug channel; thousands of them would bury the report.
class quiet_debug
{
public:
    quiet_debug() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }
    ~quiet_debug() { QLoggingCategory::setFilterRules(QString()); }
};

// Loads the tree into dev; an empty text when it loaded, else the load error that refused it. Any
// other failure escapes and fails the test.
std::string refusal(orven47& dev, s11n::storage const& root)
{
    try {
        dev.load(root);
        return {};
    } catch (exception const& e) {
        std::string const what = e.what();
        return what.empty() ? "(no text)" : what;
    } catch (std::out_of_range const& e) {
        return e.what();
    }
}

// Validation, the HTML report and saving all run; what is saved loads again unchanged.
void exercise(orven47 const& dev)
{
    validator v(dev);
    dev.validate(v);
    std::ostringstream html;
    dev.exp()->export_html(html, dev, dev);
    EXPECT_NE(html.str().find("</html>"), std::string::npos);
    s11n::storage saved(nullptr, L"kavro");
    dev.save(saved);
    orven47 again;
    again.load(saved);
    s11n::storage resaved(nullptr, L"kavro");
    again.save(resaved);
    EXPECT_TRUE(xml_of(saved) == xml_of(resaved));
}

} // namespace

TEST(extreme_values, a_number_beyond_its_field_refuses_the_file_naming_the_element_and_one_within_loads_as_it_is)
{
    quiet_debug const quiet;
    number_keys& keys = largest_config_number_keys();
    struct row
    {
        wchar_t const* key;
        wchar_t const* text;
        // Null when the file is refused.
        long long (*value)(orven47 const&);
        long long expected;
    };
    auto const shift_start = [](orven47 const& d) -> long long { return d.gen().shift_start(); };
    auto const ack_chan = [](orven47 const& d) -> long long { return d.gen().ack_chan(); };
    auto const stat_chan = [](orven47 const& d) -> long long { return d.stat()[0].chan.number(); };
    auto const left = [](orven47 const& d) -> long long { return d.mschs()[0].element(0).left; };
    row const rows[] = {
        // The shift start is a byte of the general block, signed or not.
        {L"shift_start", L"255", shift_start, 255},
        {L"shift_start", L"256", nullptr, 0},
        {L"shift_start", L"-129", nullptr, 0},
        {L"shift_start", L"4294967295", shift_start, 0xFFFFFFFFu},
        {L"shift_start", L"4294967167", nullptr, 0},
        {L"shift_start", L"2147483647", nullptr, 0},
        // The acknowledgement channel is 16 bits wide.
        {L"ack_chan", L"65535", ack_chan, 65535},
        {L"ack_chan", L"4294967295", nullptr, 0},
        // A channel reference: the empty one up to the widest field that keeps one.
        {L"number", L"-1", stat_chan, channel::INVALID},
        {L"number", L"65535", stat_chan, 65535},
        {L"number", L"-2147483648", nullptr, 0},
        {L"number", L"2147483647", nullptr, 0},
        // Coordinates of a scheme element are signed 16-bit.
        {L"left", L"-32768", left, -32768},
        {L"left", L"-32769", nullptr, 0},
        {L"left", L"2147483647", nullptr, 0},
        // Integers refuse a decimal, flags a number.
        {L"shift_start", L"1e300", nullptr, 0},
        {L"enabled", L"2147483647", nullptr, 0},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(unicode_utf16_to_utf8(std::wstring(r.key) + L" = " + r.text));
        keys.set(r.key, r.text);
        orven47 dev;
        std::string const why = refusal(dev, keys.root());
        if (r.value) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(r.value(dev), r.expected);
        } else {
            EXPECT_NE(why.find(unicode_utf16_to_utf8(r.key)), std::string::npos) << why;
            EXPECT_NE(why.find(unicode_utf16_to_utf8(r.text)), std::string::npos) << why;
        }
        keys.reset(r.key);
    }
}

TEST(extreme_values, every_number_key_at_every_extreme_loads_or_is_refused_and_what_loads_validates_exports_and_saves)
{
    quiet_debug const quiet;
    number_keys& keys = largest_config_number_keys();
    // Keys of the kinds the pages compute with are among those tried: channel numbers, sizes,
    // coordinates, reals.
    for (wchar_t const* key : {L"number", L"ack_chan", L"shift_start", L"left", L"width", L"m", L"value", L"states"})
        EXPECT_TRUE(keys.has(key)) << unicode_utf16_to_utf8(key);

    // Over the shifts every key meets every extreme, all keys at once in each file.
    std::vector<std::wstring> refused;
    for (unsigned shift = 0; shift < NUMBER_EXTREMES.size(); ++shift) {
        SCOPED_TRACE(shift);
        exercise(device_at_extremes(shift, &refused));
    }
    // Numbers beyond their fields are refused; so are reals past the float's range (1e300 and -1e300),
    // which would load as infinities nobody wrote, while the whole-number extremes are reals they hold
    // (the largest configuration's hysteresis values are whole: they meet those alone).
    for (wchar_t const* key : {L"number", L"ack_chan", L"left", L"width", L"states", L"m"})
        EXPECT_GE(std::count(refused.begin(), refused.end(), key), 1) << unicode_utf16_to_utf8(key);
    EXPECT_EQ(std::count(refused.begin(), refused.end(), L"value"), 2);
    EXPECT_EQ(std::count(refused.begin(), refused.end(), L"hyster_value"), 0);
}
