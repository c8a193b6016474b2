/*
 * Edits a path whose only store is the text of the line edit. A chosen file goes through
 * set_path_text and a clearing through on_clear; both bring the clear button in line with the text
 * before they emit valueChanged, so a listener can read the new path at once.
 */
#include "orven47/editors/schemes/filepath.hpp"

#include "common/converter.hpp"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

#include <boost/format.hpp>

filepath::filepath(QWidget* parent)
    : QWidget(parent)
    , edit_(new QLineEdit(this))
    , clear_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The path is only shown: it is chosen with the browse button, so the field looks like none that takes
    // typing (no frame, no cursor) and takes no keys; the editor's focus goes to the browse button.
    edit_->setReadOnly(true);
    edit_->setFrame(false);
    edit_->setFocusPolicy(Qt::NoFocus);
    clear_->setIcon(QIcon(QStringLiteral(":images/clear_tree_box.png")));
    clear_->setCursor(Qt::ArrowCursor);
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    clear_->setObjectName(QStringLiteral("clear"));
    clear_->setVisible(false);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("browse"));
    layout->addWidget(edit_);
    layout->addWidget(clear_);
    layout->addWidget(browse);
    setFocusProxy(browse);
    connect(clear_, &QToolButton::clicked, this, &filepath::on_clear);
    connect(browse, &QToolButton::clicked, this, &filepath::button_clicked);
}

QString filepath::path_text() const
{
    return edit_->text();
}

// Emits even when text equals the path already shown, and also when code rather than the user sets
// it.
void filepath::set_path_text(QString const& text)
{
    edit_->setText(text);
    clear_->setVisible(!text.isEmpty());
    emit valueChanged();
}

void filepath::on_clear()
{
    edit_->clear();
    clear_->setVisible(false);
    emit valueChanged();
}

void filepath::button_clicked()
{
    // The extensions are put in after translation, so a translated text must keep the %1% mark:
    // boost::wformat throws when it is given an argument the text has no place for.
    QString const filter = QString::fromStdWString(
        (boost::wformat(tr("Image Files (%1%)").toStdWString()) % converter::supported_formats()).str());
    // A cancelled dialog returns an empty name, which leaves the path as it was and emits nothing.
    QString const name = QFileDialog::getOpenFileName(this, tr("Open Image"), path_text(), filter);
    if (!name.isEmpty())
        set_path_text(name);
}
