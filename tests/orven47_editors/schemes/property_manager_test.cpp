// The scheme property types: their values, texts and icons, the editors the browser's factory makes for
// them, the enumeration builders and the browser that shows one property editor.

#include "orven47/editors/schemes/channel_editor.hpp"
#include "orven47/editors/schemes/imagepath.hpp"
#include "orven47/editors/schemes/object_props.hpp"
#include "orven47/editors/schemes/property_manager.hpp"
#include "orven47/editors/schemes/props_editor.hpp"
#include "orven47/property_manager/qwwcolorcombobox.hpp"

#include "orven47/model/schemes/msch_definitions.hpp"
#include "orven47/model/orven47.hpp"
#include "property_kit_support.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A property editor whose channel editors offer the channels 10 and 20.
class test_editor : public props_editor
{
public:
    using props_editor::props_editor;
    // Makes add_top callable from the tests, so each can choose which properties become top rows.
    void show_top(QtProperty* p) { add_top(p); }
    void fill_channel_editor(QtProperty*, QComboBox* combo) override
    {
        // The number is stored as item data beside the text. Picking the second entry therefore
        // writes 20, not its index 1 or its label.
        combo->addItem("десять", 10);
        combo->addItem("двадцать", 20);
    }
    // Built from the stored number and not from the combo's entries, so a number the combo doesn't
    // offer, such as 99, still has a text: "№99".
    QString channel_text(QtProperty const* p) const override { return QString("№%1").arg(channel_value(p)); }
};

class property_manager_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory comes before any editor is shown, as the clicks in open() get their widgets
        // from it.
        browser.create_factory();
        browser.resize(500, 600);
        browser.show();
        // Clicks need real row geometry, which a window not yet exposed may lack. A failure here
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
        QApplication::setActiveWindow(&browser);
    }

    QTreeWidget* tree() const { return browser.findChild<QTreeWidget*>(); }

    // Shows the property alone and clicks into its value, as a user opens its editor.
    QWidget* open(QtProperty* p)
    {
        // The property must be a top row of the editor before set_editor fills the tree from it.
        editor->show_top(p);
        browser.set_editor(editor);
        // The property just added is taken to be the last top row, since one editor may list
        // others above it. An empty tree would give a null row here.
        QTreeWidgetItem* row = tree()->topLevelItem(tree()->topLevelItemCount() - 1);
        // Both coordinates are relative to the viewport, which receives the click: ten pixels into
        // column 1, and the middle of the row's height.
        QPoint const at(tree()->header()->sectionViewportPosition(1) + 10, tree()->visualItemRect(row).center().y());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        // Null when the click opened no editor, so callers check the result of their cast.
        return tree()->itemWidget(row, 1);
    }

    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
    object_props browser{nullptr, 480, 256};
    // Declaration order matters: the editor is constructed with the browser, and the log connects
    // to the editor, so each has to follow the member it uses.
    test_editor* editor = new test_editor(&browser);
    kit_signal_log log{*editor};
};

TEST_F(property_manager_test, custom_values_report_their_changes_as_each_type_should)
{
    QtProperty* chan = editor->addProperty(property_manager::channel_type(), "ch");
    QtProperty* file = editor->addProperty(property_manager::filepath_type(), "file");
    QtProperty* color = editor->addProperty(property_manager::color_type(), "color");
    QtProperty* plain = editor->addProperty(QVariant::Int, "int");

    editor->set_channel_value(chan, 5);
    // Writing 5 again must add nothing to the log, which below holds a single pair of lines for
    // "ch".
    editor->set_channel_value(chan, 5);
    // The same file picked again is reported again; the same colour is not.
    editor->set_filepath_value(file, "a.png");
    editor->set_filepath_value(file, "a.png");
    // 0xF800 sets the top five of sixteen bits, which is full red. The signal carries it as
    // #ff0000, while the property's text keeps the raw number.
    editor->set_color_value(color, msch_color(0xF800));
    editor->set_color_value(color, msch_color(0xF800));
    // Six writes give four pairs, each with the value line before the changed line: one for the
    // channel, two for the file, one for the colour.
    EXPECT_EQ(log.take(), (QStringList{"value ch 5", "changed ch", "value file a.png", "changed file", "value file a.png",
                                       "changed file", "value color #ff0000", "changed color"}));
    EXPECT_EQ(editor->channel_value(chan), 5u);
    EXPECT_EQ(chan->valueText(), "№5");
    EXPECT_EQ(file->valueText(), "a.png");
    EXPECT_EQ(color->valueText(), "0xF800");
    // The middle of the 8 by 8 pixmap is sampled, so a border drawn around the colour would not
    // matter.
    EXPECT_EQ(color->valueIcon().pixmap(8).toImage().pixelColor(4, 4), QColor(255, 0, 0));

    // A property of another type has no such value: reads give nothing, writes are ignored.
    editor->set_channel_value(plain, 7);
    editor->set_imagepath_value(plain, "x");
    editor->set_color_value(plain, msch_color(1));
    EXPECT_EQ(editor->channel_value(plain), 0u);
    EXPECT_EQ(editor->imagepath_value(plain), "");
    EXPECT_EQ(editor->color_value(plain).value(), 0);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(property_manager_test, enum_builders_keep_the_values_behind_the_names)
{
    QtVariantProperty* grid = editor->add_enum_property("grid", msch_grid_color_definition::all());
    EXPECT_EQ(grid->attributeValue("enumNames").toStringList(),
              (QStringList{"Чёрный", "Белый", "Красный", "Зелёный", "Голубой"}));
    // The property itself holds an index: green is the fourth name, so its value becomes 3, and
    // enum_value maps 3 back to green.
    editor->set_enum_value(grid, msch_grid_color_definition::green);
    EXPECT_EQ(grid->value().toInt(), 3);
    EXPECT_EQ(editor->enum_value<msch_grid_color_definition>(grid), msch_grid_color_definition::green);
    // A value the list lacks selects nothing the kit accepts: the index stays.
    editor->set_enum_value(grid, 42);
    EXPECT_EQ(grid->value().toInt(), 3);

    // Names alone carry no values: reading falls back to the table's first entry.
    QtVariantProperty* style = editor->addProperty(QtVariantPropertyManager::enumTypeId(), "style");
    editor->set_enum_names_icons(style, msch_grid_style_definition::all());
    // Index 2 is accepted, but with no value list behind the names the next read gives dot instead
    // of the third style.
    style->setValue(2);
    EXPECT_EQ(editor->enum_value<msch_grid_style_definition>(style), msch_grid_style_definition::dot);
    EXPECT_EQ(style->attributeValue("enumIcons").value<QtIconMap>().keys(), (QList<int>{0, 1, 2}));
}

TEST_F(property_manager_test, the_channel_editor_writes_the_number_of_the_entry_picked)
{
    QtProperty* chan = editor->addProperty(property_manager::channel_type(), "ch");
    // 99 is chosen because fill_channel_editor offers only 10 and 20. This shows that opening the
    // editor does not overwrite a number it can't display.
    editor->set_channel_value(chan, 99);
    auto* combo = qobject_cast<channel_editor*>(open(chan));
    ASSERT_NE(combo, nullptr);
    // 99 is not offered: the entry the filling left stays current, and nothing is written.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(editor->channel_value(chan), 99u);
    // Down goes from entry 0 to entry 1, so the stored number jumps from 99 to 20 and 10 is never
    // written.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(editor->channel_value(chan), 20u);
}

TEST_F(property_manager_test, the_colour_editor_offers_the_palette_and_writes_the_scheme_colour)
{
    QtProperty* color = editor->addProperty(property_manager::color_type(), "color");
    editor->set_color_value(color, msch_color::table().at(1));
    auto* combo = qobject_cast<QwwColorComboBox*>(open(color));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isColorDialogEnabled());
    EXPECT_EQ(combo->itemText(0), QString::fromStdWString(msch_color::table().at(0).disp_name()));
    EXPECT_EQ(combo->currentIndex(), 1);
    // Drops the lines logged so far, so that the count of two below is the value and changed pair
    // of the one key press.
    log.take();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(editor->color_value(color), msch_color::table().at(2));
    EXPECT_EQ(log.take().size(), 2);
}

TEST_F(property_manager_test, path_editors_clear_browse_and_keep_the_path_on_cancel)
{
    QtProperty* image = editor->addProperty(property_manager::imagepath_type(), "image");
    editor->set_device(dev.get());
    editor->set_imagepath_value(image, "old");
    QString answer;
    bool accept = false;
    // Replaces the chooser the browse button calls. The name goes in and out by reference, and the
    // result tells whether to take it. Since answer and accept are captured by reference,
    // assigning them later changes what the next click does.
    imagepath::chooser() = [&](QWidget*, orven47& d, QString& name) {
        EXPECT_EQ(&d, dev.get());
        // Holds for both browse clicks: the second still starts from "old", so the cancelled first
        // one left no trace in the editor.
        EXPECT_EQ(name, "old");
        name = answer;
        return accept;
    };
    auto* path = qobject_cast<imagepath*>(open(image));
    ASSERT_NE(path, nullptr);
    auto* clear = path->findChild<QToolButton*>("clear");
    auto* browse = path->findChild<QToolButton*>("browse");
    EXPECT_TRUE(clear->isVisible());

    // The cancelled choice does change the name, to "new", but returns false, and the property
    // must go by the result.
    answer = "new";
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(editor->imagepath_value(image), "old");
    accept = true;
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(editor->imagepath_value(image), "new");

    log.take();
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(editor->imagepath_value(image), "");
    EXPECT_FALSE(clear->isVisible());
    // The empty path leaves the logged value line ending in a space.
    EXPECT_EQ(log.take(), (QStringList{"value image ", "changed image"}));
    // The hook outlives this test while the lambda refers to its locals, so it is taken out before
    // they go.
    imagepath::chooser() = nullptr;
}

TEST_F(property_manager_test, the_browser_shows_the_editor_given_and_nothing_for_none)
{
    EXPECT_EQ(browser.splitterPosition(), 256);
    EXPECT_EQ(browser.resizeMode(), QtTreePropertyBrowser::Interactive);
    QtProperty* group = editor->addProperty(QtVariantPropertyManager::groupTypeId(), "group");
    group->addSubProperty(editor->addProperty(QVariant::Bool, "flag"));
    editor->show_top(group);
    browser.set_editor(editor);
    // Only the group counts as a top row; its flag sits below it.
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(browser.editor(), editor);

    // Takes the rows away but not the editor, which is used again below with a new property.
    browser.set_editor(nullptr);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(browser.editor(), nullptr);
    // A new factory with no editor shown serves the next one.
    browser.create_factory();
    QtProperty* chan = editor->addProperty(property_manager::channel_type(), "ch");
    EXPECT_NE(qobject_cast<channel_editor*>(open(chan)), nullptr);
    EXPECT_TRUE(browser.is_autosave_allowed());
}

} // namespace
