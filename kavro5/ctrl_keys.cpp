#include "kavro5/ctrl_keys.hpp"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <utility>

namespace {

Qt::KeyboardModifiers held(QKeyEvent const& key)
{
    return key.modifiers() & ~Qt::KeypadModifier;
}

// The field a key pressed in the widget reaches: the widget, or the field it is part of (the line edit
// of an editable combo box or of a spin box).
QObject const* field_of(QObject const* widget)
{
    for (QObject const* w = widget; w; w = w->parent()) {
        if (qobject_cast<QComboBox const*>(w) || qobject_cast<QAbstractSpinBox const*>(w)
            || qobject_cast<QAbstractSlider const*>(w))
            return w;
        if (w != widget)
            break;
    }
    return widget;
}

} // namespace

ctrl_keys::ctrl_keys(QWidget* window, std::function<QTabWidget*()> tabs)
    : QObject(window)
    , window_(window)
    , tabs_(std::move(tabs))
{
    // The key goes to the widget with the focus, whichever it is: only the application sees it first.
    QCoreApplication::instance()->installEventFilter(this);
}

int ctrl_keys::page_step(QKeyEvent const& key)
{
    Qt::KeyboardModifiers const mods = held(key);
    bool const ctrl = mods == Qt::ControlModifier;
    bool const ctrl_shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Tab:
        return ctrl ? 1 : ctrl_shift ? -1 : 0;
    // Shift+Tab comes as a key of its own.
    case Qt::Key_Backtab:
        return ctrl || ctrl_shift ? -1 : 0;
    case Qt::Key_PageDown:
        return ctrl ? 1 : 0;
    case Qt::Key_PageUp:
        return ctrl ? -1 : 0;
    default:
        return 0;
    }
}

bool ctrl_keys::steps_value(QObject const* widget, QKeyEvent const& key)
{
    if (!(held(key) & Qt::ControlModifier))
        return false;
    int const k = key.key();
    QObject const* field = field_of(widget);
    bool const vertical = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
    if (qobject_cast<QAbstractSpinBox const*>(field))
        return vertical;
    if (qobject_cast<QComboBox const*>(field))
        return vertical || k == Qt::Key_Home || k == Qt::Key_End;
    if (qobject_cast<QAbstractSlider const*>(field))
        return vertical || k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End;
    bool const toggles = k == Qt::Key_Space || k == Qt::Key_Select;
    if (auto const* button = qobject_cast<QAbstractButton const*>(field))
        return button->isCheckable() && toggles;
    // A group box with a check box in its title: a channel's "enabled" switch.
    if (auto const* group = qobject_cast<QGroupBox const*>(field))
        return group->isCheckable() && toggles;
    return false;
}

bool ctrl_keys::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, e);
    auto const& key = static_cast<QKeyEvent const&>(*e);
    if (int const step = page_step(key)) {
        QTabWidget* pages = tabs_ ? tabs_() : nullptr;
        if (pages && static_cast<QWidget*>(watched)->window() == window_) {
            step_page(pages, step);
            return true;
        }
    }
    // Taken here, the key reaches neither the field nor what the field would pass it on to.
    return steps_value(watched, key);
}

void ctrl_keys::step_page(QTabWidget* pages, int step)
{
    int const count = pages->count();
    if (count < 2)
        return;
    int const from = pages->currentIndex();
    int to = from;
    do {
        to = (to + step + count) % count;
    } while (to != from && !pages->isTabEnabled(to));
    if (to == from)
        return;
    QWidget* focus = QApplication::focusWidget();
    bool const on_page = focus && pages->isAncestorOf(focus);
    pages->setCurrentIndex(to);
    if (on_page) {
        // Moved by a key, the focus is drawn, as after Tab: the window may still be in the mouse's mode.
        window_->setAttribute(Qt::WA_KeyboardFocusChange);
        pages->tabBar()->setFocus(Qt::TabFocusReason);
    }
}
