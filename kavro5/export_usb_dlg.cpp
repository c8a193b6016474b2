/*
 * Checks a folder and a serial number and hands them out once accepted. The constructor's values
 * stay in folder_ and serial_ until do_save() has passed both checks, so a refused or cancelled
 * form changes neither. Browsing alters only the text field, which do_save() reads afresh.
 */
#include "kavro5/export_usb_dlg.hpp"

#include "ui_export_usb_dlg.h"

#include "kavro5/file_dialog.hpp"

#include "common/exception.hpp"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int MIN_SERIAL = 1;
constexpr int MAX_SERIAL = 9999;

} // namespace

export_usb_dlg::export_usb_dlg(QWidget* parent, std::uint16_t serial, std::wstring const& folder)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , ui_(new Ui::export_usb_dlg)
    , folder_(folder)
    , serial_(serial)
{
    ui_->setupUi(this);
    // The range must come before the value, which a spin box cuts to its current range: under a
    // maximum of 99, Qt's default, serial 1234 would become 99.
    ui_->serial->setRange(MIN_SERIAL, MAX_SERIAL);
    // The controller the file is meant for: starting anywhere else would name another controller's file.
    ui_->serial->setValue(serial);
    ui_->dir->setText(QString::fromStdWString(folder));
    connect(ui_->browse, &QPushButton::clicked, this, &export_usb_dlg::on_browse_files);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->ok, &QPushButton::clicked, this, &export_usb_dlg::do_save);
}

export_usb_dlg::~export_usb_dlg() = default;

void export_usb_dlg::do_save()
{
    QString const dir = ui_->dir->text();
    if (dir.isEmpty() || !QFileInfo::exists(dir))
        throw exception(L"Неверная папка");
    int const serial = ui_->serial->value();
    if (serial < MIN_SERIAL || serial > MAX_SERIAL)
        throw exception(L"Неверный номер прибора");
    serial_ = static_cast<std::uint16_t>(serial);
    folder_ = dir.toStdWString();
    accept();
}

void export_usb_dlg::on_browse_files()
{
    QString const chosen = file_dialog::get_existing_directory(this, tr("Select a directory"), ui_->dir->text());
    // A cancelled dialog gives an empty text and leaves the folder as it was.
    if (!chosen.isEmpty())
        ui_->dir->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
}
