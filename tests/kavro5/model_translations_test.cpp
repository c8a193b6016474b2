// The Russian texts the program's translations give the device module's English findings and labels.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>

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
    // The headings of a banner's items and an image's states in the comparison of elements.
    EXPECT_EQ(tr("msch_element", "Priority"), QStringLiteral("Приоритет"));
    EXPECT_EQ(tr("msch_element", "State"), QStringLiteral("Состояние"));
    // A line feed inside a text is part of it.
    EXPECT_EQ(tr("rig", "View: %s \nEdit: %s"), QStringLiteral("Просмотр: %s \nИзменение: %s"));
    EXPECT_EQ(tr("rig", "VIEW: %s \nSTART_STOP: %s \nPAUSE: %s"),
              QStringLiteral("ПРОСМОТР: %s \nПУСК/ОСТАНОВ: %s \nПАУЗА: %s"));
    QCoreApplication::removeTranslator(&own);
}

// The placeholders of a text: the printf ones in order (the findings fill them in order), Qt's %1..%9 as a
// set (QString::arg fills them by number).
QStringList placeholders(QString const& text)
{
    static QRegularExpression const printf_style(QStringLiteral("%[sdg]"));
    static QRegularExpression const numbered(QStringLiteral("%[1-9]"));
    QStringList in_order;
    for (auto m = printf_style.globalMatch(text); m.hasNext();)
        in_order << m.next().captured();
    QStringList by_number;
    for (auto m = numbered.globalMatch(text); m.hasNext();)
        by_number << m.next().captured();
    std::sort(by_number.begin(), by_number.end());
    return in_order + by_number;
}

// A translation that lost or added a placeholder makes the formatting of a finding fail, or shows a
// placeholder as it stands.
TEST(model_translations, every_translation_keeps_the_placeholders_of_its_source_text)
{
    QFile file(QStringLiteral(KAVRO5_TRANSLATION_SOURCE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    int messages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            QString const translation = xml.readElementText();
            ++messages;
            EXPECT_FALSE(translation.isEmpty()) << context.toStdString() << ": " << source.toStdString();
            EXPECT_EQ(placeholders(translation), placeholders(source))
                << context.toStdString() << ": " << source.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 200);
}

} // namespace
