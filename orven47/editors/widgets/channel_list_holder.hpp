#pragma once

#include <QObject>

#include <memory>

class channel_list;
class orven47;

// Holds the channel list of one configuration: the device editor makes one and hands it to every page it
// makes, so that every page offers the same list, which the editor keeps in line with the device. The
// list is made when a picker first asks for it. A page made without a device editor (a test) is given
// a holder of its own.
class channel_list_holder : public QObject
{
    Q_OBJECT

public:
    channel_list_holder(orven47 const& dev, QObject* parent);
    ~channel_list_holder() override;

    // The list, made now when no picker asked for it yet.
    std::shared_ptr<channel_list> list();
    // The list when a picker asked for it; null otherwise.
    std::shared_ptr<channel_list> const& made() const { return held; }

private:
    orven47 const& dev;
    std::shared_ptr<channel_list> held;
};
