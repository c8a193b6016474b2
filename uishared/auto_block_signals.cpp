/*
 * Blocks an object's signals from construction to destruction, skipping the unblocking if the
 * object is gone.
 */
#include "uishared/auto_block_signals.hpp"

auto_block_signals::auto_block_signals(QObject& object)
    : object_(&object)
{
    object.blockSignals(true);
}

auto_block_signals::~auto_block_signals()
{
    if (object_)
        object_->blockSignals(false);
}
