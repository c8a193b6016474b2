#include <gtest/gtest.h>

#include <QIcon>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QWidget>

#ifdef KAVRO5_COMBOTREE_PLUGIN
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#endif

#include <memory>

#ifdef KAVRO5_COMBOTREE_PLUGIN

namespace {

QPluginLoader& loader()
{
    static QPluginLoader plugin(QStringLiteral(KAVRO5_COMBOTREE_PLUGIN));
    return plugin;
}

QDesignerCustomWidgetInterface* designer_interface()
{
    return qobject_cast<QDesignerCustomWidgetInterface*>(loader().instance());
}

} // namespace

TEST(ComboTreePlugin, MetadataIsReadWithoutLoading)
{
    QJsonObject const meta = loader().metaData();
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString(),
              QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetInterface"));
    EXPECT_EQ(meta.value(QStringLiteral("className")).toString(), QStringLiteral("ComboTreePlugin"));
    EXPECT_TRUE(meta.value(QStringLiteral("MetaData")).toObject().isEmpty());
}

TEST(ComboTreePlugin, OneInstanceAnswersTheInterface)
{
    QObject* instance = loader().instance();
    ASSERT_NE(instance, nullptr) << loader().errorString().toStdString();
    EXPECT_STREQ(instance->metaObject()->className(), "ComboTreePlugin");
    EXPECT_EQ(instance->qt_metacast("ComboTreePlugin"), instance);
    EXPECT_NE(instance->qt_metacast("org.qt-project.QDesignerCustomWidgetInterface"), nullptr);

    // Designer reaches the object through the exported entry; it must hand out the same one every time.
    using entry = QObject* (*)();
    auto const instance_entry =
        reinterpret_cast<entry>(QLibrary::resolve(loader().fileName(), "qt_plugin_instance"));
    ASSERT_NE(instance_entry, nullptr);
    EXPECT_EQ(instance_entry(), instance);
    EXPECT_EQ(instance_entry(), instance);

    QDesignerCustomWidgetInterface* answers = designer_interface();
    ASSERT_NE(answers, nullptr);
    EXPECT_EQ(answers->name(), QStringLiteral("ComboTree"));
    EXPECT_EQ(answers->group(), QStringLiteral("kavro5 plugins"));
    EXPECT_EQ(answers->toolTip(), QString());
    EXPECT_EQ(answers->whatsThis(), QString());
    EXPECT_EQ(answers->includeFile(), QStringLiteral("combotree.hpp"));
    EXPECT_TRUE(answers->icon().isNull());
    EXPECT_FALSE(answers->isContainer());
    EXPECT_EQ(answers->codeTemplate(), QString());
    EXPECT_EQ(answers->domXml(),
              QStringLiteral("<widget class=\"ComboTree\" name=\"comboTree\">\n"
                             " <property name=\"geometry\">\n"
                             "  <rect>\n"
                             "   <x>0</x>\n"
                             "   <y>0</y>\n"
                             "   <width>120</width>\n"
                             "   <height>22</height>\n"
                             "  </rect>\n"
                             " </property>\n"
                             "</widget>\n"));

    EXPECT_FALSE(answers->isInitialized());
    answers->initialize(nullptr);
    EXPECT_TRUE(answers->isInitialized());
    answers->initialize(nullptr);
    EXPECT_TRUE(answers->isInitialized());
}

TEST(ComboTreePlugin, CreatesTheWidget)
{
    QDesignerCustomWidgetInterface* answers = designer_interface();
    ASSERT_NE(answers, nullptr) << loader().errorString().toStdString();

    std::unique_ptr<QWidget> alone(answers->createWidget(nullptr));
    ASSERT_NE(alone, nullptr);
    EXPECT_STREQ(alone->metaObject()->className(), "ComboTree");
    EXPECT_EQ(alone->parentWidget(), nullptr);

    QWidget form;
    QWidget* placed = answers->createWidget(&form);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parentWidget(), &form);
    EXPECT_NE(placed->findChild<QWidget*>(QStringLiteral("combotree_edit")), nullptr);
}

#else

TEST(ComboTreePlugin, NotBuilt)
{
    GTEST_SKIP() << "Qt Designer headers were not found; the plug-in is not built";
}

#endif
