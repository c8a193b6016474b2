#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// Tells its owner that the user has put something into the widgets under a root: a key typed, a click,
// a turn of the wheel or a drop there (the root's pop-ups, such as a combo box's list, count as under
// it). The owner is told once the input has been handled, once however many inputs came in between, so
// that it can look at what they changed.
class input_watch : public QObject
{
public:
    // root gives the widget watched at the time of the input (null: none); handled is the owner's look.
    input_watch(std::function<QWidget*()> root, std::function<void()> handled, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool is_input_under_root(QObject* watched, QEvent const* e) const;
    // Tells the owner, once no modal box is waiting for an answer.
    void look();

    std::function<QWidget*()> root_;
    std::function<void()> handled_;
    // A look is on its way: the inputs before it need no other.
    bool due_ = false;
};
