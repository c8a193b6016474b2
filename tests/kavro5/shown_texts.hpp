#pragma once

#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include "orven47/model/orven47.hpp"

#include <QString>
#include <QTranslator>
#include <Qt>

#include <functional>
#include <memory>
#include <set>
#include <string>

class QAbstractItemModel;
class QAbstractItemView;
class QAction;
class QMenu;
class QModelIndex;
class QWidget;

// The main window with the real device module and the Russian translation (Qt's own texts and the
// program's), and walks over every text a user can see there: captions, tool tips, list entries,
// headers, tab captions, actions and their menus, the pages of a configuration with their forms and
// dialogs, and the validation findings. A test says what it checks in each text through shown().
class shown_texts_fixture : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override;
    void TearDown() override;

    // Called for every text found at where. format is how the widget takes the text: Qt::PlainText as it
    // stands, Qt::RichText as markup, Qt::AutoText as markup when it looks like markup
    // (Qt::mightBeRichText), as a label, a tool tip or a message box does.
    virtual void shown(QString const& text, Qt::TextFormat format, QString const& where) = 0;
    // The same for the entries and tool tips of lists, trees and tables, the values of the property
    // browser and the contents of the text fields: texts of the configuration more than of the program.
    // Ignored unless a test wants them.
    virtual void shown_item(QString const& /*text*/, Qt::TextFormat /*format*/, QString const& /*where*/) {}

    // Every text of root and its shown children.
    void scan(QWidget& root, QString const& where);
    // Scans the dialog that the call opens with exec() of its own, then closes it.
    void scan_modal(std::function<void()> const& open, QString const& where);
    // Every enabled page of the window's configuration; on each the items of every kind the page edits,
    // the dialogs the page opens from them (each once) and one scheme element of each kind.
    void walk_pages();
    // Validates the window's configuration and reads the results dialog: its form and every record's
    // source and text. The number of records.
    int validate_and_read();
    // Writes the configuration to a file of the temporary folder and opens it in a new window.
    void open_config(orven47 const& dev, QString const& name);

    // The dialogs walk_pages opened, by the name of the button that opens them.
    std::set<std::string> opened;
    // The scheme element kinds walk_pages made current.
    std::set<QString> element_kinds;

private:
    void scan_menu(QMenu* menu, QString const& where);
    void scan_action(QAction* a, QString const& where);
    void scan_view(QAbstractItemView& v, QString const& where);
    void scan_model(QAbstractItemModel& m, QModelIndex const& parent, QString const& where, bool program_texts);
    void open_page_dialogs(QWidget& page, QString const& where);
    void show_each_element_kind(QWidget& page, QString const& where);

    std::unique_ptr<russian_translation> translation_;
};

// What a user reads of a text a widget takes in this format: markup turned into the text it shows.
QString seen_text(QString const& text, Qt::TextFormat format);
// Whether a widget takes the text in this format as markup.
bool read_as_markup(QString const& text, Qt::TextFormat format);
