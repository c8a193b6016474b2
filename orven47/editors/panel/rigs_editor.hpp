#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/panel/rig.hpp"

#include <QString>

#include <map>
#include <memory>
#include <string>

class channel_list_holder;
class QComboBox;
class QTreeWidgetItem;
class orven47;

namespace Ui {
class rigs_editor;
}

// The page "Права доступа": the six panel users, one list item each, and the current one's activity,
// name, password, logon channel, inactivity time-out and a tree of rights (a branch per kind of
// scheme or group with a leaf per existing one, then the single areas); above them whether rights are
// used at all, the user logged on after power-up and the logoff channel of the whole list.
//
// What reaches the model at once: the name as it is typed, the activity of the user and of the list as
// they are clicked, and the whole user with the two rights buttons. The rest, the list's auto-logon
// user and logoff channel included, when the user is applied.
//
// The logon and logoff lists of outputs are filled as the page is refreshed, for every user it shows
// until the next refresh; made ahead, the page fills them as a part of its own, which the first refresh
// keeps while the device is as it was.
class rigs_editor : public list_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    rigs_editor(orven47& dev, channel_list_holder& channels, QWidget* parent);
    ~rigs_editor() override;

    void show_readonly() override;
    void fill_list() override;
    bool is_valid(int id) const override;
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int id) override;
    int find(validator::record const& record) override;
    QWidget* widget_for(validator::record const& record) override;

    QObject* aux_object() override;
    bool is_modified() override;
    bool has_content() const override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    bool paste(unit const* u) override;

    // The user the widgets show. A password, logon channel or time-out the user has not edited stays
    // what the shown user holds, byte for byte.
    rig save() const;
    // Shows the user with the list's own fields; the rights tree follows the schemes and groups there
    // are now.
    void load(rig const& user);

    // The password field's text as the controller stores it (16 bytes, zero-filled), and back.
    static rig::password encode_password(QString const& text);
    static QString decode_password(rig::password const& pass);

private:
    void build_tree();
    void add_group_branch(int area, wchar_t const* caption, unsigned count,
                          std::wstring (*leaf_name)(orven47 const&, unsigned));
    // The node's rights cell: the first level of the area, shown as a combo box would show it.
    void add_rights_combo(QTreeWidgetItem* node, int area);
    // The levels an area offers, made on first use; never shown.
    QComboBox* rights_list(int area);
    // The node's rights cell shows the level with the value, if the area offers one.
    void show_right(QTreeWidgetItem* node, int area, int value);
    void fill_auto_logon();
    // The logon and logoff lists, views of the device's channel list.
    void offer_output_combo(QComboBox* combo);
    void update_controls();
    void on_enabled_clicked();
    void set_all_rights();
    void reset_rights();
    // The list's auto-logon user and logoff channel from their combos into the model.
    void store_list_fields();
    // The current user and the list's fields stored from the widgets; null without a current user.
    ::rig* store_current_user();
    unsigned shown_auto_logon() const;
    channel shown_logoff() const;
    // Calls f(area, index, node) for every node of the tree with a rights cell.
    template <class F>
    void for_each_right(F f) const;

    std::unique_ptr<Ui::rigs_editor> ui;
    orven47& device;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;

    // What the widgets were given, for the fields they can show other than stored.
    rig::password loaded_pass{};
    QString loaded_pass_text;
    channel loaded_logon;
    unsigned loaded_timeout = 0;
    channel loaded_logoff;
    bool loading = false;
    std::map<int, std::unique_ptr<QComboBox>> rights_lists;
    // The user as the form showed it; only one edited since is stored.
    shown_item as_shown;
};
