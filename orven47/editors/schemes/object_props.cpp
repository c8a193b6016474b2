/*
 * Keeps the name column of a property tree at the width the user asked for, as far as the browser
 * has room. name_width_ holds that wish: a header drag writes it, and fit_name_column applies it
 * when the browser is shown or resized. The editor and the factory can be given in either order,
 * since whichever comes second connects the two.
 */
#include "orven47/editors/schemes/object_props.hpp"

#include "orven47/editors/schemes/property_manager_factory.hpp"
#include "orven47/editors/schemes/props_editor.hpp"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVariant>

#include <algorithm>

object_props::object_props(QWidget* parent, int width, int name_width)
    : QtTreePropertyBrowser(parent)
    , name_width_(name_width)
{
    if (resizeMode() != Interactive)
        setResizeMode(Interactive);
    resize(width, 0);
    setSplitterPosition(name_width);
    if (auto* tree = findChild<QTreeWidget*>()) {
        tree->header()->setStretchLastSection(true);
        // Connected after the first setSplitterPosition, so the constructor's own sizing is not
        // taken for a drag.
        connect(tree->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            if (section != 0 || fitting_)
                return;
            name_width_ = size;
            if (name_width_listener_)
                name_width_listener_(size);
        });
    }
}

void object_props::set_name_width(int width)
{
    name_width_ = std::max(width, 1);
    fit_name_column();
}

void object_props::resizeEvent(QResizeEvent* event)
{
    QtTreePropertyBrowser::resizeEvent(event);
    fit_name_column();
}

void object_props::showEvent(QShowEvent* event)
{
    QtTreePropertyBrowser::showEvent(event);
    fit_name_column();
}

void object_props::fit_name_column()
{
    auto* tree = findChild<QTreeWidget*>();
    // A browser not on screen has no width of its own yet.
    if (!tree || !isVisible())
        return;
    // Three fifths of the width at most: the rest shows the values.
    int const room = tree->viewport()->width() * 3 / 5;
    // With a viewport of 200 and a wish of 150, room is 120 and the column gets 120. name_width_
    // stays 150, so at 300 (room 180) the column is back at 150.
    int const shown = room > 0 ? std::min(name_width_, room) : name_width_;
    // Without the guard the header's signal would store the narrowed width as the user's wish.
    QScopedValueRollback<bool> const guard(fitting_, true);
    if (splitterPosition() != shown)
        setSplitterPosition(shown);
}

void object_props::create_factory()
{
    if (editor_ && factory_)
        unsetFactoryForManager(editor_);
    delete factory_;
    factory_ = new property_manager_factory(this);
    if (editor_)
        setFactoryForManager(editor_, factory_);
}

void object_props::set_editor(props_editor* e)
{
    clear();
    if (e) {
        if (factory_)
            setFactoryForManager(e, factory_);
        for (QtProperty* p : e->top_properties()) {
            QTreeWidgetItem* item = addProperty(p);
            if (item)
                setExpanded(item, e->propertyType(p) != QVariant::Color);
        }
    }
    editor_ = e;
}

bool object_props::is_autosave_allowed() const
{
    return !factory_ || factory_->is_autosave_allowed();
}
