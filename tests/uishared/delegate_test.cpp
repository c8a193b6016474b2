/*
 * Checks when the shared item delegate commits an editor's value to the model, and how the radio
 * button dialog reports its choices. For the delegate, a fixture shows a one-row table whose
 * column picks the kind of editor; a test opens a cell, changes the editor, gives the signal or
 * key that ends the edit, and reads the model and the count of change signals. The dialog tests
 * need no fixture: they build a dialog, click in it and read its result.
 */
#include "uishared/delegate.hpp"
#include "uishared/radio_dlg.hpp"

#include "combotree/combotree.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

namespace {

// Makes the editors the way a page's delegate would and writes their value into the model.
class probe_delegate : public delegate
{
public:
    using delegate::delegate;

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const& index) const override
    {
        // Qt declares createEditor const, while the editor is connected through a non-const
        // pointer. The cast is valid because the fixture's delegate is not itself a const object.
        auto* self = const_cast<probe_delegate*>(this);
        switch (index.column()) {
        case 0: {
            auto* e = new QLineEdit(parent);
            self->connect(e);
            return e;
        }
        case 1: {
            auto* e = new QComboBox(parent);
            e->addItems({"a", "b", "c"});
            self->connect(e);
            return e;
        }
        case 2: {
            auto* e = new QSpinBox(parent);
            self->connect(e);
            return e;
        }
        default: {
            auto* e = new ComboTree(parent);
            // The editor owns the model, so both go when the view closes the editor.
            auto* model = new QStandardItemModel(e);
            for (char const* name : {"AI1", "AI2"}) {
                auto* item = new QStandardItem(QString::fromLatin1(name));
                // The name is stored under this role as well as shown, since the test selects an
                // entry by its role value.
                item->setData(QString::fromLatin1(name), ComboTree::VALUE_ROLE);
                model->appendRow(item);
            }
            e->tree()->setModel(model);
            self->connect(e);
            return e;
        }
        }
    }

    // A tree editor's value is taken from its current text; the other editors are left to the base
    // class.
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override
    {
        if (auto* tree = qobject_cast<ComboTree*>(editor))
            model->setData(index, tree->current_text());
        else
            delegate::setModelData(editor, model, index);
    }
};

class delegate_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One row, with a column for each kind of editor that createEditor makes.
        model.setRowCount(1);
        model.setColumnCount(4);
        view.setModel(&model);
        view.setItemDelegate(&probe);
        view.show();
        view.activateWindow();
        // A failure here skips the test body, so no test types into a window that never became
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    // Opens the cell's editor and returns it as the asked type, or null if there is none, so
    // callers assert before use. The fallback takes the first such widget in the viewport, which
    // is clear only while one editor is open.
    template <class Editor>
    Editor* open_editor(int column)
    {
        QModelIndex const index = model.index(0, column);
        view.setCurrentIndex(index);
        view.edit(index);
        auto* editor = qobject_cast<Editor*>(view.indexWidget(index));
        if (!editor)
            editor = view.viewport()->findChild<Editor*>();
        return editor;
    }

    QStandardItemModel model;
    QTableView view;
    // The order of these members matters: the delegate is given the view and the spy watches the
    // delegate, so each must be declared after what it uses. They are destroyed in reverse, the
    // delegate before the view.
    probe_delegate probe{&view};
    QSignalSpy changed{&probe, &delegate::model_changed};
};

} // namespace

TEST_F(delegate_test, line_edit_commits_when_the_edit_is_finished)
{
    auto* edit = open_editor<QLineEdit>(0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "42");
    // Typing alone must not reach the model; Return ends the edit.
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("42"));
    EXPECT_GE(changed.count(), 1);
}

TEST_F(delegate_test, combo_box_commits_on_activation_while_it_stays_open)
{
    auto* combo = open_editor<QComboBox>(1);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it.
    emit combo->activated(2);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("c"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(delegate_test, spin_box_commits_when_the_edit_is_finished)
{
    auto* spin = open_editor<QSpinBox>(2);
    ASSERT_NE(spin, nullptr);
    spin->setValue(7);
    // setValue does not end an edit, so the signal is emitted by hand; the count of 1 covers both
    // calls.
    emit spin->editingFinished();
    EXPECT_EQ(model.index(0, 2).data().toInt(), 7);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(delegate_test, tree_combo_box_commits_on_activated)
{
    auto* tree = open_editor<ComboTree>(3);
    ASSERT_NE(tree, nullptr);
    tree->set_value(QStringLiteral("AI2"), ComboTree::VALUE_ROLE);
    // Selecting an entry from code commits nothing until activated follows.
    EXPECT_EQ(changed.count(), 0);
    emit tree->activated();
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("AI2"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(radio_dlg, two_groups_with_the_first_option_preselected)
{
    radio_dlg dlg(nullptr, radio_dlg::Warning, QStringLiteral("Импорт"), QStringLiteral("<b>Размер</b> не совпадает"),
                  QStringLiteral("Холст"), {"Оставить", "Подогнать"}, QStringLiteral("Элементы"),
                  {"Сдвинуть", "Оставить", "Удалить"});
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Импорт"));
    EXPECT_TRUE(dlg.isModal());
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dlg.findChild<QLabel*>("text_label")->text(), QStringLiteral("<b>Размер</b> не совпадает"));
    EXPECT_FALSE(dlg.findChild<QLabel*>("icon_label")->pixmap(Qt::ReturnByValue).isNull());
    auto* group1 = dlg.findChild<QGroupBox*>("radio_group");
    auto* group2 = dlg.findChild<QGroupBox*>("radio_group_2");
    EXPECT_EQ(group1->title(), QStringLiteral("Холст"));
    EXPECT_EQ(group2->title(), QStringLiteral("Элементы"));
    EXPECT_EQ(group2->findChildren<QRadioButton*>().size(), 3);
    // Choices count from 0 within their own group, so 0 is the first option.
    EXPECT_EQ(dlg.choosed(), 0u);
    EXPECT_EQ(dlg.choosed2(), 0u);

    // show is used because exec would not return until the dialog was closed.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* third = group2->findChildren<QRadioButton*>().at(2);
    // On the indicator: the button is as wide as its group, but only the indicator and text answer.
    QTest::mouseClick(third, Qt::LeftButton, Qt::NoModifier, QPoint(5, third->height() / 2));
    EXPECT_EQ(dlg.choosed2(), 2u);
    EXPECT_EQ(dlg.choosed(), 0u) << "the groups are independent";
    QTest::mouseClick(dlg.findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(radio_dlg, one_group_and_cancel)
{
    radio_dlg dlg(nullptr, radio_dlg::NoIcon, QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("Выбор"),
                  {"Первый", "Второй"});
    auto* icon = dlg.findChild<QLabel*>("icon_label");
    EXPECT_TRUE(icon->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(icon->margin(), 0);
    dlg.show();
    // Asked after show, since before it no child would be visible and the check would prove
    // nothing.
    EXPECT_FALSE(dlg.findChild<QGroupBox*>("radio_group_2")->isVisible());
    EXPECT_EQ(dlg.findChild<QGroupBox*>("radio_group_2")->title(), QStringLiteral("Elements"));
    // No second group was given, so the answer is the largest 32-bit value and cannot be taken for
    // option 0.
    EXPECT_EQ(dlg.choosed2(), 0xFFFFFFFFu);
    EXPECT_EQ(dlg.choosed(), 0u);
    QTest::mouseClick(dlg.findChild<QPushButton*>("cancel"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
