#pragma once

#include "uishared/uishared_export.hpp"

#include <QObject>
#include <QString>

// Event filter of a line edit: an edit that the user empties and leaves by clicking elsewhere gets the text
// back that it had when it was clicked into. Leaving by keyboard keeps it empty.
class UISHARED_EXPORT Focuser : public QObject
{
    Q_OBJECT

public:
    explicit Focuser(QObject* parent = nullptr);
    ~Focuser() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text_;
};
