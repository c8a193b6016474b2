// The image library dialog on a device's scheme list: adding scaled pictures and the refusals, removing
// pictures (asking where elements show them), saving all pictures to a folder, and picking one.

#include "orven47/editors/schemes/library_dlg.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/dialog_hook.hpp"

#include "page_test_support.hpp"

#include "support/picture_bomb.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a device with two schemes and catches what the dialog would ask the user.
// Message boxes land in boxes and are answered by its answer function, file dialogs land in
// requests and get the answer list back. The dialog edits the device directly, so tests compare
// the model through images() and names().
class library_dlg_test : public ::testing::Test
{
protected:
    library_dlg_test() { dev->mschs().resize(2); }

    QString picture_file(char const* name, int w, int h, QColor color = Qt::blue)
    {
        // No format is passed to save(), so Qt picks it from the suffix of the name: "square.bmp"
        // is written as a BMP and "wide.png" as a PNG.
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(color);
        QString const path = dir.filePath(QString::fromLatin1(name));
        picture.save(path);
        return path;
    }
    // Pixels that no PNG packs small.
    QString noise_file(char const* name, int side)
    {
        // The fixed seed makes the same picture on each run. The shift drops the low bits, which
        // are the least random in this kind of generator, and leaves 24 bits for the pixel's three
        // channels.
        QImage picture(side, side, QImage::Format_RGB32);
        std::uint32_t seed = 12345;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                seed = seed * 1664525u + 1013904223u;
                picture.setPixel(x, y, seed >> 8);
            }
        QString const path = dir.filePath(QString::fromLatin1(name));
        picture.save(path);
        return path;
    }
    // Puts a 20 x 10 PNG straight into the model, past the dialog's checks on size, count and
    // duplicate names. The bytes are PNG whatever suffix the name has.
    void add_picture(std::wstring const& name, QColor color = Qt::red)
    {
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(color);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        msch_list::img_type image;
        image.name = name;
        image.picture.buf.assign(png.begin(), png.end());
        image.picture.x = 20;
        image.picture.y = 10;
        images().push_back(image);
    }
    std::vector<std::wstring> names() const
    {
        std::vector<std::wstring> out;
        for (auto const& i : dev->mschs().images())
            out.push_back(i.name);
        return out;
    }
    // The live list of the device, not a copy, so what the dialog adds or removes shows here at
    // once and a test can plant entries the dialog would refuse.
    msch_list::images_type& images() { return dev->mschs().images(); }

    // The dialog, shown, its file dialogs answered with files (or the folder as the only entry).
    std::unique_ptr<library_dlg> open(QString const& current = QString())
    {
        // The dialog gets the fixture's own device. Its changes reach the model without OK being
        // pressed.
        auto dlg = std::make_unique<library_dlg>(nullptr, current, *dev);
        dlg->show();
        return dlg;
    }
    // Looks the button up by its object name, so the names used in the tests must match those set
    // in the dialog. An unknown name gives null.
    static QPushButton* button(library_dlg& dlg, char const* name)
    {
        return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void add_files(library_dlg& dlg, QStringList const& files)
    {
        // Must be set before the click, because the file dialog hook reads it while the click is
        // being handled.
        answer = files;
        QTest::mouseClick(button(dlg, "add"), Qt::LeftButton);
    }
    // The picture labels of the tiles, in tile order (the name labels carry text).
    static QList<QLabel*> tile_pictures(library_dlg& dlg)
    {
        QList<QLabel*> out;
        // A tile whose picture could not be decoded has a label without text too, so it is still
        // in the list, with a null pixmap. That keeps the positions in step with the tiles.
        for (QLabel* label : dlg.findChild<QWidget*>(QStringLiteral("icons"))->findChildren<QLabel*>())
            if (label->text().isEmpty())
                out << label;
        return out;
    }
    // The texts in the order the boxes came up, which lets a test compare several messages in one
    // go.
    QStringList texts() const
    {
        QStringList out;
        for (auto const& b : boxes.boxes)
            out << b.text;
        return out;
    }

    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
    QTemporaryDir dir;
    box_recorder boxes;
    std::vector<file_request> requests;
    QStringList answer;
    // Declared last so that it is destroyed first: the handler reaches requests and answer through
    // this and must not outlive them.
    scoped_dialog_hooks hooks{{}, [this](file_request const& r) {
                                  requests.push_back(r);
                                  return answer;
                              }};
};

TEST_F(library_dlg_test, adds_pictures_scaled_to_at_most_200_pixels)
{
    auto dlg = open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Library"));
    EXPECT_FALSE(button(*dlg, "save")->isEnabled()) << "nothing to save";
    add_files(*dlg, {picture_file("wide.png", 400, 100), picture_file("tall.png", 100, 400),
                     picture_file("small.png", 150, 150), picture_file("square.bmp", 300, 300),
                     picture_file("flat.png", 300, 200)});
    // Five files came from one file dialog, so the dialog is asked for once and not per file.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, file_request::kind::open_files);
    EXPECT_EQ(requests[0].caption, QStringLiteral("Open Images"));
    EXPECT_TRUE(requests[0].filter.startsWith(QStringLiteral("Image Files (*."))) << requests[0].filter.toStdString();
    EXPECT_TRUE(requests[0].filter.contains(QStringLiteral("*.png")));

    // The longer side comes down to 200 and the other follows in proportion: 400 x 100 is halved
    // to 200 x 50, and 300 x 200 gives 200 x 133 from 133.3. A picture of 150 x 150 already fits
    // and is not enlarged.
    struct
    {
        std::wstring name;
        unsigned x, y;
    } const expected[] = {
        {L"wide.png", 200, 50}, {L"tall.png", 50, 200}, {L"small.png", 150, 150}, {L"square.bmp", 200, 200}, {L"flat.png", 200, 133},
    };
    ASSERT_EQ(images().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto const& image = images()[i];
        EXPECT_EQ(image.name, expected[i].name);
        EXPECT_EQ(image.picture.x, expected[i].x);
        EXPECT_EQ(image.picture.y, expected[i].y);
        QImage stored;
        // Decoding the stored bytes shows that the picture itself was scaled, not just the x and y
        // kept beside it.
        ASSERT_TRUE(stored.loadFromData(image.picture.buf.data(), int(image.picture.buf.size())));
        EXPECT_EQ(stored.size(), QSize(int(expected[i].x), int(expected[i].y)));
        // The centre pixel is compared, as far as possible from edges that scaling could blend.
        EXPECT_EQ(QColor(stored.pixel(stored.width() / 2, stored.height() / 2)), QColor(Qt::blue));
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(button(*dlg, "save")->isEnabled());
    EXPECT_FALSE(button(*dlg, "rem")->isEnabled()) << "no tile checked";

    // A tile shows its picture at most 132 wide, a tall one at its full height.
    QList<QLabel*> const pictures = tile_pictures(*dlg);
    ASSERT_EQ(pictures.size(), 5);
    // The stored 200 x 50 shrinks by 132/200, which makes the height 33. The tall picture is only
    // 50 wide, so its tile keeps all 200 rows.
    EXPECT_EQ(pictures[0]->pixmap(Qt::ReturnByValue).size(), QSize(132, 33));
    EXPECT_EQ(pictures[1]->pixmap(Qt::ReturnByValue).size(), QSize(50, 200));
    EXPECT_EQ(pictures[2]->pixmap(Qt::ReturnByValue).size(), QSize(132, 132));
}

TEST_F(library_dlg_test, refusals_name_the_file_and_the_other_files_go_on)
{
    auto dlg = open();
    QString const wide = picture_file("wide.png", 400, 100);
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed so that the bytes are on disk before the dialog reads the file.
    broken.close();
    // The noise picture is 200 x 200, so scaling does not shrink it, and its 120,000 bytes of
    // colour data stay above 65535 when packed. The second wide.png is refused by its name alone,
    // and b.png at the end shows that three refusals do not stop the run.
    add_files(*dlg, {wide, noise_file("noise.png", 200), broken.fileName(), wide, picture_file("b.png", 10, 10)});
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"wide.png", L"b.png"}));
    // One box per refused file, in the order of the files. The first line of the unreadable one
    // has the bare name, the second the full path.
    EXPECT_EQ(texts(), (QStringList{"Image noise.png size exceed 65535.",
                                    QStringLiteral("Can't read image broken.png.\nФайл %1 не удалось прочитать как "
                                                   "изображение: программа читает изображения PNG, JPEG, BMP, GIF, "
                                                   "ICO, CUR, PBM, PGM, PPM и XPM")
                                        .arg(broken.fileName()),
                                    "File wide.png already in list."}));
    for (auto const& b : boxes.boxes) {
        EXPECT_EQ(b.title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
        EXPECT_EQ(b.icon, QMessageBox::NoIcon);
    }
}

// Pictures no decoder here reads, or whose pixels are cut short, are refused whatever their names say,
// each naming why, as a configuration's load refuses them; a BMP stored top down is taken the right
// way up.
TEST_F(library_dlg_test, pictures_no_decoder_here_reads_are_refused_and_a_bitmap_stored_top_down_is_taken)
{
    // EXPECT is used since ASSERT cannot return from a lambda that yields a value. The file is
    // closed when the lambda returns, so the dialog finds it complete.
    auto const write = [this](char const* name, QByteArray const& bytes) {
        QString const path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    QString const formats = QStringLiteral("программа читает изображения PNG, JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM");
    // The first two entries have a .png name and are still expected to fail on their format, so
    // the suffix must not decide how a file is read. The others fail on damaged data or on a JPEG
    // precision of 12 bits.
    struct
    {
        char const* name;
        QByteArray bytes;
        QString why;
    } const refused[] = {
        {"drawing.png", svg_picture(), formats},
        {"photo.png", webp_picture(), formats},
        {"colours.png", palette_bmp(0xFFFFFFFFu), QStringLiteral("данные изображения повреждены или оборваны")},
        {"cut.bmp", small_picture("BMP").chopped(300), QStringLiteral("данные изображения повреждены или оборваны")},
        {"12_bits.jpg", jpeg_frame(12), QStringLiteral("точность JPEG 12 бит не поддерживается, программа читает JPEG с "
                                                      "точностью 8 бит")},
    };
    QStringList files;
    QStringList told;
    for (auto const& r : refused) {
        files << write(r.name, r.bytes);
        // The three values go in with one arg() call, which fills all places in one pass, so a
        // percent sign in the path cannot be taken for a marker.
        told << QStringLiteral("Can't read image %1.\nФайл %2 не удалось прочитать как изображение: %3")
                    .arg(QString::fromLatin1(r.name), files.back(), r.why);
    }
    // Comes after the refused files, so it is added only if the run goes on past them.
    files << write("top_down.bmp", top_down_bmp(20, 10));
    auto dlg = open();
    add_files(*dlg, files);
    EXPECT_EQ(texts(), told);
    ASSERT_EQ(names(), std::vector<std::wstring>{L"top_down.bmp"});
    msch_list::img_type const& taken = images()[0];
    EXPECT_EQ(taken.picture.x, 20u);
    EXPECT_EQ(taken.picture.y, 10u);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(taken.picture.buf.data(), int(taken.picture.buf.size())));
    // The picture is 10 rows high, so rows 0 and 9 are its top and bottom. Red and blue would be
    // swapped if the row order were ignored.
    EXPECT_EQ(QColor(stored.pixel(10, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(stored.pixel(10, 9)), QColor(Qt::blue));
}

TEST_F(library_dlg_test, the_200th_picture_is_the_last)
{
    // Leaves room for exactly one more picture.
    for (int i = 0; i < 199; ++i)
        add_picture(L"p" + std::to_wstring(i));
    auto dlg = open();
    add_files(*dlg, {picture_file("a.png", 10, 10), picture_file("b.png", 10, 10), picture_file("c.png", 10, 10)});
    EXPECT_EQ(images().size(), 200u);
    EXPECT_EQ(images().back().name, L"a.png");
    // Two files, b.png and c.png, no longer fit, yet the user is told once.
    EXPECT_EQ(texts(), QStringList{"Images max elements count exceeded."});
}

// A removal that would leave elements of the schemes or windows without their picture names them and
// asks: "Нет" keeps everything, "Да" removes the picture and the elements lose their name of it and
// their copy. A picture no element shows goes without a question.
TEST_F(library_dlg_test, removing_a_picture_elements_show_names_them_and_asks)
{
    add_picture(L"banner.png");
    add_picture(L"button.png");
    add_picture(L"free.png");
    add_picture(L"window.png");
    msch& s = dev->mschs()[1];
    // Takes the first place in the scheme. The messages number elements by their place, counted
    // from one, so the banner is [2] and the button [3].
    s.add_element(msch_element_definition::bar);
    // This reference is used after another element is added, so the test relies on add_element()
    // leaving the earlier elements where they are.
    msch_element& banner = s.add_element(msch_element_definition::banner);
    banner.banner_items()[2].ipath = L"banner.png";
    // An element holds its own copy of the picture beside the name, and a removal has to clear
    // both.
    banner.banner_items()[2].image = images()[0].picture;
    msch_element& pressed = s.add_element(msch_element_definition::button);
    pressed.button_states().items[0].ipath = L"button.png";
    pressed.banner_items()[0].ipath = L"free.png"; // a button's banner items are not shown
    dev->msch_faces().resize(1);
    msch_face& window = dev->msch_faces()[0];
    window.add_element(msch_element_definition::image).image_states()[1].ipath2 = L"window.png";

    auto dlg = open(QStringLiteral("banner.png"));
    EXPECT_TRUE(button(*dlg, "rem")->isEnabled()) << "the current picture starts checked";
    // Answered as Enter answers it.
    boxes.answer = nullptr;
    // With no answer function set, the box is answered by its default button, which is No.
    QTest::mouseClick(button(*dlg, "rem"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].default_button, QMessageBox::No);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Remov"));
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.boxes[0].text, QString::fromStdWString(L"Image banner.png is used by:\n" + s.full_name()
                                                           + L": Транспарант [2]\n\nRemove it? These elements "
                                                             L"will show no image."));
    // The refusal leaves the library, the element's name of the picture and the changed flag as
    // they were.
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"banner.png", L"button.png", L"free.png", L"window.png"}));
    EXPECT_EQ(banner.banner_items()[2].ipath, L"banner.png");
    EXPECT_FALSE(dlg->elements_changed());

    boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    QTest::mouseClick(button(*dlg, "rem"), Qt::LeftButton);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"button.png", L"free.png", L"window.png"}));
    EXPECT_EQ(banner.banner_items()[2].ipath, L"");
    EXPECT_TRUE(banner.banner_items()[2].image.buf.empty());
    EXPECT_TRUE(dlg->elements_changed());
    EXPECT_EQ(tile_pictures(*dlg).size(), 3);

    // After the first removal the tiles are button.png, free.png and window.png, so index 1 is
    // free.png.
    dlg->findChildren<QRadioButton*>()[1]->click();
    QTest::mouseClick(button(*dlg, "rem"), Qt::LeftButton);
    EXPECT_EQ(boxes.boxes.size(), 2u) << "free.png is shown by no element";
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"button.png", L"window.png"}));
    // The button does not show this item, so the item neither counts as a use nor is cleared: the
    // name stays though the picture is gone.
    EXPECT_EQ(pressed.banner_items()[0].ipath, L"free.png");

    // Remove all: one question for all the elements, a line per scheme or window, at most ten elements
    // named.
    add_picture(L"many.png");
    msch& first = dev->mschs()[0];
    // Eleven elements now show pictures: these nine banners, the button in the second scheme and
    // the image in the window. The first ten are named, with schemes before windows, so the
    // window's image is left to "and 1 more".
    for (int i = 0; i < 9; ++i)
        first.add_element(msch_element_definition::banner).banner_items()[0].ipath = L"many.png";
    boxes.answer = [](QMessageBox const&) { return QMessageBox::No; };
    QTest::mouseClick(button(*dlg, "rem_all"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].title, QStringLiteral("Remove all"));
    QStringList first_line;
    for (int i = 1; i <= 9; ++i)
        first_line << QStringLiteral("Транспарант [%1]").arg(i);
    // Elements of one scheme share a line and are parted by commas, and the count of those left
    // out gets a line of its own.
    QStringList const lines{QString::fromStdWString(first.full_name()) + QStringLiteral(": ") + first_line.join(QStringLiteral(", ")),
                            QString::fromStdWString(s.full_name()) + QStringLiteral(": Кнопка [3]"),
                            QStringLiteral("and 1 more")};
    EXPECT_EQ(boxes.boxes[2].text, QStringLiteral("Images are used by:\n") + lines.join(QLatin1Char('\n'))
                                       + QStringLiteral("\n\nRemove them all? These elements will show no image."));
    // Left are button.png, window.png and many.png. The last was added to the model while the
    // dialog was open and still had its uses listed.
    EXPECT_EQ(images().size(), 3u);
    EXPECT_EQ(pressed.button_states().items[0].ipath, L"button.png");

    boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    QTest::mouseClick(button(*dlg, "rem_all"), Qt::LeftButton);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(pressed.button_states().items[0].ipath, L"");
    // The window's image was not named in the question, only counted, and loses its picture name
    // all the same.
    EXPECT_EQ(window.element(0).image_states()[1].ipath2, L"");
    EXPECT_EQ(first.element(8).banner_items()[0].ipath, L"");
    EXPECT_TRUE(tile_pictures(*dlg).isEmpty());
}

// The whole library goes only when the user agrees, also where no element shows its pictures: Enter
// and Esc keep it.
TEST_F(library_dlg_test, removing_all_pictures_asks_first_even_when_no_element_shows_them)
{
    add_picture(L"a.png");
    add_picture(L"b.png");
    auto dlg = open();
    // Each row has an answer and the number of pictures left after it. A null function lets the
    // default button answer, as Enter does, and NoButton stands for Esc. The row with Yes has to
    // be last, since it empties the library for any row after it.
    struct
    {
        char const* how;
        std::function<QMessageBox::StandardButton(QMessageBox const&)> answer;
        std::size_t left;
    } const answers[] = {{"Enter", nullptr, 2},
                         {"Esc", [](QMessageBox const&) { return QMessageBox::NoButton; }, 2},
                         {"Да", [](QMessageBox const&) { return QMessageBox::Yes; }, 0}};
    for (auto const& a : answers) {
        SCOPED_TRACE(a.how);
        // Cleared each round so that the size check proves one question per click and index 0 is
        // the box of this round.
        boxes.boxes.clear();
        boxes.answer = a.answer;
        QTest::mouseClick(button(*dlg, "rem_all"), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Question);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Remove all"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Remove all images from the library?"));
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(boxes.boxes[0].default_button, QMessageBox::No);
        EXPECT_EQ(images().size(), a.left);
        EXPECT_EQ(tile_pictures(*dlg).size(), int(a.left));
    }
    // The pictures are gone but no element showed them, so the flag stays false: it tells of
    // changed elements, not of a changed library.
    EXPECT_FALSE(dlg->elements_changed());
    EXPECT_FALSE(button(*dlg, "rem_all")->isEnabled());
}

TEST_F(library_dlg_test, save_all_writes_each_base_name_once_and_names_what_failed)
{
    // The saved name is the part before the first dot plus .png, so c.x.png becomes c.png. Both
    // a.png and a.bmp come down to a.png, and the second gets _dubl_1. The different colours tell
    // later which picture went where.
    add_picture(L"a.png", Qt::red);
    add_picture(L"a.bmp", Qt::green);
    add_picture(L"c.x.png", Qt::blue);
    images().push_back(msch_list::img_type()); // no bytes: nothing to save, no tile
    auto dlg = open();
    // Four entries but three tiles, as the one without bytes gets none.
    EXPECT_EQ(dlg->findChildren<QRadioButton*>().size(), 3);

    QTemporaryDir folder;
    answer = QStringList{folder.path()};
    QTest::mouseClick(button(*dlg, "save"), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, file_request::kind::folder);
    EXPECT_EQ(requests[0].caption, QStringLiteral("Open Directory"));
    EXPECT_EQ(requests[0].dir, QStringLiteral("/home"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"a.png", "a_dubl_1.png", "c.png"}));
    // Green is the colour of a.bmp, so the second picture went to the new name and did not
    // overwrite the first.
    EXPECT_EQ(QColor(QImage(folder.filePath(QStringLiteral("a_dubl_1.png"))).pixel(0, 0)), QColor(Qt::green));
    EXPECT_TRUE(boxes.boxes.empty());

    // The folder does not exist, so each write fails. One box lists them all, by the file names
    // they would have had and not by their library names.
    answer = QStringList{folder.filePath(QStringLiteral("missing"))};
    QTest::mouseClick(button(*dlg, "save"), Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList{"Images not saved: a.png, a_dubl_1.png, c.png."});

    answer.clear(); // cancelled
    QTest::mouseClick(button(*dlg, "save"), Qt::LeftButton);
    // Still the one box from the failed save: a cancelled folder dialog saves nothing and reports
    // nothing.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(library_dlg_test, ok_returns_the_name_of_the_checked_picture)
{
    add_picture(L"a.png");
    add_picture(L"b.png");
    {
        auto dlg = open();
        // OK is accepted with no tile checked, and the caller then gets an empty name.
        dlg->findChild<QDialogButtonBox*>(QStringLiteral("box"))->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(dlg->chosen_name(), QString()) << "none checked";
    }
    // The dialog starts with a.png checked, so a result of b.png can come only from the press on
    // the other tile.
    auto dlg = open(QStringLiteral("a.png"));
    // A press on a tile's picture checks it.
    QList<QLabel*> const pictures = tile_pictures(*dlg);
    ASSERT_EQ(pictures.size(), 2);
    QTest::mouseClick(pictures[1], Qt::LeftButton);
    EXPECT_TRUE(dlg->findChildren<QRadioButton*>()[1]->isChecked());
    EXPECT_TRUE(button(*dlg, "rem")->isEnabled());
    dlg->findChild<QDialogButtonBox*>(QStringLiteral("box"))->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->chosen_name(), QStringLiteral("b.png"));
}

TEST_F(library_dlg_test, an_undecodable_library_picture_gets_an_empty_tile)
{
    add_picture(L"a.png");
    msch_list::img_type broken;
    broken.name = L"broken.png";
    // Three bytes that form no picture, planted in the model because the dialog refuses such a
    // file.
    broken.picture.buf = {1, 2, 3};
    images().push_back(broken);
    auto dlg = open();
    QList<QLabel*> const pictures = tile_pictures(*dlg);
    ASSERT_EQ(pictures.size(), 2);
    // Smaller than the tile's width, so it is shown at its own size and not enlarged.
    EXPECT_EQ(pictures[0]->pixmap(Qt::ReturnByValue).size(), QSize(20, 10));
    EXPECT_TRUE(pictures[1]->pixmap(Qt::ReturnByValue).isNull());
    // The broken picture keeps its tile, so index 1 is its radio button and the user can still
    // pick it for removal.
    dlg->findChildren<QRadioButton*>()[1]->click();
    QTest::mouseClick(button(*dlg, "rem"), Qt::LeftButton);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"a.png"}) << "and can be removed";
}

} // namespace

namespace {

using bomb_test = library_dlg_test;

} // namespace

// A file whose header states 16,384 x 16,384 pixels is refused from its header, in every format, with the
// reason; the files beside it are added. A library picture of that size (set in the model directly) gets
// an empty tile, and saving it writes nothing.
TEST_F(bomb_test, a_picture_larger_than_the_import_takes_is_refused_before_it_is_decoded)
{
    auto dlg = open();
    QStringList files;
    for (char const* format : {"PNG", "JPEG", "BMP", "ICO"}) {
        // Gives bomb.png, bomb.jpeg, bomb.bmp and bomb.ico. Each file is closed at the end of its
        // round and so is complete before the dialog opens it.
        QFile file(dir.filePath(QStringLiteral("bomb.") + QString::fromLatin1(format).toLower()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture_bomb(format));
        files << file.fileName();
    }
    files << picture_file("small.png", 30, 20);
    add_files(*dlg, files);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"small.png"});
    QStringList const told = texts();
    // Stops the test here if a message is missing, since the loop below indexes told up to 3.
    ASSERT_EQ(told.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The good picture was appended last, so the first four files line up with the four
        // messages.
        QString const name = QFileInfo(files[i]).fileName();
        EXPECT_EQ(told[i], QStringLiteral("Can't read image %1.\nИзображение в файле %2 - 16384x16384 точек больше "
                                          "допустимого - 4096x4096 точек")
                               .arg(name, files[i]));
    }

    boxes.boxes.clear();
    images().front().picture.buf.clear();
    QByteArray const bomb = picture_bomb("JPEG");
    // The entry keeps the 30 x 20 noted beside the bytes while the bytes now state 16384 x 16384.
    // The empty tile shows that the size in the picture data counts, not the one in the model.
    images().front().picture.buf.assign(bomb.begin(), bomb.end());
    add_picture(L"good.png");
    // Tiles reflect the library as it was when the dialog opened, so a new dialog is needed. It is
    // built before the assignment destroys the old one.
    dlg = open();
    QList<QLabel*> const pictures = tile_pictures(*dlg);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_TRUE(pictures[0]->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(pictures[1]->pixmap(Qt::ReturnByValue).isNull());
}

// Pictures within the size the import takes as their readers tell it that would still cost a gigabyte
// or a minute to decode, and pictures that do not read, are refused with the reason in Russian naming
// the file; the files beside them are added. Held in the library already (set in the model directly),
// such a picture gets an empty tile.
TEST_F(bomb_test, a_picture_that_costs_past_its_size_or_does_not_read_is_refused_with_the_reason)
{
    auto dlg = open();
    // Each case passes a different limit: GIF size, unpacked PNG data (over 4880 bytes for 16 x 16
    // pixels), JPEG scans (301 against 256) and PPM size. The PPM has 30 bytes of pixels but is
    // refused for its stated 100000 x 100000, so the size is checked before the data. The XPM
    // states two billion colours and lists one.
    struct
    {
        char const* name;
        QByteArray bytes;
        char const* reason; // %1: the file's path
    } const cases[] = {
        {"screen.gif", gif_picture(16000, 16000, 1),
         "Изображение в файле %1 - 16000x16000 точек больше допустимого - 4096x4096 точек"},
        {"rows.png", png_data_bomb(),
         "Изображение в файле %1 - данные точек распаковываются больше допустимого для 16x16 точек - 4880 байт"},
        {"scans.jpg", jpeg_scan_bomb(300), "Изображение в файле %1 - 301 сканов JPEG больше допустимого - 256 сканов"},
        {"big.ppm", "P6\n100000 100000\n255\n" + QByteArray(30, '\1'),
         "Изображение в файле %1 - 100000x100000 точек больше допустимого - 4096x4096 точек"},
        {"colours.xpm", "/* XPM */\nstatic char *x[] = {\n\"2 1 2000000000 1\",\n\"a c #000000\",\n\"aa\"\n};\n",
         "Файл %1 не удалось прочитать как изображение: данные изображения повреждены или оборваны"},
    };
    QStringList files;
    QStringList expected;
    for (auto const& c : cases) {
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        files << file.fileName();
        // The two halves are filled separately because each has a %1 of its own: the bare name in
        // the first, the full path in the second.
        expected << QStringLiteral("Can't read image %1.").arg(QString::fromLatin1(c.name)) + QLatin1Char('\n')
                + QString::fromUtf8(c.reason).arg(file.fileName());
    }
    files << picture_file("small.png", 30, 20);
    add_files(*dlg, files);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"small.png"});
    EXPECT_EQ(texts(), expected);

    boxes.boxes.clear();
    // Each round overwrites the bytes of the one library entry, small.png, so there is one tile
    // every time.
    for (auto const& c : {cases[0], cases[1], cases[2]}) {
        images().front().picture.buf.assign(c.bytes.begin(), c.bytes.end());
        dlg = open();
        QList<QLabel*> const pictures = tile_pictures(*dlg);
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_TRUE(pictures[0]->pixmap(Qt::ReturnByValue).isNull()) << c.name;
    }
    // Opening the dialog on such pictures stays silent; the refusal messages belong to adding
    // files.
    EXPECT_TRUE(boxes.boxes.empty());
}
