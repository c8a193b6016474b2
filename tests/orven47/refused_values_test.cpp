// Values a configuration file holds that their keys may not: the load refuses the file with the
// library's own exception, which also tells the user the element, its value and what it may hold.

#include "opening_refusal.hpp"
#include "orven47/model/orven47.hpp"

#include "common/exception.hpp"
#include "common/refusal.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"
#include "common/xml.hpp"

#include "support/full_config.hpp"
#include "support/picture_bomb.hpp"
#include "support/storage_text.hpp"

#include <QDir>
#include <QFile>

#include <boost/format.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The first node down the names from the root, or null.
s11n::storage* node_at(s11n::storage& root, std::vector<std::wstring> const& names)
{
    s11n::storage* node = &root;
    for (std::wstring const& name : names) {
        auto const it = node->find(name);
        if (it == node->end())
            return nullptr;
        node = &*it;
    }
    return node;
}

// Every node of the tree with this name.
void collect(s11n::storage& node, std::wstring const& name, std::vector<s11n::storage*>& found)
{
    for (s11n::storage& child : node) {
        if (child.name() == name)
            found.push_back(&child);
        collect(child, name, found);
    }
}

} // namespace

// A key whose text looks like a number but is none of its enumeration's, a days text that is no seven
// 0s and 1s, a time text that is no time. The exception is the one loading such a key throws ("struct
// ...: out_of_range" for an enumeration, boost::bad_lexical_cast for a time); what the user reads
// (s11n::refusal, or the text of a conversion failure) names the element, the value and what it may
// hold, and no C++ name.
TEST(refused_values, a_value_its_key_may_not_hold_is_refused_naming_the_element_and_what_it_may_hold)
{
    s11n::storage saved(nullptr, L"kavro");
    full_config().save(saved);

    std::wstring const stopbits = L"1, 2";
    std::wstring const int_boards = L"1Ex, 5Ex, VEx, 1, 5, V, 0";
    struct hostile
    {
        std::wstring path; // from the root, by "." (a node found by name alone is "*name")
        std::wstring value;
        std::wstring allowed;
        char const* library_what; // what() of the exception the library throws; null: a conversion failure
    };
    std::vector<hostile> cases = {
        {L"modif.int_inps", L"-1", int_boards, "struct input_module_definition: out_of_range"},
        {L"modif.ext_inps", L"-1", L"", "struct ext_input_module_definition: out_of_range"},
        {L"inputs.module.type", L"-1", L"", "struct input_module_definition: out_of_range"},
        {L"calcs.calc_module.type", L"-1", int_boards, "struct input_module_definition: out_of_range"},
        {L"trends.count", L"-1", L"24, 48, 72", "struct trend_count_definition: out_of_range"},
        {L"commands.command.days", L"0",
         L"семь знаков 0 или 1, по одному на день недели, с воскресенья по понедельник", nullptr},
        {L"commands.command.start", L"07:05-30", L"время ЧЧ:ММ:СС", nullptr},
    };
    std::vector<s11n::storage*> every_stopbits;
    collect(saved, L"stopbits", every_stopbits);
    // Each place once: the first node of each path is the one changed.
    std::vector<std::wstring> places;
    for (s11n::storage* node : every_stopbits) {
        std::wstring const place = node->full_name().substr(std::wstring(L"kavro.").size());
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    }
    EXPECT_EQ(places.size(), 3u);
    for (std::wstring const& place : places)
        cases.push_back({place, L"-1", stopbits, "struct protocol_stopbits_definition: out_of_range"});

    // No time is negative (a time past a day loads, and validation refuses it: see the test below).
    std::wstring const time_form = L"время ЧЧ:ММ:СС";
    cases.push_back({L"commands.command.start", L"-1:00:00", time_form, nullptr});
    auto const first_place = [&saved](std::wstring const& name, std::wstring const& within) {
        std::vector<s11n::storage*> found;
        collect(saved, name, found);
        for (s11n::storage* node : found)
            if (node->full_name().find(within) != std::wstring::npos)
                return node->full_name().substr(std::wstring(L"kavro.").size());
        return std::wstring();
    };
    std::wstring const task_point = first_place(L"time", L".task.point.time");
    std::wstring const duration = first_place(L"duration", L"");
    ASSERT_FALSE(task_point.empty());
    ASSERT_FALSE(duration.empty());
    cases.push_back({task_point, L"00:-1:00", time_form, nullptr});
    cases.push_back({duration, L"-00:00:01", time_form, nullptr});

    for (hostile const& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        s11n::storage tree(saved);
        std::vector<std::wstring> names;
        for (std::size_t from = 0;;) {
            std::size_t const dot = c.path.find(L'.', from);
            names.push_back(c.path.substr(from, dot - from));
            if (dot == std::wstring::npos)
                break;
            from = dot + 1;
        }
        s11n::storage* node = node_at(tree, names);
        if (!node) {
            // A place some of whose steps are not the first of their names: the first node there.
            std::vector<s11n::storage*> found;
            collect(tree, names.back(), found);
            for (s11n::storage* f : found)
                if (!node && f->full_name() == L"kavro." + c.path)
                    node = f;
        }
        ASSERT_NE(node, nullptr);
        node->set_value(c.value);

        orven47 dev;
        std::wstring told;
        try {
            dev.load(tree);
            ADD_FAILURE() << "loaded";
        } catch (std::exception const& e) {
            auto const* refused = dynamic_cast<s11n::refusal const*>(&e);
            if (c.library_what) {
                EXPECT_EQ(std::string(e.what()), c.library_what);
                EXPECT_NE(dynamic_cast<std::out_of_range const*>(&e), nullptr);
            } else if (c.allowed.rfind(L"время", 0) == 0) {
                EXPECT_NE(dynamic_cast<boost::bad_lexical_cast const*>(&e), nullptr);
            } else {
                EXPECT_NE(dynamic_cast<s11n::storage::cast_error const*>(&e), nullptr);
            }
            ASSERT_TRUE(refused || dynamic_cast<exception const*>(&e)) << e.what();
            told = refused ? refused->text() : dynamic_cast<exception const&>(e).wide_what();
        }
        std::wstring const head = L"Значение \"" + c.value + L"\" узла kavro." + c.path + L" не из допустимых: ";
        EXPECT_EQ(told.substr(0, head.size()), head);
        if (!c.allowed.empty())
            EXPECT_EQ(told.substr(head.size()), c.allowed);
        else
            EXPECT_GT(told.size(), head.size() + 3);
        EXPECT_EQ(told.find(L"struct"), std::wstring::npos);
        EXPECT_EQ(told.find(L"out_of_range"), std::wstring::npos);
    }
}

// A command's start and a calculated channel's task point past a day load as they stand: a
// configuration read from a controller may hold any bytes there and was saved so. Validation refuses
// them as errors, so they are never written, and a save keeps them for the user to mend.
TEST(refused_values, a_time_past_a_day_loads_is_refused_by_validation_and_saved_as_it_stands)
{
    s11n::storage saved(nullptr, L"kavro");
    full_config().save(saved);
    std::vector<s11n::storage*> starts;
    collect(saved, L"start", starts);
    std::vector<s11n::storage*> times;
    collect(saved, L"time", times);
    s11n::storage* start = nullptr;
    for (s11n::storage* node : starts)
        if (!start && node->full_name().find(L".commands.command.start") != std::wstring::npos)
            start = node;
    // A point of a calculated channel made a task: time, point, task, the channel.
    s11n::storage* point = nullptr;
    for (s11n::storage* node : times) {
        if (point || node->full_name().find(L".task.point.time") == std::wstring::npos)
            continue;
        s11n::storage& channel = *node->parent()->parent()->parent();
        auto const type = channel.find(L"type");
        if (type != channel.end()) {
            type->set_value(L"task");
            point = node;
        }
    }
    ASSERT_TRUE(start && point);

    for (auto const& [start_text, point_text] : {std::pair{L"255:00:00", L"25:00:00"}, std::pair{L"23:59:60", L"00:00:99"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(start_text)));
        start->set_value(start_text);
        point->set_value(point_text);
        orven47 dev;
        ASSERT_NO_THROW(dev.load(saved));

        validator v(dev);
        dev.validate(v);
        bool start_refused = false;
        bool point_refused = false;
        for (validator::record const& r : v) {
            if (r.type() != validator::record::error)
                continue;
            start_refused |= r.descr().find(std::wstring(L"Время запуска ") + start_text) != std::wstring::npos;
            point_refused |= r.descr().find(L"-й точки вне области значений") != std::wstring::npos;
        }
        EXPECT_TRUE(start_refused);
        EXPECT_TRUE(point_refused);

        s11n::storage again(nullptr, L"kavro");
        dev.save(again);
        std::vector<s11n::storage*> saved_starts;
        collect(again, L"start", saved_starts);
        std::vector<s11n::storage*> saved_times;
        collect(again, L"time", saved_times);
        auto const holds = [](std::vector<s11n::storage*> const& nodes, wchar_t const* text) {
            return std::any_of(nodes.begin(), nodes.end(),
                               [text](s11n::storage const* n) { return std::wstring(n->value_view()) == text; });
        };
        EXPECT_TRUE(holds(saved_starts, start_text));
        EXPECT_TRUE(holds(saved_times, point_text));
    }
}

// An output's program that does not read is refused with the language's error, which names the
// element as a number that does not read does.
TEST(refused_values, a_program_that_does_not_read_names_its_element)
{
    s11n::storage saved(nullptr, L"kavro");
    full_config().save(saved);
    struct
    {
        wchar_t const* is_algo;
        wchar_t const* key;
        wchar_t const* text;
        std::wstring told;
    } const cases[] = {
        {L"0", L"fml", L"(DI01.01 к", L"Синтаксическая ошибка в формуле на символе 10 «к»"},
        {L"1", L"alg", L"Алг 1(DI01.01 и", L"Синтаксическая ошибка в алгоритме: \"Алг 1(DI01.01 и\""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.key, c.key + 3));
        s11n::storage tree(saved);
        std::vector<s11n::storage*> copies;
        collect(tree, L"formula1", copies);
        ASSERT_FALSE(copies.empty());
        s11n::storage& changed = *copies.front();
        // The program's node holds only the text of the form it is in.
        auto const child = [&changed](wchar_t const* name) -> s11n::storage& {
            auto const it = changed.find(name);
            return it != changed.end() ? *it : changed.put_child(name);
        };
        child(L"is_algo").set_value(c.is_algo);
        s11n::storage* const text = &child(c.key);
        text->set_value(c.text);
        orven47 dev;
        try {
            dev.load(tree);
            ADD_FAILURE() << "loaded";
        } catch (exception const& e) {
            EXPECT_EQ(e.wide_what(), c.told + L" (элемент \"" + text->full_name() + L"\")");
        }
    }
}

namespace {

// A configuration file of the editors' tests, as its bytes.
QByteArray data_file(char const* name)
{
    QFile file(QDir(QStringLiteral(ORVEN47_EDITORS_TEST_DATA)).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

// Numbers and texts a load once changed without a word: a network number past its byte (wrapped to
// its low bits), a float past the float's range (an infinity, saved as "inf"), a lone UTF-16 surrogate
// (a "?" in a name). Each is refused naming the element, the value and what it may hold, as a whole
// number past its type is; one within its range still loads as it stands.
TEST(refused_values, a_number_or_a_text_a_load_would_change_is_refused_naming_what_is_allowed)
{
    QByteArray const network = data_file("network.kvr5");
    QByteArray const commands = data_file("commands.kvr5");
    ASSERT_EQ(opening_refusal(network), L"");
    ASSERT_EQ(opening_refusal(commands), L"");
    struct changed
    {
        QByteArray const* file;
        char const* was;
        char const* now;
        std::wstring told; // empty: it loads
    };
    std::wstring const byte = L" вне диапазона 0..255";
    std::wstring const floats = L" вне диапазона -3.40282347e+38..3.40282347e+38";
    changed const cases[] = {
        {&network, "<netnum_orv>9</netnum_orv>", "<netnum_orv>265</netnum_orv>",
         L"Значение 265 узла kavro.general.netnum_orv" + byte},
        {&network, "<netnum_orv>9</netnum_orv>", "<netnum_orv>257</netnum_orv>",
         L"Значение 257 узла kavro.general.netnum_orv" + byte},
        {&network, "<netnum_orv>9</netnum_orv>", "<netnum_orv>-1</netnum_orv>",
         L"Значение -1 узла kavro.general.netnum_orv" + byte},
        {&network, "<netnum_mod_>17</netnum_mod_>", "<netnum_mod_>256</netnum_mod_>",
         L"Значение 256 узла kavro.general.netnum_mod_" + byte},
        {&network, "<netnum_mod_>17</netnum_mod_>", "<netnum_mod_>255</netnum_mod_>", L""},
        {&commands, "<ev_value>12.5</ev_value>", "<ev_value>1e39</ev_value>",
         L"Значение 1e39 узла kavro.commands.command.action.ev_value" + floats},
        {&commands, "<ev_value>12.5</ev_value>", "<ev_value>-1e39</ev_value>",
         L"Значение -1e39 узла kavro.commands.command.action.ev_value" + floats},
        {&commands, "<ev_value>12.5</ev_value>", "<ev_value>3.4028236e38</ev_value>",
         L"Значение 3.4028236e38 узла kavro.commands.command.action.ev_value" + floats},
        {&commands, "<ev_value>12.5</ev_value>", "<ev_value>1e308</ev_value>",
         L"Значение 1e308 узла kavro.commands.command.action.ev_value" + floats},
        {&commands, "<ev_value>12.5</ev_value>", "<ev_value>3.4028234e38</ev_value>", L""},
    };
    for (changed const& c : cases) {
        SCOPED_TRACE(c.now);
        QByteArray bytes = *c.file;
        ASSERT_EQ(bytes.count(c.was), 1);
        bytes.replace(c.was, c.now);
        EXPECT_EQ(opening_refusal(bytes), c.told);
    }

    // The first letter of the first name, in the file saved as UTF-16LE, a high surrogate alone.
    QString text = QString::fromUtf8(commands);
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    int const name = text.indexOf(QStringLiteral("<pos>")) + 5;
    int const line = text.left(name).count(QLatin1Char('\n')) + 1;
    int const column = name - text.lastIndexOf(QLatin1Char('\n'), name - 1);
    text[name] = QChar(0xD800);
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar const c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    EXPECT_EQ(opening_refusal(utf16), (boost::wformat(L"Ошибка чтения конфигурации в строке %d, столбце %d: одиночный суррогат "
                                              L"U+D800 не читается в кодировке UTF-16LE: суррогаты стоят только парами")
                               % line % column)
                                  .str());
}

// A scheme's background emptied in the file once dropped the background (its name kept, the write
// 766 requests shorter), where a picture cut short is refused: it is refused alike, naming the scheme
// and the background. A scheme without a background has no element for it and loads.
TEST(refused_values, an_emptied_background_is_refused_as_a_picture_cut_short)
{
    s11n::storage saved(nullptr, L"kavro");
    full_config().save(saved);
    std::vector<s11n::storage*> backgrounds;
    collect(saved, L"bg_image", backgrounds);
    ASSERT_FALSE(backgrounds.empty());
    s11n::storage const& scheme = *backgrounds.front()->parent();
    std::wstring const caption = scheme.get_child(L"caption").value();
    std::wstring const file_name = scheme.get_child(L"bg_image_name").value();

    std::string const text = xml_of(saved);
    std::string const start = "<bg_image binary=\"base64\">";
    std::string const end = "</bg_image>";
    std::size_t const from = text.find(start);
    ASSERT_NE(from, std::string::npos);
    std::size_t const to = text.find(end, from);
    ASSERT_NE(to, std::string::npos);

    std::string emptied = text;
    emptied.erase(from + start.size(), to - from - start.size());
    EXPECT_EQ(opening_refusal(QByteArray::fromStdString(emptied)),
              L"Мнемосхема 1 - " + caption + L": подложка \"" + file_name
                  + L"\" - 0 байт: не удалось прочитать как изображение: программа читает изображения PNG, JPEG, BMP, "
                    L"GIF, ICO, CUR, PBM, PGM, PPM и XPM");
    std::string removed = text;
    removed.erase(from, to + end.size() - from);
    EXPECT_EQ(opening_refusal(QByteArray::fromStdString(removed)), L"");
}

// A library picture or an element's picture emptied in the file, in any of the forms a hand edit
// leaves, once loaded without a word: the controller's library was then written a picture short, and
// an image element's state lost its picture at the next save. Each is refused, naming the picture by
// its place and the file it was made of. A library entry needs its picture, so one without it, or a
// count of entries past those the file holds, is refused too; an element's item without a picture
// has no key for it and loads.
TEST(refused_values, an_emptied_library_or_element_picture_is_refused_naming_its_place)
{
    QByteArray const png = small_picture("PNG");
    s11n::storage::bytes const sound(png.begin(), png.end());
    // The picture a case empties, marked so that its element is found in the file.
    s11n::storage::bytes const mark = {'M', 'A', 'R', 'K'};
    std::string const marked = QByteArray("MARK").toBase64().toStdString();

    auto const configuration = [&sound] {
        orven47 dev;
        msch_list::images_type& library = dev.mschs().images();
        library.resize(2);
        library[0].name = L"насос.png";
        library[1].name = L"клапан.png";
        for (msch_list::img_type& img : library) {
            img.picture.buf = sound;
            img.picture.x = 10;
            img.picture.y = 10;
        }
        dev.mschs().resize(1);
        msch& scheme = dev.mschs()[0];
        scheme.set_caption(L"Котёл");
        scheme.add_element(msch_element_definition::value);
        msch_element& image = scheme.add_element(msch_element_definition::image);
        image.image_states()[2].set_ipath(L"насос.png");
        image.image_states()[2].set_ipath2(L"клапан.png");
        msch_element& banner = scheme.add_element(msch_element_definition::banner);
        banner.banner_items()[1].ipath = L"клапан.png";
        dev.msch_faces().resize(1);
        msch_face& window = dev.msch_faces()[0];
        window.set_caption(L"Насос");
        msch_element& button = window.add_element(msch_element_definition::button);
        button.button_states().items[1].ipath = L"насос.png";
        for (msch_element* e : {&image, &banner, &button})
            msch_list::refresh_images(*e, library);
        return dev;
    };

    std::wstring const no_bytes = L" - 0 байт: не удалось прочитать как изображение: программа читает изображения "
                                  L"PNG, JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM";
    struct emptied
    {
        char const* what;
        std::function<s11n::storage::bytes&(orven47&)> picture;
        std::wstring told;
        bool removed_refused; // a picture's element taken out is refused too
    };
    emptied const cases[] = {
        {"library picture", [](orven47& d) -> auto& { return d.mschs().images()[1].picture.buf; },
         L"Библиотека изображений: картинка 2 \"клапан.png\"" + no_bytes, true},
        {"image state's first picture",
         [](orven47& d) -> auto& { return d.mschs()[0].element(1).image_states()[2].image.buf; },
         L"Мнемосхема 1 - Котёл: Изображение [2]: состояние 3: картинка \"насос.png\"" + no_bytes, false},
        {"image state's second picture",
         [](orven47& d) -> auto& { return d.mschs()[0].element(1).image_states()[2].image2.buf; },
         L"Мнемосхема 1 - Котёл: Изображение [2]: состояние 3: картинка 2 \"клапан.png\"" + no_bytes, false},
        {"banner item", [](orven47& d) -> auto& { return d.mschs()[0].element(2).banner_items()[1].image.buf; },
         L"Мнемосхема 1 - Котёл: Транспарант [3]: приоритет 2: картинка \"клапан.png\"" + no_bytes, false},
        {"window button's state",
         [](orven47& d) -> auto& { return d.msch_faces()[0].element(0).button_states().items[1].image.buf; },
         L"Всплывающее окно 1 - Насос: Кнопка [1]: состояние 2: картинка \"насос.png\"" + no_bytes, false},
    };
    struct form
    {
        char const* what;
        char const* xml; // %1: the element's name; empty: the element taken out
    };
    form const forms[] = {
        {"empty", "<%1 binary=\"base64\"></%1>"},
        {"blanks only", "<%1 binary=\"base64\"> \n\t </%1>"},
        {"self-closed", "<%1 binary=\"base64\"/>"},
        {"without binary", "<%1></%1>"},
        {"self-closed without binary", "<%1/>"},
        {"taken out", ""},
    };

    for (emptied const& c : cases) {
        SCOPED_TRACE(c.what);
        orven47 dev = configuration();
        c.picture(dev) = mark;
        s11n::storage saved(nullptr, L"kavro");
        dev.save(saved);
        QString const text = QString::fromStdString(xml_of(saved));
        int const at = text.indexOf(QString::fromStdString(marked));
        ASSERT_GE(at, 0);
        int const open = text.lastIndexOf(QLatin1Char('<'), at);
        QString const name = text.mid(open + 1, text.indexOf(QLatin1Char(' '), open) - open - 1);
        QString const close = QStringLiteral("</") + name + QLatin1Char('>');
        int const end = text.indexOf(close, at) + close.size();
        ASSERT_EQ(text.count(QString::fromStdString(marked)), 1);
        for (form const& f : forms) {
            SCOPED_TRACE(f.what);
            QString changed = text;
            changed.replace(open, end - open, QString::fromLatin1(f.xml).arg(name));
            EXPECT_EQ(opening_refusal(changed.toUtf8()), *f.xml || c.removed_refused ? c.told : std::wstring());
        }
    }

    // The count of the library's entries past the pictures the file holds.
    s11n::storage saved(nullptr, L"kavro");
    configuration().save(saved);
    std::string text = xml_of(saved);
    std::string const count = "<images_count>2</images_count>";
    ASSERT_NE(text.find(count), std::string::npos);
    text.replace(text.find(count), count.size(), "<images_count>3</images_count>");
    EXPECT_EQ(opening_refusal(QByteArray::fromStdString(text)),
              L"Библиотека изображений: картинок в файле - 2, а images_count - 3");
    // The configuration itself opens.
    EXPECT_EQ(opening_refusal(QByteArray::fromStdString(xml_of(saved))), L"");
}
