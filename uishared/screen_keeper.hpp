#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QEvent;
class QWidget;

// Keeps a top-level window, frame included, within the available area of its screen: the watcher behind
// keep_within_screen, which says how.
class screen_keeper : public QObject
{
public:
    screen_keeper(QWidget* window, QSize least);

    void set_least(QSize least) { least_ = least; }

    void fit(bool default_size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QSize least_;
    QMargins frame_;
    bool screen_watched_ = false;
};
