#include "kavro5/validator_dlg.hpp"

#include "ui_validator_dlg.h"

#include "kavro5/validator_delegate.hpp"
#include "kavro5/validator_model.hpp"

#include "uishared/geometry.hpp"

#include <QHeaderView>
#include <QSettings>

namespace {

// The window's place lives apart from the program's other settings, under an organisation of its own.
QSettings dialog_settings()
{
    return QSettings(QStringLiteral("kavro5"));
}

QString const GROUP = QStringLiteral("validator_dlg");

} // namespace

validator_dlg::validator_dlg(validator const& v, bool allow_go_on)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
    , ui_(new Ui::validator_dlg)
    , validator_(v)
{
    ui_->setupUi(this);

    connect(ui_->close, &QPushButton::clicked, this, &validator_dlg::on_close);
    connect(ui_->treeView, &QTreeView::doubleClicked, this, &validator_dlg::on_select);
    connect(ui_->go, &QPushButton::clicked, this, &validator_dlg::on_select);
    connect(ui_->go_on, &QPushButton::clicked, this, &validator_dlg::on_go_on);
    // Enter on a record goes to it: the list passes the key on to the dialog, which presses this
    // button. Without it the dialog would pick the first button after the list, "Go on", hidden or not.
    ui_->go->setDefault(true);

    auto* model = new validator_model(v, this);
    ui_->treeView->setModel(model);
    ui_->treeView->setItemDelegateForColumn(0, new validator_delegate(this));
    ui_->treeView->resizeColumnToContents(0);

    // Warnings alone may be passed over where the caller allows it; errors never.
    bool const no_error = v.errors() == 0;
    ui_->go_on->setEnabled(no_error);
    ui_->go_on->setVisible(allow_go_on && no_error);

    QSettings s = dialog_settings();
    s.beginGroup(GROUP);
    if (has_geometry(s))
        setGeometry(load_geometry_settings(s));

    if (model->rowCount() > 0) {
        ui_->treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
        ui_->treeView->selectionModel()->setCurrentIndex(
            model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

validator_dlg::~validator_dlg() = default;

validator::record const& validator_dlg::current_record() const
{
    return validator_[static_cast<std::size_t>(ui_->treeView->currentIndex().row())];
}

void validator_dlg::save_geometry()
{
    QSettings s = dialog_settings();
    s.beginGroup(GROUP);
    save_geometry_settings(s, geometry());
}

void validator_dlg::on_select()
{
    save_geometry();
    done(ui_->treeView->currentIndex().isValid() ? GO_TO : CLOSED);
}

void validator_dlg::on_go_on()
{
    save_geometry();
    done(GO_ON);
}

void validator_dlg::on_close()
{
    reject();
}

void validator_dlg::reject()
{
    save_geometry();
    done(CLOSED);
}
