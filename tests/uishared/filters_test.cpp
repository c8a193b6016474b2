#include "uishared/Wheel_ignore.hpp"
#include "uishared/Wheelfilter.hpp"
#include "uishared/auto_block_signals.hpp"
#include "uishared/auto_wait_cursor.hpp"
#include "uishared/filters.hpp"
#include "uishared/widget_values.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimeEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include <vector>

namespace {

// A wheel turn as the window system delivers it: spontaneous, so it travels up to the parents when the
// widget under the pointer leaves it.
void turn_wheel(QWidget* w, int steps)
{
    QPoint const pos = w->rect().center();
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // sendEvent would make it non-spontaneous again; Qt Test delivers its input this way too.
    qApp->notify(w, &event);
}

QStringList debug_lines;

void record_debug(QtMsgType, QMessageLogContext const&, QString const& text)
{
    debug_lines << text;
}

} // namespace

TEST(filters, wheel_scrolls_the_page_until_the_field_is_focused)
{
    QScrollArea area;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* first = new QLineEdit;
    layout->addWidget(first);
    auto* combo = new QComboBox;
    combo->addItems({"0", "1", "2", "3"});
    layout->addWidget(combo);
    layout->addSpacing(3000);
    area.setWidget(page);
    area.resize(200, 200);
    init_scrolling(page);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    first->setFocus();
    ASSERT_FALSE(combo->hasFocus());

    turn_wheel(combo, 1);
    EXPECT_EQ(combo->currentIndex(), 0);
    int const scrolled = area.verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);

    combo->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(combo->hasFocus());
    turn_wheel(combo, 1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
}

TEST(filters, install_filter_and_init_scrolling_pick_their_classes)
{
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* combo = new QComboBox;
    auto* spin = new QSpinBox;
    auto* dspin = new QDoubleSpinBox;
    auto* slider = new QSlider;
    auto* list = new QListWidget;
    auto* time = new QTimeEdit;
    auto* edit = new QLineEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{combo, spin, dspin, slider, list, time, edit}) {
        w->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(w);
    }

    install_filter(&root);
    EXPECT_EQ(root.findChildren<Wheelfilter*>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
    for (QWidget* w : std::initializer_list<QWidget*>{combo, spin, dspin, slider})
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus) << w->metaObject()->className();
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);

    init_scrolling(&root);
    // combo, spin, double spin, list (once, though it is a list view too) and time edit
    EXPECT_EQ(root.findChildren<Wheel_ignore*>(QString(), Qt::FindDirectChildrenOnly).size(), 5);
    EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(time->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(slider->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);

    // Pages install them again each time they fill a table: a widget keeps the one filter it has, and
    // a widget added since gets its own.
    auto* later = new QComboBox;
    layout->addWidget(later);
    for (int i = 0; i < 3; ++i) {
        install_filter(&root);
        init_scrolling(&root);
    }
    EXPECT_EQ(root.findChildren<Wheelfilter*>(QString(), Qt::FindDirectChildrenOnly).size(), 5);
    EXPECT_EQ(root.findChildren<Wheel_ignore*>(QString(), Qt::FindDirectChildrenOnly).size(), 6);
}

TEST(filters, cursors_and_scroll_area_background)
{
    QWidget root;
    auto* check = new QCheckBox(&root);
    auto* radio = new QRadioButton(new QWidget(&root));
    auto* button = new QPushButton(&root);
    init_cursors(&root);
    EXPECT_EQ(check->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(radio->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);

    QScrollArea area;
    init_scroll_area(&area);
    EXPECT_EQ(area.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(area.autoFillBackground());
    EXPECT_TRUE(area.viewport()->autoFillBackground());
}

// A part of a form made after the rest (and after widgets of other forms of the window): Tab reaches its
// fields where the part stands, after those of the widget named, then goes on as before; a spin box's own
// line edit stays with it, and placing the part again moves nothing.
TEST(filters, a_part_made_later_takes_its_place_in_the_tab_order)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* group = new QWidget;
    auto* in_group = new QLineEdit(group);
    auto* last = new QLineEdit;
    for (QWidget* w : {static_cast<QWidget*>(first), group, static_cast<QWidget*>(last)})
        layout->addWidget(w);
    // Another form's field, made in between.
    auto* elsewhere = new QLineEdit(&window);
    auto* part = new QWidget(&window);
    auto* part_layout = new QVBoxLayout(part);
    auto* spin = new QSpinBox;
    auto* edit = new QLineEdit;
    part_layout->addWidget(spin);
    part_layout->addWidget(edit);
    layout->insertWidget(2, part);

    place_tab_stops(group, part);
    std::vector<QWidget*> order;
    for (QWidget* w = first; order.size() < 7; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            order.push_back(w);
    QWidget* const spin_edit = spin->findChild<QLineEdit*>();
    ASSERT_NE(spin_edit, nullptr);
    EXPECT_EQ(order, (std::vector<QWidget*>{first, in_group, spin, spin_edit, edit, last, elsewhere}));

    // Placed again, nothing moves.
    place_tab_stops(group, part);
    std::vector<QWidget*> again;
    for (QWidget* w = first; again.size() < 7; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            again.push_back(w);
    EXPECT_EQ(again, order);
}

// A go-to lands on a field below the area's view, in a group shown just before: the area shows it.
TEST(filters, a_field_given_the_focus_by_a_go_to_is_shown_in_its_scroll_area)
{
    QWidget window;
    auto* area = new QScrollArea(&window);
    area->setWidgetResizable(true);
    auto* form = new QWidget;
    auto* rows = new QVBoxLayout(form);
    for (int i = 0; i < 30; ++i)
        rows->addWidget(new QLineEdit(form));
    auto* group = new QWidget(form);
    auto* field = new QLineEdit(group);
    (new QVBoxLayout(group))->addWidget(field);
    rows->addWidget(group);
    group->hide();
    area->setWidget(form);
    (new QVBoxLayout(&window))->addWidget(area);
    window.resize(300, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(area->verticalScrollBar()->value(), 0);

    group->show();
    focus_in_view(field);
    QApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());
    QRect const shown(field->mapTo(area->viewport(), QPoint()), field->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << shown.y() << " in " << area->viewport()->height();
}

TEST(filters, focuser_restores_an_edit_left_empty)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    auto* other = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    set_double_validator(edit, &window, -100, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    // The user empties it; a text the program sets is its own.
    edit->setText(QStringLiteral("12,5"));
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(edit->text(), QStringLiteral("12,5"));

    edit->setText(QStringLiteral("7"));
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), QStringLiteral("7")) << "an emptying is no value, whichever way the edit is left";
}

TEST(filters, tooltips_can_be_switched_off_for_the_whole_application)
{
    install_tooltip_filter(*qApp);
    QWidget window;
    window.setToolTip(QStringLiteral("Подсказка"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto ask_tooltip = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), window.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&window, &help);
    };

    debug_lines.clear();
    QtMessageHandler const previous = qInstallMessageHandler(record_debug);
    enable_tooltips(false);
    ask_tooltip();
    EXPECT_FALSE(QToolTip::isVisible());
    enable_tooltips(true);
    qInstallMessageHandler(previous);
    ask_tooltip();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Подсказка"));
    QToolTip::hideText();
    EXPECT_TRUE(tooltips_enabled());
    EXPECT_EQ(debug_lines, (QStringList{"tooltips disabled", "tooltips enabled"}));
}

TEST(guards, wait_cursors_nest)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        auto_wait_cursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // Without the program's resources the autosave picture falls back to the wait cursor.
            auto_wait_cursor inner(true);
            EXPECT_NE(QApplication::overrideCursor(), nullptr);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(guards, block_signals_for_a_scope)
{
    QObject object;
    int emitted = 0;
    QObject::connect(&object, &QObject::objectNameChanged, [&] { ++emitted; });
    object.blockSignals(true);
    {
        auto_block_signals blocked(object);
        object.setObjectName("a");
    }
    EXPECT_FALSE(object.signalsBlocked()) << "unblocked whatever it was before";
    object.setObjectName("b");
    EXPECT_EQ(emitted, 1);

    auto* doomed = new QObject;
    auto_block_signals blocked(*doomed);
    EXPECT_TRUE(doomed->signalsBlocked());
    delete doomed; // the guard outlives its object without harm
}
