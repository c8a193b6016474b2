#pragma once

#include "uishared/uishared_export.hpp"

#include <QObject>

// Like Wheelfilter, and also makes the field take the focus only by click or Tab, so that a wheel turn
// over it never gives it the focus.
class UISHARED_EXPORT Wheel_ignore : public QObject
{
    Q_OBJECT

public:
    explicit Wheel_ignore(QObject* parent = nullptr);
    ~Wheel_ignore() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
