/*
 * Builds the in-cell editors for channel, file path, picture path and colour properties and writes
 * each pick back to the property's manager. createEditor fills a widget from the property, records
 * the pair in the hash for that kind of widget, then connects its change signal. slotSetValue
 * works the other way: sender() gives the widget, the hash its property, and the property its
 * manager. Properties of other types, or of another manager class, get the kit's editor.
 */
#include "orven47/editors/schemes/property_manager_factory.hpp"

#include "orven47/editors/schemes/channel_editor.hpp"
#include "orven47/editors/schemes/filepath.hpp"
#include "orven47/editors/schemes/imagepath.hpp"
#include "orven47/editors/schemes/msch_qcolor.hpp"
#include "orven47/editors/schemes/property_manager.hpp"
#include "orven47/property_manager/qwwcolorcombobox.hpp"

#include "common/msch_color.hpp"

#include "uishared/widget_values.hpp"

#include <QColor>

property_manager_factory::property_manager_factory(QObject* parent)
    : QtVariantEditorFactory(parent)
{
}

QWidget* property_manager_factory::createEditor(QtVariantPropertyManager* manager, QtProperty* property,
                                                QWidget* parent)
{
    // Null for a manager of another class; each branch tests it before using own, and such
    // properties end at the kit's createEditor.
    auto* own = qobject_cast<property_manager*>(manager);
    int const type = manager->propertyType(property);
    if (own && type == property_manager::channel_type()) {
        auto* editor = new channel_editor(parent);
        // Entries first, then the selection, then the connection: made last, the connection lets
        // neither step call slotSetValue, so filling the editor writes nothing back.
        own->fill_channel_editor(property, editor);
        set_combo(editor, int(own->channel_value(property)), false);
        channel_editors_[editor] = property;
        connect(editor, &channel_editor::valueChanged, this, QOverload<>::of(&property_manager_factory::slotSetValue));
        return editor;
    }
    if (own && type == property_manager::filepath_type()) {
        auto* editor = new filepath(parent);
        editor->setFocusPolicy(Qt::ClickFocus);
        editor->set_path_text(property->valueText());
        filepath_editors_[editor] = property;
        connect(editor, &filepath::valueChanged, this, QOverload<>::of(&property_manager_factory::slotSetValue));
        return editor;
    }
    if (own && type == property_manager::imagepath_type()) {
        // The device is read once here, so set_device has to come before this editor is opened.
        auto* editor = new imagepath(parent, own->device());
        editor->setFocusPolicy(Qt::ClickFocus);
        editor->set_path_text(property->valueText());
        imagepath_editors_[editor] = property;
        connect(editor, &imagepath::valueChanged, this, QOverload<>::of(&property_manager_factory::slotSetValue));
        return editor;
    }
    if (own && type == property_manager::color_type()) {
        auto* editor = new QwwColorComboBox(parent);
        editor->setFocusPolicy(Qt::ClickFocus);
        editor->setColorDialogEnabled(true);
        for (msch_color const& c : msch_color::table())
            editor->addColor(to_qcolor(c), QString::fromStdWString(c.disp_name()));
        editor->setCurrentColor(to_qcolor(own->color_value(property)));
        color_editors_[editor] = property;
        // The signal carries an int, so the int overload is picked; it drops the number and reads
        // the colour from the combo.
        connect(editor, &QwwColorComboBox::activated, this,
                QOverload<int>::of(&property_manager_factory::slotSetValue));
        return editor;
    }
    return QtVariantEditorFactory::createEditor(manager, property, parent);
}

void property_manager_factory::slotSetValue()
{
    // Set only while a signal is being delivered: called outside one, the slot finds no sender,
    // matches no branch and stores nothing.
    QObject* const from = sender();
    auto manager_of = [](QtProperty* p) { return qobject_cast<property_manager*>(p->propertyManager()); };
    if (auto* editor = qobject_cast<channel_editor*>(from)) {
        if (QtProperty* p = channel_editors_.value(editor))
            if (auto* m = manager_of(p)) {
                // An entry without a channel number (none is offered) leaves the property as it was.
                bool ok = false;
                // toUInt gives 0 on failure, so without ok an entry lacking a number would be
                // stored as channel 0.
                unsigned const channel = editor->currentData(Qt::UserRole).toUInt(&ok);
                if (ok)
                    m->set_channel_value(p, channel);
            }
    } else if (auto* image = qobject_cast<imagepath*>(from)) {
        if (QtProperty* p = imagepath_editors_.value(image))
            if (auto* m = manager_of(p))
                m->set_imagepath_value(p, image->path_text());
    } else if (auto* file = qobject_cast<filepath*>(from)) {
        if (QtProperty* p = filepath_editors_.value(file))
            if (auto* m = manager_of(p))
                m->set_filepath_value(p, file->path_text());
    } else if (auto* combo = qobject_cast<QwwColorComboBox*>(from)) {
        if (QtProperty* p = color_editors_.value(combo))
            if (auto* m = manager_of(p)) {
                QColor const c = combo->currentColor();
                m->set_color_value(p, msch_color(c.red(), c.green(), c.blue()));
            }
    }
}

void property_manager_factory::slotSetValue(int)
{
    // A plain call keeps sender() valid, as it is still the same signal delivery to the same
    // object.
    slotSetValue();
}

bool property_manager_factory::is_autosave_allowed() const
{
    for (auto const* map : {&channel_editors_, &filepath_editors_, &imagepath_editors_, &color_editors_})
        for (auto it = map->begin(); it != map->end(); ++it)
            if (!it.key())
                return false;
    return true;
}
