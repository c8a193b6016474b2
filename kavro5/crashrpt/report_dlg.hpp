#pragma once

#include "kavro5/crashrpt/report_data.hpp"

#include "uishared/dialog_hook.hpp"

#include <QDialog>

#include <memory>

namespace Ui {
class report_dlg;
}

namespace crashrpt {

// The report prompt and its contents dialog run through the dialog hook of the GUI library, so that
// tests answer them without a modal loop.
using ::dialog_hook;
using ::exec_dialog;
using ::set_dialog_hook;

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
    // What the report holds, told by the files it holds, and where Show Report lists them.
    QString holdings_text() const;

    report_data const& data_;
    std::unique_ptr<Ui::report_dlg> ui_;
};

} // namespace crashrpt
