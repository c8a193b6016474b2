/*
 * Describes ComboTree to Qt Designer and creates the instances put on a form. The string from
 * name() and the class in domXml() must both be the widget's class name, since Designer matches
 * them.
 */
#include "combotree/combotree_plugin.hpp"

#include "combotree/combotree.hpp"

#include <QIcon>

ComboTreePlugin::ComboTreePlugin(QObject* parent)
    : QObject(parent)
{
}

ComboTreePlugin::~ComboTreePlugin() = default;

QString ComboTreePlugin::name() const
{
    return QStringLiteral("ComboTree");
}

QString ComboTreePlugin::group() const
{
    return QStringLiteral("kavro5 plugins");
}

QString ComboTreePlugin::toolTip() const
{
    return QString();
}

QString ComboTreePlugin::whatsThis() const
{
    return QString();
}

QString ComboTreePlugin::includeFile() const
{
    // This name goes into the code generated from a form, so the folder holding combotree.hpp
    // itself must be on the include path there.
    return QStringLiteral("combotree.hpp");
}

QIcon ComboTreePlugin::icon() const
{
    return QIcon();
}

bool ComboTreePlugin::isContainer() const
{
    return false;
}

QWidget* ComboTreePlugin::createWidget(QWidget* parent)
{
    // The widget belongs to the parent Designer gives; the plug-in keeps no pointer to it.
    return new ComboTree(parent);
}

bool ComboTreePlugin::isInitialized() const
{
    return initialized_;
}

void ComboTreePlugin::initialize(QDesignerFormEditorInterface* /*core*/)
{
    // No Designer extensions are registered, so the core is not needed.
    initialized_ = true;
}

QString ComboTreePlugin::domXml() const
{
    // A newly placed widget is called "comboTree" and has the size of one line of a form.
    return QStringLiteral(
        "<widget class=\"ComboTree\" name=\"comboTree\">\n"
        " <property name=\"geometry\">\n"
        "  <rect>\n"
        "   <x>0</x>\n"
        "   <y>0</y>\n"
        "   <width>120</width>\n"
        "   <height>22</height>\n"
        "  </rect>\n"
        " </property>\n"
        "</widget>\n");
}
