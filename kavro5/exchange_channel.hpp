#pragma once

#include "common/protocol.hpp"

#include <memory>

class QWidget;
class device;
class progress_dlg;

// One exchange with the controller as the program's commands run it: a progress dialog over the
// window that started it, and a channel for the device that reports to that dialog (so the user can
// interrupt). The channel goes before the dialog, on close() or at the end of the scope; errors are
// best shown after that, when no modal progress window stands over the box.
class exchange_channel
{
public:
    exchange_channel(QWidget* parent, device& dev);
    exchange_channel(exchange_channel const&) = delete;
    exchange_channel& operator=(exchange_channel const&) = delete;
    ~exchange_channel();

    protocol& get() const { return *protocol_; }
    progress_dlg& progress() const { return *progress_; }

    void close();

private:
    std::unique_ptr<progress_dlg> progress_;
    std::unique_ptr<protocol> protocol_;
};
