/*
 * Takes the user from the prompt to a delivered report. run_report_prompt sets the order: the
 * prompt first, then make_zip, then send_mail, with save_report as the fallback. The archive has
 * to be packed before either delivery, because both only take the file at data.zip_path.
 * Exceptions stop inside the function where they arise, so a mail attempt that throws still leads
 * to the save dialog.
 */
#include "kavro5/crashrpt/delivery.hpp"

#include "kavro5/crashrpt/crashrpt.hpp"
#include "kavro5/crashrpt/report_dlg.hpp"

#include "kavro5/file_dialog.hpp"

#include "uishared/message_box.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <system_error>

namespace crashrpt {

void run_report_prompt(report_data& data)
{
    try {
        report_dlg prompt(data);
        if (exec_dialog(prompt) != QDialog::Accepted)
            return;
        prompt.setCursor(Qt::WaitCursor);
        make_zip(data);
        prompt.unsetCursor();
        // The user learns why a file dialog comes instead of a mail, and what to do with the file.
        std::string const& mail_to = current_settings().mail_to;
        // Stays empty when the mail went out. The order of the tests matters: send_mail runs only
        // when an address is set and xdg-email was found.
        std::wstring why;
        if (mail_to.empty())
            why = L"Отправить отчет отсюда нельзя: в этой установке программы не задан адрес для отчетов.";
        else if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
            why = L"Отправить отчет отсюда нельзя: на этом компьютере не найдена программа для отправки почты.";
        else if (!send_mail(data))
            why = L"Отправить отчет по почте не удалось.";
        if (why.empty())
            return;
        why += L"\n\nОтчет будет сохранен в файл.";
        if (!mail_to.empty())
            why += L" Отправьте этот файл по адресу " + QString::fromUtf8(mail_to.c_str()).toStdWString() + L".";
        notify(&prompt, why, prompt.windowTitle().toStdWString(), QMessageBox::Information);
        save_report(data, &prompt);
    } catch (...) {
        // The reporter ends quietly whatever fails.
    }
}

bool send_mail(report_data const& data)
{
    try {
        settings const& s = current_settings();
        QStringList arguments{QStringLiteral("--subject"), QString::fromUtf8(s.mail_subject.c_str()),
                              QStringLiteral("--body"), QStringLiteral("Please describe your error\n")};
        if (data.zip_path.native().size() > 1)
            arguments << QStringLiteral("--attach") << QFile::decodeName(data.zip_path.c_str());
        arguments << QString::fromUtf8(s.mail_to.c_str());

        // The arguments reach the program as a list, without a shell, so spaces or quotes in the
        // archive's path need no escaping.
        QProcess mail;
        mail.setProcessChannelMode(QProcess::ForwardedChannels);
        mail.start(QStringLiteral("xdg-email"), arguments);
        if (!mail.waitForStarted(-1))
            return false;
        // The mail program may keep its window open until the user is done, as a mail dialog would.
        mail.waitForFinished(-1);
        // The exit code means something only after a normal exit, so a crash of the mail program
        // counts as a failure too.
        return mail.exitStatus() == QProcess::NormalExit && mail.exitCode() == 0;
    } catch (...) {
        return false;
    }
}

void save_report(report_data const& data, QWidget* parent)
{
    try {
        QString const name =
            file_dialog::get_save_file_name(parent, QCoreApplication::translate("crashrpt", "Save error report"),
                                            QFile::decodeName(data.zip_path.c_str()), QString());
        if (name.isEmpty())
            return;
        std::filesystem::path const target(QFile::encodeName(name).toStdString());
        // Compares path text only; another spelling of the same file goes on to copy_file, which
        // refuses to copy a file onto itself and sets ec.
        if (target == data.zip_path)
            return;
        std::error_code ec;
        std::filesystem::copy_file(data.zip_path, target, std::filesystem::copy_options::overwrite_existing, ec);
    } catch (...) {
    }
}

} // namespace crashrpt
