/*
 * Lets the user pick a device module and hands its key back through the caller's string. The
 * constructor does the whole job: it builds the form, fills the list, connects the signals and
 * runs modally, so the answer is in that string by the time the constructor returns. Selecting a
 * row writes the key there, accepting leaves it, and rejecting empties it.
 */
#include "kavro5/module_dlg.hpp"

#include "common/device.hpp"
#include "common/exception.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <utility>

namespace {

module_dlg::exec_hook& current_hook()
{
    // Built on first use, so a hook can be set before any dialog exists. The reference lets the
    // setter replace it in place.
    static module_dlg::exec_hook h;
    return h;
}

} // namespace

QString module_dlg::caption(std::wstring const& key)
{
    if (key == L"orven9tk")
        return QStringLiteral("ОРВЕН-9.ТК");
    if (key == L"orven47")
        return QStringLiteral("ОРВЕН-4.7");
    return QString::fromStdWString(key);
}

// result must be non-null and outlive the dialog: it is kept as a bare pointer and written on each
// selection.
module_dlg::module_dlg(QWidget* parent, std::wstring* result, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , result_(result)
{
    build_form();
    fill();

    connect(ok_, &QPushButton::pressed, this, &module_dlg::accept);
    connect(cancel_, &QPushButton::pressed, this, &module_dlg::reject);
    connect(modules_, &QListWidget::doubleClicked, this, &module_dlg::on_double_click);
    // Connected before row 0 is selected below: that selection is what first writes *result_.
    // Otherwise OK pressed right away would return without a key.
    connect(modules_, &QListWidget::currentItemChanged, this, &module_dlg::on_module_sell);

    // A choice to make: the first module is offered, so OK right away takes it.
    if (modules_->count() > 0) {
        modules_->setCurrentRow(0);
        if (exec_hook const hook = current_hook())
            hook(*this);
        else
            exec();
    }
}

module_dlg::~module_dlg() = default;

module_dlg::exec_hook module_dlg::set_exec_hook(exec_hook h)
{
    return std::exchange(current_hook(), std::move(h));
}

void module_dlg::build_form()
{
    setObjectName(QStringLiteral("module_dlg"));
    setWindowTitle(tr("Создание новой конфигурации"));
    resize(350, 340);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);

    label_ = new QLabel(tr("Выберите контроллер"), this);
    label_->setObjectName(QStringLiteral("label"));
    modules_ = new QListWidget(this);
    modules_->setObjectName(QStringLiteral("modules"));
    ok_ = new QPushButton(tr("OK"), this);
    ok_->setObjectName(QStringLiteral("ok"));
    cancel_ = new QPushButton(tr("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(14);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(label_);
    layout->addWidget(modules_);
    layout->addLayout(buttons);
}

void module_dlg::fill()
{
    modules_->clear();
    std::vector<std::wstring> const keys = device::factory::devices();
    if (keys.empty())
        throw exception(L"У вас нет .DLL файлов от модулей Орвен");
    // The list stays empty here, so the constructor sees a count of 0 and skips the modal run.
    if (keys.size() == 1) {
        *result_ = keys.front();
        close();
        return;
    }
    for (std::wstring const& key : keys) {
        auto* item = new QListWidgetItem(caption(key), modules_);
        // The key travels with the item because the caption cannot be turned back into it:
        // "orven47" is listed as "ОРВЕН-4.7", yet *result_ must receive "orven47".
        item->setData(Qt::UserRole, QString::fromStdWString(key));
    }
}

// curr is null when the list loses its current item; the last key is then kept.
void module_dlg::on_module_sell(QListWidgetItem* curr, QListWidgetItem* /*prev*/)
{
    if (curr)
        *result_ = curr->data(Qt::UserRole).toString().toStdWString();
}

void module_dlg::on_double_click(QModelIndex index)
{
    if (!index.isValid())
        return;
    on_module_sell(modules_->item(index.row()), nullptr);
    accept();
}

void module_dlg::accept()
{
    QDialog::accept();
}

void module_dlg::reject()
{
    // Cancel and Escape both end here. The key of the selected row is already in *result_, so it
    // has to be cleared for the caller to see that nothing was chosen.
    result_->clear();
    QDialog::reject();
}
