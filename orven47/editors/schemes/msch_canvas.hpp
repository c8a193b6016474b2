#pragma once

#include "orven47/model/schemes/msch_definitions.hpp"
#include "orven47/model/schemes/msch_element.hpp"

#include "common/tagged_enum.hpp"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class msch;
class msch_history;
class msch_props_link;
class orven47;

// Character cell of the scheme font (width, height) by font size; sizes past the table (a byte from a
// file, three bits from a controller record) use its last row.
struct msch_font_cell
{
    int w;
    int h;
};
msch_font_cell msch_scheme_font_cell(unsigned font_size);

// The drawing surface of the scheme editor: one scheme or pop-up window at one screen pixel per scheme
// pixel, with its grid, elements, selection and grips; selecting, moving and resizing by mouse and keys.
class msch_canvas : public QWidget
{
    Q_OBJECT
public:
    // Mouse modes between a press and its release.
    enum { MODE_NONE = 0, MODE_DRAG = 1, MODE_BAND = 2, MODE_PREVIEW = 3 };
    // What a drag moves: the selection, the window's resize grip, or a corner 0 … 3 of the current one.
    enum { GRIP_SELECTION = -1, GRIP_WINDOW = -2 };

    msch_canvas(orven47& device, QWidget* parent, msch_props_link* props);
    ~msch_canvas() override;

    void show_scheme(msch* s);
    msch* shown_scheme() const { return scheme; }
    void set_current(msch_element* e);
    msch_element* current_element() const { return current; }
    std::vector<msch_element*> const& selected() const { return selection; }
    void select(std::vector<msch_element*> elements);

    // Shows the scheme anew, each element at the size it is drawn in; the scheme stays as it is.
    void refresh();
    // The screen rectangle of every element at the size fit gives; the elements stay as they are.
    void place_all();
    // The element takes the size it needs (a time element the width of its format): an element the
    // user edits, never one merely shown.
    void fit(msch_element& e);
    // The size fit gives the element; the size it is drawn in.
    QSize fitted_size(msch_element const& e) const;
    // The characters a time element's format needs.
    static unsigned time_digits(msch_element const& e);
    void keep_inside(msch_element& e);
    // The selected elements take the places and sizes their screen rectangles hold; the caller repaints.
    void normalize_selection();
    // What painting the element covers now, with the marks drawn around a current element: its
    // painters may draw past its rectangle (a value's text at a large font), so it is painted into a
    // picture for it. Empty while no scheme is shown.
    QRect drawn_bounds(msch_element& e);
    void snap_to_grid(msch_element& e, unsigned step_x, unsigned step_y);

    int canvas_width() const;
    int canvas_height() const;

    // The element's cached screen rectangle; a missing one is inserted empty.
    QRect& screen_rect(msch_element const* e);
    msch_element* element_at(QPoint p);
    msch_element* grip_hit(QPoint p);
    int grip_of_drag() const { return grip; }
    int mouse_mode() const { return mode; }
    QRect const& band_rect() const { return band; }

    // The grips of the rectangle's corners: top-left, top-right, bottom-right, bottom-left.
    static QRect grip_square(QRect const& r, int corner);
    // The text of an element's hover tooltip.
    QString tooltip_text(msch_element const& e) const;

    // The size a text-shaped element needs (0 x 0 for the other kinds and for channels it cannot show).
    static QSizeF natural_size(msch_element const& e, orven47 const& dev);
    static QSizeF regulator_value_size(unsigned font_size);
    static QSizeF banner_natural_size(msch_element::banner_items_type const& items, unsigned font_size);
    // The channel's caption on one line, or on two when it has 10 characters or more.
    static std::wstring caption_lines(msch_element const& e, orven47 const& dev);

    void element_background(msch_element const& e, QPainter& painter);
    // The picture's dark strokes in the colour, its light ground transparent.
    static QImage tint_picture(QImage const& picture, QColor const& color);
    // One line centred in the rectangle, two lines on its upper and lower half; three or more not at all.
    static void draw_text_lines(QRect const& r, QString const& text, QPainter& painter);

    // Painters of the text elements (value, control, param, complex value, radio, time).
    void paint_value(msch_element const& e, QPainter& painter);
    void paint_analog_value(msch_element const& e, QPainter& painter);
    void paint_contact_value(msch_element const& e, QPainter& painter);
    void paint_output_value(msch_element const& e, QPainter& painter);
    void paint_cvalue(msch_element const& e, QPainter& painter);
    void paint_cvalue_analog(msch_element const& e, QPainter& painter);
    void paint_cvalue_contact(msch_element const& e, QPainter& painter);
    void paint_cvalue_output(msch_element const& e, QPainter& painter);
    void paint_control(msch_element const& e, QPainter& painter);
    void paint_param(msch_element const& e, QPainter& painter);
    void paint_radio(msch_element const& e, QPainter& painter);
    void paint_time(msch_element const& e, QPainter& painter);
    // An output's picture at the box's top left + 3, or the start symbol inside the box.
    void paint_output_symbol(msch_element const& e, QRect const& box, QPainter& painter);
    // The sample an analog value shows: "-12.345678" cut to its precision and width, or the name
    // or title of a list's first entry padded to the value's width.
    static std::wstring analog_value_text(msch_element const& e, orven47 const& dev);
    // What a param element shows (the channel's caption lines, its unit or its scale), and the widest
    // line of it, which sizes the element.
    static std::wstring parameter_text(msch_element const& e, orven47 const& dev);
    static std::wstring parameter_size_text(msch_element const& e, orven47 const& dev);
    static std::wstring unit_text(msch_element const& e, orven47 const& dev);
    // A scale end of a calculated channel: six characters' worth of decimals after the 'g' form.
    static std::wstring scale_number_text(double value);

    // Painters of the graphic elements (icon, banner, bar, gauge, stream, trend, button, cbar, image,
    // cyclogram stage, command).
    void paint_icon(msch_element const& e, QPainter& painter);
    void paint_pump(msch_element const& e, QPainter& painter);
    void paint_sensor(msch_element const& e, QPainter& painter);
    // A regulator's valve has a square drive, an output's a round one.
    void paint_valve(msch_element const& e, QPainter& painter, bool square_drive);
    void paint_fan(msch_element const& e, QPainter& painter);
    void paint_banner(msch_element const& e, QPainter& painter);
    void paint_bar(msch_element const& e, QPainter& painter);
    void paint_gauge(msch_element const& e, QPainter& painter);
    void paint_stream(msch_element const& e, QPainter& painter);
    void paint_trend(msch_element const& e, QPainter& painter);
    void paint_button(msch_element const& e, QPainter& painter);
    void paint_cbar(msch_element const& e, QPainter& painter);
    void paint_image(msch_element const& e, QPainter& painter);
    void paint_cyclo(msch_element const& e, QPainter& painter);
    void paint_command(msch_element const& e, QPainter& painter);
    // The low and high ends of the scale of the channel's scaled input (an analog input not read as
    // discrete, or a calculated channel); none for any other channel.
    static std::optional<std::pair<double, double>> channel_scale(msch_element const& e, orven47 const& dev);

    // Editing commands: what changes the shown scheme's elements or background. The keys above, the
    // page's actions and the property editor call them; without a shown scheme they do nothing.

    // The kind chosen in the page's palette; a number outside the kinds becomes the first kind.
    void set_last_kind(int kind) { last_kind = tagged_enum<msch_element_definition>(kind); }
    msch_element_definition::value_type kind_last_chosen() const { return last_kind.value(); }
    // The elements of the group the shown scheme belongs to: every scheme, or every pop-up window.
    std::size_t elements_in_use() const;
    // "Mnemo max elements count 800 exceeded.": a group holds at most that many elements.
    static void show_limit_message();
    // With nothing selected and no current element, from the page (the canvas without the keyboard
    // focus): the whole scheme, its colour and background too. Otherwise the selected elements.
    void copy();
    // The copied elements, each one duplicate offset further than the last time; a whole scheme pasted
    // into an empty scheme keeps its positions, and brings its colour and background along. False when
    // nothing was pasted: no scheme shown, nothing copied, or the group full.
    bool paste();
    void duplicate();
    void delete_selected();
    // A new element of the kind (a number outside the kinds: the first kind) at the first place from the
    // top left where it covers no other, as a drop there places it: current, selected alone, and the
    // canvas takes the keyboard focus. False when nothing was placed (no scheme shown, a kind the device
    // cannot show yet, the group full).
    bool add_element(int kind);
    void undo();
    void redo();
    // Undo or redo when the key is one of theirs (Ctrl+Z, Ctrl+Y, the platform's undo and redo keys),
    // accepting it; false for any other key. The page passes on the keys its other widgets leave.
    bool take_history_key(QKeyEvent* event);
    // The elements, selection and scheme settings of the history's snapshot index; the current element
    // stays when it is selected there, else it becomes the last one selected, else none.
    void restore_snapshot(int index);
    // An edit of the shown scheme made beside the canvas (its name, its lock, its elements cleared) is one
    // undo step. open: a value still being typed, which the next open steps replace up to commit_step().
    // The page tells of the change itself.
    void take_step(bool open = false);
    // The value typed is committed: what comes next is a step of its own.
    void commit_step();
    // The states an element can preview, checked at the one shown.
    void show_state_menu(QPoint at);
    // The picture the bytes hold as the canvas background; false (and a warning) when they hold none.
    bool load_background(std::vector<unsigned char> const& bytes);
    // The picture file converted to the canvas size, asking how unless it has that size already; an
    // empty path clears the background. False when cancelled or unreadable.
    bool import_background(QString const& path);

public slots:
    // The value comes from the data of the action that sent the signal.
    void on_z_order();
    void on_rel_align();
    void on_abs_align();
    void on_menu_state1();
    void on_menu_state2();
    void on_menu_state3();
    void on_menu_state4();
    void on_menu_state5();
    void on_menu_state6();
    void on_menu_state7();
    void on_menu_state8();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether the group has room for added more elements; shows the limit message when it has not.
    bool can_add(std::size_t added) const;
    // The drop of a new element of the kind at the point; false when nothing was placed.
    bool place_new(msch_element_definition::value_type k, QPoint at);
    // Where a new element of the kind covers no other: on the grid's nodes where there is a grid, else in
    // steps of the duplicate offset, row by row from the top left; the top left when there is no room.
    QPoint free_place(msch_element_definition::value_type k);
    msch_element& append_element(msch_element const& e);
    void set_preview_state(unsigned state);
    void install_shortcut_filter();
    // One step of undo or redo: the scheme follows the snapshot the history moved to.
    void step_history(void (msch_history::*step)());

signals:
    void element_changed(const msch_element* el);
    void reset_tool();
    // The scheme changed: elements added, removed, moved, resized, reordered or aligned, the window
    // resized, or an edit undone or redone.
    void scheme_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool has_selection(msch_element const* e) const;
    void show_scheme_props();
    void drop_current_silently();
    // A snapshot for undo; with tell, scheme_changed() when the scheme differs from the last one. open:
    // see take_step.
    void take_snapshot(bool tell = true, bool open = false);
    // Whether the history's current step holds the shown scheme as it is.
    bool history_shows_scheme() const;
    void select_all();
    void move_selection(int dx, int dy);
    void resize_by_corner(msch_element& e, int dx, int dy);
    msch_element* hover_element(QPoint p) const;
    msch const* preview_window() const;
    QRect preview_rect() const;
    QRect window_grip_rect() const;
    // The background decoded from the bytes, kept with them; none, and false, when they hold no picture
    // within the panel's size.
    bool take_background(std::vector<unsigned char> const& bytes);
    // The picture an element shows, decoded the first time the shown scheme paints it and kept while
    // it shows; null when its bytes hold none, or none that decodes within a library picture's bound.
    QImage const& element_picture(msch_image_data const& picture);
    void paint_grid(QPainter& painter);
    void paint_element(msch_element& e, QPainter& painter);
    void paint_grips(msch_element const& e, QPainter& painter);
    void paint_frame(QPainter& painter, QRect const& full, QPoint at, int w, QString const& caption,
                     QColor const& color);

    orven47& device;
    msch_props_link* props;
    // The property editor while it is there: it may go before the canvas or after it.
    QPointer<QObject> props_there;
    msch* scheme = nullptr;
    bool is_face = false;
    msch_element* current = nullptr;
    tagged_enum<msch_element_definition> last_kind = msch_element_definition::value;
    std::optional<msch_color> clip_color;
    std::optional<std::vector<unsigned char>> clip_background;
    std::wstring clip_background_name;
    bool clip_whole_scheme = false;
    int mode = MODE_NONE;
    int grip = GRIP_SELECTION;
    std::optional<QImage> background;
    // The bytes the background was decoded from.
    std::vector<unsigned char> background_bytes;
    // The decoded pictures of the shown scheme's elements, by their bytes: elements showing one library
    // picture share it, and a paint decodes none that an earlier one decoded.
    std::map<std::vector<unsigned char>, QImage> element_pictures;
    std::size_t element_picture_bytes = 0;
    static constexpr std::size_t MAX_ELEMENT_PICTURE_BYTES = 32 * 1024 * 1024;
    QImage fan_picture;
    QImage fan32_picture;
    QImage lamp_picture;
    QImage sound_picture;
    QImage valve_picture;
    QImage button_picture;
    QImage drag_picture;
    QImage cross_picture;
    QRect band;
    QPoint last_pos;
    QPoint press_pos;
    std::unordered_map<msch_element const*, QRect> screen_rects;
    std::vector<msch_element*> selection;
    std::vector<msch_element> clipboard;
    msch_history* history = nullptr;
};
