// The board captions as the window shows them with the ORVEN-4.7 module and the Russian translation:
// on the modification page, in the HTML report and in the channel tree a module reads as its channels
// are named (AI10 in slot 10, not AI010).

#include "russian_window.hpp"

#include <QComboBox>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

class module_captions_window_test : public russian_window_fixture
{
};

// The module numbers in brackets, "(AI10)", of the texts.
QStringList bracketed_modules(QStringList const& texts)
{
    QStringList found;
    QRegularExpression const module(QStringLiteral("\\((?:AI|DI|AO|DO)\\d+\\)"));
    for (QString const& text : texts)
        for (auto it = module.globalMatch(text); it.hasNext();)
            found << it.next().captured();
    return found;
}

} // namespace

TEST_F(module_captions_window_test, the_modification_page_numbers_every_board_as_its_channels_are_named)
{
    open_window();
    QWidget* modification = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(modification, nullptr);
    struct
    {
        char const* combo;
        char const* number;
    } const places[] = {{"int1", "01"}, {"int5", "05"}, {"ext1", "06"}, {"ext4", "09"}, {"ext5", "10"}};
    for (auto const& s : places) {
        QComboBox* combo = child<QComboBox>(*modification, s.combo);
        ASSERT_NE(combo, nullptr);
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        QStringList const modules = bracketed_modules(texts);
        // Every board but the empty slot names its module.
        EXPECT_EQ(modules.size(), combo->count() - 1) << texts.join(QStringLiteral("; ")).toStdString();
        for (QString const& m : modules)
            EXPECT_EQ(m.mid(3, m.size() - 4), QString::fromLatin1(s.number)) << s.combo << " " << m.toStdString();
    }
    QString const tenth = child<QComboBox>(*modification, "ext5")->itemText(2);
    EXPECT_EQ(tenth, QStringLiteral("ЕМ50.25 - 8 универсальных (AI10)"));
}

TEST_F(module_captions_window_test, the_report_and_the_channel_tree_number_the_modules_in_two_digits)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    dialog_answers.push_back(path(QStringLiteral("report.html")));
    trigger("export");
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    QString const report = QString::fromUtf8(read_file(path(QStringLiteral("report.html"))));
    QStringList const in_report = bracketed_modules({report});
    EXPECT_FALSE(in_report.isEmpty());
    for (QString const& m : in_report)
        EXPECT_EQ(m.size(), 6) << m.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("%1")));

    QWidget* channels = enter_tab(QStringLiteral("Физические каналы"));
    ASSERT_NE(channels, nullptr);
    auto* tree = channels->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QStringList modules;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("Входной модуль")))
            modules << (*it)->text(0).trimmed();
    ASSERT_FALSE(modules.isEmpty());
    QRegularExpression const two_digits(QStringLiteral("(AI|DI)\\d\\d$"));
    for (QString const& m : modules)
        EXPECT_TRUE(two_digits.match(m).hasMatch()) << m.toStdString();
}
