#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QtProperty;
class QtVariantEditorFactory;
class QtVariantPropertyManager;
class QTreeWidget;
class QTreeWidgetItem;

// A two-column tree (name, value) of properties: each top-level property added, and below every row the
// rows of its property's sub-properties. Rows follow their properties: names, value texts and icons, enabled
// state (a disabled row greys the rows below it), sub-properties added, removed or deleted.
//
// The current row gets an in-place editor in its value column when its property is enabled and the factory
// bound to its property's manager makes one. Editors are hidden, silenced and deleted later, never at once:
// the scheme editor rebuilds the browser inside an editor's own value signal.
class QtTreePropertyBrowser : public QWidget
{
    Q_OBJECT

public:
    // How the columns are sized (the header's section resize modes).
    enum ResizeMode { Interactive, Stretch, Fixed, ResizeToContents };
    Q_ENUM(ResizeMode)

    explicit QtTreePropertyBrowser(QWidget* parent = nullptr);
    ~QtTreePropertyBrowser() override;

    // Binding a pair that is already bound changes nothing; a new factory for a manager replaces the old one.
    void setFactoryForManager(QtVariantPropertyManager* manager, QtVariantEditorFactory* factory);
    void unsetFactoryForManager(QtVariantPropertyManager* manager);

    // Appends a top-level row and returns it; null when the property is already shown at the top level.
    QTreeWidgetItem* addProperty(QtProperty* property);
    // Removes every row; properties and factory bindings stay.
    void clear();

    void setExpanded(QTreeWidgetItem* item, bool expanded);
    bool isExpanded(QTreeWidgetItem* item) const;

    ResizeMode resizeMode() const { return resize_mode_; }
    void setResizeMode(ResizeMode mode);
    // The width of the name column.
    int splitterPosition() const;
    void setSplitterPosition(int position);

private:
    friend class QtVariantPropertyManager;
    class tree;
    class delegate;

    // From the managers, at once (not through signals).
    void property_inserted(QtProperty* property, QtProperty* parent);
    void property_removed(QtProperty* property, QtProperty* parent);
    void property_destroyed(QtProperty* property);
    void manager_destroyed(QtVariantPropertyManager* manager);

private slots:
    void factory_destroyed();
    void property_changed(QtProperty* property);

private:
    QTreeWidgetItem* add_row(QtProperty* property, QTreeWidgetItem* parent, int index);
    void remove_row(QTreeWidgetItem* item);
    void forget_rows(QTreeWidgetItem* item);
    void show_row(QTreeWidgetItem* item);
    void show_enabled(QTreeWidgetItem* item);
    void watch(QtVariantPropertyManager* manager);

    // Opens, closes or moves the editor so that the current row, and only it, has one where it may.
    void update_editor();
    void close_editor();
    QWidget* create_editor(QWidget* parent);

    tree* tree_;
    ResizeMode resize_mode_ = Stretch;
    QList<QtProperty*> top_;
    QHash<QTreeWidgetItem const*, QtProperty*> item_property_;
    QHash<QtProperty const*, QList<QTreeWidgetItem*>> property_items_;
    QHash<QtVariantPropertyManager const*, QPointer<QtVariantEditorFactory>> factories_;
    QSet<QtVariantPropertyManager*> managers_;
    // The row whose value column holds the editor, if any.
    QTreeWidgetItem* editor_item_ = nullptr;
    // Set while rows change or an editor opens: the current row may pass through states not worth an editor.
    bool busy_ = false;
};
