// Configuration files made to hurt, opened through the window with the real ORVEN-4.7 module and the
// Russian translation: each is refused with a box that names the file, where and why, or opens at once;
// the window keeps the configuration it had.

#include "support/tab_pages.hpp"
#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"

#include "support/peak_memory.hpp"
#include "support/picture_bomb.hpp"

#include <QBuffer>
#include <QFile>
#include <QList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class hostile_files_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        russian_.emplace();
        open_window();
        dialog_answers.push_back(path("plant.kvr5"));
        trigger("save_as");
        ASSERT_EQ(window->current_file(), path("plant.kvr5"));
        saved = read_tree(path("plant.kvr5"));
        before = window->current_device();
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        russian_.reset();
    }

    // The saved configuration, changed, written to the file and opened by the user; how much the
    // process's peak memory grew while it opened, in kilobytes.
    long open_changed(QString const& file, std::function<void(s11n::storage&)> const& change)
    {
        s11n::storage tree(saved);
        change(tree);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        s11n::xml::write(buffer, tree);
        write_file(file, bytes);
        boxes.clear();
        dialog_answers.push_back(file);
        return peak_growth_here([this] { trigger("open"); });
    }

    // The one box shown tells the text, and the window keeps its configuration and its file.
    void expect_refused(QString const& text)
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Произошла ошибка"));
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("struct")));
        EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("out_of_range")));
        EXPECT_EQ(window->current_device(), before);
        EXPECT_EQ(window->current_file(), path("plant.kvr5"));
        EXPECT_FALSE(window->isWindowModified());
    }

    QString refusal(QString const& file, QString const& reason) const
    {
        return QStringLiteral("Конфигурация из файла %1 не загружена:\n%2").arg(file, reason);
    }

    s11n::storage saved;
    device* before = nullptr;

private:
    std::optional<russian_translation> russian_;
};

// The first node down the names from the root; a test failure when there is none.
s11n::storage& node_at(s11n::storage& root, std::vector<std::wstring> const& names)
{
    s11n::storage* node = &root;
    for (std::wstring const& name : names) {
        auto const it = node->find(name);
        EXPECT_NE(it, node->end()) << std::string(name.begin(), name.end());
        if (it == node->end())
            return root;
        node = &*it;
    }
    return *node;
}

// A scheme named "Котёл" holding the picture as its background, by the name given when there is one.
std::function<void(s11n::storage&)> background(QByteArray const& picture, std::wstring const& name = std::wstring())
{
    return [picture, name](s11n::storage& tree) {
        s11n::storage& scheme = node_at(tree, {L"msch_list"}).put_child(L"msch");
        scheme.put(L"caption", std::wstring(L"Котёл"), true);
        scheme.put(L"bg_image", std::vector<unsigned char>(picture.begin(), picture.end()), true);
        if (!name.empty())
            scheme.put(L"bg_image_name", name, true);
    };
}

// The schemes' page made current, its first scheme shown.
QWidget* show_first_scheme(QTabWidget* tabs)
{
    int schemes = 0;
    while (schemes < tabs->count() && tabs->tabText(schemes) != QStringLiteral("Мнемосхемы"))
        ++schemes;
    if (schemes == tabs->count()) {
        ADD_FAILURE() << "no schemes page";
        return nullptr;
    }
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(schemes).center());
    auto* tree = page_in_tab(tabs, schemes)->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    if (!tree || tree->topLevelItem(0)->childCount() == 0) {
        ADD_FAILURE() << "no scheme";
        return nullptr;
    }
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    return page_in_tab(tabs, schemes);
}

} // namespace

// A key whose text looks like a number but is none its enumeration has, a days text of no seven 0s
// and 1s, a negative start time, a whole number past the type it goes into: the box names the file,
// the element and what it may hold, never a C++ name.
TEST_F(hostile_files_test, a_value_its_key_may_not_hold_is_told_naming_the_file_the_element_and_what_it_may_hold)
{
    struct hostile
    {
        std::vector<std::wstring> path;
        wchar_t const* value;
        QString told;
    } const cases[] = {
        {{L"exchange", L"stopbits"}, L"-1", "Значение \"-1\" узла kavro.exchange.stopbits не из допустимых: 1, 2"},
        {{L"modif", L"int_inps"}, L"-1",
         "Значение \"-1\" узла kavro.modif.int_inps не из допустимых: 1Ex, 5Ex, VEx, 1, 5, V, 0"},
        {{L"trends", L"count"}, L"-1", "Значение \"-1\" узла kavro.trends.count не из допустимых: 24, 48, 72"},
        {{L"commands", L"command", L"days"}, L"0",
         "Значение \"0\" узла kavro.commands.command.days не из допустимых: семь знаков 0 или 1, по одному на день "
         "недели, с воскресенья по понедельник"},
        {{L"commands", L"command", L"start"}, L"7:5-30",
         "Значение \"7:5-30\" узла kavro.commands.command.start не из допустимых: время ЧЧ:ММ:СС"},
        {{L"commands", L"command", L"start"}, L"-1:00:00",
         "Значение \"-1:00:00\" узла kavro.commands.command.start не из допустимых: время ЧЧ:ММ:СС"},
        // Whole numbers past the type they go into, once cut to its low bits: 2^32 + 2 read as 2, "-2" as
        // 4294967294 or 254.
        {{L"trends", L"trend", L"chan"}, L"4294967298",
         "Значение 4294967298 узла kavro.trends.trend.chan вне диапазона 0..4294967295"},
        {{L"trends", L"trend", L"chan"}, L"-2", "Значение -2 узла kavro.trends.trend.chan вне диапазона 0..4294967295"},
        {{L"commands", L"command", L"next_cmd"}, L"4294967298",
         "Значение 4294967298 узла kavro.commands.command.next_cmd вне диапазона 0..255"},
        {{L"commands", L"command", L"next_cmd"}, L"-2",
         "Значение -2 узла kavro.commands.command.next_cmd вне диапазона 0..255"},
        {{L"commands", L"command", L"next_cmd"}, L"18446744073709551616",
         "Значение 18446744073709551616 узла kavro.commands.command.next_cmd вне диапазона 0..255"},
        // A network number once cut to its byte (265 read as 9), a float past the float's range once
        // read as an infinity.
        {{L"general", L"netnum_orv"}, L"265", "Значение 265 узла kavro.general.netnum_orv вне диапазона 0..255"},
        {{L"general", L"netnum_mod_"}, L"-1", "Значение -1 узла kavro.general.netnum_mod_ вне диапазона 0..255"},
        {{L"trends", L"trend", L"scale", L"high"}, L"1e39",
         "Значение 1e39 узла kavro.trends.trend.scale.high вне диапазона -3.40282347e+38..3.40282347e+38"},
    };
    for (hostile const& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        QString const file = path("hostile.kvr5");
        open_changed(file, [&](s11n::storage& tree) { node_at(tree, c.path).set_value(c.value); });
        expect_refused(refusal(file, c.told));
    }
}

// A file damaged in its bytes is refused in the program's own words, never the XML parser's, at the
// fault's own line and column: a NUL byte first, a byte that is no UTF-8 on line 27, a start tag of
// 100,000 attributes (1.1 MB), told before the parser reads the tag, which compares each attribute
// with every one before it (a minute for this one).
TEST_F(hostile_files_test, a_file_damaged_in_its_bytes_is_told_in_russian_at_the_faults_place)
{
    QFile saved_file(path("plant.kvr5"));
    ASSERT_TRUE(saved_file.open(QIODevice::ReadOnly));
    QByteArray const bytes = saved_file.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GT(lines.size(), 27);
    // Line 27, its indentation kept, a byte 0xFF before its text.
    QByteArray& line_27 = lines[26];
    int const indentation = line_27.size() - line_27.trimmed().size();
    line_27.insert(indentation, '\xFF');
    QByteArray attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    QByteArray many = bytes;
    many.replace("<kavro>", "<kavro" + attributes + ">");
    ASSERT_GT(many.size(), 1000000);
    struct damaged
    {
        char const* file;
        QByteArray bytes;
        QString told;
    } const cases[] = {
        {"nul.kvr5", QByteArray(1, '\0') + bytes,
         QStringLiteral("Ошибка чтения конфигурации в строке 1, столбце 1: символ U+0000 недопустим в XML")},
        {"byte.kvr5", lines.join('\n'),
         QStringLiteral("Ошибка чтения конфигурации в строке 27, столбце %1: байт 0xFF не читается в кодировке UTF-8")
             .arg(indentation + 1)},
        {"attributes.kvr5", many,
         QStringLiteral("Ошибка чтения конфигурации в строке 2, столбце 1: у элемента \"kavro\" больше 16 атрибутов: "
                        "столько не бывает ни в одной конфигурации")},
    };
    for (damaged const& d : cases) {
        SCOPED_TRACE(d.file);
        QString const file = path(QString::fromLatin1(d.file));
        write_file(file, d.bytes);
        boxes.clear();
        dialog_answers.push_back(file);
        trigger("open");
        expect_refused(refusal(file, d.told));
    }
}

// A picture held in an icon states 200 x 200 pixels in the icon's directory and 16,384 x 16,384 in its
// own header: the file is refused from the picture's size, without the gigabyte its decoding takes, as a
// PNG of that size is. A PNG of 16 x 16 pixels with some 64 MB of compressed texts opens, and its scheme
// shows it, without unpacking them.
TEST_F(hostile_files_test, pictures_wrapped_in_other_files_are_bounded_by_their_own_size)
{
    // A decoded picture of 16,384 x 16,384 points takes a gigabyte.
    long const decoded_kb = 1024 * 1024;
    long const icon = open_changed(path("icon.kvr5"), background(picture_bomb("ICO")));
    expect_refused(refusal(path("icon.kvr5"), "Мнемосхема 1 - Котёл: подложка - 16384x16384 точек больше, чем "
                                              "показывает панель, - 1024x718 точек"));
    EXPECT_LT(icon, decoded_kb / 8);

    long const library = open_changed(path("library.kvr5"), [](s11n::storage& tree) {
        s11n::storage& list = node_at(tree, {L"msch_list"});
        node_at(list, {L"images_count"}).set_value(L"1");
        s11n::storage& picture = node_at(list, {L"images"}).put_child(L"image");
        picture.put(L"name", std::wstring(L"bomb.ico"), true);
        picture.put(L"x", 200u);
        picture.put(L"y", 200u);
        QByteArray const bomb = picture_bomb("ICO");
        picture.put(L"image", std::vector<unsigned char>(bomb.begin(), bomb.end()), true);
    });
    expect_refused(refusal(path("library.kvr5"), "Библиотека изображений: картинка 1 \"bomb.ico\" - 16384x16384 точек "
                                                 "больше, чем показывает панель, - 255x255 точек"));
    EXPECT_LT(library, decoded_kb / 8);

    // Unpacked, the texts would take 64 MB: the opening takes no more than that of the same picture
    // without them, give or take a quarter of that.
    long const texts_kb = 64 * 1024;
    long const plain = open_changed(path("plain.kvr5"), background(small_picture("PNG")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_LT(open_changed(path("texts.kvr5"), background(png_text_bomb(8))), plain + texts_kb / 4);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->current_file(), path("texts.kvr5"));
    long const shown = peak_growth_here([this] { ASSERT_NE(show_first_scheme(window->tab_widget()), nullptr); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_LT(shown, texts_kb / 2);
}

// A configuration holds what the import made of the pictures it read. A picture no decoder here reads,
// or one whose pixels are cut short, is refused at the opening naming the scheme and the picture, as the
// import refuses its file, whatever the picture's name says; a BMP stored top down opens, and its
// scheme shows it the right way up.
TEST_F(hostile_files_test, a_picture_opens_or_is_refused_as_the_import_takes_or_refuses_it)
{
    QString const formats = QStringLiteral("не удалось прочитать как изображение: программа читает изображения PNG, "
                                           "JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM");
    struct
    {
        char const* file;
        QByteArray picture;
        QString why;
    } const refused[] = {
        {"svg.kvr5", svg_picture(), formats},
        {"webp.kvr5", webp_picture(), formats},
        {"colours.kvr5", palette_bmp(0xFFFFFFFFu), QStringLiteral("данные изображения повреждены или оборваны")},
        // 16 x 16 pixels of 24 bits, the last 300 of their 768 bytes gone.
        {"cut.kvr5", small_picture("BMP").chopped(300), QStringLiteral("данные изображения повреждены или оборваны")},
        {"precision.kvr5", jpeg_frame(12),
         QStringLiteral("точность JPEG 12 бит не поддерживается, программа читает JPEG с точностью 8 бит")},
        // Cut to nothing: the scheme once opened without its background, its name kept.
        {"emptied.kvr5", QByteArray(), QStringLiteral("0 байт: ") + formats},
    };
    for (auto const& c : refused) {
        SCOPED_TRACE(c.file);
        QString const file = path(QString::fromLatin1(c.file));
        open_changed(file, background(c.picture, L"фон.png"));
        expect_refused(refusal(file, QStringLiteral("Мнемосхема 1 - Котёл: подложка \"фон.png\" - ") + c.why));
    }

    open_changed(path("top_down.kvr5"), background(top_down_bmp(1024, 718), L"фон.bmp"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->current_file(), path("top_down.kvr5"));
    QWidget* const page = show_first_scheme(window->tab_widget());
    ASSERT_NE(page, nullptr);
    auto* canvas = page->findChild<QWidget*>(QStringLiteral("canvas"));
    ASSERT_NE(canvas, nullptr);
    QImage const shown = canvas->grab().toImage();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(QColor(shown.pixel(500, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(500, 700)), QColor(Qt::blue));
}
