// The property tree browser: rows that follow their properties, and in-place editors driven as a user does.

#include "orven47/property_manager/qttreepropertybrowser.hpp"
#include "orven47/property_manager/qtvarianteditorfactory.hpp"
#include "property_kit_support.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRegExpValidator>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Makes a spin box for the test manager's own type, counts what it makes and hands the rest to the base.
class kit_test_factory : public QtVariantEditorFactory
{
public:
    // Counts every createEditor call, also those passed to the base, so a test can tell that no
    // editor was made anew.
    int made = 0;

protected:
    QWidget* createEditor(QtVariantPropertyManager* manager, QtProperty* property, QWidget* parent) override
    {
        ++made;
        // The check also guards the cast below. A plain QtVariantPropertyManager refuses the test
        // type, so a property of that type belongs to a kit_test_manager.
        if (manager->propertyType(property) != kit_test_manager::test_type_id())
            return QtVariantEditorFactory::createEditor(manager, property, parent);
        auto* own = static_cast<kit_test_manager*>(manager);
        auto* spin = new QSpinBox(parent);
        spin->setObjectName("own_editor");
        // Set before the connection is made, so filling the box is not taken for an edit.
        spin->setValue(own->own_value(property));
        // With the spin box as context the connection ends when the box does. The manager and the
        // property are held as raw pointers and have to live as long as the box can emit.
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin,
                [own, property](int value) { own->set_own_value(property, value); });
        return spin;
    }
};

// One line per row, indented by depth: "name=value", "(off)" added for a greyed row.
void describe(QTreeWidgetItem const* item, int depth, QStringList& lines)
{
    // The number of leading spaces is the depth, so the nesting can be read from a flat list: "
    // a=0" is a row two levels down.
    QString line = QString(depth, ' ') + item->text(0);
    // A row without value text shows its name alone, so a group, an empty string and a bool all
    // look alike here.
    if (!item->text(1).isEmpty())
        line += "=" + item->text(1);
    if (item->isDisabled())
        line += " (off)";
    lines << line;
    for (int i = 0; i < item->childCount(); ++i)
        describe(item->child(i), depth + 1, lines);
}

class tree_property_browser_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        browser.resize(500, 700);
        browser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
        QApplication::setActiveWindow(&browser);
        // Keyboard focus exists only in an active window, and the check box test asks for
        // hasFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
        // Without this binding the rows would still show, but a click into a value would open
        // nothing.
        browser.setFactoryForManager(&manager, &factory);
    }

    QTreeWidget* tree() const { return browser.findChild<QTreeWidget*>(); }

    QStringList rows() const
    {
        QStringList lines;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            describe(tree()->topLevelItem(i), 0, lines);
        return lines;
    }

    // Clicks into the row's value column, as a user opens its editor, and returns the editor there.
    QWidget* click_value(QTreeWidgetItem* item)
    {
        // Rows outside the visible part of the tree can't be hit by a click, so the row is brought
        // into view before its position is read.
        tree()->scrollToItem(item);
        QPoint const at(tree()->header()->sectionViewportPosition(1) + 10, tree()->visualItemRect(item).center().y());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        return tree()->itemWidget(item, 1);
    }

    // Widgets released with deleteLater normally go when control returns to the event loop, which
    // a test body never does. This delivers the pending deletions of all objects at once.
    static void process_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The browser is declared last and so destroyed first, while the manager and the factory it is
    // bound to still exist.
    kit_test_manager manager;
    kit_test_factory factory;
    QtTreePropertyBrowser browser;
};

} // namespace

TEST_F(tree_property_browser_test, rows_follow_names_values_and_sub_properties_under_every_parent)
{
    int const group = QtVariantPropertyManager::groupTypeId();
    QtVariantProperty* g = manager.addProperty(group, "g");
    QtVariantProperty* h = manager.addProperty(group, "h");
    QtVariantProperty* a = manager.addProperty(QVariant::Int, "a");
    QtVariantProperty* b = manager.addProperty(QVariant::Int, "b");
    QtVariantProperty* s = manager.addProperty(QVariant::String, "s");
    QtVariantProperty* own = manager.addProperty(kit_test_manager::test_type_id(), "own");
    g->addSubProperty(a);
    g->addSubProperty(s);
    // The string now has two parents and gets a row under each, so later changes to it must reach
    // both rows.
    h->addSubProperty(s);
    h->addSubProperty(own);

    QTreeWidgetItem* g_row = browser.addProperty(g);
    ASSERT_NE(g_row, nullptr);
    EXPECT_EQ(g_row->text(0), "g");
    EXPECT_NE(browser.addProperty(h), nullptr);
    // A property already shown at the top is refused with null, and no second row appears.
    EXPECT_EQ(browser.addProperty(g), nullptr);
    EXPECT_EQ(rows(), (QStringList{"g", " a=0", " s", "h", " s", " own=№0"}));

    s->setValue(QString("x"));
    a->setPropertyName("A");
    manager.set_own_value(own, 5);
    // A null predecessor means the front, so b lands above A.
    g->insertSubProperty(b, nullptr);
    EXPECT_EQ(rows(), (QStringList{"g", " b=0", " A=0", " s=x", "h", " s=x", " own=№5"}));

    // Unlinking removes the row but not the property: b is linked under h two lines further on.
    g->removeSubProperty(b);
    // Deleting the shared string must remove its rows under both g and h.
    delete s;
    h->insertSubProperty(b, own);
    EXPECT_EQ(rows(), (QStringList{"g", " A=0", "h", " own=№5", " b=0"}));
    delete h;
    EXPECT_EQ(rows(), (QStringList{"g", " A=0"}));
}

TEST_F(tree_property_browser_test, clear_takes_the_rows_only)
{
    QtVariantProperty* g = manager.addProperty(QtVariantPropertyManager::groupTypeId(), "g");
    QtVariantProperty* a = manager.addProperty(QVariant::Int, "a");
    g->addSubProperty(a);
    browser.addProperty(g);
    browser.clear();
    EXPECT_TRUE(rows().isEmpty());
    // No property was uninitialised, so clear() dropped the rows and left the properties with
    // their manager.
    EXPECT_TRUE(manager.uninitialised.isEmpty());

    // Unshown properties change without a row to update, and show their state when added again.
    a->setValue(4);
    g->addSubProperty(manager.addProperty(QVariant::Bool, "b"));
    // A row is returned this time, since clear() also forgot that g was shown.
    EXPECT_NE(browser.addProperty(g), nullptr);
    EXPECT_EQ(rows(), (QStringList{"g", " a=4", " b"}));
}

TEST_F(tree_property_browser_test, a_disabled_row_greys_the_rows_below_it)
{
    int const group = QtVariantPropertyManager::groupTypeId();
    QtVariantProperty* g = manager.addProperty(group, "g");
    QtVariantProperty* inner = manager.addProperty(group, "inner");
    QtVariantProperty* a = manager.addProperty(QVariant::Int, "a");
    QtVariantProperty* b = manager.addProperty(QVariant::Int, "b");
    g->addSubProperty(inner);
    inner->addSubProperty(a);
    browser.addProperty(g);
    // The same property is shown twice, below inner and at the top, to tell greying of a row from
    // disabling of a property.
    browser.addProperty(a);

    g->setEnabled(false);
    // Added while g is off, so the new row has to take over the grey state on arrival.
    inner->addSubProperty(b);
    // The top row of a stays normal: grey passes down the tree and not through the property, whose
    // own state is still enabled.
    EXPECT_EQ(rows(), (QStringList{"g (off)", " inner (off)", "  a=0 (off)", "  b=0 (off)", "a=0"}));
    EXPECT_TRUE(a->isEnabled());

    g->setEnabled(true);
    // b is now off by itself, so enabling g leaves its row grey.
    b->setEnabled(false);
    EXPECT_EQ(rows(), (QStringList{"g", " inner", "  a=0", "  b=0 (off)", "a=0"}));
    inner->setEnabled(false);
    g->setEnabled(false);
    // Switching g off and on again must not wake inner, which was disabled on its own account. Its
    // rows stay grey with it.
    g->setEnabled(true);
    EXPECT_EQ(rows(), (QStringList{"g", " inner (off)", "  a=0 (off)", "  b=0 (off)", "a=0"}));
}

TEST_F(tree_property_browser_test, columns_and_expansion_are_set_as_asked)
{
    // A Rect comes with rows for its parts, which gives this row something to expand.
    QtVariantProperty* rect = manager.addProperty(QVariant::Rect, "rect");
    QTreeWidgetItem* row = browser.addProperty(rect);
    EXPECT_TRUE(browser.isExpanded(row));
    browser.setExpanded(row, false);
    EXPECT_FALSE(row->isExpanded());

    EXPECT_EQ(browser.resizeMode(), QtTreePropertyBrowser::Stretch);
    browser.setResizeMode(QtTreePropertyBrowser::Interactive);
    EXPECT_EQ(browser.resizeMode(), QtTreePropertyBrowser::Interactive);
    EXPECT_EQ(tree()->header()->sectionResizeMode(0), QHeaderView::Interactive);
    browser.setSplitterPosition(123);
    EXPECT_EQ(browser.splitterPosition(), 123);
    EXPECT_EQ(tree()->header()->sectionSize(0), 123);
}

TEST_F(tree_property_browser_test, a_manager_deleted_first_takes_its_rows_along)
{
    auto other = std::make_unique<QtVariantPropertyManager>();
    QtVariantProperty* g = other->addProperty(QtVariantPropertyManager::groupTypeId(), "g");
    g->addSubProperty(other->addProperty(QVariant::Int, "n"));
    // One factory serves two managers here; the fixture has already bound it to its own.
    browser.setFactoryForManager(other.get(), &factory);
    QTreeWidgetItem* n_row = browser.addProperty(g)->child(0);
    // The editor is opened on purpose, so that the manager goes away while a widget for one of its
    // properties is in use.
    ASSERT_NE(qobject_cast<QSpinBox*>(click_value(n_row)), nullptr);

    // Deletes the properties too, so g and n_row must not be used from here on.
    other.reset();
    EXPECT_TRUE(rows().isEmpty());
    process_deferred_deletes();
    EXPECT_EQ(tree()->findChild<QSpinBox*>(), nullptr);
}

TEST_F(tree_property_browser_test, a_spin_box_edits_an_int_within_its_limits)
{
    QtVariantProperty* n = manager.addProperty(QVariant::Int, "n");
    n->setAttribute("minimum", 0);
    n->setAttribute("maximum", 100);
    n->setValue(5);
    QTreeWidgetItem* row = browser.addProperty(n);
    auto* spin = qobject_cast<QSpinBox*>(click_value(row));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 100);
    EXPECT_EQ(spin->value(), 5);

    // Selects the old text, so that the typed digits replace the 5 and don't extend it.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    // The digits are taken one by one: 1, then 15. The last 0 would make 150, above the maximum of
    // 100, so the box refuses it and 15 stays.
    QTest::keyClicks(spin, "150");
    EXPECT_EQ(n->value().toInt(), 15);
    EXPECT_EQ(row->text(1), "15");

    // Later changes of the property reach the open editor.
    n->setValue(42);
    EXPECT_EQ(spin->value(), 42);
    // Lowering the limit below 42 cuts the property to 30, and the open box follows in both its
    // range and its value.
    n->setAttribute("maximum", 30);
    EXPECT_EQ(spin->maximum(), 30);
    EXPECT_EQ(spin->value(), 30);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(n->value().toInt(), 29);
}

TEST_F(tree_property_browser_test, a_line_edit_refuses_what_the_reg_exp_does_not_allow)
{
    QtVariantProperty* s = manager.addProperty(QVariant::String, "s");
    s->setAttribute("regExp", QRegExp("[a-z]{0,3}"));
    auto* edit = qobject_cast<QLineEdit*>(click_value(browser.addProperty(s)));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(qobject_cast<QRegExpValidator const*>(edit->validator()), nullptr);

    // a and b pass, 1 is no letter, c passes as the third, and d would be a fourth, which leaves
    // "abc".
    QTest::keyClicks(edit, "ab1cd");
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_EQ(s->value().toString(), "abc");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(s->value().toString(), "ab");

    // A new pattern reaches the open editor.
    s->setAttribute("regExp", QRegExp());
    // An empty pattern removes the validator altogether, so the digits typed next are added to
    // "ab".
    EXPECT_EQ(edit->validator(), nullptr);
    QTest::keyClicks(edit, "12345");
    EXPECT_EQ(s->value().toString(), "ab12345");
}

TEST_F(tree_property_browser_test, a_combo_box_picks_an_enumeration_name)
{
    QtVariantProperty* e = manager.addProperty(QtVariantPropertyManager::enumTypeId(), "e");
    e->setAttribute("enumNames", QStringList{"a", "b", "c"});
    QPixmap red(4, 4);
    red.fill(Qt::red);
    // Only index 1 has an icon, so the entries before and after it must cope with a missing one.
    e->setAttribute("enumIcons", QVariant::fromValue(QtIconMap{{1, QIcon(red)}}));
    QTreeWidgetItem* row = browser.addProperty(e);
    auto* combo = qobject_cast<QComboBox*>(click_value(row));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "c");
    EXPECT_TRUE(combo->itemIcon(0).isNull());
    EXPECT_FALSE(combo->itemIcon(1).isNull());
    // Giving the names moved the index from -1 to 0, so the first entry is current although no
    // value was set.
    EXPECT_EQ(combo->currentIndex(), 0);

    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(e->value().toInt(), 1);
    EXPECT_EQ(row->text(1), "b");
    EXPECT_FALSE(row->icon(1).isNull());

    // The open combo is refilled on the spot, from three entries to two; index 1 still fits and
    // now reads "y".
    e->setAttribute("enumNames", QStringList{"x", "y"});
    EXPECT_EQ(combo->itemText(1), "y");
    EXPECT_EQ(combo->count(), 2);
}

TEST_F(tree_property_browser_test, a_check_box_toggles_a_bool)
{
    QtVariantProperty* flag = manager.addProperty(QVariant::Bool, "flag");
    QTreeWidgetItem* row = browser.addProperty(flag);
    // A bool shows its state as an icon and not as text, so the picture of the off state is kept
    // to compare with the one after the toggle.
    QImage const off_icon = row->icon(1).pixmap(16).toImage();
    auto* box = qobject_cast<QCheckBox*>(click_value(row));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->hasFocus());

    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(flag->value().toBool());
    EXPECT_NE(row->icon(1).pixmap(16).toImage(), off_icon);
    flag->setValue(false);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(tree_property_browser_test, only_enabled_rows_with_a_value_get_an_editor)
{
    QtVariantProperty* rect = manager.addProperty(QVariant::Rect, "rect");
    QtVariantProperty* g = manager.addProperty(QtVariantPropertyManager::groupTypeId(), "g");
    QtVariantProperty* n = manager.addProperty(QVariant::Int, "n");
    g->addSubProperty(n);
    QTreeWidgetItem* rect_row = browser.addProperty(rect);
    QTreeWidgetItem* g_row = browser.addProperty(g);

    // A Rect has a value text but is edited through its parts, so its own row opens nothing, just
    // as a group's row.
    EXPECT_EQ(click_value(rect_row), nullptr);
    EXPECT_EQ(click_value(g_row), nullptr);
    auto* x = qobject_cast<QSpinBox*>(click_value(rect_row->child(0)));
    ASSERT_NE(x, nullptr);
    // X goes from 0 to 1, and the part passes its change up to the Rect, whose text follows.
    QTest::keyClick(x, Qt::Key_Up);
    EXPECT_EQ(rect->value().toRect().x(), 1);
    EXPECT_EQ(rect_row->text(1), "[(1, 0), 0 x 0]");

    // A QPointer turns null once the widget is deleted, so the checks below can tell a hidden
    // editor from a destroyed one.
    QPointer<QWidget> editor = click_value(g_row->child(0));
    ASSERT_NE(editor, nullptr);
    // Disabling the parent closes the editor of the row below; enabling it opens one again.
    g->setEnabled(false);
    EXPECT_EQ(tree()->itemWidget(g_row->child(0), 1), nullptr);
    EXPECT_FALSE(editor->isVisible());
    g->setEnabled(true);
    // No click is needed: the row clicked last gets its editor back as soon as it may have one.
    EXPECT_NE(tree()->itemWidget(g_row->child(0), 1), nullptr);
    n->setEnabled(false);
    EXPECT_EQ(click_value(g_row->child(0)), nullptr);
}

TEST_F(tree_property_browser_test, an_editor_outlives_a_rebuild_inside_its_own_value_signal)
{
    QtVariantProperty* n = manager.addProperty(QVariant::Int, "n");
    QtVariantProperty* e = manager.addProperty(QtVariantPropertyManager::enumTypeId(), "e");
    e->setAttribute("enumNames", QStringList{"a", "b", "c"});
    int rebuilds = 0;
    // Runs while the editor that caused the change is still inside its own signal. Clearing the
    // browser here removes that editor's row, so destroying the widget at once would pull it away
    // from under its running code.
    QObject::connect(&manager, &QtVariantPropertyManager::valueChanged, &browser, [&](QtProperty* changed) {
        ++rebuilds;
        browser.clear();
        if (changed == e)
            delete e;
        browser.addProperty(n);
    });
    browser.addProperty(n);
    browser.addProperty(e);

    QPointer<QWidget> spin = click_value(tree()->topLevelItem(0));
    ASSERT_NE(spin, nullptr);
    QTest::keyClick(spin, Qt::Key_Up);
    // This key goes to the box whose row is already gone. It no longer writes to the property, so
    // n stays 1 and no second rebuild starts.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(n->value().toInt(), 1);
    // Still alive though hidden, because its deletion is only posted. It goes when the deferred
    // deletions are run below.
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->isVisible());
    process_deferred_deletes();
    EXPECT_EQ(spin, nullptr);

    // The same when the edited property itself goes.
    QTreeWidgetItem* e_row = browser.addProperty(e);
    QPointer<QWidget> combo = click_value(e_row);
    ASSERT_NE(combo, nullptr);
    // The handler now deletes e during e's own value signal, so neither the browser nor the combo
    // may touch that property afterwards.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(rows(), QStringList{"n=1"});
    process_deferred_deletes();
    EXPECT_EQ(combo, nullptr);
}

TEST_F(tree_property_browser_test, the_factory_bound_to_a_manager_makes_its_editors)
{
    QtVariantProperty* own = manager.addProperty(kit_test_manager::test_type_id(), "own");
    QtVariantProperty* n = manager.addProperty(QVariant::Int, "n");
    QTreeWidgetItem* own_row = browser.addProperty(own);
    QTreeWidgetItem* n_row = browser.addProperty(n);

    auto* spin = qobject_cast<QSpinBox*>(click_value(own_row));
    ASSERT_NE(spin, nullptr);
    // The name is set only by kit_test_factory, which proves that the derived createEditor was
    // used for the manager's own type.
    EXPECT_EQ(spin->objectName(), "own_editor");
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(manager.own_value(own), 1);
    EXPECT_EQ(own_row->text(1), "№1");

    // Binding the same pair again keeps the open editor.
    browser.setFactoryForManager(&manager, &factory);
    EXPECT_EQ(tree()->itemWidget(own_row, 1), spin);
    // Rebinding made no further widget: the one call counted is the click on the own row.
    EXPECT_EQ(factory.made, 1);

    // Closes the open editor as well, and until another factory is bound no row of this manager
    // opens one.
    browser.unsetFactoryForManager(&manager);
    EXPECT_EQ(tree()->itemWidget(own_row, 1), nullptr);
    EXPECT_EQ(click_value(n_row), nullptr);

    // A factory deleted while its editor is open takes the editor along.
    auto other = std::make_unique<kit_test_factory>();
    browser.setFactoryForManager(&manager, other.get());
    // Binding is enough to open an editor in the row clicked last, even though that click came to
    // nothing for lack of a factory.
    ASSERT_NE(tree()->itemWidget(n_row, 1), nullptr);
    other.reset();
    EXPECT_EQ(tree()->itemWidget(n_row, 1), nullptr);
    // The deleted factory is no longer bound, so a click finds nothing to make an editor with.
    EXPECT_EQ(click_value(own_row), nullptr);
}
