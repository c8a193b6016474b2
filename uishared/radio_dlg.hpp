#pragma once

#include "uishared/uishared_export.hpp"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QGroupBox;

namespace Ui {
class radio_dlg;
}

// Asks the user to pick one option out of one or two groups of radio buttons. The first option of each
// group is preselected; a group without options is not shown. Run it with exec() and read choosed() (and
// choosed2()) after it was accepted.
class UISHARED_EXPORT radio_dlg : public QDialog
{
    Q_OBJECT

public:
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
    Q_ENUM(Icon)

    // A group's caption replaces the form's only when the group has options.
    explicit radio_dlg(QWidget* parent = nullptr, radio_dlg::Icon const& icon = NoIcon,
                       QString const& title = QString(), QString const& text = QString(),
                       QString const& caption1 = QString(), QStringList const& items1 = QStringList(),
                       QString const& caption2 = QString(), QStringList const& items2 = QStringList());
    ~radio_dlg() override;

    // The position of the checked option in the first group; 0xFFFFFFFF when none is checked.
    unsigned choosed() const;
    // The same for the second group.
    unsigned choosed2() const;

public slots:
    void on_ok();
    void on_cancel();

private:
    static unsigned checked_position(QGroupBox const* group);
    static void fill(QGroupBox* group, QStringList const& items);

    std::unique_ptr<Ui::radio_dlg> ui_;
};
