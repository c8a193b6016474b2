// The small widget functions of the pages: enumeration combos, IPv4 address fields and the units combo.

#include "config_file.hpp"

#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/channels/analog_input_definitions.hpp"
#include "orven47/model/channels/scaled_input_definitions.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "common/exporter.hpp"

#include "uishared/scoped_message_box_hook.hpp"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

namespace {

QStringList texts(QComboBox const& combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i)
        list << combo.itemText(i);
    return list;
}

bool selectable(QComboBox const& combo, int i)
{
    return qobject_cast<QStandardItemModel const*>(combo.model())->item(i)->flags() & Qt::ItemIsEnabled;
}

TEST(enum_combo, fills_captions_and_values_of_any_entry_layout_and_replaces_what_was_there)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("старое"), 42);

    fill_combo(&combo, curr_calibr_definition::all());
    EXPECT_EQ(texts(combo), (QStringList{QStringLiteral("4—20 мA"), QStringLiteral("0—20 мA"),
                                         QStringLiteral("1—5 мA"), QStringLiteral("0—5 мA")}));
    EXPECT_EQ(combo.itemData(3).toInt(), 3);

    // Calibrations carry limits, sensor types a short caption: captions and values all the same.
    fill_combo(&combo, tp_calibr_definition::all());
    EXPECT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(11), QStringLiteral("A-3(ВР)"));
    EXPECT_EQ(combo.itemData(11).toInt(), 11);
    fill_combo(&combo, analog_input_definition::all_ex());
    EXPECT_EQ(combo.itemText(7), QStringLiteral("NAMUR"));
    EXPECT_EQ(combo.itemData(7).toInt(), 8);

    set_combo(&combo, 6, false);
    EXPECT_EQ(get_combo_uint(&combo), 6);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Дискретный"));
}

TEST(enum_combo, set_combo_text_takes_the_value_else_shows_the_text)
{
    QComboBox combo;
    combo.setEditable(true);
    fill_combo(&combo, precision_definition::all());

    set_combo_text(&combo, 2, L"не то");
    EXPECT_EQ(combo.currentIndex(), 2);
    set_combo_text(&combo, 17, L"0,001");
    EXPECT_EQ(combo.currentText(), QStringLiteral("0,001"));
}

TEST(enum_combo, enable_combo_item_matches_the_value_exactly)
{
    QComboBox combo;
    for (int v : {1, 10, 11})
        combo.addItem(QString::number(v), v);

    enable_combo_item(&combo, 1, false);
    EXPECT_FALSE(selectable(combo, 0));
    EXPECT_TRUE(selectable(combo, 1));
    EXPECT_TRUE(selectable(combo, 2));
    enable_combo_item(&combo, 5, false);
    enable_combo_item(&combo, 1, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(selectable(combo, i)) << i;
}

class ip_edit_test : public ::testing::Test
{
protected:
    ip_address ip() const { return get_ip(&edit); }

    // Types into octet n (from 0) of a field holding 0.0.0.0.
    void type_octet(int n, char const* keys)
    {
        set_ip(&edit, ip_address());
        edit.setFocus();
        edit.setCursorPosition(n * 4);
        edit.setSelection(n * 4, 3);
        QTest::keyClicks(&edit, QString::fromLatin1(keys));
    }

    QLineEdit edit;
};

TEST_F(ip_edit_test, init_brings_the_octets_it_finds_within_range)
{
    struct {
        char const* before;
        char const* address;
    } const cases[] = {
        {"192.168.1.10", "192.168.1.10"},
        {"300.10.999.7", "255.10.255.7"},
        {"1..2.", "1.0.2.0"},
        {"", "0.0.0.0"},
        {"010.001.1.1", "10.1.1.1"},
    };
    for (auto const& c : cases) {
        QLineEdit field;
        field.setText(QString::fromLatin1(c.before));
        init_ip_edit(&field);
        EXPECT_EQ(get_ip(&field).to_string(), c.address) << c.before;
        EXPECT_TRUE(field.inputMask().startsWith(QStringLiteral("999.999.999.999"))) << field.inputMask().toStdString();
    }
}

TEST_F(ip_edit_test, typing_brings_each_octet_within_range)
{
    init_ip_edit(&edit);

    // An octet that goes above 255 is 255, the digit that took it there included.
    type_octet(0, "300");
    EXPECT_EQ(ip().to_string(), "255.0.0.0");
    type_octet(1, "256");
    EXPECT_EQ(ip().to_string(), "0.255.0.0");
    type_octet(3, "255");
    EXPECT_EQ(ip().to_string(), "0.0.0.255");
    // Leading zeros are decimal, not refused.
    type_octet(2, "010");
    EXPECT_EQ(ip().to_string(), "0.0.10.0");

    // A whole address typed over the field, dots included.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("999.999.999.999"));
    EXPECT_EQ(edit.text(), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(ip().to_string(), "255.255.255.255");
}

TEST_F(ip_edit_test, an_incomplete_address_reads_as_the_one_held_before)
{
    init_ip_edit(&edit);
    set_ip(&edit, boost::asio::ip::make_address_v4("10.0.12.254"));
    EXPECT_EQ(edit.text(), QStringLiteral("10.0.12.254"));
    EXPECT_EQ(ip().to_string(), "10.0.12.254");

    for (char const* incomplete : {"192.168..7", "...", "123.45.."}) {
        edit.setText(QString::fromLatin1(incomplete));
        EXPECT_FALSE(ip_edit_complete(&edit)) << incomplete;
        EXPECT_EQ(ip().to_string(), "10.0.12.254") << incomplete;
    }

    // Refusing it shows the address held before and says what was refused.
    EXPECT_EQ(refuse_incomplete_ip(&edit),
              L"Неполный IP-адрес \"123.45..\": нужны все четыре числа от 0 до 255. Оставлен прежний адрес 10.0.12.254.");
    EXPECT_EQ(edit.text(), QStringLiteral("10.0.12.254"));
    EXPECT_EQ(refuse_incomplete_ip(&edit), L"");

    QLineEdit bare;
    bare.setText(QStringLiteral("not an address"));
    EXPECT_EQ(get_ip(&bare).to_string(), "0.0.0.0");
}

// An address field that goes while it has the focus and an incomplete address is no field left by the
// user: its destructor takes the focus away when only its widget part is left, which is not read then,
// and no box comes. Left by the user, the same text is refused with a box.
TEST_F(ip_edit_test, a_field_destroyed_while_typed_in_is_left_alone)
{
    QStringList shown;
    scoped_message_box_hook const hook([&](QMessageBox const& box) {
        shown << box.text();
        return QMessageBox::Ok;
    });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (bool const destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "left");
        auto* field = new QLineEdit(&window);
        layout->addWidget(field);
        field->show();
        init_ip_edit(field);
        set_ip(field, boost::asio::ip::make_address_v4("10.0.12.254"));
        field->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("1.2"));
        if (destroyed)
            delete field;
        else
            other->setFocus(Qt::TabFocusReason);
        // The box comes once the focus has settled.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.size(), destroyed ? 0 : 1);
        shown.clear();
    }
}

class units_combo_test : public ::testing::Test
{
protected:
    void SetUp() override { combo.setEditable(true); }

    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    QComboBox combo;
};

TEST_F(units_combo_test, lists_the_presets_then_each_unit_of_the_device_once)
{
    combo.addItem(QStringLiteral("старое"));
    fill_units_combo(&combo, *dev);

    // The presets' "C" of degrees, "c" of "cм" and "кГ/cм2" and "A" are Latin letters.
    QStringList const presets{QStringLiteral("°C"),    QStringLiteral("м"),      QStringLiteral("cм"),
                              QStringLiteral("мм"),    QStringLiteral("г"),      QStringLiteral("кг"),
                              QStringLiteral("т"),     QStringLiteral("ч"),      QStringLiteral("%"),
                              QStringLiteral("A"),     QStringLiteral("л"),      QStringLiteral("кг/ч"),
                              QStringLiteral("т/ч"),   QStringLiteral("кГ/cм2"), QStringLiteral("м3/ч"),
                              QStringLiteral("м3")};
    ASSERT_EQ(presets[2].at(0).unicode(), 0x63);
    ASSERT_EQ(presets[9].at(0).unicode(), 0x41);
    // Inputs (кПа, мм, °C), calculated channels (%, кПа, м3/ч), external channels (т/ч, бар), in
    // channel order; the units equal to a preset keep the preset's place.
    EXPECT_EQ(texts(combo), (presets + QStringList{QStringLiteral("кПа"), QStringLiteral("бар")}));
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.itemData(i).toInt(), i);
    EXPECT_EQ(combo.lineEdit()->maxLength(), 7);
}

TEST_F(units_combo_test, set_takes_the_exact_text_and_get_gives_what_is_shown)
{
    fill_units_combo(&combo, *dev);

    set_units_combo(L"бар", &combo);
    EXPECT_EQ(combo.currentIndex(), 17);
    set_units_combo(L"БАР", &combo);
    EXPECT_EQ(combo.currentIndex(), -1);

    set_units_combo(L"кг", &combo);
    EXPECT_EQ(get_units_combo(&combo), L"кг");
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("mm Hg col"));
    EXPECT_EQ(get_units_combo(&combo), L"mm Hg c");
}

// A report writer that names the part it was asked for, in a heading the user's texts could not break.
class naming_writer : public exporter
{
public:
    void export_html(std::ostream& os, unit const& root, unit const& part) const override
    {
        tag(os, &root == &part ? "h1" : "h2", part.name() + L" <все>");
    }
};

// A device with the given report writer (none when null).
class reporting_device : public orven47
{
public:
    explicit reporting_device(exporter* writer)
        : writer_(writer)
    {
    }
    exporter* exp() const override { return writer_; }

private:
    exporter* writer_;
};

TEST(html_view, shows_the_report_of_the_part_as_rich_text)
{
    naming_writer writer;
    reporting_device dev(&writer);
    QLabel label;
    label.setText(QStringLiteral("<b>старое</b>"));

    show_html_view(&label, dev, &dev.regs());
    EXPECT_EQ(label.textFormat(), Qt::RichText);
    EXPECT_EQ(label.text(), QStringLiteral("<h2>Регуляторы &lt;все&gt;</h2>\n"));
    show_html_view(&label, dev, &dev);
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("<h1>"))) << label.text().toStdString();

    // Without a report writer: an empty view rather than an old one.
    reporting_device silent(nullptr);
    show_html_view(&label, silent, &silent.regs());
    EXPECT_TRUE(label.text().isEmpty());
}

TEST(html_view, shows_a_section_of_the_device_report)
{
    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    QLabel label;

    show_html_view(&label, *dev, &dev->exts());
    EXPECT_EQ(label.textFormat(), Qt::RichText);
    EXPECT_TRUE(label.text().contains(QStringLiteral("Авария"))) << label.text().toStdString();
    EXPECT_FALSE(label.text().contains(QStringLiteral("<html>")));

    show_html_view(&label, *dev, dev.get());
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("<html>"))) << label.text().left(80).toStdString();
    EXPECT_TRUE(label.text().contains(QStringLiteral("Котёл 1")));
}

} // namespace
