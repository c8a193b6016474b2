#include "uishared/filters.hpp"

#include "uishared/Wheel_ignore.hpp"
#include "uishared/Wheelfilter.hpp"
#include "uishared/tooltip_filter.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>

#include <vector>

namespace {

bool tooltips_on = true;

// Adds the descendants of root of class T that are not listed yet, keeping the order of discovery.
template <class T>
void collect(QWidget* root, QList<QWidget*>& widgets, QSet<QWidget*>& seen)
{
    for (T* w : root->findChildren<T*>()) {
        if (!seen.contains(w)) {
            seen.insert(w);
            widgets.append(w);
        }
    }
}

// One filter per widget, even where the classes overlap (a list widget is a list view), and only once:
// pages install their filters again each time they fill a table or tree, and every filter made stays
// with the root for good. A widget that has its filter of this kind carries the filter's class name.
template <class Filter, class... Classes>
void install_wheel_filters(QWidget* root)
{
    if (!root)
        return;
    QList<QWidget*> widgets;
    QSet<QWidget*> seen;
    (collect<Classes>(root, widgets, seen), ...);
    char const* const mark = Filter::staticMetaObject.className();
    for (QWidget* w : widgets) {
        w->setFocusPolicy(Qt::StrongFocus);
        if (w->property(mark).toBool())
            continue;
        w->setProperty(mark, true);
        w->installEventFilter(new Filter(root));
    }
}

} // namespace

void init_tab_stops(QWidget* root)
{
    if (!root)
        return;
    // Item views and text edits, fields of their own, derive only from the scroll areas' base class.
    for (QScrollArea* area : root->findChildren<QScrollArea*>())
        area->setFocusPolicy(Qt::NoFocus);
    for (QTextEdit* edit : root->findChildren<QTextEdit*>())
        edit->setTabChangesFocus(true);
    for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>())
        edit->setTabChangesFocus(true);
}

void install_filter(QWidget* root)
{
    install_wheel_filters<Wheelfilter, QComboBox, QSpinBox, QDoubleSpinBox, QSlider>(root);
}

void focus_in_view(QWidget* field)
{
    if (!field)
        return;
    field->setFocus();
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(field))
            continue;
        QTimer::singleShot(0, area, [area, shown = QPointer<QWidget>(field)] {
            if (shown && shown->isVisible())
                area->ensureWidgetVisible(shown);
        });
        return;
    }
}

void init_scrolling(QWidget* root)
{
    install_wheel_filters<Wheel_ignore, QComboBox, QDoubleSpinBox, QListView, QListWidget, QSpinBox, QTimeEdit>(root);
}

void place_tab_stops(QWidget* before, QWidget* part)
{
    if (!before || !part || before->window() != part->window())
        return;
    // The stops of both in the window's Tab order; the last of before's is the one the part follows.
    QWidget* after = nullptr;
    std::vector<QWidget*> stops;
    QWidget* const window = part->window();
    QWidget* w = window;
    do {
        if (w->focusPolicy() != Qt::NoFocus) {
            if (w == before || before->isAncestorOf(w))
                after = w;
            else if (w == part || part->isAncestorOf(w))
                stops.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w && w != window);
    if (!after)
        return;
    // One after the other. A widget whose focus goes to a child of its own (a spin box's line edit) takes
    // that child along.
    QWidget* compound = nullptr;
    for (QWidget* stop : stops) {
        if (compound && compound->isAncestorOf(stop))
            continue;
        QWidget::setTabOrder(after, stop);
        after = stop;
        QWidget* const proxy = stop->focusProxy();
        compound = proxy && stop->isAncestorOf(proxy) ? stop : nullptr;
    }
}

namespace {

// The widgets under parent that take the focus themselves (not through a proxy), in the order of the tree,
// each after previous; windows (a list's popup) keep their own order.
void order_children(QWidget* parent, QWidget*& previous)
{
    for (QObject* child : parent->children()) {
        auto* const widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (widget->focusPolicy() != Qt::NoFocus && !widget->focusProxy()) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
        order_children(widget, previous);
    }
}

} // namespace

void order_tabs_as_made(QWidget* root)
{
    QWidget* previous = nullptr;
    if (root)
        order_children(root, previous);
}

void init_cursors(QWidget* root)
{
    if (!root)
        return;
    for (QCheckBox* box : root->findChildren<QCheckBox*>())
        box->setCursor(Qt::PointingHandCursor);
    for (QRadioButton* button : root->findChildren<QRadioButton*>())
        button->setCursor(Qt::PointingHandCursor);
}

void init_scroll_area(QScrollArea* area)
{
    if (!area)
        return;
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    area->setPalette(palette);
    area->setAutoFillBackground(true);
    area->viewport()->setAutoFillBackground(true);
}

void install_tooltip_filter(QApplication& app)
{
    // Lives as long as the application, which destroys it.
    app.installEventFilter(new tooltip_filter(&app));
}

void enable_tooltips(bool on)
{
    tooltips_on = on;
    qDebug() << "tooltips" << (on ? "enabled" : "disabled");
}

bool tooltips_enabled()
{
    return tooltips_on;
}
