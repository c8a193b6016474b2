/*
 * Adds four value types to Qt's variant property manager: a channel number, a file path, an image
 * path and a scheme colour. Their values live in one hash per type, keyed by property, and
 * initializeProperty makes the entry that the setters require. A setter stores first and signals
 * afterwards, so a slot that reads the value back sees the new one. Types other than these four
 * fall through to the Qt base class.
 */
#include "orven47/editors/schemes/property_manager.hpp"

#include "orven47/editors/schemes/msch_qcolor.hpp"

#include <QColor>
#include <QPixmap>
#include <QVariant>

property_manager::property_manager(QObject* parent)
    : QtVariantPropertyManager(parent)
{
}

// Qt's meta-type registry gives the id at run time, so the types are told apart by comparisons and
// cannot be switch labels.
int property_manager::channel_type()
{
    static int const id = qMetaTypeId<channel_property_type>();
    return id;
}

int property_manager::filepath_type()
{
    static int const id = qMetaTypeId<filepath_property_type>();
    return id;
}

int property_manager::imagepath_type()
{
    static int const id = qMetaTypeId<imagepath_property_type>();
    return id;
}

int property_manager::color_type()
{
    static int const id = qMetaTypeId<color_property_type>();
    return id;
}

unsigned property_manager::channel_value(QtProperty const* property) const
{
    return channels_.value(property, 0);
}

void property_manager::set_channel_value(QtProperty* property, unsigned value)
{
    // A property without an entry is not of the channel type, so the call is ignored. An equal
    // value is silent too, which keeps a slot that writes the same value back from looping.
    auto it = channels_.find(property);
    if (it == channels_.end() || *it == value)
        return;
    *it = value;
    emit valueChanged(property, QVariant(value));
    emit propertyChanged(property);
}

QString property_manager::filepath_value(QtProperty const* property) const
{
    return filepaths_.value(property);
}

QString property_manager::imagepath_value(QtProperty const* property) const
{
    return imagepaths_.value(property);
}

// Unlike the channel and colour setters, this signals even when the path is unchanged, so setting
// the same file again still reaches the listeners.
void property_manager::set_path(QHash<QtProperty const*, QString>& paths, QtProperty* property, QString const& value)
{
    auto it = paths.find(property);
    if (it == paths.end())
        return;
    *it = value;
    emit valueChanged(property, QVariant(value));
    emit propertyChanged(property);
}

void property_manager::set_filepath_value(QtProperty* property, QString const& value)
{
    set_path(filepaths_, property, value);
}

void property_manager::set_imagepath_value(QtProperty* property, QString const& value)
{
    set_path(imagepaths_, property, value);
}

msch_color property_manager::color_value(QtProperty const* property) const
{
    return colors_.value(property, msch_color());
}

void property_manager::set_color_value(QtProperty* property, msch_color value)
{
    auto it = colors_.find(property);
    if (it == colors_.end() || *it == value)
        return;
    *it = value;
    // Listeners get a QColor in the variant; the msch_color itself is read with color_value.
    emit valueChanged(property, QVariant(to_qcolor(value)));
    emit propertyChanged(property);
}

// QtVariantPropertyManager::addProperty makes no property of a type refused here, so a new type
// has to be listed.
bool property_manager::isPropertyTypeSupported(int type) const
{
    return type == channel_type() || type == filepath_type() || type == imagepath_type() || type == color_type()
           || QtVariantPropertyManager::isPropertyTypeSupported(type);
}

void property_manager::fill_channel_editor(QtProperty*, QComboBox*)
{
}

QString property_manager::channel_text(QtProperty const*) const
{
    return QString();
}

QIcon property_manager::valueIcon(QtProperty const* property) const
{
    if (propertyType(property) == color_type()) {
        QPixmap swatch(100, 100);
        swatch.fill(to_qcolor(color_value(property)));
        return QIcon(swatch);
    }
    return QtVariantPropertyManager::valueIcon(property);
}

QString property_manager::valueText(QtProperty const* property) const
{
    int const type = propertyType(property);
    if (type == channel_type())
        return channel_text(property);
    if (type == filepath_type())
        return filepath_value(property);
    if (type == imagepath_type())
        return imagepath_value(property);
    if (type == color_type())
        return QString::fromStdWString(color_value(property).disp_name());
    return QtVariantPropertyManager::valueText(property);
}

void property_manager::initializeProperty(QtProperty* property)
{
    int const type = propertyType(property);
    if (type == channel_type())
        channels_.insert(property, 0);
    else if (type == filepath_type())
        filepaths_.insert(property, QString());
    else if (type == imagepath_type())
        imagepaths_.insert(property, QString());
    else if (type == color_type())
        colors_.insert(property, msch_color());
    QtVariantPropertyManager::initializeProperty(property);
}

void property_manager::uninitializeProperty(QtProperty* property)
{
    // Needs no type check, since removing an absent key does nothing. An entry left behind could
    // be taken for that of a later property allocated at the same address.
    channels_.remove(property);
    filepaths_.remove(property);
    imagepaths_.remove(property);
    colors_.remove(property);
    QtVariantPropertyManager::uninitializeProperty(property);
}
