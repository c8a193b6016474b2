#include "common/storage.hpp"

#include <boost/format.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace s11n {

namespace {

// What each conversion turns a text into, as the failure message names it.
wchar_t const INT_KIND[] = L"целое число";
wchar_t const UINT_KIND[] = L"целое число без знака";
wchar_t const FLOAT_KIND[] = L"вещественное число";
wchar_t const BOOL_KIND[] = L"логическое значение";

[[noreturn]] void fail_cast(std::wstring const& text, wchar_t const* kind)
{
    throw storage::cast_error((boost::wformat(L"Значение \"%s\" не преобразуется в %s") % text % kind).str());
}

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// The text without surrounding blanks, as plain ASCII; false when anything else is left that is not ASCII.
bool to_ascii(std::wstring const& text, std::string& out)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && is_blank(text[first]))
        ++first;
    while (last > first && is_blank(text[last - 1]))
        --last;
    out.clear();
    out.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        wchar_t const c = text[i];
        if (c <= 0 || c > 0x7F)
            return false;
        out.push_back(static_cast<char>(c));
    }
    return true;
}

// Reads the decimal magnitude after an optional sign; false on anything but digits.
bool parse_magnitude(std::string const& s, bool& negative, std::uint64_t& magnitude)
{
    char const* p = s.data();
    char const* const e = p + s.size();
    negative = false;
    if (p != e && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == e || *p < '0' || *p > '9')
        return false;
    auto const r = std::from_chars(p, e, magnitude, 10);
    return r.ec == std::errc() && r.ptr == e;
}

std::wstring widen(char const* first, char const* last)
{
    return std::wstring(first, last);
}

template <class T>
std::wstring integer_text(T value)
{
    std::array<char, 32> buf;
    auto const r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return widen(buf.data(), r.ptr);
}

// printf's "%.*g" in the C locale; infinities and not-a-numbers as inf / nan with the sign bit's "-".
std::wstring float_text(double value, int digits)
{
    std::array<char, 64> buf;
    auto const r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, digits);
    return widen(buf.data(), r.ptr);
}

// A failed conversion of a node's value names the node as well.
template <class T, class F>
T cast_value(storage const& node, F cast)
{
    try {
        return cast(node.value());
    } catch (storage::cast_error const& e) {
        throw storage::cast_error(e.wide_what() + L" (элемент \"" + node.full_name() + L"\")");
    }
}

template <class T>
void get_signed(storage const& node, T& out)
{
    out = static_cast<T>(cast_value<std::int64_t>(node, int_cast));
}

template <class T>
void get_unsigned(storage const& node, T& out)
{
    out = static_cast<T>(cast_value<std::uint64_t>(node, uint_cast));
}

} // namespace

storage::no_child::no_child(storage const& node, std::wstring const& name)
    : exception(boost::wformat(L"Отсутствует элемент \"%s\" в \"%s\"") % name % node.full_name())
    , child_name_(name)
{
}

storage::no_child::~no_child() = default;

storage::cast_error::cast_error(std::wstring const& text)
    : exception(text)
{
}

storage::cast_error::~cast_error() = default;

storage::storage() = default;

storage::storage(storage* parent, std::wstring const& name, std::wstring const& value)
    : parent_(parent)
    , name_(name)
    , value_(value)
{
}

storage::storage(storage const& other)
    : name_(other.name_)
    , value_(other.value_)
    , binary_(other.binary_)
    , children_(other.children_)
{
    adopt_children();
}

storage::storage(storage&& other) noexcept
    : name_(std::move(other.name_))
    , value_(std::move(other.value_))
    , binary_(other.binary_)
    , children_(std::move(other.children_))
{
    adopt_children();
}

storage& storage::operator=(storage const& other)
{
    if (this != &other)
        *this = storage(other); // other may live inside this tree: copy it out first
    return *this;
}

storage& storage::operator=(storage&& other) noexcept
{
    if (this == &other)
        return *this;
    // other may be one of our own descendants, destroyed when our children are replaced: take
    // everything out of it before that happens.
    std::wstring name = std::move(other.name_);
    std::wstring value = std::move(other.value_);
    bool const binary = other.binary_;
    children_type children = std::move(other.children_);
    name_ = std::move(name);
    value_ = std::move(value);
    binary_ = binary;
    children_ = std::move(children);
    adopt_children();
    return *this;
}

storage::~storage() = default;

void storage::adopt_children()
{
    for (storage& child : children_)
        child.parent_ = this;
}

std::wstring storage::full_name() const
{
    std::wstring result = name_;
    for (storage const* node = parent_; node; node = node->parent_)
        result = node->name_ + PATH_DELIM + result;
    return result;
}

storage& storage::put_child(std::wstring const& name)
{
    children_.emplace_back(this, name);
    return children_.back();
}

void storage::put_text(std::wstring const& name, std::wstring const& text)
{
    children_.emplace_back(this, name, text);
}

void storage::put(std::wstring const& name, std::wstring const& value, bool force)
{
    if (!value.empty() || force)
        put_text(name, value);
}

void storage::put(std::wstring const& name, wchar_t const* value, bool force)
{
    put(name, std::wstring(value ? value : L""), force);
}

void storage::put(std::wstring const& name, bytes const& value, bool force)
{
    if (value.empty() && !force)
        return;
    storage& child = put_child(name);
    child.value_.assign(value.begin(), value.end());
    child.binary_ = true;
}

void storage::put(std::wstring const& name, bool value)
{
    put_text(name, value ? L"1" : L"0");
}

// Characters are stored as numbers, widened to int first.
void storage::put(std::wstring const& name, char value)
{
    put_text(name, integer_text(static_cast<int>(value)));
}

void storage::put(std::wstring const& name, signed char value)
{
    put_text(name, integer_text(static_cast<int>(value)));
}

void storage::put(std::wstring const& name, unsigned char value)
{
    put_text(name, integer_text(static_cast<int>(value)));
}

void storage::put(std::wstring const& name, short value)
{
    put_text(name, integer_text(value));
}

void storage::put(std::wstring const& name, unsigned short value)
{
    put_text(name, integer_text(value));
}

void storage::put(std::wstring const& name, int value)
{
    put_text(name, integer_text(value));
}

void storage::put(std::wstring const& name, unsigned value)
{
    put_text(name, integer_text(value));
}

void storage::put(std::wstring const& name, long value)
{
    put_text(name, integer_text(value));
}

void storage::put(std::wstring const& name, unsigned long value)
{
    put_text(name, integer_text(value));
}

void storage::put(std::wstring const& name, long long value)
{
    put_text(name, integer_text(value));
}

void storage::put(std::wstring const& name, unsigned long long value)
{
    put_text(name, integer_text(value));
}

// Nine significant digits bring every float back exactly; seventeen every double.
void storage::put(std::wstring const& name, float value)
{
    put_text(name, float_text(static_cast<double>(value), 9));
}

void storage::put(std::wstring const& name, double value)
{
    put_text(name, float_text(value, 17));
}

namespace {

// Keys are short and most differ in their length or first letter: compared in line, a look-up among
// the hundreds of children of a scheme costs no library call per child.
bool same_name(std::wstring const& a, std::wstring_view b)
{
    std::size_t const n = a.size();
    if (n != b.size())
        return false;
    wchar_t const* const p = a.data();
    wchar_t const* const q = b.data();
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

std::wstring_view key_of(wchar_t const* name)
{
    return name ? std::wstring_view(name) : std::wstring_view();
}

} // namespace

storage::iterator storage::find_first(std::wstring_view name)
{
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (same_name(it->name_, name))
            return it;
    return children_.end();
}

storage::const_iterator storage::find_first(std::wstring_view name) const
{
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (same_name(it->name_, name))
            return it;
    return children_.end();
}

storage::iterator storage::find(std::wstring const& name)
{
    return find_first(name);
}

storage::const_iterator storage::find(std::wstring const& name) const
{
    return find_first(name);
}

storage::iterator storage::find(wchar_t const* name)
{
    return find_first(key_of(name));
}

storage::const_iterator storage::find(wchar_t const* name) const
{
    return find_first(key_of(name));
}

template <class Self, class It>
bool storage::find_required(Self& self, std::wstring_view name, bool required, It& it)
{
    auto const found = self.find_first(name);
    if (found == self.children_.end()) {
        if (required)
            throw no_child(self, std::wstring(name));
        return false;
    }
    it = found;
    return true;
}

bool storage::find(std::wstring const& name, bool required, iterator& it)
{
    return find_required(*this, name, required, it);
}

bool storage::find(std::wstring const& name, bool required, const_iterator& it) const
{
    return find_required(*this, name, required, it);
}

bool storage::find(wchar_t const* name, bool required, iterator& it)
{
    return find_required(*this, key_of(name), required, it);
}

bool storage::find(wchar_t const* name, bool required, const_iterator& it) const
{
    return find_required(*this, key_of(name), required, it);
}

storage& storage::get_child(std::wstring const& name)
{
    iterator it;
    find(name, true, it);
    return *it;
}

storage const& storage::get_child(std::wstring const& name) const
{
    const_iterator it;
    find(name, true, it);
    return *it;
}

storage& storage::get_child(wchar_t const* name)
{
    iterator it;
    find(name, true, it);
    return *it;
}

storage const& storage::get_child(wchar_t const* name) const
{
    const_iterator it;
    find(name, true, it);
    return *it;
}

void storage::convert(storage const& node, std::wstring& out)
{
    out = node.value_;
}

// Each byte takes the low eight bits of its character.
void storage::convert(storage const& node, bytes& out)
{
    bytes result(node.value_.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(node.value_[i]) & 0xFF);
    out.swap(result);
}

void storage::convert(storage const& node, bool& out)
{
    out = cast_value<bool>(node, bool_cast);
}

void storage::convert(storage const& node, char& out)
{
    get_signed(node, out);
}

void storage::convert(storage const& node, signed char& out)
{
    get_signed(node, out);
}

void storage::convert(storage const& node, unsigned char& out)
{
    get_signed(node, out);
}

void storage::convert(storage const& node, short& out)
{
    get_signed(node, out);
}

void storage::convert(storage const& node, unsigned short& out)
{
    get_unsigned(node, out);
}

void storage::convert(storage const& node, int& out)
{
    get_signed(node, out);
}

void storage::convert(storage const& node, unsigned& out)
{
    get_unsigned(node, out);
}

void storage::convert(storage const& node, long& out)
{
    get_signed(node, out);
}

void storage::convert(storage const& node, unsigned long& out)
{
    get_unsigned(node, out);
}

void storage::convert(storage const& node, long long& out)
{
    get_signed(node, out);
}

void storage::convert(storage const& node, unsigned long long& out)
{
    get_unsigned(node, out);
}

void storage::convert(storage const& node, float& out)
{
    out = narrow_to_float(cast_value<double>(node, float_cast));
}

void storage::convert(storage const& node, double& out)
{
    out = cast_value<double>(node, float_cast);
}

std::int64_t int_cast(std::wstring const& text)
{
    std::string s;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!to_ascii(text, s) || !parse_magnitude(s, negative, magnitude))
        fail_cast(text, INT_KIND);
    std::uint64_t const limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    if (magnitude > limit)
        fail_cast(text, INT_KIND);
    // Negating in unsigned arithmetic keeps INT64_MIN well-defined.
    return negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
}

std::uint64_t uint_cast(std::wstring const& text)
{
    std::string s;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!to_ascii(text, s) || !parse_magnitude(s, negative, magnitude))
        fail_cast(text, UINT_KIND);
    if (negative && magnitude > (std::uint64_t(1) << 63))
        fail_cast(text, UINT_KIND);
    return negative ? ~magnitude + 1 : magnitude;
}

double float_cast(std::wstring const& text)
{
    std::string s;
    if (!to_ascii(text, s) || s.empty())
        fail_cast(text, FLOAT_KIND);
    char const* p = s.data();
    char const* const e = p + s.size();
    // from_chars takes no "+"; a second sign after it is still refused below.
    if (*p == '+' && e - p > 1 && p[1] != '-')
        ++p;
    double value = 0;
    auto const r = std::from_chars(p, e, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e)
        fail_cast(text, FLOAT_KIND);
    return value;
}

bool bool_cast(std::wstring const& text)
{
    std::string s;
    if (to_ascii(text, s)) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (s == "1" || s == "true")
            return true;
        if (s == "0" || s == "false")
            return false;
    }
    fail_cast(text, BOOL_KIND);
}

float narrow_to_float(double value)
{
    double const max = std::numeric_limits<float>::max();
    // Half a unit in the last place above the largest float: the rounding boundary to infinity.
    double const overflow = max + std::ldexp(1.0, 103);
    if (std::isfinite(value) && std::fabs(value) >= overflow)
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    if (std::isfinite(value) && std::fabs(value) > max)
        return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

} // namespace s11n
