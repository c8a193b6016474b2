/*
 * Loads the built Designer plug-in from its file and checks its metadata, its interface, the
 * widgets it makes and how its symbols resolve in the running process. The tests share one plug-in
 * loader and so one plug-in object, whose initialized state carries over from test to test. The
 * last part asks the dynamic loader which file supplies the widget's class data to each named
 * loaded object. Without the Designer headers a single skipped test stands in for all of this.
 */
#include "combotree/combotree.hpp"
#include "uishared/message_box.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <QFileInfo>
#include <QIcon>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QWidget>

#ifdef KAVRO5_COMBOTREE_PLUGIN
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#endif

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#ifdef KAVRO5_COMBOTREE_PLUGIN

namespace {

// A function-local static, so the loader is made on first use and every test gets the same one.
// Reading metaData() through it does not load the library; the first instance() call does.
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
    // Resolves the entry point in the file the loader has open, so a differing address would mean
    // that the entry made a second object instead of handing out the loaded one.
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

    // Holds only while nothing has initialized the shared object before: a test that calls
    // initialize() must not run ahead of this one. The null argument means that initialize() has
    // to work without a form editor, and a second call must leave the state as it is.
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

    // Without a parent the widget belongs to the caller, hence the unique_ptr; the one placed on
    // the form below is deleted by the form and must not be deleted here as well.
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

namespace {

// The file that defines the symbol as the loaded object sees it: the object itself first, then what it
// links; empty when neither has it.
std::string defining_file(char const* object, char const* symbol)
{
    // RTLD_NOLOAD gives a handle only for an object already in the process, so asking does not
    // change what is loaded. The handle still counts as a reference, which dlclose gives back once
    // the file name has been copied.
    void* const handle = ::dlopen(object, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return std::string();
    void* const address = ::dlsym(handle, symbol);
    Dl_info info{};
    std::string file;
    if (address && ::dladdr(address, &info) && info.dli_fname)
        file = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName().toStdString();
    ::dlclose(handle);
    return file;
}

// Every file of the process that defines the symbol for some loaded object.
std::set<std::string> files_defining(char const* symbol)
{
    // The callback has no captures, so that it converts to the C function pointer dl_iterate_phdr
    // takes; the vector reaches it through the void pointer instead.
    std::vector<std::string> objects;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            // Objects without a name, such as the main program under glibc, are passed over
            // because they cannot be looked up by file.
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            // Zero continues the walk; any other result would end it at this object.
            return 0;
        },
        &objects);
    std::set<std::string> files;
    for (std::string const& object : objects)
        if (std::string const file = defining_file(object.c_str(), symbol); !file.empty())
            files.insert(file);
    return files;
}

bool is_loaded(char const* object)
{
    void* const handle = ::dlopen(object, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

// Compares class data by address, since qobject_cast does the same: a second copy of the static
// meta-object would make the cast fail although the class names agree. The symbol at the end is
// the mangled name of ComboTree::staticMetaObject. A plug-in with its own copy would find itself
// first and add a second file name to the set, so one name proves that all lookups meet in one
// library.
TEST(ComboTreePlugin, TheProgramsLibraryAndThePluginShareOneComboTreeClass)
{
    QDesignerCustomWidgetInterface* answers = designer_interface();
    ASSERT_NE(answers, nullptr) << loader().errorString().toStdString();
    (void)get_prog_name(); // the GUI library is loaded and in use
    ASSERT_TRUE(is_loaded("libuishared.so"));
    ASSERT_TRUE(is_loaded(KAVRO5_COMBOTREE_PLUGIN));

    std::unique_ptr<QWidget> made(answers->createWidget(nullptr));
    EXPECT_EQ(made->metaObject(), &ComboTree::staticMetaObject);
    EXPECT_NE(qobject_cast<ComboTree*>(made.get()), nullptr);

    // No loaded object holds a copy of its own: all find the class in the widget library.
    EXPECT_EQ(files_defining("_ZN9ComboTree16staticMetaObjectE"), std::set<std::string>{"libcombotree_widget.so"});
}

#else

// Reports a skip with its reason, so a build without the headers does not look like a full pass.
TEST(ComboTreePlugin, NotBuilt)
{
    GTEST_SKIP() << "Qt Designer headers were not found; the plug-in is not built";
}

#endif
