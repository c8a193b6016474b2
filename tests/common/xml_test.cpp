#include "common/xml.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"
#include "support/bare_xml.hpp"

#include "support/peak_memory.hpp"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <QBuffer>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTextCodec>
#include <QTranslator>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <streambuf>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

using s11n::storage;

namespace {

std::string to_xml(storage const& tree)
{
    std::ostringstream out;
    s11n::xml::write(out, tree);
    return out.str();
}

storage from_xml(std::string const& text)
{
    std::istringstream in(text);
    storage tree;
    s11n::xml::read(in, tree);
    return tree;
}

// Name, value, binary mark and children, in order, all alike.
::testing::AssertionResult trees_alike(storage const& a, storage const& b)
{
    if (a.name() != b.name() || a.value() != b.value() || a.is_binary() != b.is_binary() || a.size() != b.size())
        return ::testing::AssertionFailure() << "differ at " << ::testing::PrintToString(a.full_name());
    auto ib = b.begin();
    for (storage const& child : a) {
        auto const r = trees_alike(child, *ib++);
        if (!r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

std::wstring chars(std::initializer_list<unsigned> codes)
{
    std::wstring s;
    for (unsigned c : codes)
        s.push_back(static_cast<wchar_t>(c));
    return s;
}

// A tree with everything a file may have to carry.
storage awkward_tree()
{
    storage root(nullptr, L"kavro");
    root.put(L"device", L"orven47", true);
    root.put(L"bytes", storage::bytes{0x00, 0xFF}, true);
    storage::bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<unsigned char>(i));
    root.put(L"all_bytes", all, true);
    root.put(L"no_bytes", storage::bytes(), true);
    root.put(L"cr", L"line1\r\nline2\r", true);
    root.put(L"tab_nl", L"\ta\n\tb\n", true);
    root.put(L"controls", chars({1, 0x1F, 0x7F, 0x85, 0x9F, 'x', 0}), true);
    root.put(L"surrogates", chars({0xD800, 'a', 0xDFFF, 0xDBFF}), true);
    root.put(L"nonchars", chars({0xFFFE, 0xFFFF, 0xFFFD}), true);
    root.put(L"beyond", chars({0x1F600, 0x10FFFF, 0x110000, 0x7FFFFFFF, 0xFFFFFFFF}), true);
    root.put(L"backslash", L"C:\\path\\u{41}", true);
    root.put(L"backslash_esc", std::wstring(L"\\u{41}") + wchar_t(1), true);
    root.put(L"spaces", L"  padded  ", true);
    root.put(L"blank", L"   ", true);
    root.put(L"newline_only", L"\n", true);
    root.put(L"empty", L"", true);
    root.put(L"markup", L"<a> & \"b\" 'c' ]]> &amp;", true);
    root.put(L"cyrillic", L"Температура, °C — ёЁ", true);
    for (int i = 0; i < 3; ++i)
        root.put(L"item", i);
    storage& mixed = root.put_child(L"mixed");
    mixed.set_value(L" value\twith\nbreaks\r ");
    mixed.put(L"child", 1);
    storage& mixed_bin = root.put_child(L"mixed_bin");
    mixed_bin.put(L"in", 2);
    mixed_bin.set_value(chars({0, 1, 2}));
    mixed_bin.set_binary(true);
    storage& wide_bin = root.put_child(L"wide_bin");
    wide_bin.set_binary(true);
    wide_bin.set_value(chars({0x141, 0, '\\'}));
    for (wchar_t const* name : {L"", L"1abc", L"a b", L"a:b", L"xmlThing", L"XML", L"node", L"имя_ёлки", L"back\\slash",
                                L"\x01\r\t\n", L"-x", L".x", L"x.y-z_1", L"ä", L"\xD800"})
        root.put(name, name, true);
    storage& odd = root.put_child(L"node");
    odd.set_value(L"named node with children");
    odd.put_child(L"2nd").put_child(L"");
    return root;
}

// Every refusal names line and column.
void expect_refused(std::string const& document, char const* label)
{
    storage target(nullptr, L"untouched", L"v");
    target.put(L"keep", 1);
    storage const before(target);
    try {
        std::istringstream in(document);
        s11n::xml::read(in, target);
        ADD_FAILURE() << label << ": accepted";
    } catch (exception const& e) {
        std::string const what = e.what();
        EXPECT_TRUE(std::regex_search(what, std::regex("в строке [0-9]+, столбце [0-9]+: ")))
            << label << ": " << what;
    }
    EXPECT_TRUE(trees_alike(target, before)) << label;
}

// Takes the first `room` bytes written to it and refuses the rest.
class filling_device : public QIODevice
{
public:
    explicit filling_device(qint64 room)
        : room_(room)
    {
        open(QIODevice::WriteOnly);
    }

    QByteArray taken;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(char const* data, qint64 size) override
    {
        if (taken.size() + size > room_)
            return -1;
        taken.append(data, static_cast<int>(size));
        return size;
    }

private:
    qint64 room_;
};

// Larger than the writer's chunks, with characters of every UTF-8 length and entities all through it,
// so that chunk boundaries fall inside them.
storage long_tree()
{
    storage root = awkward_tree();
    for (int i = 0; i < 6000; ++i) {
        storage& row = root.put_child(i % 2 ? L"строка" : L"row");
        row.put(L"t", L"<Ж&" + std::to_wstring(i) + L"\"€" + chars({0x1F600}) + L"\t>", true);
        storage& attr = row.put_child(L"a");
        attr.set_value(L"\t\"" + std::to_wstring(i));
        attr.put(L"x", i);
    }
    storage::bytes picture;
    for (int i = 0; i < 300000; ++i)
        picture.push_back(static_cast<unsigned char>(i * 7));
    root.put(L"picture", picture, true);
    return root;
}

std::string repeated(std::string const& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

std::string nested(int depth)
{
    return repeated("<a>", depth) + repeated("</a>", depth);
}

} // namespace

TEST(Xml, WritesTheDocumentedForm)
{
    storage root(nullptr, L"kavro");
    root.put(L"device", L"orven47", true);
    storage& general = root.put_child(L"general");
    general.set_value(L"v 1");
    general.put(L"x", 1);
    general.put(L"x", L"", true);
    root.put(L"1st", L" a ", true);
    root.put(L"data", storage::bytes{0x00, 0xFF}, true);
    root.put(L"t", L"a\rb\\", true);
    root.put(L"имя", L"Привет", true);
    EXPECT_EQ(to_xml(root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<kavro>\n"
                            "  <device>orven47</device>\n"
                            "  <general value=\"v 1\">\n"
                            "    <x>1</x>\n"
                            "    <x/>\n"
                            "  </general>\n"
                            "  <node name=\"1st\"> a </node>\n"
                            "  <data binary=\"base64\">AP8=</data>\n"
                            "  <t esc=\"1\">a\\u{000D}b\\\\</t>\n"
                            "  <имя>Привет</имя>\n"
                            "</kavro>\n");
}

TEST(Xml, AwkwardTreeRoundTripsAndRewritesIdentically)
{
    storage const tree = awkward_tree();
    std::string const first = to_xml(tree);
    storage const back = from_xml(first);
    EXPECT_TRUE(trees_alike(tree, back));
    EXPECT_EQ(to_xml(back), first);

    storage::bytes bytes;
    back.get(L"bytes", bytes, true);
    EXPECT_EQ(bytes, (storage::bytes{0x00, 0xFF}));
    // Repeated names keep document order.
    std::wstring items;
    for (storage const& child : back)
        if (child.name() == L"item")
            items += child.value();
    EXPECT_EQ(items, L"012");
}

TEST(Xml, DeviceOverloadsAndSubtreeTarget)
{
    storage const tree = awkward_tree();
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        s11n::xml::write(out, tree);
    }
    EXPECT_EQ(bytes.toStdString(), to_xml(tree));

    storage holder(nullptr, L"holder");
    storage& slot = holder.put_child(L"slot");
    QBuffer in(&bytes);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    s11n::xml::read(in, slot);
    EXPECT_TRUE(trees_alike(slot, tree));
    EXPECT_EQ(slot.parent(), &holder);
    EXPECT_EQ(slot.get_child(L"device").full_name(), L"holder.kavro.device");
}

TEST(Xml, HandEditedFormsAreRead)
{
    storage const tree = from_xml("<?xml version=\"1.0\"?>\n<!-- saved by hand -->\n"
                                  "<kavro>\n"
                                  "  <b binary=\"base64\">\n    AP8=\n  </b>\n"
                                  "  <v value=\"x\"></v>\n"
                                  "  <e esc=\"1\">\\u{d}\\u{0}</e>\n"
                                  "  <c><![CDATA[<raw>]]></c>\n"
                                  "</kavro>");
    storage::bytes b;
    tree.get(L"b", b, true);
    EXPECT_EQ(b, (storage::bytes{0x00, 0xFF}));
    EXPECT_EQ(tree.get_child(L"v").value(), L"x");
    EXPECT_EQ(tree.get_child(L"e").value(), chars({'\r', 0}));
    EXPECT_EQ(tree.get_child(L"c").value(), L"<raw>");
}

// The reader knows each element name once met: names of every length that differ in one character
// alone, wherever it lies, come back each as it was, in any order.
TEST(Xml, NamesThatDifferInOneCharacterComeBackApart)
{
    storage root(nullptr, L"kavro");
    std::vector<std::wstring> names;
    for (std::size_t n = 1; n <= 10; ++n) {
        std::wstring const base(n, L'ж');
        for (std::size_t at = 0; at < n; ++at) {
            std::wstring name = base;
            name[at] = L'k';
            names.push_back(name);
        }
        names.push_back(base);
    }
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::wstring const& name = round == 0 ? names[i] : names[names.size() - 1 - i];
            storage& child = root.put_child(name);
            child.set_value(name + L"=" + std::to_wstring(i));
            child.put_child(names[i % names.size()]).set_value(std::to_wstring(round));
        }
    storage const read = from_xml(to_xml(root));
    EXPECT_TRUE(trees_alike(read, root));
}

// Pictures are kept as read until their text is asked for: every length reaches the unit whole,
// through a copy and a move as well, and the root keeps its own value.
TEST(Xml, BytesReadBackWhateverTheirLength)
{
    for (int n = 0; n <= 9; ++n) {
        SCOPED_TRACE(n);
        storage::bytes data;
        for (int i = 0; i < n; ++i)
            data.push_back(static_cast<unsigned char>(0xF8 + i));
        storage tree(nullptr, L"kavro", L"root value");
        tree.put(L"b", data, true);
        std::string const text = to_xml(tree);
        storage back = from_xml(text);
        EXPECT_EQ(back.value(), L"root value");

        storage const moved(std::move(back));
        storage::bytes read;
        moved.get(L"b", read, true);
        EXPECT_EQ(read, data);
        storage const copy(moved.get_child(L"b"));
        EXPECT_EQ(copy.value(), std::wstring(data.begin(), data.end()));
        EXPECT_EQ(moved.get_child(L"b").value(), std::wstring(data.begin(), data.end()));
        read.clear();
        storage::convert(moved.get_child(L"b"), read);
        EXPECT_EQ(read, data);
        EXPECT_EQ(to_xml(moved), text);
    }
}

// Values about and past the length the reader hands over rather than copies, plain and escaped, as
// a leaf's text and beside children, read back whole and can be set again.
TEST(Xml, LongValuesReadBackWhole)
{
    for (std::size_t n : {4095, 4096, 4097, 70000}) {
        SCOPED_TRACE(n);
        std::wstring plain(n, L'ж');
        for (std::size_t i = 0; i < n; i += 97)
            plain[i] = static_cast<wchar_t>(L'a' + i % 26);
        std::wstring escaped = plain;
        escaped[n / 2] = L'\x01';
        storage tree(nullptr, L"kavro");
        tree.put(L"plain", plain, true);
        tree.put(L"escaped", escaped, true);
        storage& parent = tree.put_child(L"parent");
        parent.set_value(plain);
        parent.put(L"child", 1);

        storage back = from_xml(to_xml(tree));
        EXPECT_EQ(back.get_child(L"plain").value_view(), plain);
        EXPECT_EQ(back.get_child(L"escaped").value(), escaped);
        EXPECT_EQ(back.get_child(L"parent").value_view(), plain);
        std::wstring const& held = back.get_child(L"plain").value();
        back.get_child(L"plain").set_value(L"short");
        EXPECT_EQ(held, L"short");
        EXPECT_EQ(back.get_child(L"plain").value_view(), L"short");
    }
}

// Hand-edited base64 is taken or refused exactly as Qt's strict decoding takes it, in a leaf's text
// and in the value attribute of a node with children.
TEST(Xml, Base64IsReadAsQtDecodesIt)
{
    for (char const* text : {"", "AA==", "AAA=", "AAAA", "QUJD", "+/+/", "QR==", "QUJ=", "QQ", "QUI", "Q", "QUJDRA",
                             "A===", "====", "=AAA", "AA=A", "AAAA====", "AA==AA==", "AB*D", "AB\xC3\xA4" "D", "-_-_",
                             "QUJD\nRA==", " QUJD ",
                             // Longer texts, read eight characters at a time: blanks and characters
                             // beyond ASCII inside a group of eight and after the last.
                             "QUJDREVGR0hJSktMTU5PUFFS", "QUJDREVG\nR0hJSktM\r\nTU5PUFFS", "QUJDREVGR0hJ\tSktMTU5PUFFS",
                             "QUJDREVGR0hJSktMTU5PUFF\xC3\xA4", "QUJDREVG\xEF\xBC\xA1R0hJSktMTU5PUFFS",
                             "Q\xC3\xA4JDREVGR0hJSktMTU5PUFFS", "QUJDREVGR0hJSktM TU5PUFFS"}) {
        SCOPED_TRACE(text);
        QByteArray ascii(text);
        ascii.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray()).replace('\t', QByteArray());
        auto const qt = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
        std::string const escaped = QByteArray(text)
                                        .replace("\n", "&#10;")
                                        .replace("\r", "&#13;")
                                        .replace("\t", "&#9;")
                                        .toStdString();
        std::string const leaf = QByteArray(text).replace("\r", "&#13;").toStdString();
        // The root's value, a value beside children, and a leaf inside the tree (kept as bytes).
        for (std::string const& document :
             {"<a binary=\"base64\">" + leaf + "</a>", "<a binary=\"base64\" value=\"" + escaped + "\"><b/></a>",
              "<r><a binary=\"base64\">" + leaf + "</a></r>"}) {
            SCOPED_TRACE(document);
            if (!qt) {
                EXPECT_THROW(from_xml(document), exception);
                continue;
            }
            storage const tree = from_xml(document);
            storage const& node = tree.name() == L"r" ? tree.get_child(L"a") : tree;
            storage::bytes read;
            storage::convert(node, read);
            storage::bytes const expected(qt.decoded.begin(), qt.decoded.end());
            EXPECT_EQ(read, expected);
            EXPECT_EQ(node.value(), std::wstring(expected.begin(), expected.end()));
        }
    }
}

TEST(Xml, HostileOrBrokenDocumentsAreRefused)
{
    struct doc {
        char const* label;
        std::string text;
    };
    doc const docs[] = {
        {"empty", ""},
        {"blank", "  \n\t"},
        {"unclosed", "<kavro>"},
        {"truncated", "<kavro>\n  <a>1</a>\n  <b>tex"},
        {"doctype with entities",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
         " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
         " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n]>\n"
         "<lolz>&lol3;</lolz>"},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
        {"undeclared entity", "<a>&x;</a>"},
        {"garbage", std::string("\x00\xff\xfe garbage \x01", 14)},
        {"not xml", "kavro=1"},
        {"bad utf-8", "<a>\xc3\x28</a>"},
        {"control character", "<a>\x01</a>"},
        {"bad character reference", "<a>&#xD800;</a>"},
        {"second root", "<a>1</a><b/>"},
        {"mismatched end", "<a><b></a></b>"},
        {"mixed content", "<a>text<b/>more</a>"},
        {"text beside value", "<a value=\"x\">y</a>"},
        {"unknown attribute", "<a colour=\"red\"/>"},
        {"name outside node", "<a name=\"b\"/>"},
        {"bad binary mark", "<a binary=\"hex\">00</a>"},
        {"bad esc mark", "<a esc=\"yes\">x</a>"},
        {"bad base64", "<a binary=\"base64\">!!!</a>"},
        {"non-ascii base64", "<a binary=\"base64\">АБВГ</a>"},
        {"bad escape", "<a esc=\"1\">\\q</a>"},
        {"unterminated escape", "<a esc=\"1\">\\u{41</a>"},
        {"long escape", "<a esc=\"1\">\\u{123456789}</a>"},
        {"empty escape", "<a esc=\"1\">\\u{}</a>"},
        {"bad name escape", "<node name=\"\\\"/>"},
        {"deep nesting", nested(100000)},
        {"one level too deep", nested(s11n::xml::MAX_DEPTH + 1)},
    };
    for (auto const& d : docs)
        expect_refused(d.text, d.label);
}

TEST(Xml, RefusalTextNamesThePlace)
{
    try {
        from_xml("<kavro>\n  <a>1</a>\n  <b colour=\"1\"/>\n</kavro>");
        FAIL();
    } catch (exception const& e) {
        std::wstring const what = e.wide_what();
        EXPECT_EQ(what.rfind(L"Ошибка чтения конфигурации в строке 3, столбце ", 0), 0u) << e.what();
        EXPECT_NE(what.find(L"неизвестный атрибут \"colour\""), std::wstring::npos) << e.what();
    }
    try {
        from_xml("<!DOCTYPE a>\n<a/>");
        FAIL();
    } catch (exception const& e) {
        EXPECT_NE(e.wide_what().find(L"DOCTYPE"), std::wstring::npos) << e.what();
    }
    try {
        from_xml("");
        FAIL();
    } catch (exception const& e) {
        EXPECT_NE(e.wide_what().find(L"документ пуст"), std::wstring::npos) << e.what();
    }
}

namespace {

// A document of the lines given, each ended by LF, after the declaration on line 1.
std::string lines_of(std::vector<std::string> const& lines)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (std::string const& line : lines)
        text += line + "\n";
    return text;
}

// A configuration's first lines down to line `line` - 1, the given text on line `line`, and the end.
std::string with_line(int line, std::string const& text)
{
    std::vector<std::string> lines{"<kavro>"};
    while (int(lines.size()) + 2 < line)
        lines.push_back("  <x>" + std::to_string(lines.size()) + "</x>");
    lines.push_back(text);
    lines.push_back("</kavro>");
    return lines_of(lines);
}

// A start tag of `count` attributes.
std::string attributes(int count)
{
    std::string tag = "<kavro";
    for (int i = 0; i < count; ++i)
        tag += " a" + std::to_string(i) + "=\"1\"";
    return tag + "/>";
}

std::wstring refusal_of(std::string const& document)
{
    try {
        from_xml(document);
    } catch (exception const& e) {
        return e.wide_what();
    }
    return L"(read)";
}

} // namespace

// Every refusal of a damaged document is in the program's own words, whatever the parser says in
// English or in Qt's Russian, and names the place of the fault: a bad byte and a character XML forbids
// their own line and column (the parser names the place of the declaration, or a column past the line
// of a NUL byte), counted as an editor counts them.
TEST(Xml, DamagedDocumentsAreToldInTheProgramsOwnWordsAtTheFaultsPlace)
{
    std::string const good = lines_of({"<kavro>", "  <a>1</a>", "</kavro>"});
    QString const russian_qt = QStringLiteral("qtbase_ru");
    struct damaged
    {
        char const* label;
        std::string text;
        int line;
        int column;
        std::wstring told;
    } const cases[] = {
        {"NUL first", std::string(1, '\0') + good, 1, 1, L"символ U+0000 недопустим в XML"},
        {"bad UTF-8 on line 27", with_line(27, "  <a>ab\xC3(</a>"), 27, 8, L"байт 0xC3 не читается в кодировке UTF-8"},
        {"bad UTF-8 after Cyrillic", with_line(5, "  <имя>Пр\xFF</имя>"), 5, 10, L"байт 0xFF не читается в кодировке UTF-8"},
        {"cut UTF-8 sequence", with_line(3, "  <a>\xD0</a>"), 3, 6, L"байт 0xD0 не читается в кодировке UTF-8"},
        {"surrogate in UTF-8", with_line(3, "<a>\xED\xA0\x80</a>"), 3, 4, L"байт 0xED не читается в кодировке UTF-8"},
        {"overlong UTF-8", with_line(3, "<a>\xC0\xAF</a>"), 3, 4, L"байт 0xC0 не читается в кодировке UTF-8"},
        {"control character", with_line(4, "<a>\x01</a>"), 4, 4, L"символ U+0001 недопустим в XML"},
        {"U+FFFF", with_line(4, "<a>x\xEF\xBF\xBF</a>"), 4, 5, L"символ U+FFFF недопустим в XML"},
        {"lines ended by CR LF and CR", "<kavro>\r\n<a>\r<b>\x02</b></a></kavro>", 3, 4, L"символ U+0002 недопустим в XML"},
        {"unclosed tag", lines_of({"<kavro>", "  <a>1</a>"}), 4, 1, L"документ оборван"},
        {"mismatched tag", lines_of({"<kavro>", "  <a>1</b>", "</kavro>"}), 3, 10,
         L"закрывающий тег не совпадает с открывающим тегом \"a\""},
        {"bad entity", lines_of({"<kavro>", "  <a>&foo;</a>", "</kavro>"}), 3, 10,
         L"ссылка на необъявленную сущность \"&foo;\""},
        {"bad character reference", lines_of({"<kavro>", "  <a>&#xFFFFFF;</a>", "</kavro>"}), 3, 15,
         L"неверная ссылка на символ"},
        {"bare ampersand", lines_of({"<kavro>", "  <a>1 & 2</a>", "</kavro>"}), 3, 9,
         L"здесь ожидается знак «#» или буква, а стоит пробел"},
        {"DOCTYPE", lines_of({"<!DOCTYPE kavro [<!ENTITY a \"b\">]>", "<kavro/>"}), 2, 1,
         L"объявление DOCTYPE не допускается"},
        {"text after the root", lines_of({"<kavro>", "</kavro>", "x"}), 4, 1,
         L"после корневого элемента лишнее содержимое"},
        {"element after the root", lines_of({"<kavro/>", "<b/>"}), 3, 4, L"после корневого элемента лишнее содержимое"},
        {"empty", "", 1, 1, L"документ пуст"},
        {"text alone", "kavro", 1, 1, L"здесь ожидается открывающий тег корневого элемента"},
        {"declaration not first", "\n" + good, 2, 38, L"объявление XML не в начале документа"},
        {"attribute twice", lines_of({"<kavro esc=\"1\" esc=\"1\"/>"}), 2, 24, L"атрибут \"esc\" указан дважды"},
        {"'<' in an attribute", lines_of({"<kavro value=\"<\"/>"}), 2, 15, L"здесь не может стоять знак «<»"},
        {"\"]]>\" in text", lines_of({"<kavro>]]></kavro>"}), 2, 10, L"последовательность \"]]>\" недопустима в тексте"},
        {"XML 2.0", "<?xml version=\"2.0\"?><kavro/>", 1, 21, L"версия XML не поддерживается, программа читает XML 1.0"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI-9\"?>\n<kavro/>", 1, 31,
         L"кодировка \"KOI-9\" не поддерживается"},
        // The parser's fault comes before the bad byte: it is told first.
        {"mismatch, then a bad byte", lines_of({"<kavro>", "<a></b>", "\xFF</kavro>"}), 3, 7,
         L"закрывающий тег не совпадает с открывающим тегом \"a\""},
        // Told before the parser compares each attribute with every one before it; the bound's own count
        // reaches the parser, which refuses the first it does not know.
        {"100,000 attributes", lines_of({attributes(100000)}), 2, 1,
         L"у элемента \"kavro\" больше 16 атрибутов: столько не бывает ни в одной конфигурации"},
        {"17 attributes", lines_of({attributes(17)}), 2, 1,
         L"у элемента \"kavro\" больше 16 атрибутов: столько не бывает ни в одной конфигурации"},
        {"16 attributes", lines_of({attributes(16)}), 2, 126, L"неизвестный атрибут \"a0\" со значением \"1\""},
        // A picture's text on the line of the fault counts in its column, in whatever characters the line
        // holds before it and however the lines end.
        {"mismatch after a picture's text", lines_of({"<kavro>", "  <p binary=\"base64\">QUJD</p></q>", "</kavro>"}), 3, 33,
         L"закрывающий тег не совпадает с открывающим тегом \"kavro\""},
        {"bad base64 in a picture's text", lines_of({"<kavro>", "  <p binary=\"base64\">QUJD!</p>", "</kavro>"}), 3, 30,
         L"неверные данные base64"},
        {"bad base64 after Cyrillic and a character of two units",
         lines_of({"<kavro>", "  <a>Ж\xF0\x9F\x98\x80</a><имя binary=\"base64\">QUJD!</имя><b>1</b>", "</kavro>"}), 3, 44,
         L"неверные данные base64"},
        {"bad base64 after 3,000 characters of Cyrillic and of two units each",
         lines_of({"<kavro>", "  <a>" + repeated("Жж\xF0\x9F\x98\x80", 1000) + "</a><p binary=\"base64\">QUJD!</p>", "</kavro>"}),
         3, 4037, L"неверные данные base64"},
        {"two pictures' texts, then a mismatch, after a byte order mark and CR LF",
         "\xEF\xBB\xBF<kavro>\r\n<p binary=\"base64\">QUJD</p><p binary=\"base64\">QUJDRA==</p></q>\r\n</kavro>", 2, 62,
         L"закрывающий тег не совпадает с открывающим тегом \"kavro\""},
    };
    for (bool const translated : {false, true}) {
        QTranslator qt;
        if (translated) {
            ASSERT_TRUE(qt.load(russian_qt, QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
            QCoreApplication::installTranslator(&qt);
        }
        for (damaged const& d : cases) {
            SCOPED_TRACE(std::string(d.label) + (translated ? ", Qt in Russian" : ""));
            std::wstring const told = refusal_of(d.text);
            EXPECT_EQ(told, (boost::wformat(L"Ошибка чтения конфигурации в строке %d, столбце %d: %s") % d.line % d.column
                             % d.told)
                                .str());
        }
        QCoreApplication::removeTranslator(&qt);
    }
}

// A document the parser reads in another encoding, told by its first bytes or named by its declaration,
// is read as before; one whose bytes do not read in it is refused at the place they stand.
TEST(Xml, DocumentsInOtherEncodingsReadAsBeforeAndTheirBadBytesAreTold)
{
    QString const text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<kavro>\n  <a>Котёл №1</a>\n</kavro>\n");
    auto const utf16 = [](QString const& t, bool big_endian) {
        std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (QChar c : t) {
            char const high = char(c.unicode() >> 8);
            char const low = char(c.unicode() & 0xFF);
            bytes += big_endian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    QByteArray const cp1251 = QTextCodec::codecForName("windows-1251")->fromUnicode(text.arg(QStringLiteral("windows-1251")));
    QByteArray const utf8 = text.arg(QStringLiteral("UTF-8")).toUtf8();
    for (std::string const& document :
         {utf16(text.arg(QStringLiteral("UTF-16")), false), utf16(text.arg(QStringLiteral("UTF-16")), true),
          cp1251.toStdString(), "\xEF\xBB\xBF" + utf8.toStdString()}) {
        storage const read = from_xml(document);
        EXPECT_EQ(read.name(), L"kavro");
        EXPECT_EQ(read.get_child(L"a").value(), L"Котёл №1");
    }
    // Half a character at the end of UTF-16.
    std::string const cut = utf16(text.arg(QStringLiteral("UTF-16")), false) + "x";
    EXPECT_EQ(refusal_of(cut), L"Ошибка чтения конфигурации в строке 5, столбце 1: байты не читаются в кодировке UTF-16LE");

    // A surrogate without its pair, which once became "?" in the text read, is refused where it stands;
    // a pair is one character.
    QString const declared = text.arg(QStringLiteral("UTF-16"));
    int const first_letter = declared.indexOf(QStringLiteral("Котёл"));
    struct surrogate
    {
        std::vector<char16_t> units;
        char const* told; // null: read
    };
    for (surrogate const& c : {surrogate{{0xD800}, "U+D800"}, surrogate{{0xDC00}, "U+DC00"},
                               surrogate{{0xDE00, 0xD83D}, "U+DE00"}, surrogate{{0xD83D, 0xD83D, 0xDE00}, "U+D83D"},
                               surrogate{{0xD83D, 0xDE00}, nullptr}}) {
        QString letters;
        for (char16_t u : c.units)
            letters += QChar(u);
        QString damaged = declared;
        damaged.replace(first_letter, 1, letters);
        for (bool const big_endian : {false, true}) {
            SCOPED_TRACE(std::string(c.told ? c.told : "a pair") + (big_endian ? ", big-endian" : ""));
            std::string const document = utf16(damaged, big_endian);
            if (!c.told) {
                EXPECT_EQ(from_xml(document).get_child(L"a").value(), L"\U0001F600отёл №1");
                continue;
            }
            std::wstring const encoding = big_endian ? L"UTF-16BE" : L"UTF-16LE";
            EXPECT_EQ(refusal_of(document), L"Ошибка чтения конфигурации в строке 3, столбце 6: одиночный суррогат "
                                                + std::wstring(c.told, c.told + 6) + L" не читается в кодировке " + encoding
                                                + L": суррогаты стоят только парами");
        }
    }
}

// UTF-32 holds characters only: a number past U+10FFFF is told as the number the file holds (the decoder
// made surrogates of it, a pair of them another character for some), and so is a surrogate, which
// UTF-32 does not hold even in pairs. The place is that of the four bytes.
TEST(Xml, Utf32DocumentsHoldOnlyCharacters)
{
    auto const utf32 = [](std::u32string const& text, bool big_endian, bool mark) {
        std::string bytes;
        for (char32_t c : (mark ? U"\uFEFF" : U"") + text)
            for (int i = 0; i < 4; ++i)
                bytes += char((c >> (big_endian ? 24 - 8 * i : 8 * i)) & 0xFF);
        return bytes;
    };
    struct unit_case
    {
        std::u32string units;
        wchar_t const* told; // null: read
    };
    unit_case const cases[] = {
        {U"\U0001F600", nullptr},
        {U"\U0010FFFF", nullptr},
        {{char32_t(0x110000)}, L"число 0x110000 не читается в кодировке %1: символы Юникода кончаются на U+10FFFF"},
        {{char32_t(0x4010000)}, L"число 0x4010000 не читается в кодировке %1: символы Юникода кончаются на U+10FFFF"},
        {{char32_t(0xFFFFFFFF)}, L"число 0xFFFFFFFF не читается в кодировке %1: символы Юникода кончаются на U+10FFFF"},
        {{char32_t(0xDC00)}, L"суррогат U+DC00 не читается в кодировке %1: в ней суррогатов нет"},
        {{char32_t(0xD83D), char32_t(0xDE00)}, L"суррогат U+D83D не читается в кодировке %1: в ней суррогатов нет"},
    };
    for (unit_case const& c : cases) {
        std::u32string const text = U"<kavro>\n  <a>Ко" + c.units + U"тёл</a>\n</kavro>\n";
        for (bool const big_endian : {false, true}) {
            for (bool const mark : {false, true}) {
                SCOPED_TRACE(std::string(big_endian ? "big-endian" : "little-endian") + (mark ? ", marked" : ""));
                std::string const document = utf32(text, big_endian, mark);
                if (!c.told) {
                    std::u32string const letters = U"Ко" + c.units + U"тёл";
                    EXPECT_EQ(from_xml(document).get_child(L"a").value(), std::wstring(letters.begin(), letters.end()));
                    continue;
                }
                QString const encoding = big_endian ? QStringLiteral("UTF-32BE") : QStringLiteral("UTF-32LE");
                EXPECT_EQ(QString::fromStdWString(refusal_of(document)),
                          QStringLiteral("Ошибка чтения конфигурации в строке 2, столбце 8: ")
                              + QString::fromWCharArray(c.told).arg(encoding));
            }
        }
    }
}

TEST(Xml, DepthLimitHoldsBothWays)
{
    storage const deepest = from_xml(nested(s11n::xml::MAX_DEPTH));
    EXPECT_EQ(from_xml(to_xml(deepest)).size(), 1u);

    storage root(nullptr, L"a");
    storage* node = &root;
    for (int i = 0; i < s11n::xml::MAX_DEPTH; ++i)
        node = &node->put_child(L"a");
    std::ostringstream out;
    EXPECT_THROW(s11n::xml::write(out, root), exception);
    EXPECT_TRUE(out.str().empty());
}

namespace {

// What reading the file answers: "" when it was read, else the refusal's text.
std::string read_file_answer(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "cannot open";
    storage tree;
    s11n::xml::read(file, tree);
    return "";
}

// A file of size bytes that begins with head; the rest is a hole that takes no disk.
void sparse_file(QString const& path, QByteArray const& head, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(head), head.size());
    ASSERT_TRUE(file.resize(size));
}

// A document of n empty elements under the root, written as it goes.
void elements_file(QString const& path, std::size_t n)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<kavro>");
    QByteArray const batch = QByteArray("<a/>").repeated(10000);
    for (std::size_t i = 0; i < n / 10000; ++i)
        file.write(batch);
    file.write(QByteArray("<a/>").repeated(static_cast<int>(n % 10000)));
    file.write("</kavro>");
}

// An endless stream of blanks.
class endless_blanks : public std::streambuf
{
public:
    endless_blanks() { setg(block_, block_, block_ + sizeof block_); }

protected:
    int_type underflow() override
    {
        setg(block_, block_, block_ + sizeof block_);
        return traits_type::to_int_type(' ');
    }

private:
    char block_[65536] = {};
};

constexpr long MIB = 1024;

} // namespace

// A file larger than any configuration, or of more elements than any holds, is refused before it is
// parsed, naming the file; what is read on the way stays within a small multiple of the bound.
TEST(Xml, FilesBeyondAnyConfigurationAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qint64 const bound = s11n::xml::MAX_DOCUMENT_BYTES;
    QString const over = dir.filePath("over.kvr5");
    sparse_file(over, "<kavro>", bound + 1);
    // Past what a QByteArray can hold: such a file once read as an empty document.
    QString const huge = dir.filePath("huge.kvr5");
    sparse_file(huge, "<kavro>", 3LL << 30);
    QString const many = dir.filePath("many.kvr5");
    elements_file(many, s11n::xml::MAX_ELEMENTS + 1);

    struct
    {
        QString path;
        std::string expected;
        long max_kib;
    } const cases[] = {
        {over, "слишком велик для конфигурации: 33554433 байт, допускается не более 33554432 байт", 8 * MIB},
        {huge, "слишком велик для конфигурации: 3221225472 байт", 8 * MIB},
        {many, "содержит больше 600000 элементов", 160 * MIB},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        peak_growth const got = measure_peak_growth([&] { return read_file_answer(c.path); });
        EXPECT_EQ(got.result.rfind("Файл " + c.path.toStdString(), 0), 0u) << got.result;
        EXPECT_NE(got.result.find(c.expected), std::string::npos) << got.result;
        EXPECT_LT(got.kilobytes, c.max_kib);
    }

    // A stream tells no size: it is read only one piece past the bound.
    endless_blanks blanks;
    std::istream endless(&blanks);
    peak_growth const stream = measure_peak_growth([&] {
        storage tree;
        s11n::xml::read(endless, tree);
        return std::string();
    });
    EXPECT_NE(stream.result.find("Документ конфигурации слишком велик"), std::string::npos) << stream.result;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer holds freed blocks back for a while: the smaller buffers the text grew through
    // are still in memory beside the last.
    long const stream_max_kib = 5 * bound / 1024;
#else
    long const stream_max_kib = 3 * bound / 1024;
#endif
    EXPECT_LT(stream.kilobytes, stream_max_kib);
}

// Just inside the bounds a document is read: the most elements there may be, and a file of one
// bound's bytes, whose text parsing holds several times over.
TEST(Xml, FilesJustInsideTheBoundsAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString const most = dir.filePath("most.kvr5");
    elements_file(most, s11n::xml::MAX_ELEMENTS - 1);
    EXPECT_EQ(read_file_answer(most), "");

    QString const largest = dir.filePath("largest.kvr5");
    {
        QFile file(largest);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray const head("<kavro><text>");
        QByteArray const tail("</text></kavro>");
        file.write(head);
        qint64 left = s11n::xml::MAX_DOCUMENT_BYTES - head.size() - tail.size();
        QByteArray const line = QByteArray("abcdefghijklmnopqrstuvwxyz012345").repeated(2048);
        for (; left >= line.size(); left -= line.size())
            file.write(line);
        file.write(QByteArray(static_cast<int>(left), 'z'));
        file.write(tail);
        ASSERT_EQ(file.size(), s11n::xml::MAX_DOCUMENT_BYTES);
    }
    peak_growth const got = measure_peak_growth([&] { return read_file_answer(largest); });
    EXPECT_EQ(got.result, "");
#if defined(__SANITIZE_ADDRESS__)
    // Freed buffers the text grew through stay held back by the sanitizer for a while.
    long const max_kib = 16 * s11n::xml::MAX_DOCUMENT_BYTES / 1024;
#else
    long const max_kib = 12 * s11n::xml::MAX_DOCUMENT_BYTES / 1024;
#endif
    EXPECT_LT(got.kilobytes, max_kib);
    std::cout << "a document of " << s11n::xml::MAX_DOCUMENT_BYTES << " bytes took " << got.kilobytes << " KiB\n";
}

TEST(Xml, BytesAreThoseOfQtsWriterForTheSameElements)
{
    for (storage const& tree : {awkward_tree(), long_tree()}) {
        std::string const text = to_xml(tree);
        QByteArray const bytes(text.data(), static_cast<int>(text.size()));
        QByteArray const qt = bare_xml_write(bare_xml_tree(bytes));
        EXPECT_TRUE(qt == bytes) << "Qt's writer gives " << qt.size() << " bytes, ours " << bytes.size();
        EXPECT_TRUE(trees_alike(from_xml(text), tree));
    }
}

TEST(Xml, DeviceRefusingTheBytesFailsTheWrite)
{
    storage const tree = long_tree();
    for (qint64 room : {qint64(0), qint64(100), qint64(70000)}) {
        filling_device out(room);
        EXPECT_THROW(s11n::xml::write(out, tree), exception) << room;
        EXPECT_LE(out.taken.size(), room);
    }
    QByteArray whole;
    QBuffer read_only(&whole);
    ASSERT_TRUE(read_only.open(QIODevice::ReadOnly));
    EXPECT_THROW(s11n::xml::write(read_only, awkward_tree()), exception);
}
