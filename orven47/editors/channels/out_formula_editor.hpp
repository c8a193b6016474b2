#pragma once

#include "orven47/model/channels/out_formula.hpp"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QListWidgetItem;
class orven47;

namespace Ui {
class out_formula_editor;
}

// The dialog that edits one output formula: the signals taking part, each possibly inverted. The user
// picks items of the device's channels from a list (a channel's set points, or its state) and moves
// them into the formula table by button, double click or drag. It works on a copy of the caller's
// formula, which the caller takes back by formula() after run: "ОК" puts the table into it (the type
// stays); "Отмена", Escape and the close button give back the formula the dialog was opened with.
//
// An item is coded channel × 9 + k: k 0-7 the set point of limit value k, 8 the channel's state.
class out_formula_editor : public QDialog
{
    Q_OBJECT

public:
    // device is not owned and outlives the dialog; name is the output's, for the title.
    out_formula_editor(QWidget* parent, orven47* device, out_formula const& formula, std::wstring const& name);
    ~out_formula_editor() override;

    // Runs the dialog modally; false, after saying so, when it could not run.
    bool run();
    // The working copy.
    out_formula const& formula() const { return work_fml; }

    // The channel categories of the list, in the order of its type combo.
    enum category { INPUTS, CALCS, EXTERNALS, OUTPUTS, NETS, CATEGORIES };

public slots:
    void fill_chans();
    void update_ctrls();
    void clear_all();
    void delete_formula();
    void add_formula();
    void flip_checkbox();
    void exit();
    // The formula the dialog was opened with, then closed.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A channel as the list and the table show it.
    struct listed_channel
    {
        int number;
        std::wstring name;
        // Offers its state alone, no set points.
        bool discrete;
        bool active;
        // Bit v: the set point of limit value v is enabled.
        unsigned enabled_limits;
    };

    void for_each_channel(int cat, std::function<void(listed_channel const&)> const& f) const;
    void add_channel_items(listed_channel const& ch);
    void show_formula();
    void append_row(QString const& text, int code, bool inverted);
    QCheckBox* row_box(int row) const;
    bool has_row(QString const& text) const;
    void take_table();
    void start_drag();
    bool drop_on_table(QEvent* event);
    void on_current_chan(QListWidgetItem* current, QListWidgetItem* previous);

    orven47* device;
    out_formula work_fml;
    out_formula const orig_fml;
    std::wstring name;
    std::unique_ptr<Ui::out_formula_editor> ui;
    bool drag_armed = false;
    QPoint press_pos;
};
