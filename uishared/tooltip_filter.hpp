#pragma once

#include "uishared/uishared_export.hpp"

#include <QObject>

// Installed on the application object: swallows every tool tip while tool tips are switched off
// (enable_tooltips).
class UISHARED_EXPORT tooltip_filter : public QObject
{
    Q_OBJECT

public:
    explicit tooltip_filter(QObject* parent = nullptr);
    ~tooltip_filter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
