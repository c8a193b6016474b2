// The crash report's prompt, its contents dialog and the delivery of the archive.

#include "crash_fixture.hpp"
#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include "kavro5/crashrpt/delivery.hpp"
#include "kavro5/crashrpt/report_details_dlg.hpp"
#include "kavro5/crashrpt/report_dlg.hpp"
#include "kavro5/partly_written.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Gives each test an empty folder and a report. add_file puts a file on disk and enters its full
// path with a description in data.files, and the dialogs under test are then built from data.
class report_dialogs_test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes a report file and enters it.
    std::string add_file(char const* name, QByteArray const& bytes, char const* description = "Crash log file")
    {
        // The path is in the file system's encoding and serves as the key in data.files, so adding
        // the same name again replaces both the bytes and the description.
        std::string const path = QFile::encodeName(dir.filePath(QString::fromUtf8(name))).toStdString();
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        data.files[path] = description;
        return path;
    }

    QTemporaryDir dir;
    // Tests may change it between dialogs, as each dialog is built from it anew.
    crashrpt::report_data data;
};

TEST_F(report_dialogs_test, the_prompt_says_what_happened_and_takes_the_users_answer)
{
    // The three descriptions decide which contents the prompt names: the long paragraph expected
    // below speaks of the log, the memory and the copy.
    add_file("kavro5-crash.log", "log", crashrpt::LOG_DESCRIPTION);
    add_file("kavro5-crash.dmp", "dump", crashrpt::DUMP_DESCRIPTION);
    add_file("conf.kvr5", "<kavro/>", crashrpt::COPY_DESCRIPTION);
    crashrpt::report_dlg prompt(data);
    EXPECT_EQ(prompt.objectName(), QStringLiteral("report_dlg"));
    EXPECT_EQ(prompt.parent(), nullptr);
    EXPECT_TRUE(prompt.isModal());
    EXPECT_TRUE(prompt.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(prompt.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    // As high as its text needs.
    EXPECT_EQ(prompt.width(), 577);
    // Only a lower bound, since the height of the wrapped text depends on the fonts.
    EXPECT_GE(prompt.height(), 235);
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Application error occured"));

    auto* label = prompt.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumWidth(), 555);
    EXPECT_EQ(label->maximumWidth(), 555);
    // 75 is QFont::Bold on the weight scale of Qt 5.
    EXPECT_EQ(label->font().weight(), 75);
    for (QPalette::ColorGroup const group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(label->palette().color(group, QPalette::Window), QColor(Qt::white));

    // The paragraphs, bold where the text stands out.
    QTextDocument text;
    // The label's text is HTML; the document splits it into blocks, one for each paragraph.
    text.setHtml(label->text());
    std::vector<std::pair<QString, bool>> paragraphs;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        // A block without text has no fragment to ask, so its own format is used. Otherwise the
        // first fragment stands for the whole paragraph.
        QTextCharFormat const format = block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
        // An empty paragraph holds just a line break.
        paragraphs.emplace_back(block.text().remove(QChar::LineSeparator), format.fontWeight() > QFont::Normal);
    }
    std::vector<std::pair<QString, bool>> const expected{
        {"Orven configuration error occured.", true}, {"The application have closed.", true}, {"Sorry.", true},
        {"", false}, {"Unsaved data may be lost.", false}, {"", false}, {"Send a report to Lumetra", true}, {"", false},
        {"The report have created. ", false}, {"It holds the crash log (the system and the paths of the program's files, which may name your home folder), "
         "the program's memory at the failure (which may hold parts of the open configuration) and the copy of the "
         "configuration saved at the failure. Show Report lists its files and what they hold.",
         false}, {"", false}};
    // Stops the test on a mismatch, because the loop below indexes both lists by the same number.
    ASSERT_EQ(paragraphs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(paragraphs[i].first, expected[i].first) << i;
        // Whether an empty paragraph is bold cannot be seen, so it is not compared.
        if (!expected[i].first.isEmpty()) {
            EXPECT_EQ(paragraphs[i].second, expected[i].second) << i;
        }
    }

    // The buttons, left to right.
    auto* buttons = prompt.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    ASSERT_NE(buttons, nullptr);
    QStringList names;
    QStringList captions;
    for (int i = 0; i < buttons->count(); ++i) {
        // A spacer or another kind of widget gives null here, so the row may hold push buttons
        // only.
        auto* button = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget());
        ASSERT_NE(button, nullptr);
        names << button->objectName();
        captions << button->text();
    }
    EXPECT_EQ(names, (QStringList{"showreport", "send_", "cancel_"}));
    EXPECT_EQ(captions, (QStringList{"Show Report", "Send dump", "Cancel"}));

    QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("send_")), Qt::LeftButton);
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    // The same prompt can be clicked again, because closing a dialog only hides it and records the
    // result; the second answer replaces the first.
    QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("cancel_")), Qt::LeftButton);
    EXPECT_EQ(prompt.result(), QDialog::Rejected);

    std::vector<QString> shown;
    QObject* shown_parent = nullptr;
    // The hook gets the dialog that the button opens and answers for the user, so the click
    // returns at once. The earlier hook is kept to be put back.
    crashrpt::dialog_hook const old = crashrpt::set_dialog_hook([&](QDialog& d) {
        shown.push_back(d.objectName());
        shown_parent = d.parent();
        return QDialog::Rejected;
    });
    QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("showreport")), Qt::LeftButton);
    // Put back before the checks, because the hook refers to local variables that end with this
    // test.
    crashrpt::set_dialog_hook(old);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("report_details_dlg")});
    EXPECT_EQ(shown_parent, &prompt);
}

// Clicks the row of the contents list and gives what the viewer then shows.
QString click_row(crashrpt::report_details_dlg& details, int row)
{
    auto* view = details.findChild<QTreeView*>(QStringLiteral("dump_view"));
    QModelIndex const index = view->model()->index(row, 0);
    // visualRect is in viewport coordinates, so a row outside the visible part has to be scrolled
    // in before it can be hit.
    view->scrollTo(index);
    // An item view takes its mouse events through the viewport, not through the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return details.findChild<QPlainTextEdit*>(QStringLiteral("dump_edit"))->toPlainText();
}

TEST_F(report_dialogs_test, the_contents_list_names_every_file_and_shows_the_clicked_one)
{
    std::string const log = add_file("b.log", "log text\n", "Crash log file");
    // Six control bytes are just enough for the viewer to switch from text to the hexadecimal form
    // checked below.
    std::string const dump = add_file("a.dmp", QByteArray("\x01\x02\x03\x04\x05\x06", 6), "Crash minidump file");
    std::string const conf = add_file("c.kvr5", "<kavro/>", "Configuration file");
    // Declared before details, so the child dialog is destroyed first. The other way round the
    // owner would delete an object that lives on the stack.
    QWidget owner;
    crashrpt::report_details_dlg details(data, &owner);
    // Shown so that the list is laid out; click_row needs the real places of its rows.
    details.show();

    EXPECT_EQ(details.objectName(), QStringLiteral("report_details_dlg"));
    EXPECT_EQ(details.parent(), &owner);
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Error report's content"));
    EXPECT_EQ(details.findChild<QPushButton*>(QStringLiteral("close"))->text(), QStringLiteral("Close"));
    auto* edit = details.findChild<QPlainTextEdit*>(QStringLiteral("dump_edit"));
    EXPECT_EQ(edit->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(edit->palette().color(QPalette::Inactive, QPalette::Base), QColor(236, 233, 216));

    QAbstractItemModel const* model = details.findChild<QTreeView*>(QStringLiteral("dump_view"))->model();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Filename"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Description"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size, bytes"));
    // Rows follow the report's order of full paths, not the order the files were entered in.
    std::vector<std::vector<QString>> const rows{
        {QString::fromStdString(dump), "Crash minidump file", "6"},
        {QString::fromStdString(log), "Crash log file", "9"},
        {QString::fromStdString(conf), "Configuration file", "8"}};
    // Must match before the loop, which uses the model's row number as an index into rows.
    ASSERT_EQ(model->rowCount(), int(rows.size()));
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(model->index(r, c).data().toString(), rows[std::size_t(r)][std::size_t(c)]) << r << ',' << c;

    // The rows are clicked out of order, and each click must replace what the viewer showed
    // before. In row 0 the bytes 01 02 03 04 form one group with the last byte first, 04030201; 05
    // 06 is filled up with zeros to 00000605.
    EXPECT_EQ(click_row(details, 2), QStringLiteral("<kavro/>"));
    EXPECT_EQ(click_row(details, 0), QStringLiteral("0x00000000: 04030201 00000605 00000000 00000000 ................\n"));
    EXPECT_EQ(click_row(details, 1), QStringLiteral("log text\n"));

    // The dialog closes itself.
    QTest::mouseClick(details.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
    // Closing the contents list is no answer to anything, so it ends as rejected.
    EXPECT_EQ(details.result(), QDialog::Rejected);
    EXPECT_FALSE(details.isVisible());
}

// Tabs, line breaks, vertical tabs and form feeds do not count towards the six: the first case
// holds six such bytes and still shows as text. Five other control bytes stay text as well, and
// the sixth turns the whole file into a hexadecimal listing.
TEST_F(report_dialogs_test, a_file_is_shown_as_text_unless_it_holds_six_control_bytes)
{
    // Byte i has the value i, from 0 to 31, so any byte that is out of place in the listing can be
    // told by its value.
    QByteArray counting;
    for (char c = 0; c < 32; ++c)
        counting += c;
    struct content_case
    {
        char const* what;
        QByteArray bytes;
        QString shown;
    };
    // A listing line covers 16 bytes in four groups, each with its last byte first. With 20 bytes
    // the second line starts at 0x10, where 10 11 12 13 shows as 13121110 and zeros fill the rest;
    // with 32 bytes no empty third line follows. In the 13-byte case 7f 80 e9 ff shows as ffe9807f
    // and four dots, while A, B and ~ appear as themselves. Its literal is split before AB because
    // those letters would otherwise continue the hexadecimal escape.
    std::vector<content_case> const cases{
        // The viewer keeps a carriage return and line feed as one line break.
        {"a log with tabs and line breaks", "a\tb\r\nc\x0b\x0c\n", QStringLiteral("a\tb\nc\x0b\x0c\n")},
        {"five control bytes", QByteArray("\x01\x02\x03\x04\x05z", 6), QString::fromLatin1("\x01\x02\x03\x04\x05z")},
        {"Latin-1 text", "caf\xe9", QStringLiteral("café")},
        {"six control bytes", QByteArray("\x01\x02\x03\x04\x05\x06", 6),
         QStringLiteral("0x00000000: 04030201 00000605 00000000 00000000 ................\n")},
        {"20 bytes: the second line ends in zeros", counting.left(20),
         QStringLiteral("0x00000000: 03020100 07060504 0b0a0908 0f0e0d0c ................\n"
                        "0x00000010: 13121110 00000000 00000000 00000000 ................\n")},
        {"32 bytes: exactly two lines", counting,
         QStringLiteral("0x00000000: 03020100 07060504 0b0a0908 0f0e0d0c ................\n"
                        "0x00000010: 13121110 17161514 1b1a1918 1f1e1d1c ................\n")},
        // Bytes past ASCII keep their column: shown as dots, not decoded into something else.
        {"bytes above 0x7E", QByteArray("\x01\x01\x01\x01\x01\x01" "AB\x7f\x80\xe9\xff" "~", 13),
         QStringLiteral("0x00000000: 01010101 42410101 ffe9807f 0000007e ......AB....~...\n")},
        {"an empty file", QByteArray(), QString()},
    };
    // One digit keeps the order of the names the same as the order of the cases. From ten files
    // on, f10 would sort before f2 and the rows would no longer match.
    int n = 0;
    for (content_case const& c : cases)
        add_file(QByteArray::number(n++).prepend("f").constData(), c.bytes);
    crashrpt::report_details_dlg details(data, nullptr);
    details.show();
    for (int row = 0; row < int(cases.size()); ++row) {
        // Names the case in the failure message, since the checks below are shared by all of them.
        SCOPED_TRACE(cases[std::size_t(row)].what);
        // Rows keep file order f0 ... f7.
        QString const shown = click_row(details, row);
        EXPECT_EQ(shown, cases[std::size_t(row)].shown);
        // Only the listing lines have a fixed width; files shown as text are passed over.
        for (QString const& line : shown.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("0x"))) {
                // The offset and its colon and space take 12 characters, four groups with a space
                // after each take 36, and the text column takes 16: 64 in all, also for a line
                // that is filled up.
                EXPECT_EQ(line.size(), 64) << line.toStdString();
            }
    }
}

TEST_F(report_dialogs_test, in_russian_the_contents_list_names_the_files_in_russian_in_columns_that_read_whole)
{
    // Must exist before the dialog is built, as the captions are translated while it is being
    // made.
    russian_translation russian;
    ASSERT_TRUE(russian.loaded());
    // The report folder of a user with a long name, as the program's cache folder names it.
    QDir(dir.path()).mkpath(QStringLiteral("Константин Константинопольский/.cache/kavro5"));
    // Put before each name, so that the full paths grow long. add_file creates files but no
    // folders, which is why the folder is made first.
    std::string const folder = "Константин Константинопольский/.cache/kavro5/";
    // The report holds the English description; the translated one appears only in the list.
    struct file_case
    {
        char const* name;
        char const* description;
        char const* shown;
    } const cases[] = {
        {"kavro5-crash.dmp", "Crash minidump file", "Снимок памяти программы в момент сбоя"},
        {"kavro5-crash.log", "Crash log file", "Журнал сбоя"},
        {"conf.kvr5", "Configuration file", "Конфигурация, сохраненная при сбое"},
        {"backup.kvr5", "Backup configuration file", "Резервная копия конфигурации"},
        {"kavro5_exceptions.txt", "Exceptions file", "Журнал исключений"},
    };
    for (file_case const& c : cases)
        add_file((folder + c.name).c_str(), "text", c.description);
    crashrpt::report_details_dlg details(data, nullptr);
    details.show();
    // Lets the pending layout and resize events run, so that the widths measured below are the
    // final ones.
    QApplication::processEvents();

    auto* view = details.findChild<QTreeView*>(QStringLiteral("dump_view"));
    QStringList descriptions;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        descriptions << view->model()->index(row, 1).data().toString();
    // The rows are sorted by path and not by the order of entry: backup, conf, then the dump
    // before the log, and the exceptions last, because '-' sorts before '_'.
    EXPECT_EQ(descriptions, (QStringList{"Резервная копия конфигурации", "Конфигурация, сохраненная при сбое",
                                         "Снимок памяти программы в момент сбоя", "Журнал сбоя", "Журнал исключений"}));
    // Every header within its column, the descriptions and sizes whole; a path too long for its column
    // keeps its start and its file name around "…" and shows whole in its tool tip. No column lies
    // beyond the list's edge.
    QHeaderView const* header = view->header();
    EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);
    int columns = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        QModelIndex const path = view->model()->index(row, 0);
        // The model gives the whole path as both text and tool tip; only the view shortens it when
        // painting.
        EXPECT_EQ(path.data(Qt::ToolTipRole), path.data());
    }
    for (int c = 0; c < 3; ++c) {
        columns += header->sectionSize(c);
        QString const caption = view->model()->headerData(c, Qt::Horizontal).toString();
        // The caption needs its own width plus the style's margin on both sides.
        EXPECT_LE(header->fontMetrics().horizontalAdvance(caption)
                      + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header),
                  header->sectionSize(c))
            << caption.toStdString();
        // Column 0 is left out, since its paths may be shortened; the other two columns must show
        // their texts whole.
        for (int row = 0; row < view->model()->rowCount() && c > 0; ++row) {
            QModelIndex const index = view->model()->index(row, c);
            EXPECT_LE(view->sizeHintForIndex(index).width(), view->visualRect(index).width())
                << index.data().toString().toStdString();
        }
    }
    // The three widths together stay within the visible part, so no column has to be scrolled to.
    EXPECT_LE(columns, view->viewport()->width());
}

TEST_F(report_dialogs_test, a_failure_during_a_write_to_the_controller_is_told_in_the_prompt_as_a_broken_write_is)
{
    russian_translation russian;
    ASSERT_TRUE(russian.loaded());
    add_file("kavro5-crash.dmp", "dump", crashrpt::DUMP_DESCRIPTION);
    // The same report is told both ways, so the extra sentence can depend on nothing but the flag.
    for (bool const during_write : {false, true}) {
        SCOPED_TRACE(during_write);
        data.during_write = during_write;
        crashrpt::report_dlg prompt(data);
        prompt.show();
        QApplication::processEvents();
        auto* label = prompt.findChild<QLabel*>(QStringLiteral("label"));
        // Compared as plain text, so that markup inside a sentence cannot hide it from the search.
        QString const text = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        // Comparing with the flag checks both directions: the sentence must be there during a
        // write and absent otherwise. Its second half comes from the shared constant, so the
        // prompt has to use that very wording.
        EXPECT_EQ(text.contains(QStringLiteral("Сбой произошел во время записи конфигурации в контроллер. ")
                                + QString::fromWCharArray(PARTLY_WRITTEN_TEXT)),
                  during_write)
            << text.toStdString();
        // What the report holds is told as it is.
        EXPECT_TRUE(text.contains(QStringLiteral("снимок памяти программы в момент сбоя"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("не содержит личных данных")));
        // The whole text stands in the label.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        EXPECT_EQ(label->width(), 555);
    }
}

// The prompt tells the files the report holds and no other: a failure by a signal leaves no copy of the
// configuration, a dump may be missing, copies left in the folder go along.
TEST_F(report_dialogs_test, the_prompt_tells_what_the_report_holds_and_nothing_it_does_not)
{
    russian_translation russian;
    ASSERT_TRUE(russian.loaded());
    // The phrases are put together here as the prompt should join them, so each case below shows
    // only the order and the joining words.
    QString const log = QStringLiteral("журнал сбоя (сведения о системе и пути к файлам программы, в которых может быть "
                                       "имя вашей папки)");
    QString const dump = QStringLiteral("снимок памяти программы в момент сбоя (в нем могут оказаться части открытой "
                                        "конфигурации)");
    QString const copy = QStringLiteral("копию конфигурации, сохраненную при сбое");
    QString const show = QStringLiteral("Кнопка «Показать отчет» покажет его файлы и их содержимое.");
    // One phrase stands alone, two are joined by "и", and from three on commas separate them with
    // "и" before the last. With no file the sentence about the contents drops out and only the one
    // about the button remains.
    struct
    {
        char const* what;
        std::vector<char const*> files; // descriptions
        QString told;
    } const cases[] = {
        {"a signal", {crashrpt::LOG_DESCRIPTION, crashrpt::DUMP_DESCRIPTION},
         "Он содержит " + log + " и " + dump + ". " + show},
        {"an exception with its copy", {crashrpt::LOG_DESCRIPTION, crashrpt::DUMP_DESCRIPTION, crashrpt::COPY_DESCRIPTION},
         "Он содержит " + log + ", " + dump + " и " + copy + ". " + show},
        {"no dump", {crashrpt::LOG_DESCRIPTION, crashrpt::COPY_DESCRIPTION}, "Он содержит " + log + " и " + copy + ". " + show},
        {"every file",
         {crashrpt::LOG_DESCRIPTION, crashrpt::DUMP_DESCRIPTION, crashrpt::COPY_DESCRIPTION, crashrpt::BACKUP_DESCRIPTION,
          crashrpt::EXCEPTIONS_DESCRIPTION},
         "Он содержит " + log + ", " + dump + ", " + copy + ", резервную копию конфигурации и журнал исключений. " + show},
        {"the log alone", {crashrpt::LOG_DESCRIPTION}, "Он содержит " + log + ". " + show},
        {"no file", {}, show},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The report is shared by all the cases; entries left from the one before would be told as
        // well.
        data.files.clear();
        // The numbered names sort in the order of the descriptions. They say nothing about the
        // contents, so the prompt has only the description to go by.
        int n = 0;
        for (char const* description : c.files)
            add_file(("file" + std::to_string(n++)).c_str(), "-", description);
        crashrpt::report_dlg prompt(data);
        QTextDocument text;
        text.setHtml(prompt.findChild<QLabel*>(QStringLiteral("label"))->text());
        QStringList paragraphs;
        for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
            paragraphs << block.text();
        // After "Отчет создан.", before the closing empty paragraph.
        ASSERT_EQ(paragraphs.size(), 11);
        EXPECT_EQ(paragraphs[8], QStringLiteral("Отчет создан. "));
        EXPECT_EQ(paragraphs[9], c.told);
    }
}

// Adds a ready archive to the report, with known bytes that show whether a copy was made and
// whether the archive itself stayed whole.
class save_report_test : public report_dialogs_test
{
protected:
    void SetUp() override
    {
        // This SetUp hides the one of the base class, so the check of the temporary folder has to
        // be called by name.
        report_dialogs_test::SetUp();
        data.zip_path = QFile::encodeName(dir.filePath(QStringLiteral("kavro5-crashreport.zip"))).toStdString();
        // Closed when SetUp ends, so the bytes are on disk before a test reads them.
        QFile zip(QString::fromStdString(data.zip_path.native()));
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        zip.write("PK archive");
    }
};

TEST_F(save_report_test, a_copy_goes_where_the_user_chooses_replacing_a_file_there)
{
    QString const target = dir.filePath(QStringLiteral("copy.zip"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    // Writes the older content out before save_report gets to the file.
    old.close();

    std::vector<file_dialog::request> asked;
    // One answer for each call: an empty path for a cancelled dialog, the archive's own path, and
    // then a real target. The hook takes them from the front, so a fourth dialog would find the
    // queue empty.
    std::deque<QString> answers{QString(), QString::fromStdString(data.zip_path.native()), target};
    file_dialog::scoped_hook hook([&](file_dialog::request const& r) {
        asked.push_back(r);
        QString const answer = answers.front();
        answers.pop_front();
        return answer;
    });
    QWidget parent;
    for (int i = 0; i < 2; ++i) {
        // Cancelled, then the archive's own path: nothing is copied.
        crashrpt::save_report(data, &parent);
        EXPECT_EQ(read_all(target), QByteArray("an older file"));
    }
    // Choosing the archive itself must not harm it; clearing the target before copying would have
    // emptied the source too.
    EXPECT_EQ(read_all(QString::fromStdString(data.zip_path.native())), QByteArray("PK archive"));
    crashrpt::save_report(data, &parent);
    // The new content has 10 bytes and the old one 13, so writing over the file without cutting it
    // would leave the last three behind.
    EXPECT_EQ(read_all(target), QByteArray("PK archive"));

    // The cancelled call and the one with the archive's own path asked too, once each.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].mode, file_dialog::kind::save);
    EXPECT_EQ(asked[0].parent, &parent);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Save error report"));
    EXPECT_EQ(asked[0].dir, QString::fromStdString(data.zip_path.native()));
    EXPECT_TRUE(asked[0].filter.isEmpty());
}

TEST_F(report_dialogs_test, a_mail_without_an_archive_path_goes_without_attachment)
{
    QTemporaryDir bin;
    QString const recorded = bin.filePath(QStringLiteral("args"));
    write_fake_mail(bin.path(), recorded, 0);
    // PATH holds this one folder only, so a mail program installed on the machine cannot be found
    // and started by the test.
    scoped_env path("PATH", QFile::encodeName(bin.path()));

    // A root path has no file name, so it names no archive that could be attached.
    data.zip_path = "/";
    EXPECT_TRUE(crashrpt::send_mail(data));
    // The arguments are compared one by one, so a subject or body split at its spaces would show
    // up, and so would an option for an attachment.
    EXPECT_EQ(recorded_arguments(recorded),
              (QList<QByteArray>{"--subject", "[kavro5] Application error report", "--body",
                                 "Please describe your error\n", "support@example.org"}));
}

} // namespace
