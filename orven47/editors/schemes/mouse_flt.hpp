#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

// Watches the presses on the tiles: a press on a tile's picture checks the tile (check_at answers
// whether one was there) and reports it.
class mouse_flt : public QObject
{
    Q_OBJECT
public:
    mouse_flt(QObject* parent, std::function<bool(QPoint)> check_at);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void updated();

private:
    std::function<bool(QPoint)> check_at;
};
