#pragma once

#include <QDialog>
#include <QModelIndex>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Chooses the device module of a new configuration. The constructor lists the modules the device
// factory knows and, when there is a choice, runs itself modally with the first module selected; when
// it returns, *result holds the chosen module key, or is empty when nothing was chosen. With one module it chooses that one without
// showing anything; with none it throws the core library's exception.
class module_dlg : public QDialog
{
    Q_OBJECT

public:
    // Runs in place of exec() while set, so that tests choose without a modal loop.
    using exec_hook = std::function<int(module_dlg&)>;

    // The caption a module key is listed under; an unknown key is listed as itself.
    static QString caption(std::wstring const& key);

    module_dlg(QWidget* parent, std::wstring* result, Qt::WindowFlags flags = Qt::WindowFlags());
    ~module_dlg() override;

    // Installs h (empty: exec() as usual) and returns the hook it replaces.
    static exec_hook set_exec_hook(exec_hook h);

public slots:
    void on_module_sell(QListWidgetItem* curr, QListWidgetItem* prev);
    void on_double_click(QModelIndex index);
    void accept() override;
    void reject() override;

private:
    void build_form();
    void fill();

    std::wstring* result_;
    QLabel* label_ = nullptr;
    QListWidget* modules_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
