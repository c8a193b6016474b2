#include "orven47/model/schemes/msch.hpp"

#include "orven47/model/schemes/add_prefixed_error.hpp"
#include "orven47/model/schemes/msch_labels.hpp"
#include "orven47/model/get_within.hpp"
#include "orven47/model/schemes/msch_picture.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

msch_color msch::default_color()
{
    return msch_settings().color;
}

msch::msch()
{
    number_slots();
}

msch::msch(msch const& other)
    : unit(other)
    , m_settings(other.m_settings)
    , m_history(other.m_history)
    , m_elements(other.m_elements)
    , m_element_count(other.m_element_count)
{
    number_slots();
}

msch& msch::operator=(msch const& other)
{
    if (this != &other) {
        msch copy(other);
        swap(copy);
    }
    return *this;
}

msch::~msch() = default;

void msch::number_slots()
{
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i].set_num(static_cast<unsigned>(i));
}

void msch::reach(std::size_t n)
{
    while (m_elements.size() < n) {
        m_elements.emplace_back();
        m_elements.back().set_num(static_cast<unsigned>(m_elements.size() - 1));
    }
}

msch_element& msch::element(std::size_t i)
{
    if (i >= MAX_ELEMENTS)
        throw std::out_of_range("msch::element: no such slot");
    reach(i + 1);
    return m_elements[i];
}

msch_element const& msch::element(std::size_t i) const
{
    // What every slot not reached yet holds.
    static std::vector<msch_element> const untouched = [] {
        std::vector<msch_element> slots(MAX_ELEMENTS);
        for (std::size_t j = 0; j < MAX_ELEMENTS; ++j)
            slots[j].set_num(static_cast<unsigned>(j));
        return slots;
    }();
    if (i >= MAX_ELEMENTS)
        throw std::out_of_range("msch::element: no such slot");
    return i < m_elements.size() ? m_elements[i] : untouched[i];
}

void msch::swap(msch& other)
{
    using std::swap;
    // Element by element, so that every slot stays where it is: an element's move keeps the number
    // of the slot it lands in.
    std::size_t const reached = std::max(m_elements.size(), other.m_elements.size());
    reach(reached);
    other.reach(reached);
    for (std::size_t i = 0; i < reached; ++i)
        swap(m_elements[i], other.m_elements[i]);
    swap(m_element_count, other.m_element_count);
    swap(m_settings, other.m_settings);
    swap(m_history, other.m_history);
}

void msch::set_bg_image(bytes image)
{
    m_settings.bg_image = image.empty() ? nullptr : std::make_shared<bytes const>(std::move(image));
}

std::wstring msch::short_name() const
{
    return (is_face() ? L"Всплывающее окно " : L"Мнемосхема ") + std::to_wstring(num() + 1u);
}

std::wstring msch::full_name() const
{
    if (caption().empty())
        return short_name();
    return short_name() + L" - " + caption();
}

bool msch::is_face() const
{
    return false;
}

std::wstring msch::compare_tag() const
{
    return (boost::wformat(L"MSCH%u") % (num() + 1u)).str();
}

// Elements.

void msch::insert_element_front(msch_element const& e)
{
    // e may sit in a slot about to move.
    msch_element const front(e);
    m_element_count = std::min(m_element_count + 1, MAX_ELEMENTS);
    reach(m_element_count);
    for (std::size_t i = m_element_count - 1; i > 0; --i)
        m_elements[i] = std::move(m_elements[i - 1]);
    m_elements[0] = front;
}

int msch::element_index(msch_element const* e) const
{
    for (std::size_t i = 0; i < m_element_count; ++i)
        if (&m_elements[i] == e)
            return static_cast<int>(i);
    return -1;
}

void msch::swap_elements(std::size_t i, std::size_t j)
{
    using std::swap;
    swap(element(i), element(j));
}

msch_element& msch::add_element(msch_element::kind_type kind)
{
    if (m_element_count >= MAX_ELEMENTS)
        throw std::length_error("msch::add_element: the scheme is full");
    // A slot not reached yet is made of the kind at once: a scheme read fills its slots in order.
    if (m_element_count == m_elements.size())
        m_elements.emplace_back(kind).set_num(static_cast<unsigned>(m_element_count));
    else
        element(m_element_count) = msch_element(kind);
    return m_elements[m_element_count++];
}

void msch::set_element_count(std::size_t count)
{
    if (count > MAX_ELEMENTS)
        throw std::length_error("msch::set_element_count: more elements than slots");
    reach(count);
    m_element_count = count;
}

// Comparison.

bool msch::verify_eq(validator* v, msch const& other) const
{
    add_prefixed_error const ctx(v, *this, std::wstring());
    bool equal = ctx.check(color() == other.color(), MSCH_LABEL("color"));
    // A window has no background of its own.
    if (!is_face() && !other.is_face())
        equal = ctx.check(bg_image() == other.bg_image(), MSCH_LABEL("bg_image")) && equal;
    equal = ctx.check(m_element_count == other.m_element_count, MSCH_LABEL("size")) && equal;
    std::size_t const common = std::min(m_element_count, other.m_element_count);
    for (std::size_t i = 0; i < common; ++i)
        equal = m_elements[i].verify_eq(v, other.m_elements[i], *this) && equal;
    if (is_face() && other.is_face()) {
        equal = ctx.check(face_size_x() == other.face_size_x(), MSCH_LABEL("face size x")) && equal;
        equal = ctx.check(face_size_y() == other.face_size_y(), MSCH_LABEL("face size y")) && equal;
    }
    return equal;
}

// Storage.

void msch::do_read(protocol&)
{
}

void msch::do_write(protocol&) const
{
}

void msch::do_verify(protocol&) const
{
}

void msch::do_save(s11n::storage& node) const
{
    save_head(node);
    for (std::size_t i = 0; i < m_element_count; ++i)
        m_elements[i].save(node.put_child(L"element"));
    save_tail(node);
}

void msch::save_own(s11n::storage& node) const
{
    save_head(node);
    save_tail(node);
    node.put(L"element_count", static_cast<unsigned long>(m_element_count));
}

void msch::save_head(s11n::storage& node) const
{
    msch_settings const& s = m_settings;
    node.put(L"caption", s.caption, true);
    node.put(L"color", s.color);
    node.put(L"bg_image", s.background(), false);
    node.put(L"bg_image_name", s.bg_image_name, false);
}

void msch::save_tail(s11n::storage& node) const
{
    msch_settings const& s = m_settings;
    node.put(L"off_x", s.off_x);
    node.put(L"off_y", s.off_y);
    node.put(L"is_grid", s.is_grid);
    node.put(L"is_magnete", s.is_magnete);
    node.put(L"step_x", s.step_x);
    node.put(L"step_y", s.step_y);
    node.put(L"grid_color", s.grid_color);
    node.put(L"grid_style", s.grid_style);
    node.put(L"show_borders", s.show_borders);
    node.put(L"locked", s.locked);
    node.put(L"face_size_x", s.face_size_x);
    node.put(L"face_size_y", s.face_size_y);
}

std::wstring msch::place_of(msch_settings const& s) const
{
    return s.caption.empty() ? short_name() : short_name() + L" - " + s.caption;
}

void msch::refuse_oversized(parsed const& c, bool background_given) const
{
    // Named as the file will name it once loaded: the slot's place and the caption read.
    msch_settings const& s = c.settings;
    std::wstring const where = place_of(s);
    // The background by the name of the file it was made of, as a library picture is named.
    std::wstring const background = s.bg_image_name.empty() ? std::wstring(L"подложка")
                                                            : L"подложка \"" + s.bg_image_name + L"\"";
    std::wstring text = msch_picture::oversize(s.background(), msch_picture::background_bound(), where + L": " + background);
    // No save writes an empty background (a scheme without one has no element): one the file holds is
    // a picture cut to nothing, and the scheme would lose its background unasked.
    if (text.empty() && background_given && s.background().empty())
        text = msch_picture::emptied(where + L": " + background);
    // The elements read are numbered by the slots they will take. The name is made only for an element
    // refused: nearly all of them hold no picture at all.
    for (std::size_t i = 0; text.empty() && i < c.elements.size(); ++i)
        if (!msch_picture::oversize(c.elements[i], std::wstring()).empty())
            text = msch_picture::oversize(c.elements[i], where + L": " + c.elements[i].caption());
    if (!text.empty())
        throw load_error(*this, text);
}

msch::parsed msch::parse(s11n::storage const& node) const
{
    parsed c{m_settings, {}};
    msch_settings& s = c.settings;
    node.get(L"caption", s.caption, false);
    node.get(L"color", s.color, false);
    // The background and its file name are the node's or none. The bytes a file's reader decoded are
    // taken as the tree shares them, not copied.
    std::shared_ptr<bytes const> background;
    node.get(L"bg_image", background, false);
    s.bg_image = background && !background->empty() ? std::move(background) : nullptr;
    s.bg_image_name.clear();
    node.get(L"bg_image_name", s.bg_image_name, false);
    std::size_t count = 0;
    for (s11n::storage const& child : node)
        if (child.name() == L"element" && count < MAX_ELEMENTS)
            ++count;
    c.elements.reserve(count);
    for (s11n::storage const& child : node) {
        if (c.elements.size() == count)
            break;
        if (child.name() == L"element") {
            std::size_t const slot = c.elements.size();
            c.elements.push_back(element(slot));
            // Numbered as the slot it will take, so that a refusal names it as the file will.
            c.elements.back().set_num(static_cast<unsigned>(slot));
            try {
                c.elements.back().load(child);
            } catch (msch_picture::emptied_error const& e) {
                throw load_error(*this, msch_picture::emptied(place_of(s) + L": " + e.picture()));
            }
        }
    }
    refuse_oversized(c, node.find(L"bg_image") != node.end());
    // The editor's offsets and grid steps stay within a face; the face size is 16 bits in the record.
    get_within(node, L"off_x", s.off_x, false, INT16_MIN, INT16_MAX);
    get_within(node, L"off_y", s.off_y, false, INT16_MIN, INT16_MAX);
    node.get(L"is_grid", s.is_grid, false);
    node.get(L"is_magnete", s.is_magnete, false);
    get_within(node, L"step_x", s.step_x, false, 0, INT16_MAX);
    get_within(node, L"step_y", s.step_y, false, 0, INT16_MAX);
    node.get(L"grid_color", s.grid_color, false);
    node.get(L"grid_style", s.grid_style, false);
    node.get(L"show_borders", s.show_borders, false);
    node.get(L"locked", s.locked, false);
    get_within(node, L"face_size_x", s.face_size_x, false, 0, UINT16_MAX);
    get_within(node, L"face_size_y", s.face_size_y, false, 0, UINT16_MAX);
    return c;
}

void msch::adopt(parsed&& c) noexcept
{
    // A move keeps the number of the slot it lands in.
    for (std::size_t i = 0; i < c.elements.size(); ++i)
        m_elements[i] = std::move(c.elements[i]);
    m_element_count = c.elements.size();
    m_settings = std::move(c.settings);
}

void msch::do_load(s11n::storage const& node)
{
    // Read apart first: a key that does not read leaves the scheme as it was.
    parsed content = parse(node);
    make_room(content);
    adopt(std::move(content));
}
