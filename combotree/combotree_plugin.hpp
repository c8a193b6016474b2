/*
 * Declares the object through which Qt Designer learns of the widget: Designer finds it by the
 * plug-in metadata, reads the descriptions and calls createWidget() for an instance. The
 * descriptions are fixed, and initialized_ is the only state.
 */
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// Offers the tree combo box in Qt Designer's widget box.
class ComboTreePlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit ComboTreePlugin(QObject* parent = nullptr);
    ~ComboTreePlugin() override;

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    // Set by initialize() and never reset.
    bool initialized_ = false;
};
