#pragma once

#include "orven47/editors/schemes/msch_props_link.hpp"
#include "orven47/editors/schemes/props_editor.hpp"

#include <QRect>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class channel_list_holder;
class msch;
class msch_canvas;
class msch_element;
class object_props;
struct msch_image_data;
class orven47;
class unit;

// The model behind the scheme editor's property tree: one fixed set of properties made once, of which
// each selection (a scheme, a pop-up window or an element of the canvas) shows those that fit it. An
// edit goes into the model at once, with the changes it brings to other fields, and the canvas and
// the tree follow.
//
// The page connects it: set_canvas once the canvas exists (the canvas is built with this object as its
// msch_props_link), set_current_msch with the page's current scheme, set_background_importer with the
// canvas's background import, and canvas_image_changed() to the page's update_ctrls().
class msch_props_editor : public props_editor, public msch_props_link
{
    Q_OBJECT

public:
    // The browser becomes the parent.
    msch_props_editor(orven47& device, channel_list_holder& channels, object_props* browser);
    ~msch_props_editor() override;

    void set_canvas(msch_canvas* canvas) { canvas_ = canvas; }
    // The scheme the page shows (null when none): a button offers its jumps only on a main scheme, and
    // a window is never made smaller than its elements.
    void set_current_msch(std::function<msch*()> current) { current_msch_ = std::move(current); }
    // Loads the picture file into the shown scheme's background; a file that does not load leaves it.
    void set_background_importer(std::function<void(QString const&)> import) { import_background_ = std::move(import); }

    // A scheme or window, or one of its elements; anything else (null too) empties the tree.
    void set_object(unit* object) override;
    void update_geometry(msch_element const& e) override;
    void on_edit(std::function<void(msch_edit)> handler) override { edited_ = std::move(handler); }

    msch* current_scheme() const { return scheme_; }
    msch_element* current_element() const { return element_; }

    void fill_channel_editor(QtProperty* property, QComboBox* combo) override;
    QString channel_text(QtProperty const* property) const override;

signals:
    void canvas_image_changed();
    // The user changed a property of the element shown (not the filling of the rows); changed is that
    // element as it is now, or its scheme where the elements selected with it changed too: nothing else
    // changed.
    void object_changed(unit const* changed);
    // The user changed a setting of the scheme shown (not the filling of the rows): its own settings
    // alone, none of its elements.
    void settings_changed(unit const* scheme);

public slots:
    void on_change(QtProperty* property, QVariant const& value);

private:
    struct banner_props
    {
        QtProperty* group;
        QtProperty* font_size;
        QtProperty* color;
        QtProperty* transparent;
        QtProperty* bgcolor;
        QtProperty* text1;
        QtProperty* text2;
        QtProperty* status;
        QtProperty* formula;
        std::vector<QtProperty*> lims;
        QtProperty* brk;
        QtProperty* image;
    };
    struct state_props
    {
        QtProperty* group;
        QtProperty* color;
        QtProperty* bgcolor;
        QtProperty* text = nullptr;
        QtProperty* image = nullptr;
    };
    struct image_state_props
    {
        QtProperty* group;
        QtProperty* value;
        QtProperty* image1;
        QtProperty* image2;
        QtProperty* use_one;
        QtProperty* speed;
    };

    QtVariantProperty* add(int type, QString const& name);
    QtVariantProperty* add_text(QString const& name, QString const& pattern);
    QtVariantProperty* add_int(QString const& name, int minimum, int maximum);
    // A number of the controller's lists and states: at most 5 significant digits, held as its text.
    QtVariantProperty* add_number(QString const& name);
    void set_limits(QtProperty* p, int minimum, int maximum);
    void set_int(QtProperty* p, int value) { setValue(p, value); }
    int int_of(QtProperty const* p) const { return value(p).toInt(); }
    bool bool_of(QtProperty const* p) const { return value(p).toBool(); }
    QString text_of(QtProperty const* p) const { return value(p).toString(); }
    // Empty first: a stored text the pattern refuses shows empty, not the text before it.
    void load_text(QtProperty* p, std::wstring const& text);
    bool on(QtProperty const* p) const { return p->isEnabled() && bool_of(p); }

    void load_scheme(msch& s);
    void apply_scheme(msch& s, QtProperty* property);
    void update_scheme_states(msch const& s);
    void finish();
    // Tells the canvas of a value applied: typed into property's editor, or whole when property is null.
    void tell_edit(QtProperty* typed);
    // The value being typed is committed.
    void commit_typing();
    // What an edit of the element's row changes in the browser and on the canvas.
    void show_change(msch_element& e, QtProperty* property);
    int canvas_w() const;
    int canvas_h() const;
    msch* page_scheme() const { return current_msch_ ? current_msch_() : nullptr; }

    // Per element kind (msch_element_props.cpp).
    void build_element_list(msch_element const& e);
    void load_element(msch_element const& e);
    void update_states(msch_element const& e);
    void apply_element(msch_element& e, QtProperty* property, QVariant const& value);
    void set_legend_names(msch_element const& e);
    void store_picture(std::wstring const& name, std::wstring& path, msch_image_data& picture) const;
    unsigned channel_filter(QtProperty const* property) const;

    orven47& device_;
    // The channel list the pickers of the properties show, the device editor's.
    channel_list_holder& channel_holder;
    msch_canvas* canvas_ = nullptr;
    std::function<msch*()> current_msch_;
    std::function<void(QString const&)> import_background_;
    std::function<void(msch_edit)> edited_;
    // The property whose value is being typed, from its first key to its commit.
    QtProperty* typing_ = nullptr;
    // Counts the showings of an object: an edit that shows its object anew has lost its editor.
    unsigned shown_ = 0;
    msch* scheme_ = nullptr;
    msch_element* element_ = nullptr;
    // While set_object fills the rows: their values come from the object and change nothing.
    bool loading_ = false;
    // While finish shows the size the element was fitted to: the rows follow the element.
    bool fitting_ = false;
    // What the element being edited by the user covered on the canvas before the edit.
    QRect edited_area_;

    QtVariantProperty* type_;
    QtVariantProperty* geometry_;
    QtProperty* geo_x_;
    QtProperty* geo_y_;
    QtProperty* geo_w_;
    QtProperty* geo_h_;
    QtProperty* color_;
    QtProperty* bgcolor_;
    QtProperty* transparent_;
    QtProperty* channel_;
    QtProperty* icon_;
    QtProperty* digits_;
    QtProperty* value_prec_;
    QtProperty* text_;
    QtProperty* font_size_;
    QtProperty* dir_;
    QtProperty* status_;
    QtProperty* invers_;
    QtProperty* color_limits_;
    QtProperty* path_;
    QtProperty* show_borders_;
    QtProperty* period_;
    QtProperty* trend_legend_;
    QtProperty* thick_;
    QtProperty* trends_;
    std::vector<QtProperty*> tr_chans_;
    std::vector<QtProperty*> tr_colors_;
    QtProperty* edit_;
    QtProperty* dont_show_static_;
    QtProperty* rotate_dir_;
    QtProperty* ban_hand_;
    QtProperty* ban_arrow_;
    QtProperty* list_type_;
    QtProperty* arrow_prec_;
    QtProperty* list_count_;
    QtProperty* names_;
    std::vector<std::pair<QtProperty*, QtProperty*>> name_pairs_;
    QtProperty* numbers_group_;
    std::vector<QtProperty*> numbers_;
    std::array<banner_props, 4> banners_;
    QtProperty* move_button_;
    QtProperty* mnemo_button_;
    QtProperty* confirm_;
    QtProperty* butt_mode_;
    QtProperty* move_mode_;
    QtProperty* move_num_;
    QtProperty* mnemo_num_;
    QtProperty* mnemo_x_;
    QtProperty* mnemo_y_;
    std::array<state_props, 4> button_states_;
    QtProperty* block_type_;
    QtProperty* ref_num_;
    QtProperty* ref_chan_;
    std::array<state_props, 2> fan_states_;
    std::array<state_props, 3> cmd_states_;
    QtProperty* cm_control_;
    QtProperty* edit_chan_;
    QtProperty* off_x_;
    QtProperty* off_y_;
    QtProperty* grid_;
    QtProperty* magnete_;
    QtProperty* step_x_;
    QtProperty* step_y_;
    QtProperty* grid_width_;
    QtProperty* grid_color_;
    QtProperty* grid_style_;
    QtProperty* legend_color_;
    QtProperty* vert_size_;
    QtProperty* legend_pos_;
    QtProperty* grad_color_;
    QtProperty* ban_slider_;
    QtProperty* param_type_;
    QtProperty* iterf_type_;
    QtProperty* named_list_;
    QtProperty* time_type_;
    QtProperty* time_format_;
    std::array<image_state_props, 8> image_states_;
    QtProperty* hide_;
    QtProperty* face_w_;
    QtProperty* face_h_;
    QtProperty* gauge_disc_;
    QtProperty* gauge_value_;
    QtProperty* gauge_legend_;
};
