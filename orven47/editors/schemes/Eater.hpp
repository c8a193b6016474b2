#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class msch_canvas;

// Starts the drag of a new element from a palette button: a press on the button it watches never
// clicks it; the left button drags the button's kind number (as text) with the canvas as the source.
// Enter or Space on the focused button adds the element at a free place of the canvas instead.
class Eater : public QObject
{
    Q_OBJECT

public:
    Eater(QObject* parent, msch_canvas* canvas);
    ~Eater() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<msch_canvas> canvas;
};
