#include "uishared/fonts.hpp"
#include "uishared/geometry.hpp"
#include "uishared/shared_flags.hpp"
#include "uishared/status_bar.hpp"
#include "uishared/status_field.hpp"
#include "uishared/status_texts.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QSettings>

#include <stdexcept>

namespace {

// Counts the paints a widget gets.
class paint_counter : public QObject
{
public:
    explicit paint_counter(QWidget* watched) { watched->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

    int count = 0;
};

bool has_red(QImage const& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor const c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

// A window whose status bar has a field for plain text and one for rich text.
class status_bar_fields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.add("trd_mem");
        bar.add("el_limit");
        plain = dynamic_cast<status_field*>(bar.get("trd_mem"));
        rich = dynamic_cast<status_field*>(bar.get("el_limit"));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(rich, nullptr);
    }

    QMainWindow window;
    status_bar bar{window.statusBar()};
    status_field* plain = nullptr;
    status_field* rich = nullptr;
};

} // namespace

TEST(status_bar, named_fields)
{
    QMainWindow window;
    status_bar bar(window.statusBar());
    EXPECT_THROW(bar.get("net"), std::out_of_range);
    try {
        bar.get("net");
    } catch (std::out_of_range const& e) {
        EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
    }

    bar.add("net");
    bar.add("filter");
    QLabel* net = bar.get("net");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->objectName(), QStringLiteral("net"));
    EXPECT_TRUE(window.statusBar()->isAncestorOf(net));
    EXPECT_EQ(net->styleSheet(), QStringLiteral("border-left: 1px solid charcoal; padding-left: 1px;"));

    net->setText(QStringLiteral("Сетевой адрес: 5"));
    bar.get("filter")->setText(QStringLiteral("Фильтр"));
    window.statusBar()->showMessage(QStringLiteral("Готово"));
    bar.clear();
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(bar.get("net")->text().isEmpty());
    EXPECT_EQ(bar.get("net"), net) << "the fields stay";

    bar.add("net");
    EXPECT_NE(bar.get("net"), net) << "the name now means the new label";
    EXPECT_TRUE(window.statusBar()->isAncestorOf(net)) << "the earlier label stays in the bar";

    delete bar.get("filter");
    EXPECT_EQ(bar.get("filter"), nullptr);
    bar.clear(); // skips the destroyed label

    // find answers null where get throws or the label is gone, so a page adds its field only once.
    EXPECT_EQ(bar.find("net"), bar.get("net"));
    EXPECT_EQ(bar.find("filter"), nullptr);
    EXPECT_EQ(bar.find("allow_block"), nullptr);
}

TEST_F(status_bar_fields, a_field_too_narrow_for_its_text_shortens_it_and_holds_it_whole_as_tool_tip)
{
    plain->setText(QStringLiteral("Свободно памяти трендов 87.5%"));
    rich->setText(QStringLiteral("<span style='color: red;'>Использовано элементов: 760 из 800</span>"));

    auto const at_width = [this](int width) {
        window.resize(width, 200);
        window.show();
        QApplication::processEvents();
        return window.grab().toImage();
    };
    at_width(1400);
    for (status_field* field : {plain, rich}) {
        EXPECT_FALSE(field->is_elided());
        EXPECT_TRUE(field->toolTip().isEmpty());
    }

    at_width(260);
    // The bar squeezes its fields rather than widening the window.
    EXPECT_LT(plain->width(), plain->fontMetrics().horizontalAdvance(plain->text()));
    for (status_field* field : {plain, rich}) {
        EXPECT_TRUE(field->is_elided());
        EXPECT_EQ(field->toolTip(), field->text());
    }
    // The shortened rich text keeps its colour.
    EXPECT_TRUE(has_red(rich->grab().toImage()));

    at_width(1400);
    EXPECT_FALSE(plain->is_elided());
    EXPECT_TRUE(plain->toolTip().isEmpty());
}

// A field given a rich text is painted once as the window shows, in its colours, and no more often for a
// new text than a plain field: a paint that laid the text out would ask for another paint of the field
// at once (just after the window's first paint, that second paint waits for the display to take the
// first).
TEST_F(status_bar_fields, a_rich_text_field_is_painted_as_often_as_a_plain_one)
{
    rich->set_text(QStringLiteral("<span style='color: red;'>Элементы: 12 из 800</span>"), QString());
    plain->set_text(QStringLiteral("Тренды: свободно 12%"), QString());
    window.resize(1400, 200);
    paint_counter rich_painted(rich);
    paint_counter plain_painted(plain);
    window.show();
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(rich_painted.count, 1);
    EXPECT_EQ(plain_painted.count, 1);

    // The same widths again, the one field after the other.
    rich_painted.count = 0;
    rich->set_text(QStringLiteral("<span style='color: red;'>Элементы: 34 из 800</span>"), QString());
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    int const rich_paints = rich_painted.count;
    plain_painted.count = 0;
    plain->set_text(QStringLiteral("Тренды: свободно 34%"), QString());
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(rich_paints, plain_painted.count);
    EXPECT_FALSE(rich->is_elided());
    EXPECT_TRUE(has_red(rich->grab().toImage()));
}

TEST(status_bar, a_field_with_a_detail_holds_it_as_tool_tip_shortened_or_not)
{
    QMainWindow window;
    status_bar bar(window.statusBar());
    bar.add("msch_size");
    auto* field = dynamic_cast<status_field*>(bar.get("msch_size"));
    ASSERT_NE(field, nullptr);
    set_status_text(field, QStringLiteral("Подложки: 1.5 из 2048 Кбайт"),
                    QStringLiteral("Память подложек мнемосхем: занято 1.5 Кбайт из 2048"));
    for (int width : {1400, 200}) {
        window.resize(width, 200);
        window.show();
        QApplication::processEvents();
        window.grab();
        EXPECT_EQ(field->is_elided(), width < 400);
        EXPECT_EQ(field->toolTip(), QStringLiteral("Память подложек мнемосхем: занято 1.5 Кбайт из 2048"));
    }
    // Written again without one, the field drops the old detail.
    set_status_text(field, QStringLiteral("Подложки: 0 из 2048 Кбайт"));
    window.resize(1400, 200);
    QApplication::processEvents();
    window.grab();
    EXPECT_TRUE(field->toolTip().isEmpty());
    // A host without the field is skipped.
    set_status_text(nullptr, QStringLiteral("x"), QStringLiteral("y"));
}

// A status tip (a message of the bar) has the whole bar: the fields step aside while it shows and come
// back as they were, a field the host hid staying hidden.
TEST(status_bar, the_fields_step_aside_for_a_message)
{
    QMainWindow window;
    status_bar bar(window.statusBar());
    bar.add("protocol");
    bar.add("address");
    bar.get("protocol")->setText(QStringLiteral("ttyS0, 115200 бод, 8N1"));
    bar.get("address")->hide();
    window.resize(600, 200);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(bar.get("protocol")->isVisible());

    window.statusBar()->showMessage(QStringLiteral("Сохранить конфигурацию под другим именем"));
    QApplication::processEvents();
    EXPECT_FALSE(bar.get("protocol")->isVisible());
    EXPECT_FALSE(bar.get("address")->isVisible());

    window.statusBar()->clearMessage();
    QApplication::processEvents();
    EXPECT_TRUE(bar.get("protocol")->isVisible());
    EXPECT_FALSE(bar.get("address")->isVisible());
}

// The window makes a new wrapper for its bar, which replaces the earlier one: the new fields stay.
TEST(status_bar, a_new_wrapper_for_the_same_bar_keeps_its_fields_when_the_earlier_goes)
{
    QMainWindow window;
    window.show();
    set_status_bar(window.statusBar());
    get_status_bar().add("protocol");
    QPointer<QLabel> earlier = get_status_bar().get("protocol");
    set_status_bar(window.statusBar());
    get_status_bar().add("protocol");
    QLabel* later = get_status_bar().get("protocol");
    later->setText(QStringLiteral("IP 192.168.0.10"));
    QApplication::processEvents();
    EXPECT_TRUE(later->isVisible());
    ASSERT_FALSE(earlier.isNull());
    EXPECT_FALSE(earlier->isVisible());
    window.statusBar()->showMessage(QStringLiteral("Готово"));
    window.statusBar()->clearMessage();
    QApplication::processEvents();
    EXPECT_FALSE(earlier->isVisible()) << "a message does not bring the earlier fields back";
    EXPECT_TRUE(later->isVisible());
}

// Kilobytes as a user reads them, the same on every page: whole, one decimal below 10, rounded up,
// with the decimal comma as every other number the program shows (the tests run in Russian).
TEST(status_texts, picture_memory_in_plain_kilobytes)
{
    struct
    {
        std::uint64_t bytes;
        char const* shown;
    } const cases[] = {
        {0, "0"},         {1, "0,1"},          {1024, "1"},        {1536, "1,5"},
        {10188, "10"},    {10240, "10"},       {10241, "11"},      {1048576, "1024"},
        {2088960, "2040"}, {2097152, "2048"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(kilobytes_text(c.bytes), QLatin1String(c.shown)) << c.bytes;

    status_text const memory = picture_memory_status(1536, 2097152);
    EXPECT_EQ(memory.text, QStringLiteral("Подложки: 1,5 из 2048 Кбайт"));
    EXPECT_EQ(memory.detail, QStringLiteral("Память подложек мнемосхем: занято 1,5 Кбайт из 2048"));

    status_text const trends = free_trend_memory_status(12.5);
    EXPECT_EQ(trends.text, QStringLiteral("Тренды: свободно 87,5%"));
    EXPECT_EQ(trends.detail, QStringLiteral("Свободно памяти трендов 87,5%"));
}

TEST(status_bar, wrapper_goes_and_takes_its_widgets_out_of_the_bar)
{
    QMainWindow window;
    window.statusBar();
    window.show();
    QPointer<QLabel> label;
    {
        status_bar bar(window.statusBar());
        bar.add("x");
        label = bar.get("x");
        label->setText(QStringLiteral("text"));
        EXPECT_TRUE(label->isVisible());
    }
    ASSERT_FALSE(label.isNull());
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(label->text().isEmpty());
}

TEST(status_bar, process_wide_wrapper)
{
    QMainWindow window;
    set_status_bar(window.statusBar());
    get_status_bar().add("page");
    EXPECT_NE(get_status_bar().get("page"), nullptr);
    set_status_bar(window.statusBar());
    EXPECT_THROW(get_status_bar().get("page"), std::out_of_range) << "a new wrapper has no fields";
}

TEST(shared_flags, filter_title_updater_and_title_flag)
{
    EXPECT_FALSE(is_filter_disabled());
    set_filter_disabled(true);
    EXPECT_TRUE(is_filter_disabled());
    set_filter_disabled(false);

    call_title_updater(L"ignored: no updater yet");
    std::wstring title;
    set_title_updater([&](std::wstring const& t) { title = t; });
    call_title_updater(L"conf.kvr5");
    EXPECT_EQ(title, L"conf.kvr5");
    set_title_updater({});
    call_title_updater(L"other");
    EXPECT_EQ(title, L"conf.kvr5");

    EXPECT_FALSE(title_update_needed());
    allow_title_update(true);
    EXPECT_TRUE(title_update_needed());
    allow_title_update(false);
}

TEST(geometry, saved_and_loaded_within_the_screen_margins)
{
    QSettings s;
    s.beginGroup("geometry_test");
    s.remove("");
    EXPECT_FALSE(has_geometry(s));
    EXPECT_EQ(load_geometry_settings(s), QRect(50, 50, 100, 100));

    save_geometry_settings(s, QRect(10, 200, 400, 300));
    EXPECT_TRUE(has_geometry(s));
    EXPECT_EQ(s.value("w").toInt(), 400);
    EXPECT_EQ(load_geometry_settings(s), QRect(50, 200, 360, 300));

    save_geometry_settings(s, QRect(300, 40, 120, 80));
    EXPECT_EQ(load_geometry_settings(s), QRect(300, 50, 120, 100));

    s.remove("h");
    EXPECT_FALSE(has_geometry(s));
    s.endGroup();
}

namespace {

QStringList font_log;

void record_font_log(QtMsgType, QMessageLogContext const&, QString const& text)
{
    font_log << text;
}

} // namespace

TEST(fonts, a_missing_font_is_logged)
{
    // The tests carry no program resources, so the scheme font is missing here.
    QtMessageHandler const previous = qInstallMessageHandler(record_font_log);
    load_additional_fonts();
    qInstallMessageHandler(previous);
    ASSERT_EQ(font_log.size(), 1);
    EXPECT_TRUE(font_log[0].startsWith(QStringLiteral("Ошибка: не удалось загрузить шрифт")));
    EXPECT_TRUE(font_log[0].contains(QStringLiteral(":msch_font")));
}
