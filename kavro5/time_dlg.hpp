#pragma once

#include <QDialog>

#include <memory>

class QTimer;
class device;
class timestamp;

namespace Ui {
class time_dlg;
}

// The controller's real-time clock: the PC's local time ticks on top; Read puts the controller's date
// and time into the editors, Write sends the edited value, "Загр. текущее" sends the PC's present
// local time. Each exchange runs in a progress dialog of its own; a failure is shown and the dialog
// stays open as it was.
class time_dlg : public QDialog
{
    Q_OBJECT

public:
    time_dlg(QWidget* parent, device& dev);
    ~time_dlg() override;

public slots:
    void on_change_params(bool);
    void on_read_time(bool);
    void on_write_time(bool);
    void on_timer();

private:
    void show_time(timestamp const& t);

    std::unique_ptr<Ui::time_dlg> ui_;
    std::unique_ptr<QTimer> timer_;
    device& device_;
};
