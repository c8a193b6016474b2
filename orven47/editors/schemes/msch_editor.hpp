#pragma once

#include "orven47/editors/revisited_page.hpp"
#include "orven47/editors/tree_editor.hpp"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class channel_list_holder;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolBar;
class msch;
class msch_canvas;
class msch_element;
class msch_props_editor;
class object_props;
class orven47;
class units_toolbar;

// The page "Мнемосхемы": the device's schemes (at most 8) and pop-up windows (at most 80) in a tree of
// two groups, and for the one current in the tree its name, element list, element palette and canvas.
//
// Tree ids: the schemes group 1000, scheme i 1001 + i, the windows group 2000, window i 2001 + i. The
// page edits the device's lists in place: adding, removing and moving schemes, the caption typed, and
// everything done on the canvas are in the model at once, so the page is never modified.
//
// The canvas with its property browser is made when a scheme is first shown: a page that shows none (its
// visit ends on the schemes group) holds neither.
class msch_editor : public tree_editor, public revisited_page
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    msch_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~msch_editor() override;

    // The scheme or window of the current tree item; null for a group item or none.
    msch* current_msch() const;
    msch_canvas* canvas() const;

    // The tree page operations.
    void show_readonly() override;
    void fill_list() override;
    bool is_valid(int id) const override;
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int id) override;
    int find(validator::record const& record) override;
    QWidget* widget_for(validator::record const& record) override;

    // The editor operations.
    QObject* aux_object() override;
    bool is_modified() override;
    bool has_content() const override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    std::wstring paste_replaces(unit const& u) override;
    bool paste(unit const* u) override;
    bool navigate(validator::record const& record) override;
    // Also shows the canvas's current element (or the scheme) in the property browser again: the page
    // may stay on the scheme after the window applied it (before saving, validating, exporting).
    void apply() override;

    // Entered again while the device is unchanged: the page ends on the schemes group, as its refresh
    // ends, its tree kept as it is.
    void revisit() override;

public slots:
    void update() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A change reached the device within a scheme's own settings alone (its name, lock, size, grid,
    // background), none of its elements.
    void own_changed(unit const* changed);

private slots:
    void set_type(QAction* act);
    void on_clear();
    void on_element_changed(const msch_element* el);
    void on_list_index_changed(int index);
    void on_mnemo_image_save();
    void on_image_lib();
    void on_id_changed(QString const& text);
    void on_reset_tool();
    void on_z_order();
    void update_ctrls();
    void lock_toggled(bool);
    void insert_unit_clicked();
    void remove_unit_clicked();
    void move_up_unit_clicked();
    void move_down_unit_clicked();

private:
    void build_form();
    QWidget* build_name_row();
    QSplitter* build_canvas_splitter();
    // The canvas and its property browser in the edit area, once.
    void make_canvas();
    // The element kinds, z-order, alignment and lock, built again for every scheme shown.
    void build_palette();
    void fill_element_list();
    // The element list's current item: that of el, or "Нет" for none.
    void select_in_element_list(msch_element const* el);
    // An element edited in place: its entry in the element list names it anew, the others stay.
    void rename_in_element_list(msch_element const& el);
    // Exchanges the current scheme or window with its neighbour at id target in the same group.
    void move_to(int target);
    void show_status();
    // Gives the property browser its width beside the canvas: the one the user left, else its own.
    void place_browser();
    // The canvas's current element, or the scheme, in the property browser afresh.
    void show_in_browser();
    // After the library dialog changed the library, and with elements the elements' pictures.
    void library_changed(bool elements);

    // Where the canvas's current element and selection stand: the tree id of the scheme shown and the
    // slots of the elements. Held by place, since a refresh may come after the lists changed under the
    // canvas (a read, a failed read put back); a scheme -1 holds nothing.
    struct canvas_place
    {
        int scheme = -1;
        int current = -1;
        std::vector<int> selection;
    };
    canvas_place place_on_canvas() const;
    // Makes the place's element current again and selects its selection, where the scheme the page now
    // shows is the place's and still holds them.
    void come_back_to(canvas_place const& place);

    QFrame* editor_frame = nullptr;
    units_toolbar* toolbar = nullptr;
    orven47& dev;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    // The property editor of the browser beside the canvas (the browser owns it).
    msch_props_editor* props = nullptr;
    QPointer<msch_canvas> canvas_;
    QScrollArea* canvas_area = nullptr;
    QLabel* rights = nullptr;
    QLabel* title = nullptr;
    QToolBar* palette = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* save_image = nullptr;
    QPushButton* image_lib = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* element_list = nullptr;
    QSplitter* canvas_splitter = nullptr;
    QPushButton* lock = nullptr;
    // Whether the lock button's icon is the closed lock's.
    bool lock_shows_locked = true;
    QAction* align_action = nullptr;
    object_props* browser = nullptr;
    bool browser_placed = false;

    // What one palette build owns (its actions, their group and the drag filters), and its
    // alignment menu and lock tool-bar action: a new build disposes of the previous one.
    QObject* palette_items = nullptr;
    std::unique_ptr<QMenu> align_menu;
    QAction* lock_action = nullptr;
    std::vector<QAction*> kind_actions;
};

// Writes the elements the device's schemes and windows use into the host's status bar (its field
// "el_limit"), red when there are more than the controller takes.
void show_element_use(orven47 const& dev);
