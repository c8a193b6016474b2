#pragma once

#include <QPointer>

class QWidget;

// The view mode of a channel form. The channels page shows its forms in its read-only view too, and
// the forms write some edits into the device at once (the active flag, a sensor type, a paste ...).
// While the switch is on, the form's fields take no input, and the form asks the switch before any
// write into the device and skips it.
class readonly_switch
{
public:
    readonly_switch() = default;
    readonly_switch(readonly_switch const&) = delete;
    readonly_switch& operator=(readonly_switch const&) = delete;

    // fields: the widget that holds every input field of the form. The form leaves that widget's own
    // enabled state to the switch; the fields below it keep the states the form gives them and get
    // them back when the switch goes off.
    void attach(QWidget* fields);

    void set(bool on);
    bool is_on() const { return on_; }
    // The form may write into the device.
    bool allows_writes() const { return !on_; }

private:
    QPointer<QWidget> fields_;
    bool on_ = false;
};
