#include "kavro5/crashrpt/report_dlg.hpp"

#include "ui_report_dlg.h"

#include "kavro5/crashrpt/report_details_dlg.hpp"

namespace crashrpt {

report_dlg::report_dlg(report_data const& data)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , data_(data)
    , ui_(std::make_unique<Ui::report_dlg>())
{
    ui_->setupUi(this);
}

report_dlg::~report_dlg() = default;

void report_dlg::show_report()
{
    report_details_dlg details(data_, this);
    exec_dialog(details);
}

} // namespace crashrpt
