#pragma once

#include "orven47/model/schemes/msch_definitions.hpp"
#include "orven47/model/schemes/msch_element.hpp"
#include "orven47/model/schemes/msch_history.hpp"
#include "orven47/model/schemes/msch_settings.hpp"

#include "common/msch_color.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <boost/operators.hpp>

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// A mnemonic scheme: one operator screen of the panel, a canvas of CANVAS_WIDTH x CANVAS_HEIGHT
// pixels with up to MAX_ELEMENTS elements, a caption, a background colour and picture, and the aids
// of the scheme editor (grid, snapping, offsets of duplicated elements, lock).
//
// The elements in use are slots 0 to element_count() - 1, in drawing order: slot 0 is drawn first,
// the last one on top. Every slot exists from construction as a default element and slot i is always
// unit number i; the slots past the count keep whatever was in them. Only the slots that were ever
// reached for change take memory of their own (a scheme, a device and every copy of them would
// otherwise carry 800 elements per scheme and window); the rest read as one shared set of defaults.
// A slot, once reached, stays where it is for the life of the scheme.
//
// A scheme reaches a controller only through its list, which also numbers it (unit number = its
// place); its own read, write and verify do nothing.
class msch : public unit, boost::equality_comparable<msch>
{
public:
    using grid_color_type = tagged_enum<msch_grid_color_definition>;
    using grid_style_type = tagged_enum<msch_grid_style_definition>;
    using bytes = std::vector<unsigned char>;

    static constexpr std::size_t MAX_ELEMENTS = 800;
    // The characters of the caption a scheme's header keeps.
    static constexpr unsigned CAPTION_WIDTH = 19;
    static constexpr unsigned CANVAS_WIDTH = 1024;
    static constexpr unsigned CANVAS_HEIGHT = 718;
    // Tenths of a pixel.
    static constexpr unsigned GRID_WIDTH = 5;

    // The colour of a new scheme or window; a scheme of another colour has something on it.
    static msch_color default_color();

    msch();
    // Everything but the unit number: a copy is unnumbered, its slots numbered 0 to 799.
    msch(msch const& other);
    // By copy and swap: the target keeps its number.
    msch& operator=(msch const& other);
    ~msch() override;

    // Exchanges the contents, every slot and the undo history included; numbers (of the schemes and of
    // their slots) stay.
    void swap(msch& other);

    // "Мнемосхема N - caption" ("Всплывающее окно ..." for a window), without " - caption" when the
    // caption is empty; N is the unit number + 1.
    std::wstring full_name() const;
    std::wstring name() const override { return full_name(); }
    // "Мнемосхема N" or "Всплывающее окно N".
    virtual std::wstring short_name() const;
    virtual bool is_face() const;
    // "MSCH<N>", schemes and windows alike: how comparisons name the scheme.
    std::wstring compare_tag() const;

    // The elements in use.
    std::size_t element_count() const { return m_element_count; }
    // Slot i, in use or not; i below MAX_ELEMENTS (std::out_of_range otherwise).
    msch_element& element(std::size_t i);
    msch_element const& element(std::size_t i) const;

    // Puts e at the bottom of the drawing order: the elements in use move up one slot, and on a full
    // scheme the topmost one is lost. e may be one of this scheme's own elements.
    void insert_element_front(msch_element const& e);
    // The slot of e among the elements in use; -1 when it is none of them.
    int element_index(msch_element const* e) const;
    // Exchanges the elements of slots i and j (each below MAX_ELEMENTS, std::out_of_range otherwise).
    void swap_elements(std::size_t i, std::size_t j);
    // A new element of the kind in the first free slot, which it returns. A full scheme has no free
    // slot: std::length_error, the scheme unchanged.
    msch_element& add_element(msch_element::kind_type kind);
    // Sets the count of elements in use (at most MAX_ELEMENTS, std::length_error otherwise); the
    // slots keep their contents.
    void set_element_count(std::size_t count);

    // Whether other holds what a controller would hold of this scheme: colour, background (schemes
    // only), element count, each element in use, window size (windows only). Every difference is an
    // error record in v (when given); without v it only answers.
    bool verify_eq(validator* v, msch const& other) const;
    friend bool operator==(msch const& a, msch const& b) { return a.verify_eq(nullptr, b); }

    std::wstring const& caption() const { return m_settings.caption; }
    void set_caption(std::wstring const& text) { m_settings.caption = text; }
    msch_color color() const { return m_settings.color; }
    void set_color(msch_color c) { m_settings.color = c; }
    // The background picture (PNG bytes) and the file it came from.
    bytes const& bg_image() const { return m_settings.background(); }
    void set_bg_image(bytes image);
    std::wstring const& bg_image_name() const { return m_settings.bg_image_name; }
    void set_bg_image_name(std::wstring const& name) { m_settings.bg_image_name = name; }
    bool show_borders() const { return m_settings.show_borders; }
    void set_show_borders(bool on) { m_settings.show_borders = on; }
    // The scheme editor's undo history; it travels with the scheme, nowhere else.
    msch_history const& history() const { return m_history; }
    msch_history& history() { return m_history; }
    // How far the editor shifts a duplicated element, pixels.
    int off_x() const { return m_settings.off_x; }
    void set_off_x(int x) { m_settings.off_x = x; }
    int off_y() const { return m_settings.off_y; }
    void set_off_y(int y) { m_settings.off_y = y; }
    bool is_grid() const { return m_settings.is_grid; }
    void set_grid(bool on) { m_settings.is_grid = on; }
    // Elements snap to the grid while it is shown.
    bool is_magnete() const { return m_settings.is_magnete; }
    void set_magnete(bool on) { m_settings.is_magnete = on; }
    unsigned grid_width() const { return GRID_WIDTH; }
    // The grid step, pixels.
    unsigned step_x() const { return m_settings.step_x; }
    void set_step_x(unsigned x) { m_settings.step_x = x; }
    unsigned step_y() const { return m_settings.step_y; }
    void set_step_y(unsigned y) { m_settings.step_y = y; }
    grid_color_type grid_color() const { return m_settings.grid_color; }
    void set_grid_color(grid_color_type c) { m_settings.grid_color = c; }
    grid_style_type grid_style() const { return m_settings.grid_style; }
    void set_grid_style(grid_style_type s) { m_settings.grid_style = s; }
    // Elements cannot be moved or resized with the mouse.
    bool locked() const { return m_settings.locked; }
    void set_locked(bool on) { m_settings.locked = on; }
    // The size of a window, pixels; a scheme keeps it too.
    unsigned face_size_x() const { return m_settings.face_size_x; }
    void set_face_size_x(unsigned x) { m_settings.face_size_x = x; }
    unsigned face_size_y() const { return m_settings.face_size_y; }
    void set_face_size_y(unsigned y) { m_settings.face_size_y = y; }

    // Everything the scheme holds but its elements (and its undo history): what the editor's undo history
    // keeps of it with every step.
    msch_settings const& settings() const { return m_settings; }
    // Takes everything but the elements from the settings.
    void set_settings(msch_settings const& s) { m_settings = s; }

    // What a node holds for this scheme, read apart from it: the keys the node lacks keep this
    // scheme's values, and the elements start from the slots they will land in. A list loads all its
    // schemes this way before it takes any, so that a failure anywhere leaves every one unchanged,
    // without a copy of 800 element slots per scheme.
    struct parsed
    {
        msch_settings settings;
        std::vector<msch_element> elements;
    };
    // As do_load reads the node; throws what do_load throws, and load_error for a picture larger than
    // the panel shows (msch_picture), which nothing could decode without gigabytes, or one the node
    // gives as no bytes at all (an element's picture cut to nothing), each named by its place.
    parsed parse(s11n::storage const& node) const;
    // What the scheme holds but its elements, as do_save writes it, and the count of elements in use:
    // with the elements one by one, what tells one scheme from another.
    void save_own(s11n::storage& node) const;

    // Gives the slots content lands in memory of their own; nothing visible changes.
    void make_room(parsed const& content) { reach(content.elements.size()); }
    // Takes what parse read; cannot fail once make_room has made room for it.
    void adopt(parsed&& content) noexcept;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    // "caption", "color", the background when there is one, one "element" per element in use, then
    // the editor's settings.
    void do_save(s11n::storage& node) const override;
    // The elements of the node replace those in use (at most MAX_ELEMENTS, each loaded into its slot
    // as it is), the background and its file name are replaced or emptied, and every other key
    // replaces its field when present. A key that does not read fails the load, the scheme unchanged.
    void do_load(s11n::storage const& node) override;
    // The checks of a scheme come with the scheme lists, which know the windows and pictures.
    void do_validate(validator& v) const override;

private:
    void number_slots();
    // The keys do_save writes before the elements, and those after them.
    void save_head(s11n::storage& node) const;
    void save_tail(s11n::storage& node) const;
    // The scheme as a refusal names it: the slot's place, then the caption the settings hold.
    std::wstring place_of(msch_settings const& s) const;
    // background_given: the node holds a background element, which then holds a picture.
    void refuse_oversized(parsed const& content, bool background_given) const;
    // Gives slots 0 to n - 1 memory of their own (n at most MAX_ELEMENTS).
    void reach(std::size_t n);

    // Every field but the elements, once: the undo history's steps are copies of it.
    msch_settings m_settings;
    msch_history m_history;
    // The slots reached so far, from slot 0; a deque, so that reaching more moves none of them.
    std::deque<msch_element> m_elements;
    std::size_t m_element_count = 0;
};

inline void swap(msch& a, msch& b)
{
    a.swap(b);
}
