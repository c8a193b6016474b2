#pragma once

#include "orven47/property_manager/qtvarianteditorfactory.hpp"

#include <QHash>

class QtProperty;
class QtVariantPropertyManager;

// Makes the editors of the four scheme types and writes what the user picks into the property's
// manager; every other type goes to the kit's editors.
class property_manager_factory : public QtVariantEditorFactory
{
    Q_OBJECT

public:
    explicit property_manager_factory(QObject* parent = nullptr);

public slots:
    void slotSetValue();
    void slotSetValue(int);
    bool is_autosave_allowed() const;

protected:
    QWidget* createEditor(QtVariantPropertyManager* manager, QtProperty* property, QWidget* parent) override;

private:
    // Editor -> the property it edits. Entries stay: a new editor at the address of a gone one replaces
    // the property.
    QHash<QObject const*, QtProperty*> channel_editors_;
    QHash<QObject const*, QtProperty*> filepath_editors_;
    QHash<QObject const*, QtProperty*> imagepath_editors_;
    QHash<QObject const*, QtProperty*> color_editors_;
};
