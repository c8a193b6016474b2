#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"

#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class picture_looks;

namespace s11n {

class storage;

namespace detail {

template <class T, class = void>
struct is_saveable : std::false_type {
};
template <class T>
struct is_saveable<T, std::void_t<decltype(std::declval<T const&>().save(std::declval<storage&>()))>>
    : std::is_class<T> {
};

template <class T, class = void>
struct is_loadable : std::false_type {
};
template <class T>
struct is_loadable<T, std::void_t<decltype(std::declval<T&>().load(std::declval<storage const&>()))>>
    : std::is_class<T> {
};

} // namespace detail

class storage_arena;

// One node of a configuration tree: a name, a text value and the children in the order they were added.
// Units save themselves by adding children to the node they are given and load themselves by looking
// their children up by name; the typed put/get convert values to and from texts that never depend on
// the process locale.
//
// A node's parent pointer always names the node whose children hold it (null for a root or a
// free-standing copy): copying or moving a tree re-points the children at their new holder, so asking
// a copy for its full name never reaches into the tree it was copied from.
//
// A tree of a configuration file holds hundreds of thousands of nodes under a few dozen names: the
// nodes of a tree and their values live in blocks owned by its root object and share one copy of each
// name, so a node costs no allocation of its own, and a whole tree goes with a few frees. A node keeps
// its address for as long as it is in the tree.
class COMMON_EXPORT storage
{
    // A forward iterator over the children of a node.
    template <class Node>
    class child_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = storage;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;

        child_iterator() = default;
        explicit child_iterator(Node* node)
            : node_(node)
        {
        }
        // A mutable iterator converts to a const one.
        template <class Other, std::enable_if_t<std::is_const<Node>::value && !std::is_const<Other>::value, int> = 0>
        child_iterator(child_iterator<Other> const& other)
            : node_(other.operator->())
        {
        }

        reference operator*() const { return *node_; }
        pointer operator->() const { return node_; }
        child_iterator& operator++()
        {
            node_ = node_->next_;
            return *this;
        }
        child_iterator operator++(int)
        {
            child_iterator const old = *this;
            node_ = node_->next_;
            return old;
        }
        friend bool operator==(child_iterator a, child_iterator b) { return a.node_ == b.node_; }
        friend bool operator!=(child_iterator a, child_iterator b) { return a.node_ != b.node_; }

    private:
        Node* node_ = nullptr;
    };

public:
    using iterator = child_iterator<storage>;
    using const_iterator = child_iterator<storage const>;
    using bytes = std::vector<unsigned char>;

    static constexpr wchar_t PATH_DELIM = L'.';

    // A required child is missing.
    class COMMON_EXPORT no_child : public exception
    {
    public:
        no_child(storage const& node, std::wstring const& name);
        no_child(no_child const&) = default;
        no_child& operator=(no_child const&) = default;
        ~no_child() override;

        // The name of the missing child.
        std::wstring const& child_name() const { return child_name_; }

    private:
        std::wstring child_name_;
    };

    // A node's text does not convert to the type asked for.
    class COMMON_EXPORT cast_error : public exception
    {
    public:
        explicit cast_error(std::wstring const& text);
        cast_error(cast_error const&) = default;
        cast_error& operator=(cast_error const&) = default;
        ~cast_error() override;
    };

    storage();
    storage(storage* parent, std::wstring_view name, std::wstring const& value = std::wstring());
    // A copy- or move-constructed node is a free-standing root; its children point at it.
    storage(storage const& other);
    storage(storage&& other) noexcept;
    // The target keeps its own place (parent) in its tree; everything else is taken from other.
    storage& operator=(storage const& other);
    storage& operator=(storage&& other) noexcept;
    ~storage();

    storage* parent() const { return parent_; }
    std::wstring const& name() const { return *name_; }
    void set_name(std::wstring_view name);
    // The value as a string of its own. A value read from a file lives in the tree's blocks and is
    // copied out into a string the first time this is asked (and kept); value_view() and the typed
    // get/convert read it where it lies.
    std::wstring const& value() const;
    // The value's characters, valid until the value is set again or the node leaves its tree.
    std::wstring_view value_view() const
    {
        if (packed_.load(std::memory_order_acquire))
            return value();
        return std::wstring_view(text_, length_);
    }
    // The binary flag stays as it is.
    void set_value(std::wstring_view value);
    // The same, taking the string's characters rather than copying them: for a value too long to be
    // worth a second copy in the tree's blocks.
    void take_value(std::wstring&& value);
    // The value becomes the bytes, one character per byte, as put stores bytes; the binary flag stays
    // as it is. The bytes are kept as they are and widened only when value() is asked for (the
    // pictures of a file are read straight into their units, a quarter of the memory).
    void set_bytes(unsigned char const* data, std::size_t size);
    // The same, the bytes shared rather than copied: a node of a tree keeps them where they are, with
    // the tree's blocks, and hands them on by shared_bytes(); any other node takes a copy.
    void share_bytes(std::shared_ptr<bytes const> data);
    // The bytes as share_bytes gave them, while the value is still those bytes and the node in its
    // tree; null otherwise.
    std::shared_ptr<bytes const> shared_bytes() const;
    bool is_binary() const { return binary_; }
    // Marks the value as raw bytes, one character per byte (the XML reader restores the mark with it).
    void set_binary(bool binary) { binary_ = binary; }

    // The looks at the tree's pictures its reader made as it read, kept with the tree's blocks for the
    // tree's first load to take (picture_looks); null when there are none. Set on a root; any node of
    // the tree tells its tree's. A copy of the tree has none.
    void set_looks_ahead(std::shared_ptr<picture_looks> looks);
    picture_looks* looks_ahead() const;

    // The names from the root down to this node, joined by PATH_DELIM.
    std::wstring full_name() const;

    iterator begin() { return iterator(first_); }
    iterator end() { return iterator(); }
    const_iterator begin() const { return const_iterator(first_); }
    const_iterator end() const { return const_iterator(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Removes all children; name and value stay.
    void clear();

    // Appends a child with an empty value.
    storage& put_child(std::wstring_view name);
    // Appends a child with an empty value, named as node is: a node of the same tree lends its name
    // without a look-up (a reader making many nodes of one name).
    storage& put_child_named_as(storage const& node);

    // Appends a child holding the text; an empty text is stored only when force is set.
    void put(std::wstring const& name, std::wstring const& value, bool force);
    void put(std::wstring const& name, wchar_t const* value, bool force);
    // Appends a child holding the bytes, one character per byte, marked binary; an empty vector
    // is stored only when force is set.
    void put(std::wstring const& name, bytes const& value, bool force);
    // A text needs the force flag; without these a literal would silently become a bool.
    void put(std::wstring const& name, wchar_t const* value) = delete;
    void put(std::wstring const& name, char const* value) = delete;

    void put(std::wstring const& name, bool value);
    void put(std::wstring const& name, char value);
    void put(std::wstring const& name, signed char value);
    void put(std::wstring const& name, unsigned char value);
    void put(std::wstring const& name, short value);
    void put(std::wstring const& name, unsigned short value);
    void put(std::wstring const& name, int value);
    void put(std::wstring const& name, unsigned value);
    void put(std::wstring const& name, long value);
    void put(std::wstring const& name, unsigned long value);
    void put(std::wstring const& name, long long value);
    void put(std::wstring const& name, unsigned long long value);
    void put(std::wstring const& name, float value);
    void put(std::wstring const& name, double value);

    // A class with a save(storage&) member (units, enumerations, reals) saves itself into a new child.
    template <class T, std::enable_if_t<detail::is_saveable<T>::value, int> = 0>
    void put(std::wstring const& name, T const& value)
    {
        value.save(put_child(name));
    }

    // The first child with exactly this name, or end(). Each look-up has a form for a key written
    // as a literal, which then needs no string of its own.
    iterator find(std::wstring const& name);
    const_iterator find(std::wstring const& name) const;
    iterator find(wchar_t const* name);
    const_iterator find(wchar_t const* name) const;
    // Sets it to the first child with this name and returns true; when there is none, throws
    // no_child if required, else returns false and leaves it unchanged.
    bool find(std::wstring const& name, bool required, iterator& it);
    bool find(std::wstring const& name, bool required, const_iterator& it) const;
    bool find(wchar_t const* name, bool required, iterator& it);
    bool find(wchar_t const* name, bool required, const_iterator& it) const;

    // The first child with this name; throws no_child when there is none.
    storage& get_child(std::wstring const& name);
    storage const& get_child(std::wstring const& name) const;
    storage& get_child(wchar_t const* name);
    storage const& get_child(wchar_t const* name) const;

    // Reads the first child with this name into out and returns true. A missing child throws no_child
    // when required, else returns false with out unchanged. A text that does not convert throws
    // cast_error, out unchanged.
    template <class T>
    bool get(std::wstring const& name, T& out, bool required) const
    {
        const_iterator it;
        if (!find(name, required, it))
            return false;
        get(it, out);
        return true;
    }
    template <class T>
    bool get(wchar_t const* name, T& out, bool required) const
    {
        const_iterator it;
        if (!find(name, required, it))
            return false;
        get(it, out);
        return true;
    }

    // Converts the value of the child at it, with no look-up.
    template <class T>
    static void get(const_iterator it, T& out)
    {
        convert(*it, out);
    }

    // Converts a node's own value into out. A whole number beyond its type's range (a sign of minus
    // before an unsigned type's number other than 0 included) throws cast_error naming the node and the
    // range, as signed_within and unsigned_within do; nothing is ever cut to the type's low bits. A
    // double becomes the nearest float; a finite number past the float's range throws cast_error naming
    // the node and the range ("inf" and "nan" written out are taken). A text that does not read throws
    // cast_error naming the node, out unchanged.
    static void convert(storage const& node, std::wstring& out);
    static void convert(storage const& node, bytes& out); // each byte the low eight bits of its character
    // The same bytes, shared with the tree when it holds them shared (a picture read from a file), a copy
    // of their own otherwise; never null.
    static void convert(storage const& node, std::shared_ptr<bytes const>& out);
    static void convert(storage const& node, bool& out);
    static void convert(storage const& node, char& out);
    static void convert(storage const& node, signed char& out);
    static void convert(storage const& node, unsigned char& out);
    static void convert(storage const& node, short& out);
    static void convert(storage const& node, unsigned short& out);
    static void convert(storage const& node, int& out);
    static void convert(storage const& node, unsigned& out);
    static void convert(storage const& node, long& out);
    static void convert(storage const& node, unsigned long& out);
    static void convert(storage const& node, long long& out);
    static void convert(storage const& node, unsigned long long& out);
    static void convert(storage const& node, float& out);
    static void convert(storage const& node, double& out);

    // A class with a load(storage const&) member loads itself from the node.
    template <class T, std::enable_if_t<detail::is_loadable<T>::value, int> = 0>
    static void convert(storage const& node, T& out)
    {
        out.load(node);
    }

private:
    // A node made inside a tree's blocks.
    storage(storage* parent, storage_arena* arena, std::wstring const* name);

    void put_text(std::wstring const& name, std::wstring_view text);
    storage& append_child(std::wstring const* name);
    iterator find_first(std::wstring_view name);
    const_iterator find_first(std::wstring_view name) const;
    template <class Self, class It>
    static bool find_required(Self& self, std::wstring_view name, bool required, It& it);
    storage_arena& arena();
    void copy_children(storage const& from);
    void destroy_children();
    void adopt_children();
    void assign_from(storage const& other);
    void set_packed(unsigned char const* data, std::size_t size);

    storage* parent_ = nullptr;
    // Where this node's name and children live. A node made by put_child lives there itself; any other
    // node (a root, a copy) owns it, and makes it once it first needs it.
    storage_arena* arena_ = nullptr;
    std::wstring const* name_;
    storage* first_ = nullptr;
    storage* last_ = nullptr;
    storage* next_ = nullptr;
    // The value: length_ characters at text_ (length_ bytes while packed_). A node of a tree keeps them
    // in the tree's blocks, a node that owns its blocks in wide_.
    mutable wchar_t const* text_ = nullptr;
    // The value as a string, once someone asked for one: kept by the tree's blocks for a node of a
    // tree, owned by the node itself otherwise. When set it holds the same characters as text_.
    mutable std::atomic<std::wstring*> wide_{nullptr};
    std::uint32_t length_ = 0;
    std::uint32_t size_ = 0;
    bool owns_arena_ = true;
    bool binary_ = false;
    // Set while text_ holds bytes packed side by side rather than one per character.
    mutable std::atomic<bool> packed_{false};
};

// Whether the trees hold the same, node for node: names, values and binary marks, children in order.
COMMON_EXPORT bool same_tree(storage const& a, storage const& b);

// "Значение "<value>" узла <full name> не из допустимых: <allowed>", as a refusal names a node.
COMMON_EXPORT std::wstring refusal_text(storage const& node, std::wstring const& allowed);

// Text to number conversions of the configuration files; each throws storage::cast_error naming the
// text when it does not read. Surrounding blanks (space, tab, CR, LF) are ignored.
// Signed decimal integer ("-12", "+7"), within the 64-bit range.
COMMON_EXPORT std::int64_t int_cast(std::wstring_view text);
// Unsigned decimal integer; a "-" is taken before 0 alone.
COMMON_EXPORT std::uint64_t uint_cast(std::wstring_view text);
// Decimal or exponent form with a "." point, and inf, -inf, nan, -nan (case ignored).
COMMON_EXPORT double float_cast(std::wstring_view text);
// "1", "0", "true", "false" (case ignored).
COMMON_EXPORT bool bool_cast(std::wstring_view text);

// A node's whole number within low..high. A text that is no whole number throws cast_error as the
// typed get does ("Значение "x" не преобразуется в целое число (элемент "kavro.a.b")"); a number
// beyond the range, however many digits it has, throws cast_error naming the node and the range
// ("Значение 4294967298 узла kavro.trends.trend.chan вне диапазона 0..255"). "-0" is 0.
COMMON_EXPORT std::int64_t signed_within(storage const& node, std::int64_t low, std::int64_t high);
COMMON_EXPORT std::uint64_t unsigned_within(storage const& node, std::uint64_t low, std::uint64_t high);

// The float nearest to a double; beyond the float range an infinity of the same sign.
COMMON_EXPORT float narrow_to_float(double value);

} // namespace s11n
