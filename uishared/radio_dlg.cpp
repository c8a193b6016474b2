/*
 * Turns two string lists into radio buttons inside the form's two groups and reports each choice
 * as a position in its list. The constructor does the whole set-up, with fill() adding the buttons
 * in list order. No answer is stored: choosed() and choosed2() look through the buttons when
 * called, so they must be read while the dialog exists.
 */
#include "uishared/radio_dlg.hpp"

#include "ui_radio_dlg.h"

#include "uishared/filters.hpp"

#include <QLayout>
#include <QRadioButton>
#include <QStyle>

radio_dlg::radio_dlg(QWidget* parent, radio_dlg::Icon const& icon, QString const& title, QString const& text,
                     QString const& caption1, QStringList const& items1, QString const& caption2,
                     QStringList const& items2)
    : QDialog(parent)
    , ui_(new Ui::radio_dlg)
{
    ui_->setupUi(this);
    QObject::connect(ui_->ok, &QPushButton::clicked, this, &radio_dlg::on_ok);
    QObject::connect(ui_->cancel, &QPushButton::clicked, this, &radio_dlg::on_cancel);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The window follows its size hint, so a hidden group leaves no gap and the user cannot resize
    // it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    setWindowTitle(title);
    ui_->icon_label->setMargin(5);
    QStyle::StandardPixmap picture = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case Information:
        picture = QStyle::SP_MessageBoxInformation;
        break;
    case Warning:
        picture = QStyle::SP_MessageBoxWarning;
        break;
    case Critical:
        picture = QStyle::SP_MessageBoxCritical;
        break;
    case Question:
        picture = QStyle::SP_MessageBoxQuestion;
        break;
    case NoIcon:
        break;
    }
    if (icon == NoIcon) {
        ui_->icon_label->setPixmap(QPixmap());
        // The margin of 5 goes too, or the empty label would still take up room.
        ui_->icon_label->setMargin(0);
    } else {
        int const size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        ui_->icon_label->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(size, size));
    }

    ui_->text_label->setText(text);
    if (!items1.isEmpty())
        ui_->radio_group->setTitle(caption1);
    if (!items2.isEmpty())
        ui_->radio_group_2->setTitle(caption2);
    fill(ui_->radio_group, items1);
    fill(ui_->radio_group_2, items2);

    install_filter(this);
}

radio_dlg::~radio_dlg() = default;

void radio_dlg::fill(QGroupBox* group, QStringList const& items)
{
    if (items.isEmpty()) {
        group->hide();
        return;
    }
    for (QString const& item : items) {
        // Sharing a parent makes the buttons exclude one another; the other group keeps its own
        // choice.
        auto* button = new QRadioButton(item, group);
        group->layout()->addWidget(button);
    }
    // The form's layout must start out empty: item 0 is cast to the first button unchecked.
    static_cast<QRadioButton*>(group->layout()->itemAt(0)->widget())->setChecked(true);
}

// Layout indexes equal list positions while the layout holds only the buttons: the third of three
// gives 2.
unsigned radio_dlg::checked_position(QGroupBox const* group)
{
    QLayout const* layout = group->layout();
    for (int i = 0; i < layout->count(); ++i) {
        auto const* button = qobject_cast<QRadioButton const*>(layout->itemAt(i)->widget());
        if (button && button->isChecked())
            return static_cast<unsigned>(i);
    }
    return 0xFFFFFFFFu;
}

unsigned radio_dlg::choosed() const
{
    return checked_position(ui_->radio_group);
}

unsigned radio_dlg::choosed2() const
{
    return checked_position(ui_->radio_group_2);
}

void radio_dlg::on_ok()
{
    accept();
}

void radio_dlg::on_cancel()
{
    reject();
}
