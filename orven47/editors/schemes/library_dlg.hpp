#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class mouse_flt;
class msch_list;
class orven47;
class QGridLayout;
class QLabel;
class QRadioButton;

namespace Ui {
class library_dlg;
}

// The picture library of the device's schemes as a grid of tiles: adds pictures from files (scaled
// down to the controller's size and converted to PNG), removes pictures, saves them all to a folder,
// and picks one. Additions and removals change the library at once; Cancel keeps them.
//
// A removal that would leave elements of the schemes or pop-up windows without their picture names
// them and asks first: "Да" removes the pictures and the elements lose their names of them (they show
// no picture, as the controller would), "Нет" keeps everything. "Удалить все" asks in any case. Enter
// answers "Нет" to every such question.
class library_dlg : public QDialog
{
    Q_OBJECT
public:
    // What the controller's picture table holds.
    static constexpr std::size_t MAX_IMAGES = 200;
    static constexpr unsigned MAX_SIDE = 200;
    static constexpr std::size_t MAX_BYTES = 65535;

    // At most this many elements are named in the question of a removal, by scheme or window.
    static constexpr std::size_t MAX_NAMED = 10;

    // The tile of the picture named current starts checked.
    library_dlg(QWidget* parent, QString const& current, orven47& device);
    ~library_dlg() override;

    // After an accepted exec(): the name of the checked picture, or empty when none was checked.
    QString const& chosen_name() const { return chosen; }
    // Whether a removal took a picture from elements in use: the caller shows them again.
    bool elements_changed() const { return changed_elements; }

public slots:
    void on_add();
    void on_ok();
    void on_rem_all();
    void on_rem();
    void on_save_all();
    void on_help();
    void update_ctrls();

private:
    void build_tiles();
    bool check_at(QPoint p);
    // A message box of its own, without a title.
    static void tell(QString const& text);
    void clear_tiles();
    // The library index of the first checked tile, -1 when none is.
    int checked_index() const;
    // Takes the pictures at indices out of the library, after asking when elements show them, or in any
    // case where ask_always is set (the question titled title); whether they went.
    bool remove(std::vector<std::size_t> const& indices, QString const& title, bool ask_always = false);

    std::unique_ptr<Ui::library_dlg> ui;
    QGridLayout* grid;
    mouse_flt* filter;
    QList<QLabel*> pictures;
    QList<QLabel*> names;
    QList<QRadioButton*> radios;
    std::vector<std::size_t> indices;
    QString chosen;
    orven47& device;
    msch_list& schemes;
    bool changed_elements = false;
};
