/*
 * Swaps the base class's file dialog for a chooser function held in one static that all instances
 * share, so assigning to chooser() changes the dialog for existing editors too.
 */
#include "orven47/editors/schemes/imagepath.hpp"

#include "orven47/model/orven47.hpp"

#include <QInputDialog>
#include <QStringList>
#include <QToolButton>

#include <algorithm>

imagepath::chooser_type& imagepath::chooser()
{
    static chooser_type choose = [](QWidget* parent, orven47& device, QString& name) {
        QStringList names;
        for (auto const& image : device.mschs().images())
            names << QString::fromStdWString(image.name);
        bool ok = false;
        // indexOf gives -1 for a name the library lacks; max turns it into 0, so the list opens on
        // its first entry.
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

// The base constructor's connection reaches this override, as button_clicked is virtual.
void imagepath::button_clicked()
{
    QString name = path_text();
    if (device_ && chooser() && chooser()(this, *device_, name))
        set_path_text(name);
    clear_->setVisible(!path_text().isEmpty());
}
