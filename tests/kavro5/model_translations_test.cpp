// The Russian texts the program's translations give the device module's English findings and labels.

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(model_translations, scheme_findings_labels_and_rights_texts_read_in_russian)
{
    QTranslator own;
    ASSERT_TRUE(own.load(QStringLiteral("kavro5_ru_RU"), QStringLiteral(KAVRO5_BIN_DIR)));
    QCoreApplication::installTranslator(&own);
    auto const tr = [](char const* context, char const* text) { return QCoreApplication::translate(context, text); };
    EXPECT_EQ(tr("validator", "No any elements"), QStringLiteral("Нет ни одного элемента"));
    EXPECT_EQ(tr("validator", "Screen element %s image %s not in library"),
              QStringLiteral("Элемент %s: картинки %s нет в библиотеке"));
    EXPECT_EQ(tr("msch_list", "size"), QStringLiteral("размер"));
    // A line feed inside a text is part of it.
    EXPECT_EQ(tr("rig", "View: %s \nEdit: %s"), QStringLiteral("Просмотр: %s \nИзменение: %s"));
    EXPECT_EQ(tr("rig", "VIEW: %s \nSTART_STOP: %s \nPAUSE: %s"),
              QStringLiteral("ПРОСМОТР: %s \nПУСК/ОСТАНОВ: %s \nПАУЗА: %s"));
    QCoreApplication::removeTranslator(&own);
}

} // namespace
