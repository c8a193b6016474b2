#pragma once

#include "kavro5/crashrpt/report_data.hpp"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class report_dlg;
}

namespace crashrpt {

// Runs in place of exec() for the report prompt and its contents dialog while set, so that tests
// answer them without a modal loop; the answer is taken as exec()'s result.
using dialog_hook = std::function<int(QDialog&)>;

// Installs h (empty: exec() as usual) and returns the hook it replaces.
dialog_hook set_dialog_hook(dialog_hook h);

// exec(), or the hook's answer.
int exec_dialog(QDialog& dialog);

// The report prompt: what happened, and the choice to look at the report, send it or not. Accepted
// means "send". It shows the report data and changes nothing in it.
class report_dlg : public QDialog
{
    Q_OBJECT

public:
    explicit report_dlg(report_data const& data);
    ~report_dlg() override;

private slots:
    // The report's contents dialog, modal on the prompt.
    void show_report();

private:
    report_data const& data_;
    std::unique_ptr<Ui::report_dlg> ui_;
};

} // namespace crashrpt
