#include "orven47/editors/schemes/property_manager.hpp"

#include "orven47/property_manager/qwwcolorcombobox.hpp"

#include "orven47/model/orven47.hpp"

#include "common/converter.hpp"

#include "uishared/widget_values.hpp"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>

#include <boost/format.hpp>

namespace {

QColor to_qcolor(msch_color c)
{
    return QColor(c.red(), c.green(), c.blue(), 255);
}

} // namespace

// property_manager

property_manager::property_manager(QObject* parent)
    : QtVariantPropertyManager(parent)
{
}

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
    emit valueChanged(property, QVariant(to_qcolor(value)));
    emit propertyChanged(property);
}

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
    channels_.remove(property);
    filepaths_.remove(property);
    imagepaths_.remove(property);
    colors_.remove(property);
    QtVariantPropertyManager::uninitializeProperty(property);
}

// filepath, imagepath, channel_editor

filepath::filepath(QWidget* parent)
    : QWidget(parent)
    , edit_(new QLineEdit(this))
    , clear_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The path is only shown: it is chosen with the browse button, so the field looks like none that takes
    // typing (no frame, no cursor) and takes no keys; the editor's focus goes to the browse button.
    edit_->setReadOnly(true);
    edit_->setFrame(false);
    edit_->setFocusPolicy(Qt::NoFocus);
    clear_->setIcon(QIcon(QStringLiteral(":images/clear_tree_box.png")));
    clear_->setCursor(Qt::ArrowCursor);
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    clear_->setObjectName(QStringLiteral("clear"));
    clear_->setVisible(false);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("browse"));
    layout->addWidget(edit_);
    layout->addWidget(clear_);
    layout->addWidget(browse);
    setFocusProxy(browse);
    connect(clear_, &QToolButton::clicked, this, &filepath::on_clear);
    connect(browse, &QToolButton::clicked, this, &filepath::button_clicked);
}

QString filepath::path_text() const
{
    return edit_->text();
}

void filepath::set_path_text(QString const& text)
{
    edit_->setText(text);
    clear_->setVisible(!text.isEmpty());
    emit valueChanged();
}

void filepath::on_clear()
{
    edit_->clear();
    clear_->setVisible(false);
    emit valueChanged();
}

void filepath::button_clicked()
{
    QString const filter = QString::fromStdWString(
        (boost::wformat(tr("Image Files (%1%)").toStdWString()) % converter::supported_formats()).str());
    QString const name = QFileDialog::getOpenFileName(this, tr("Open Image"), path_text(), filter);
    if (!name.isEmpty())
        set_path_text(name);
}

imagepath::chooser_type& imagepath::chooser()
{
    static chooser_type choose = [](QWidget* parent, orven47& device, QString& name) {
        QStringList names;
        for (auto const& image : device.mschs().images())
            names << QString::fromStdWString(image.name);
        bool ok = false;
        QString const picked = QInputDialog::getItem(parent, QStringLiteral("Библиотека изображений"),
                                                     QStringLiteral("Изображение"), names,
                                                     std::max(0, int(names.indexOf(name))), false, &ok);
        if (ok)
            name = picked;
        return ok;
    };
    return choose;
}

imagepath::imagepath(QWidget* parent, orven47* device)
    : filepath(parent)
    , device_(device)
{
}

void imagepath::button_clicked()
{
    QString name = path_text();
    if (device_ && chooser() && chooser()(this, *device_, name))
        set_path_text(name);
    clear_->setVisible(!path_text().isEmpty());
}

channel_editor::channel_editor(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &channel_editor::on_changed);
}

void channel_editor::on_changed(int)
{
    emit valueChanged();
}

// property_manager_factory

property_manager_factory::property_manager_factory(QObject* parent)
    : QtVariantEditorFactory(parent)
{
}

QWidget* property_manager_factory::createEditor(QtVariantPropertyManager* manager, QtProperty* property,
                                                QWidget* parent)
{
    auto* own = qobject_cast<property_manager*>(manager);
    int const type = manager->propertyType(property);
    if (own && type == property_manager::channel_type()) {
        auto* editor = new channel_editor(parent);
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
        connect(editor, &QwwColorComboBox::activated, this,
                QOverload<int>::of(&property_manager_factory::slotSetValue));
        return editor;
    }
    return QtVariantEditorFactory::createEditor(manager, property, parent);
}

void property_manager_factory::slotSetValue()
{
    QObject* const from = sender();
    auto manager_of = [](QtProperty* p) { return qobject_cast<property_manager*>(p->propertyManager()); };
    if (auto* editor = qobject_cast<channel_editor*>(from)) {
        if (QtProperty* p = channel_editors_.value(editor))
            if (auto* m = manager_of(p))
                m->set_channel_value(p, editor->currentData(Qt::UserRole).toUInt());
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

// props_editor

void props_editor::set_enum_value(QtProperty* property, int value)
{
    setValue(property, enum_values.value(property).indexOf(value));
}

void props_editor::add_top(QtProperty* property)
{
    if (std::find(top_props.begin(), top_props.end(), property) == top_props.end())
        top_props.push_back(property);
}

// object_props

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
    int const shown = room > 0 ? std::min(name_width_, room) : name_width_;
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
