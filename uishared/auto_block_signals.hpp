#pragma once

#include "uishared/uishared_export.hpp"

#include <QObject>
#include <QPointer>

// Blocks an object's signals while it lives, for updates that must not look like user edits. Afterwards
// the signals are unblocked, whatever they were before.
class UISHARED_EXPORT auto_block_signals
{
public:
    explicit auto_block_signals(QObject& object);
    auto_block_signals(auto_block_signals const&) = delete;
    auto_block_signals& operator=(auto_block_signals const&) = delete;
    ~auto_block_signals();

private:
    // Guarded: the object may be destroyed while its signals are blocked.
    QPointer<QObject> object_;
};
