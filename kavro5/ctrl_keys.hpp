#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QKeyEvent;
class QTabWidget;
class QWidget;

// What the Control key's combinations do in the program: Ctrl+Tab and Ctrl+PgDn go to the next page of
// the main window, Ctrl+Shift+Tab and Ctrl+PgUp to the one before, from wherever in the window the focus
// is; and no combination with Control steps a field's value. Qt's combo boxes, spin boxes and sliders
// step on Ctrl+PgDn or Ctrl+Down as on the bare key, and a check box toggles on Ctrl+Space: a user who
// meant a command of the window would change the configuration unasked.
class ctrl_keys : public QObject
{
public:
    // window: the main window whose pages tabs gives (null: none at the time).
    ctrl_keys(QWidget* window, std::function<QTabWidget*()> tabs);

    // The step a key takes through the pages: 1 next, -1 the one before, 0 no page key.
    static int page_step(QKeyEvent const& key);
    // Whether the key, taken by the widget, would step its value while Control is held.
    static bool steps_value(QObject const* widget, QKeyEvent const& key);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The next enabled page in the direction, round from the last to the first; the focus, when it was
    // on the page left, goes to the tab bar, where Tab leads on into the page.
    void step_page(QTabWidget* pages, int step);

    QWidget* window_;
    std::function<QTabWidget*()> tabs_;
};
