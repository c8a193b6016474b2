#pragma once

#include "probe_page.hpp"

#include <QObject>

// A probe page that declares item_changed() and config_changed(), like the pages built on the list and
// tree bases.
class signalling_probe_page : public probe_page
{
    Q_OBJECT

public:
    signalling_probe_page(orven47& dev, QWidget* parent);
    ~signalling_probe_page() override;

    void change() { emit item_changed(); }
    void store() { emit config_changed(); }

signals:
    void item_changed();
    void config_changed();
};
