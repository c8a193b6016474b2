#pragma once

#include "orven47/editors/schemes/filepath.hpp"

#include <QString>

#include <functional>

class QWidget;
class orven47;

// The in-place editor of a library picture name: like filepath, but the browse button chooses from
// the device's picture library.
class imagepath : public filepath
{
    Q_OBJECT

public:
    // Picks a name from the library, starting at the current one; false when the user cancels. The
    // scheme editor page points it at its library dialog; until then a plain list of the names serves.
    using chooser_type = std::function<bool(QWidget* parent, orven47& device, QString& name)>;
    static chooser_type& chooser();

    imagepath(QWidget* parent, orven47* device);

public slots:
    void button_clicked() override;

private:
    orven47* device_;
};
