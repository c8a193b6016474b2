// The add / remove / move bar of the pages: its actions, their slots and its place in the owner's layout.

#include "orven47/editors/units_toolbar.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// An owner with the four slots the bar calls, each noting its name.
class toolbar_owner : public QWidget
{
    Q_OBJECT

public:
    toolbar_owner()
    {
        // The label takes index 0 before the bar exists, so a bar later found at index 0 was put
        // in front of the content and not appended after it.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("содержимое"), this));
    }

    QStringList calls;

public slots:
    // The tests connect nothing themselves and hand the bar just the owner, so these slot names
    // must stay the ones the bar expects.
    void insert_unit_clicked() { calls << "insert"; }
    void remove_unit_clicked() { calls << "remove"; }
    void move_up_unit_clicked() { calls << "up"; }
    void move_down_unit_clicked() { calls << "down"; }
};

QStringList texts(QList<QAction*> const& actions)
{
    QStringList found;
    for (QAction const* a : actions)
        found << a->text();
    return found;
}

} // namespace

TEST(units_toolbar, without_move_shows_add_and_remove_only)
{
    toolbar_owner owner;
    // The layout makes the owner the bar's parent, so the bar is deleted with the owner and needs
    // no delete here.
    auto* bar = new units_toolbar(&owner, false);
    EXPECT_EQ(owner.layout()->itemAt(0)->widget(), bar);
    EXPECT_EQ(texts(bar->actions()), (QStringList{"Добавить", "Удалить"}));
    // Without the move option both move actions still exist, so code may use the pointers, but
    // they are neither listed in the bar nor captioned.
    ASSERT_NE(bar->move_up, nullptr);
    ASSERT_NE(bar->move_down, nullptr);
    EXPECT_TRUE(bar->move_up->text().isEmpty());

    bar->add->trigger();
    bar->remove->trigger();
    bar->move_up->trigger();
    bar->move_down->trigger();
    // Four triggers leave two notes: the hidden move actions reach no slot of the owner.
    EXPECT_EQ(owner.calls, (QStringList{"insert", "remove"}));
}

TEST(units_toolbar, with_move_has_four_actions_and_a_spacer_last)
{
    toolbar_owner owner;
    auto* bar = new units_toolbar(&owner, true);
    QList<QAction*> const actions = bar->actions();
    // Four buttons plus the spacer, which the toolbar also holds as an action, at index 4.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(texts(actions.mid(0, 4)),
              (QStringList{"Добавить", "Удалить", "Переместить элемент вверх", "Переместить элемент вниз"}));
    QWidget* spacer = bar->widgetForAction(actions[4]);
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    bar->move_up->trigger();
    bar->move_down->trigger();
    EXPECT_EQ(owner.calls, (QStringList{"up", "down"}));

    // Each picture comes from the program's bundle.
    for (QAction const* a : actions.mid(0, 4))
        EXPECT_FALSE(a->icon().pixmap(16).isNull()) << a->text().toStdString();
}

#include "units_toolbar_test.moc"
