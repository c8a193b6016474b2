#include "kavro5/crashrpt/report_dlg.hpp"

#include "ui_report_dlg.h"

#include "kavro5/crashrpt/report_details_dlg.hpp"
#include "kavro5/partly_written.hpp"

#include <QStringList>

#include <algorithm>

namespace crashrpt {

namespace {

// What the report holds, in the order the prompt tells it: a file is told only when the report holds
// it (a failure by a signal leaves no copy of the configuration, a dump may not have been written).
struct held_file
{
    char const* description;
    char const* told;
};

held_file const HELD_FILES[] = {
    {LOG_DESCRIPTION, QT_TRANSLATE_NOOP("crashrpt::report_dlg", "the crash log (the system and the paths of the "
                                                                "program's files, which may name your home folder)")},
    {DUMP_DESCRIPTION, QT_TRANSLATE_NOOP("crashrpt::report_dlg", "the program's memory at the failure (which may "
                                                                 "hold parts of the open configuration)")},
    {COPY_DESCRIPTION, QT_TRANSLATE_NOOP("crashrpt::report_dlg", "the copy of the configuration saved at the failure")},
    {BACKUP_DESCRIPTION, QT_TRANSLATE_NOOP("crashrpt::report_dlg", "the backup copy of the configuration")},
    {EXCEPTIONS_DESCRIPTION, QT_TRANSLATE_NOOP("crashrpt::report_dlg", "the log of exceptions")},
};

} // namespace

QString report_dlg::holdings_text() const
{
    QStringList held;
    for (held_file const& file : HELD_FILES)
        if (std::any_of(data_.files.begin(), data_.files.end(),
                        [&file](auto const& entered) { return entered.second == file.description; }))
            held << tr(file.told);
    QString const show = tr("Show Report lists its files and what they hold.");
    if (held.isEmpty())
        return show;
    QString list = held.takeLast();
    if (!held.isEmpty())
        list = tr("%1 and %2").arg(held.join(QStringLiteral(", ")), list);
    return tr("It holds %1.").arg(list) + QLatin1Char(' ') + show;
}

report_dlg::report_dlg(report_data const& data)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , data_(data)
    , ui_(std::make_unique<Ui::report_dlg>())
{
    ui_->setupUi(this);
    // The label keeps its width: longer paragraphs go on more lines.
    ui_->label->setWordWrap(true);
    {
        // What the report holds, before the closing empty paragraph.
        QString text = ui_->label->text();
        int const last = text.lastIndexOf(QStringLiteral("<p "));
        text.insert(last >= 0 ? last : text.size(),
                    QStringLiteral("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                                   "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:8pt; "
                                   "font-weight:400;\">%1</span></p>")
                        .arg(holdings_text().toHtmlEscaped()));
        ui_->label->setText(text);
    }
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
