#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/model/panel/table.hpp"

#include <QString>

#include <memory>
#include <string>

class orven47;

namespace Ui {
class tables_editor;
}

// value as the X column of a table shows it: seven significant digits in the Russian locale (decimal
// comma, group separators); a value that form would write with an exponent is written in the C locale
// without decimals.
QString double_to_qstr(double value);

// The page "Таблицы": the lookup tables in use, one list item each, and the current one's caption, cell
// count, X range, out-of-range choice and Y values. The caption, the cell count and the X range reach
// the device at once; the Y values and the out-of-range choice when the table is applied.
class tables_editor : public list_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    tables_editor(orven47& dev, QWidget* parent);
    ~tables_editor() override;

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

    // The table the widgets show, with the number and the description of the device's table shown (the
    // list's current item has already moved on when the table left is stored).
    table get_table() const;
    void load_table(table const& t);

private:
    void regrid();
    void caption_edited();
    void break_choice_changed();
    // The list item's text for table i.
    std::wstring item_text(unsigned i) const;
    table& current_table();

    std::unique_ptr<Ui::tables_editor> ui;
    orven47& device;

    // The caption of the table shown and the text its field got for it: a field still showing that
    // text (the default caption of a table without one, a caption the field cuts) stands for the
    // caption itself, so that merely showing a table changes nothing.
    int shown_id = -1;
    std::wstring shown_caption;
    QString shown_caption_text;
    // The table as the form showed it; only one edited since is stored.
    shown_item as_shown;
};
