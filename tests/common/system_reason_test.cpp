// The reasons of failed file and network operations in Russian, whatever the process locale and Qt
// say: every error number the system knows, a file device's failure without one, and names the file
// system cannot take as written.

#include "common/system_reason.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cerrno>

TEST(system_reason, every_error_number_is_told_in_russian)
{
    QRegularExpression const latin(QStringLiteral("[A-Za-z]"));
    QRegularExpression const russian(QStringLiteral("^[а-яё]"));
    for (int error = 1; error < 135; ++error) {
        QString const text = QString::fromStdWString(system_reason(error));
        EXPECT_FALSE(text.contains(latin)) << error << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(russian)) << error << ": " << text.toStdString();
    }
    struct known
    {
        int error;
        wchar_t const* text;
    };
    for (known const k : {known{ENOENT, L"нет такого файла или папки"}, known{EACCES, L"отказано в доступе"},
                          known{ENOSPC, L"на диске нет места"}, known{EFBIG, L"файл слишком велик"},
                          known{EROFS, L"диск доступен только для чтения"},
                          known{ECONNREFUSED, L"подключение отвергнуто: узел не принимает подключений"}})
        EXPECT_EQ(system_reason(k.error), k.text) << k.error;
    EXPECT_EQ(system_reason(9999), L"системная ошибка 9999");
}

TEST(system_reason, a_file_device_failure_is_told_by_its_error_number_or_by_what_the_device_knows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Qt refuses to open a folder without asking the system, and says so in English.
    QFile folder(dir.path());
    errno = 0;
    ASSERT_FALSE(folder.open(QIODevice::ReadOnly));
    EXPECT_EQ(file_reason(folder, errno), L"это папка, а не файл");

    QFile missing(QDir(dir.path()).filePath(QStringLiteral("none/file")));
    errno = 0;
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(file_reason(missing, errno), L"нет такого файла или папки");
    EXPECT_EQ(file_reason(missing, ENOSPC), L"на диске нет места");
    EXPECT_EQ(file_reason(missing, 0), L"файл не открывается");
}

TEST(system_reason, a_name_the_file_system_cannot_hold_as_written_is_found)
{
    EXPECT_EQ(file_name_reason(QStringLiteral("/tmp/печь_炉.kvr5")), L"");
    // Bytes of a name the system could not read, shown as the replacement character.
    EXPECT_NE(file_name_reason(QStringLiteral("/tmp/%1.kvr5").arg(QChar(QChar::ReplacementCharacter))), L"");

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("KOI8-R"));
    std::wstring const cyrillic = file_name_reason(QStringLiteral("/tmp/печь.kvr5"));
    std::wstring const chinese = file_name_reason(QStringLiteral("/tmp/печь_炉.kvr5"));
    QTextCodec::setCodecForLocale(nullptr);
    EXPECT_EQ(cyrillic, L"");
    EXPECT_EQ(chinese, L"в имени файла есть знаки, недопустимые в кодировке имён файлов системы");
}
