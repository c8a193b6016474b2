#pragma once

#include "combotree/combotree_export.hpp"

#include <QEvent>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QHBoxLayout;
class QLineEdit;
class QSizeGrip;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class combotree_line;
class compl_filter;
class tbutton;

// An editable combo box whose drop-down list is a tree, made for choosing a controller channel.
// The value is looked up in the tree's model by item data; a channel designation typed at the start of the
// line ("AI1.1 Температура") is picked up when the line loses focus, and a pasted text is looked up at once.
// The program that uses the widget installs the model (tree()), an optional completer (line_edit(), with the
// completer's activated(QString) connected to on_completer) and what the "..." button's on_change_chan
// answers to (button()).
class COMBOTREE_EXPORT ComboTree : public QWidget
{
    Q_OBJECT

public:
    // Item data role holding an item's value, and the second role a pasted text is looked up by.
    static constexpr int VALUE_ROLE = Qt::UserRole;
    static constexpr int PASTE_ROLE = Qt::UserRole + 1;
    // Posted by the line edit's key filter, so they run after the line edit has taken the key.
    static constexpr QEvent::Type COMPLETE_EVENT = static_cast<QEvent::Type>(1001);
    static constexpr QEvent::Type COMMIT_EVENT = static_cast<QEvent::Type>(1002);
    static constexpr int POPUP_HEIGHT = 207;

    explicit ComboTree(QWidget* parent = nullptr);
    ~ComboTree() override;

    QString text() const;
    QAbstractItemModel* model() const;
    QModelIndex current_index() const;
    // The current item's value, or the line's text when no item is current.
    QString current_text() const;
    bool is_valid(QString const& text) const;
    // Shows the item whose data in role equals text (ignoring case), or text itself when there is none.
    void set_value(QString const& text, int role);

    QTreeView* tree() const;
    QLineEdit* line_edit() const;
    QToolButton* button() const;

    bool clearing_allowed() const;
    void set_clearing_allowed(bool allowed);
    // Width of the pop-up tree; 0 means the width of the line.
    int popup_width() const;
    void set_popup_width(int width);
    // A regular expression every accepted value must match completely; empty accepts everything.
    // A validator set on line_edit() takes precedence.
    QString valid_pattern() const;
    void set_valid_pattern(QString const& pattern);

    // Where the pop-up goes: below the line, or above it (moved left to end at the "..." button) when it
    // would leave the screen. edit_bottom_left is the line's bottom-left pixel in global coordinates.
    static QRect popup_geometry(QPoint edit_bottom_left, QSize edit_size, int button_width, int popup_width,
                                QSize screen);

signals:
    void valueChanged();
    void activated();
    void navigate(QString text);

private slots:
    void on_tool_button_clicked();
    void on_tree_clicked(QModelIndex const& index);
    void on_edit_text_changed(QString const& text);
    void on_completer(QString const& text);
    void on_clear();
    void customEvent(QEvent* event) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The size of the screen the pop-up must stay on.
    virtual QSize screen_size() const;

private:
    void select_value(QString const& text, int role);
    void popup();
    void update_clear_button(QString const& text);

    QHBoxLayout* layout_;
    QVBoxLayout* popup_layout_;
    combotree_line* edit_;
    tbutton* button_;
    QToolButton* clear_;
    QWidget* popup_;
    QTreeView* tree_;
    QSizeGrip* grip_;
    bool clearing_allowed_ = true;
    int popup_width_ = 0;
    QString valid_pattern_;
};
