#include "kavro5/crashrpt/report_dlg.hpp"

#include "ui_report_dlg.h"

#include "kavro5/crashrpt/report_details_dlg.hpp"
#include "kavro5/partly_written.hpp"

#include <algorithm>

namespace crashrpt {

report_dlg::report_dlg(report_data const& data)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , data_(data)
    , ui_(std::make_unique<Ui::report_dlg>())
{
    ui_->setupUi(this);
    // The label keeps its width: longer paragraphs go on more lines.
    ui_->label->setWordWrap(true);
    if (data_.during_write) {
        // A write broken off by the failure is told as the program tells any other broken write, below
        // the paragraph of the data that may be lost.
        QString const paragraph =
            QStringLiteral("<p style=\"font-size:8pt;\"><br /></p><p style=\"font-size:8pt; font-weight:600;\">%1</p>")
                .arg((QStringLiteral("Сбой произошел во время записи конфигурации в контроллер. ")
                      + QString::fromWCharArray(PARTLY_WRITTEN_TEXT))
                         .toHtmlEscaped());
        QString text = ui_->label->text();
        int at = -1;
        for (int p = 0; p < 5; ++p)
            at = text.indexOf(QStringLiteral("</p>"), at + 1);
        text.insert(at >= 0 ? at + 4 : text.size(), paragraph);
        ui_->label->setText(text);
    }
    // As high as the text needs at the form's width.
    resize(width(), std::max(height(), heightForWidth(width())));
}

report_dlg::~report_dlg() = default;

void report_dlg::show_report()
{
    report_details_dlg details(data_, this);
    exec_dialog(details);
}

} // namespace crashrpt
