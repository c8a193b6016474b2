// Fails on purpose, for the crash reporter's tests: kavro5_crash_helper <how>, how being one of
//   null-write  a write through a null pointer
//   write-fault a write through a null pointer while the configuration is written to the controller
//   overflow    a recursion that runs out of stack
//   abort       abort()
//   throw       an exception that nothing catches
//   report      what main() does with a failure: an emergency copy, then crashrpt::report; exit 1
//
// The reporter starts this same program again as its report process. There it answers the report's
// dialogs as the test asks through the environment, and says on standard output what it was shown
// (message boxes with their text, and whether the prompt told of a broken write to the controller and
// of a copy of the configuration in the report):
//   KAVRO5_TEST_PROMPT   "send" (default) or "cancel"
//   KAVRO5_TEST_SAVE_AS  the answer to the save dialog (unset: cancelled)

#include "kavro5/crashrpt/crashrpt.hpp"
#include "kavro5/crashrpt/report_dlg.hpp"
#include "kavro5/file_dialog.hpp"
#include "kavro5/partly_written.hpp"

#include "uishared/message_box.hpp"

#include "support/lsan_suppressions.hpp"

#include <QByteArray>
#include <QDialog>
#include <QLabel>
#include <QTextDocumentFragment>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

int* volatile nowhere = nullptr;

// The sanitizer build would stop at the null write itself; the reporter's signal handler is what is tested.
__attribute__((noinline, no_sanitize("null"))) void write_nowhere()
{
    *nowhere = 1;
}
volatile int depth_limit = INT_MAX;

__attribute__((noinline)) int recurse(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    if (depth == depth_limit)
        return 0;
    return recurse(depth + 1) + frame[0];
}

[[noreturn]] __attribute__((noinline)) void throw_failure()
{
    throw std::runtime_error("отказ по заказу");
}

int answer_as_asked(QDialog& dialog)
{
    std::printf("dialog: %s\n", dialog.windowTitle().toUtf8().constData());
    if (auto const* label = dialog.findChild<QLabel*>(QStringLiteral("label"))) {
        QString const text = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        if (text.contains(QString::fromWCharArray(PARTLY_WRITTEN_TEXT)))
            std::printf("prompt: the controller may hold part of the configuration\n");
        // In the program's words or in their Russian, whichever the report process found.
        if (text.contains(QStringLiteral("the copy of the configuration saved at the failure"))
            || text.contains(QStringLiteral("копию конфигурации, сохраненную при сбое")))
            std::printf("prompt: the report holds the copy of the configuration\n");
    }
    std::fflush(stdout);
    return qgetenv("KAVRO5_TEST_PROMPT") == "cancel" ? QDialog::Rejected : QDialog::Accepted;
}

QMessageBox::StandardButton read_message(QMessageBox const& box)
{
    std::printf("message: %s\n", box.text().toUtf8().constData());
    std::fflush(stdout);
    return QMessageBox::Ok;
}

QString save_as_asked(file_dialog::request const& r)
{
    std::printf("save dialog: %s\n", r.caption.toUtf8().constData());
    std::fflush(stdout);
    return QString::fromLocal8Bit(qgetenv("KAVRO5_TEST_SAVE_AS"));
}

} // namespace

int main(int argc, char** argv)
{
    if (crashrpt::is_report_process(argc, argv)) {
        crashrpt::set_dialog_hook(answer_as_asked);
        file_dialog::set_hook(save_as_asked);
        set_message_box_hook(read_message);
        return crashrpt::report_main(argc, argv);
    }

    crashrpt::install();
    std::string const how = argc > 1 ? argv[1] : "";
    if (how == "null-write")
        write_nowhere();
    else if (how == "write-fault") {
        crashrpt::controller_write const writing;
        write_nowhere();
    }
    else if (how == "overflow")
        return recurse(0);
    else if (how == "abort")
        std::abort();
    else if (how == "throw")
        throw_failure();
    else if (how == "report") {
        std::string const copy = crashrpt::temp_config_path().native();
        int const fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::write(fd, "<kavro/>\n", 9);
            ::close(fd);
        }
        std::runtime_error const failure("отказ главного окна");
        crashrpt::report(nullptr, &failure);
        return 1;
    }
    return 2;
}
