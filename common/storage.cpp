#include "common/storage.hpp"

#include "common/storage_arena.hpp"

#include <boost/format.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <limits>
#include <system_error>
#include <type_traits>
#include <vector>

namespace s11n {

namespace {

// What each conversion turns a text into, as the failure message names it.
wchar_t const INT_KIND[] = L"целое число";
wchar_t const UINT_KIND[] = L"целое число без знака";
wchar_t const FLOAT_KIND[] = L"вещественное число";
wchar_t const BOOL_KIND[] = L"логическое значение";

[[noreturn]] void fail_cast(std::wstring_view text, wchar_t const* kind)
{
    throw storage::cast_error((boost::wformat(L"Значение \"%s\" не преобразуется в %s") % std::wstring(text) % kind).str());
}

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// A text without its surrounding blanks, as plain ASCII. Numbers are short: they are narrowed into room
// of its own, with no string made for each.
class ascii_text
{
public:
    ascii_text() = default;
    ascii_text(ascii_text const&) = delete;
    ascii_text& operator=(ascii_text const&) = delete;

    // False when anything but blanks around is not ASCII.
    bool assign(std::wstring_view text)
    {
        std::size_t first = 0;
        std::size_t last = text.size();
        while (first < last && is_blank(text[first]))
            ++first;
        while (last > first && is_blank(text[last - 1]))
            --last;
        std::size_t const n = last - first;
        char* out = small_;
        if (n > sizeof small_) {
            large_.resize(n);
            out = large_.data();
        }
        for (std::size_t i = 0; i < n; ++i) {
            wchar_t const c = text[first + i];
            if (c <= 0 || c > 0x7F)
                return false;
            out[i] = static_cast<char>(c);
        }
        data_ = out;
        size_ = n;
        return true;
    }

    char* begin() { return data_; }
    char* end() { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return std::string_view(data_, size_); }

private:
    char small_[64];
    std::string large_;
    char* data_ = small_;
    std::size_t size_ = 0;
};

// What the digits of a whole number gave.
enum class digits_read {
    number,
    past_64_bits, // digits alone, more than 64 bits hold
    no_number,
};

// Reads the decimal magnitude after an optional sign.
digits_read parse_magnitude(ascii_text& s, bool& negative, std::uint64_t& magnitude)
{
    char const* p = s.begin();
    char const* const e = s.end();
    negative = false;
    if (p != e && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == e || *p < '0' || *p > '9')
        return digits_read::no_number;
    auto const r = std::from_chars(p, e, magnitude, 10);
    if (r.ptr != e)
        return digits_read::no_number;
    if (r.ec == std::errc::result_out_of_range)
        return digits_read::past_64_bits;
    return r.ec == std::errc() ? digits_read::number : digits_read::no_number;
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
        return cast(node.value_view());
    } catch (storage::cast_error const& e) {
        throw storage::cast_error(e.wide_what() + L" (элемент \"" + node.full_name() + L"\")");
    }
}

// A value quoted in a refusal: a text of a megabyte would make a box no one can read.
std::wstring quoted_value(std::wstring_view text)
{
    constexpr std::size_t SHOWN = 64;
    if (text.size() <= SHOWN)
        return std::wstring(text);
    return std::wstring(text.substr(0, SHOWN)) + L"…";
}

// A node's whole number, as its sign and magnitude; a text that is no whole number throws cast_error
// naming the node, the kind of number it was to be in the message. past is set for digits more
// than 64 bits hold (a number still, beyond every field).
void read_whole(storage const& node, wchar_t const* kind, bool& negative, std::uint64_t& magnitude, bool& past)
{
    std::wstring_view const text = node.value_view();
    ascii_text s;
    digits_read const read = s.assign(text) ? parse_magnitude(s, negative, magnitude) : digits_read::no_number;
    if (read == digits_read::no_number) {
        throw storage::cast_error((boost::wformat(L"Значение \"%s\" не преобразуется в %s (элемент \"%s\")")
                                   % quoted_value(text) % kind % node.full_name())
                                      .str());
    }
    past = read == digits_read::past_64_bits;
}

template <class T>
[[noreturn]] void refuse_range(storage const& node, T low, T high)
{
    throw storage::cast_error(L"Значение " + quoted_value(node.value_view()) + L" узла " + node.full_name()
                              + L" вне диапазона " + integer_text(low) + L".." + integer_text(high));
}

template <class T>
void get_integer(storage const& node, T& out)
{
    if constexpr (std::is_signed<T>::value)
        out = static_cast<T>(signed_within(node, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    else
        out = static_cast<T>(unsigned_within(node, 0, std::numeric_limits<T>::max()));
}

} // namespace

std::wstring refusal_text(storage const& node, std::wstring const& allowed)
{
    return L"Значение \"" + std::wstring(node.value_view()) + L"\" узла " + node.full_name() + L" не из допустимых: "
        + allowed;
}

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

namespace {

// Making the string value() hands out is the one change a const node makes to itself; nodes are many
// and asked seldom, so they share one lock.
std::mutex value_mutex;

// The value of a node that has none, as value() hands it out.
std::wstring const NO_VALUE;

// Copies n characters between places that do not overlap. The values of a file are mostly a few
// characters long, one for each of a hundred thousand nodes: they are copied in line. The C library's
// copy moves even a few bytes with the widest vector registers where the processor has them, and on
// such a processor that many calls slowed the whole reading of a file down by several per cent.
void copy_chars(wchar_t* to, wchar_t const* from, std::size_t n)
{
    std::size_t i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + i)));
#endif
    for (; i < n; ++i)
        to[i] = from[i];
}

// Whether n characters at a and at b lie apart.
bool apart(wchar_t const* a, wchar_t const* b, std::size_t n)
{
    std::less_equal<wchar_t const*> const before;
    return before(a + n, b) || before(b + n, a);
}

// Values are counted in 32 bits: far more than a configuration file can hold.
std::uint32_t value_length(std::size_t n)
{
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("s11n::storage: value too long");
    return static_cast<std::uint32_t>(n);
}

// Up to this many children a look-up compares names rather than finding the key among the tree's names.
constexpr std::size_t FEW_CHILDREN = 8;

} // namespace

storage::storage()
    : name_(&storage_arena::NO_NAME)
{
}

storage::storage(storage* parent, std::wstring_view name, std::wstring const& value)
    : parent_(parent)
    , name_(&storage_arena::NO_NAME)
{
    set_name(name);
    set_value(value);
}

storage::storage(storage* parent, storage_arena* arena, std::wstring const* name)
    : parent_(parent)
    , arena_(arena)
    , name_(name)
    , owns_arena_(false)
{
}

storage::storage(storage const& other)
    : name_(&storage_arena::NO_NAME)
    , binary_(other.binary_)
{
    set_name(other.name());
    assign_from(other);
    copy_children(other);
}

// A root's blocks are taken whole; a node of a tree is copied, as its blocks stay with that tree.
storage::storage(storage&& other) noexcept
    : name_(&storage_arena::NO_NAME)
    , binary_(other.binary_)
{
    if (!other.owns_arena_) {
        set_name(other.name());
        assign_from(other);
        copy_children(other);
        return;
    }
    arena_ = std::exchange(other.arena_, nullptr);
    name_ = std::exchange(other.name_, &storage_arena::NO_NAME);
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    size_ = std::exchange(other.size_, 0);
    // A node that owns its blocks keeps its value in wide_, never packed.
    wide_.store(other.wide_.exchange(nullptr, std::memory_order_relaxed), std::memory_order_relaxed);
    text_ = std::exchange(other.text_, nullptr);
    length_ = std::exchange(other.length_, 0);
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
    bool const binary = other.binary_;
    if (owns_arena_ && other.owns_arena_) {
        // Two roots: ours go with our blocks, theirs come with their blocks.
        delete arena_;
        delete wide_.load(std::memory_order_relaxed);
        arena_ = std::exchange(other.arena_, nullptr);
        name_ = std::exchange(other.name_, &storage_arena::NO_NAME);
        first_ = std::exchange(other.first_, nullptr);
        last_ = std::exchange(other.last_, nullptr);
        size_ = std::exchange(other.size_, 0);
        wide_.store(other.wide_.exchange(nullptr, std::memory_order_relaxed), std::memory_order_relaxed);
        text_ = std::exchange(other.text_, nullptr);
        length_ = std::exchange(other.length_, 0);
    } else if (arena_ && other.arena_ == arena_) {
        // other is in this tree and may be one of our own descendants, given back to the blocks when our
        // children go: take everything out of it before that happens. Its value stays where it is until
        // the tree goes (a node given back keeps its value's characters), and is copied after.
        std::wstring const* const name = other.name_;
        storage* const first = std::exchange(other.first_, nullptr);
        storage* const last = std::exchange(other.last_, nullptr);
        std::uint32_t const size = std::exchange(other.size_, 0);
        std::wstring const* const wide = other.wide_.load(std::memory_order_acquire);
        wchar_t const* const text = wide ? wide->data() : other.text_;
        std::size_t const length = other.length_;
        bool const packed = !wide && other.packed_.load(std::memory_order_acquire);
        std::wstring keep_root_value;
        if (wide && other.owns_arena_) {
            keep_root_value = *wide; // the root's own string may change before it is copied
        }
        destroy_children();
        name_ = name;
        first_ = first;
        last_ = last;
        size_ = size;
        if (packed)
            set_bytes(reinterpret_cast<unsigned char const*>(text), length);
        else if (wide && other.owns_arena_)
            set_value(keep_root_value);
        else
            set_value(std::wstring_view(text, length));
    } else {
        // other is in another tree, which keeps its blocks: copied into ours.
        destroy_children();
        set_name(other.name());
        assign_from(other);
        copy_children(other);
    }
    binary_ = binary;
    adopt_children();
    return *this;
}

// A root gives its blocks back whole: the nodes in them hold nothing of their own to free.
storage::~storage()
{
    if (owns_arena_) {
        delete arena_;
        delete wide_.load(std::memory_order_relaxed);
        return;
    }
    destroy_children();
}

storage_arena& storage::arena()
{
    if (!arena_)
        arena_ = new storage_arena;
    return *arena_;
}

void storage::set_looks_ahead(std::shared_ptr<picture_looks> looks)
{
    arena().looks_ahead = std::move(looks);
}

picture_looks* storage::looks_ahead() const
{
    return arena_ ? arena_->looks_ahead.get() : nullptr;
}

void storage::set_name(std::wstring_view name)
{
    name_ = name.empty() ? &storage_arena::NO_NAME : arena().intern(name);
}

std::wstring const& storage::value() const
{
    if (std::wstring const* const wide = wide_.load(std::memory_order_acquire))
        return *wide;
    if (length_ == 0)
        return NO_VALUE;
    std::lock_guard<std::mutex> const lock(value_mutex);
    if (std::wstring const* const wide = wide_.load(std::memory_order_relaxed))
        return *wide; // another thread was first
    std::wstring value;
    if (packed_.load(std::memory_order_relaxed)) {
        auto const* const data = reinterpret_cast<unsigned char const*>(text_);
        value.assign(data, data + length_);
    } else {
        value.assign(text_, length_);
    }
    // Only a node of a tree has its value outside wide_; the tree keeps the string. Characters stay
    // where they are (another thread may be reading them); packed bytes give way to the string.
    std::wstring* const kept = arena_->keep(std::move(value));
    wide_.store(kept, std::memory_order_release);
    if (packed_.load(std::memory_order_relaxed)) {
        text_ = kept->data();
        packed_.store(false, std::memory_order_release);
    }
    return *kept;
}

void storage::set_value(std::wstring_view value)
{
    std::uint32_t const length = value_length(value.size());
    if (std::wstring* const wide = wide_.load(std::memory_order_relaxed)) {
        wide->assign(value.data(), value.size());
        text_ = wide->data();
    } else if (value.empty()) {
        text_ = nullptr;
    } else if (owns_arena_) {
        auto* const kept = new std::wstring(value);
        text_ = kept->data();
        wide_.store(kept, std::memory_order_relaxed);
    } else {
        // A value no longer than the one before takes its place.
        wchar_t* const to = value.size() <= length_ && !packed_.load(std::memory_order_relaxed)
                                ? const_cast<wchar_t*>(text_)
                                : arena_->allocate_text(value.size());
        std::size_t const n = value.size();
        if (apart(to, value.data(), n))
            copy_chars(to, value.data(), n);
        else
            std::memmove(to, value.data(), n * sizeof(wchar_t)); // the value is our own, cut
        text_ = to;
    }
    length_ = length;
    packed_.store(false, std::memory_order_relaxed);
}

void storage::take_value(std::wstring&& value)
{
    std::uint32_t const length = value_length(value.size());
    if (std::wstring* const wide = wide_.load(std::memory_order_relaxed)) {
        *wide = std::move(value);
        text_ = wide->data();
    } else if (length == 0) {
        text_ = nullptr;
    } else {
        std::wstring* const kept = owns_arena_ ? new std::wstring(std::move(value)) : arena_->keep(std::move(value));
        text_ = kept->data();
        wide_.store(kept, std::memory_order_release);
    }
    length_ = length;
    packed_.store(false, std::memory_order_relaxed);
}

void storage::set_bytes(unsigned char const* data, std::size_t size)
{
    if (size == 0 || owns_arena_ || wide_.load(std::memory_order_relaxed)) {
        set_value(std::wstring(data, data + size));
        return;
    }
    set_packed(data, size);
}

void storage::set_packed(unsigned char const* data, std::size_t size)
{
    std::uint32_t const length = value_length(size);
    std::size_t const units = (size + sizeof(wchar_t) - 1) / sizeof(wchar_t);
    wchar_t* const to = arena_->allocate_text(units);
    std::memcpy(to, data, size);
    text_ = to;
    length_ = length;
    packed_.store(true, std::memory_order_release);
}

void storage::share_bytes(std::shared_ptr<bytes const> data)
{
    if (!data || data->empty() || owns_arena_ || wide_.load(std::memory_order_relaxed)) {
        set_bytes(data ? data->data() : nullptr, data ? data->size() : 0);
        return;
    }
    std::uint32_t const length = value_length(data->size());
    text_ = reinterpret_cast<wchar_t const*>(data->data());
    arena_->hold(std::move(data));
    length_ = length;
    packed_.store(true, std::memory_order_release);
}

std::shared_ptr<storage::bytes const> storage::shared_bytes() const
{
    if (!arena_ || owns_arena_ || !packed_.load(std::memory_order_acquire))
        return nullptr;
    std::lock_guard<std::mutex> const lock(value_mutex);
    if (!packed_.load(std::memory_order_relaxed))
        return nullptr;
    std::shared_ptr<bytes const> data = arena_->held(text_);
    // Bytes of the tree's own blocks (set_bytes) are not held there; the length tells bytes shared once
    // and since cut to fewer.
    if (data && data->size() != length_)
        return nullptr;
    return data;
}

// Packed bytes are copied as they are, or widened straight into a node that keeps its own string.
void storage::assign_from(storage const& other)
{
    if (other.packed_.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> lock(value_mutex);
        if (other.packed_.load(std::memory_order_relaxed)) {
            auto const* const data = reinterpret_cast<unsigned char const*>(other.text_);
            std::size_t const size = other.length_;
            if (!owns_arena_ && !wide_.load(std::memory_order_relaxed)) {
                set_packed(data, size);
                return;
            }
            std::wstring const widened(data, data + size);
            lock.unlock();
            set_value(widened);
            return;
        }
    }
    set_value(other.value_view());
}

void storage::clear()
{
    destroy_children();
}

void storage::destroy_children()
{
    storage* node = first_;
    first_ = nullptr;
    last_ = nullptr;
    size_ = 0;
    while (node) {
        storage* const next = node->next_;
        arena_->release(node);
        node = next;
    }
}

void storage::copy_children(storage const& from)
{
    for (storage const& child : from) {
        storage& copy = put_child(child.name());
        copy.assign_from(child);
        copy.binary_ = child.binary_;
        copy.copy_children(child);
    }
}

void storage::adopt_children()
{
    for (storage* child = first_; child; child = child->next_)
        child->parent_ = this;
}

std::wstring storage::full_name() const
{
    std::wstring result = *name_;
    for (storage const* node = parent_; node; node = node->parent_)
        result = *node->name_ + PATH_DELIM + result;
    return result;
}

storage& storage::append_child(std::wstring const* name)
{
    storage_arena& a = arena();
    auto* const child = new (a.allocate()) storage(this, &a, name);
    if (last_)
        last_->next_ = child;
    else
        first_ = child;
    last_ = child;
    ++size_;
    return *child;
}

storage& storage::put_child(std::wstring_view name)
{
    return append_child(arena().intern(name));
}

storage& storage::put_child_named_as(storage const& node)
{
    if (arena_ && node.arena_ == arena_)
        return append_child(node.name_);
    return put_child(node.name());
}

void storage::put_text(std::wstring const& name, std::wstring_view text)
{
    put_child(name).set_value(text);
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
    // Kept as the bytes they are: a picture is widened only where its text is asked for.
    child.set_bytes(value.data(), value.size());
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

// A key written as a literal: its length counted in line (see copy_chars).
std::wstring_view key_of(wchar_t const* name)
{
    if (!name)
        return std::wstring_view();
    std::size_t n = 0;
    while (name[n] != L'\0')
        ++n;
    return std::wstring_view(name, n);
}

} // namespace

// A node of a few children is searched by comparing names; among more, the key is first found among the
// tree's names (a key no node of the tree bears is missing at once) and the children are compared by
// their shared copy alone.
storage::const_iterator storage::find_first(std::wstring_view name) const
{
    if (size_ <= FEW_CHILDREN) {
        for (storage const* child = first_; child; child = child->next_)
            if (storage_arena::same_name(*child->name_, name))
                return const_iterator(child);
        return end();
    }
    std::wstring const* const key = name.empty() ? &storage_arena::NO_NAME : arena_->find(name);
    if (key)
        for (storage const* child = first_; child; child = child->next_)
            if (child->name_ == key)
                return const_iterator(child);
    return end();
}

storage::iterator storage::find_first(std::wstring_view name)
{
    return iterator(const_cast<storage*>(std::as_const(*this).find_first(name).operator->()));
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
    if (found == self.end()) {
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
    std::wstring_view const value = node.value_view();
    out.assign(value.data(), value.size());
}

// Each byte takes the low eight bits of its character.
void storage::convert(storage const& node, bytes& out)
{
    if (node.packed_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> const lock(value_mutex);
        if (node.packed_.load(std::memory_order_relaxed)) {
            auto const* const data = reinterpret_cast<unsigned char const*>(node.text_);
            bytes result(data, data + node.length_);
            out.swap(result);
            return;
        }
    }
    std::wstring_view const value = node.value_view();
    bytes result(value.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value[i]) & 0xFF);
    out.swap(result);
}

void storage::convert(storage const& node, std::shared_ptr<bytes const>& out)
{
    if (std::shared_ptr<bytes const> shared = node.shared_bytes()) {
        out = std::move(shared);
        return;
    }
    bytes copy;
    convert(node, copy);
    out = std::make_shared<bytes const>(std::move(copy));
}

void storage::convert(storage const& node, bool& out)
{
    out = cast_value<bool>(node, bool_cast);
}

void storage::convert(storage const& node, char& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, signed char& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, unsigned char& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, short& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, unsigned short& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, int& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, unsigned& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, long& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, unsigned long& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, long long& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, unsigned long long& out)
{
    get_integer(node, out);
}

void storage::convert(storage const& node, float& out)
{
    double const value = cast_value<double>(node, float_cast);
    float const narrowed = narrow_to_float(value);
    // A number written out that no float holds would load as an infinity nobody typed; "inf" written
    // as such is taken as it stands.
    if (std::isfinite(value) && !std::isfinite(narrowed)) {
        double const max = std::numeric_limits<float>::max();
        throw storage::cast_error(L"Значение " + quoted_value(node.value_view()) + L" узла " + node.full_name()
                                  + L" вне диапазона " + float_text(-max, 9) + L".."
                                  + float_text(max, 9));
    }
    out = narrowed;
}

void storage::convert(storage const& node, double& out)
{
    out = cast_value<double>(node, float_cast);
}

std::int64_t int_cast(std::wstring_view text)
{
    ascii_text s;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!s.assign(text) || parse_magnitude(s, negative, magnitude) != digits_read::number)
        fail_cast(text, INT_KIND);
    std::uint64_t const limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    if (magnitude > limit)
        fail_cast(text, INT_KIND);
    // Negating in unsigned arithmetic keeps INT64_MIN well-defined.
    return negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
}

std::uint64_t uint_cast(std::wstring_view text)
{
    ascii_text s;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!s.assign(text) || parse_magnitude(s, negative, magnitude) != digits_read::number || (negative && magnitude != 0))
        fail_cast(text, UINT_KIND);
    return magnitude;
}

std::int64_t signed_within(storage const& node, std::int64_t low, std::int64_t high)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool past = false;
    read_whole(node, INT_KIND, negative, magnitude, past);
    std::uint64_t const limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    if (past || magnitude > limit)
        refuse_range(node, low, high);
    // Negating in unsigned arithmetic keeps INT64_MIN well-defined.
    auto const value = negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
    if (value < low || value > high)
        refuse_range(node, low, high);
    return value;
}

std::uint64_t unsigned_within(storage const& node, std::uint64_t low, std::uint64_t high)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool past = false;
    read_whole(node, UINT_KIND, negative, magnitude, past);
    // "-0" is 0; any other sign of minus is below every unsigned field.
    if (past || (negative && magnitude != 0) || magnitude < low || magnitude > high)
        refuse_range(node, low, high);
    return magnitude;
}

double float_cast(std::wstring_view text)
{
    ascii_text s;
    if (!s.assign(text) || s.empty())
        fail_cast(text, FLOAT_KIND);
    char const* p = s.begin();
    char const* const e = s.end();
    // from_chars takes no "+"; a second sign after it is still refused below.
    if (*p == '+' && e - p > 1 && p[1] != '-')
        ++p;
    double value = 0;
    auto const r = std::from_chars(p, e, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e)
        fail_cast(text, FLOAT_KIND);
    return value;
}

bool bool_cast(std::wstring_view text)
{
    ascii_text s;
    if (s.assign(text)) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (s.view() == "1" || s.view() == "true")
            return true;
        if (s.view() == "0" || s.view() == "false")
            return false;
    }
    fail_cast(text, BOOL_KIND);
}

bool same_tree(storage const& a, storage const& b)
{
    if (a.name() != b.name() || a.is_binary() != b.is_binary() || a.value_view() != b.value_view()
        || a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!same_tree(*i, *j))
            return false;
    return true;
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
