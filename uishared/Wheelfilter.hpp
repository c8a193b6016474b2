#pragma once

#include "uishared/uishared_export.hpp"

#include <QObject>

// Keeps the mouse wheel from changing a field that does not have the keyboard focus; the wheel event then
// goes on to the field's parents, so the page under it scrolls.
class UISHARED_EXPORT Wheelfilter : public QObject
{
    Q_OBJECT

public:
    explicit Wheelfilter(QObject* parent = nullptr);
    ~Wheelfilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
