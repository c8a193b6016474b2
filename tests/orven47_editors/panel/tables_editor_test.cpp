// The page "Таблицы" over a device opened from a configuration file: the list of tables, the form of
// the current one, the regridding of the X column, the caption as it is typed, what is stored when the
// table is left, copy and paste, navigation and the read-only view; and the X column's number format.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/panel/tables_editor.hpp"
#include "orven47/model/panel/table_list.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

QString const PAGE = QStringLiteral("Таблицы");

// stat_tables_rights.kvr5 keeps three tables; the other 27 are a new device's (caption "Таблица N",
// 2 cells over 0 ... 100):
//   1 "Котёл", described "Расход пара", 0 ... 100, break, y 1.5 2.5
//   2 no caption, -10 ... 10, value 5 outside, y 1 2 3
//   3 "Очень длинное наименование" (more than the field holds), 0 ... 1, break, y 0.25 0.75
class tables_page : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pages = std::make_unique<device_pages>("stat_tables_rights.kvr5");
        pages->enter(PAGE);
        page = pages->page<tables_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        list = w<QListWidget>("_list_editor_");
        data = w<QTableWidget>("data");
        caption = w<QLineEdit>("caption");
        count = w<QSpinBox>("count");
    }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }

    void select(int row)
    {
        click_row(list, row);
    }

    QStringList column(int c)
    {
        QStringList texts;
        for (int row = 0; row < data->rowCount(); ++row)
            texts << data->item(row, c)->text();
        return texts;
    }
    // The Y cell's field, opened as the user opens it.
    QLineEdit* y(int row) { return qobject_cast<QLineEdit*>(open_cell(data, row, 1)); }

    table const& model(unsigned i) { return pages->dev().tables()[i]; }

    std::unique_ptr<device_pages> pages;
    tables_editor* page = nullptr;
    QListWidget* list = nullptr;
    QTableWidget* data = nullptr;
    QLineEdit* caption = nullptr;
    QSpinBox* count = nullptr;
};

} // namespace

TEST(double_to_qstr, writes_seven_digits_in_the_russian_form_and_large_or_tiny_values_plainly)
{
    QString const group = QLocale(QLocale::Russian, QLocale::RussianFederation).groupSeparator();
    struct
    {
        double value;
        QString text;
    } const cases[] = {
        {0, QStringLiteral("0")},          {0.5, QStringLiteral("0,5")},        {-10, QStringLiteral("-10")},
        {1234.5, "1" + group + "234,5"},   {0.00001, QStringLiteral("0")},      {12345678, QStringLiteral("12345678")},
        {33.333333333, QStringLiteral("33,33333")},
    };
    for (auto const& c : cases)
        EXPECT_EQ(double_to_qstr(c.value), c.text) << c.value;
}

TEST_F(tables_page, lists_the_tables_and_shows_the_first)
{
    ASSERT_EQ(list->count(), 30);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Таблица 1 - Котёл"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Таблица 2"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Таблица 3 - Очень длинное наименование"));
    EXPECT_EQ(list->item(29)->text(), QStringLiteral("Таблица 30 - Таблица 30"));
    EXPECT_TRUE(list->item(1)->font().bold());
    EXPECT_EQ(list->currentRow(), 0);

    EXPECT_EQ(caption->text(), QStringLiteral("Котёл"));
    EXPECT_EQ(count->value(), 2);
    EXPECT_EQ(count->minimum(), 2);
    EXPECT_EQ(count->maximum(), 255);
    EXPECT_EQ(w<QLineEdit>("xmin")->text(), QStringLiteral("0"));
    EXPECT_EQ(w<QLineEdit>("xmax")->text(), QStringLiteral("100"));
    EXPECT_TRUE(w<QRadioButton>("is_break")->isChecked());
    EXPECT_FALSE(w<QLineEdit>("out_value")->isEnabled());
    EXPECT_EQ(column(0), (QStringList{"0", "100"}));
    EXPECT_EQ(column(1), (QStringList{"1,5", "2,5"}));
    EXPECT_FALSE(data->item(0, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable));
    EXPECT_EQ(data->horizontalHeaderItem(0)->text(), QStringLiteral("Значение X"));
    EXPECT_EQ(data->horizontalHeaderItem(1)->text(), QStringLiteral("Значение Y"));

    select(1);
    EXPECT_EQ(column(0), (QStringList{"-10", "0", "10"}));
    EXPECT_TRUE(w<QRadioButton>("is_value")->isChecked());
    EXPECT_TRUE(w<QLineEdit>("out_value")->isEnabled());
    EXPECT_EQ(w<QLineEdit>("out_value")->text(), QStringLiteral("5"));
}

TEST_F(tables_page, showing_a_table_changes_none_of_its_fields)
{
    // Without caption the field shows the default one; a long caption shows whole.
    select(1);
    EXPECT_EQ(caption->text(), QStringLiteral("Таблица 2"));
    EXPECT_FALSE(page->is_modified());
    select(2);
    EXPECT_EQ(caption->text(), QStringLiteral("Очень длинное наименование"));
    EXPECT_FALSE(page->is_modified());
    select(3);
    EXPECT_FALSE(page->is_modified());
    pages->leave();

    EXPECT_EQ(model(1).caption(), L"");
    EXPECT_EQ(model(2).caption(), L"Очень длинное наименование");
    EXPECT_EQ(model(3).caption(), L"Таблица 4");
    EXPECT_EQ(model(0).descr(), L"Расход пара");
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Таблица 2"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Таблица 3 - Очень длинное наименование"));

    // The default caption typed into another table stands for none.
    pages->enter(PAGE);
    select(0);
    QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
    type_keys(caption, QStringLiteral("Таблица 1"));
    EXPECT_EQ(model(0).caption(), L"");
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Таблица 1"));
}

TEST_F(tables_page, the_cell_count_and_the_range_regrid_the_table_at_once)
{
    type_over(w<QLineEdit>("xmin"), QStringLiteral("0"));
    type_over(count, QStringLiteral("5"));
    EXPECT_EQ(column(0), (QStringList{"0", "25", "50", "75", "100"}));
    EXPECT_EQ(column(1), (QStringList{"1,5", "2,5", "0", "0", "0"}));
    EXPECT_EQ(model(0).count(), 5u);
    EXPECT_EQ(model(0).value(1), 2.5f);
    EXPECT_EQ(model(0).value(4), 0.0f);

    type_over(w<QLineEdit>("xmax"), QStringLiteral("1000"));
    QString const group = QLocale(QLocale::Russian, QLocale::RussianFederation).groupSeparator();
    EXPECT_EQ(column(0), (QStringList{"0", "250", "500", "750", "1" + group + "000"}));
    EXPECT_EQ(model(0).xmax(), table::real(1000.0f));

    // Thirds of 100: the step on the seven-digit grid, the points in single precision.
    type_over(w<QLineEdit>("xmax"), QStringLiteral("100"));
    type_over(count, QStringLiteral("4"));
    EXPECT_EQ(column(0), (QStringList{"0", "33,33333", "66,66666", "100"}));
    EXPECT_FALSE(page->is_modified());

    // Fewer cells drop the values past the count.
    type_over(count, QStringLiteral("2"));
    EXPECT_EQ(column(1), (QStringList{"1,5", "2,5"}));
    EXPECT_EQ(model(0).count(), 2u);
}

TEST_F(tables_page, the_values_and_the_out_of_range_choice_are_stored_when_the_table_is_left)
{
    type_over(y(1), QStringLiteral("-7,25"));
    click(w<QRadioButton>("is_value"));
    EXPECT_TRUE(w<QLineEdit>("out_value")->isEnabled());
    type_over(w<QLineEdit>("out_value"), QStringLiteral("12345678"));
    EXPECT_EQ(w<QLineEdit>("out_value")->text(), QStringLiteral("1234567"));
    EXPECT_TRUE(page->is_modified());
    EXPECT_EQ(model(0).value(1), 2.5f);
    select(1);
    EXPECT_EQ(model(0).value(1), -7.25f);
    EXPECT_FALSE(model(0).is_break_out());
    EXPECT_EQ(model(0).out_value(), table::real(1234567.0f));
    EXPECT_EQ(model(0).descr(), L"Расход пара");

    click(w<QRadioButton>("is_break"));
    EXPECT_FALSE(w<QLineEdit>("out_value")->isEnabled());
    pages->leave();
    EXPECT_TRUE(model(1).is_break_out());
    EXPECT_EQ(model(1).num(), 1u);
}

TEST_F(tables_page, a_value_typed_into_a_cell_is_stored_even_before_the_field_is_left)
{
    // Only the cell being edited holds a field.
    QLineEdit* field = y(1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(data->findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("2,5"));
    // Typing replaces the value; a number beyond seven digits is refused key by key.
    QTest::keyClicks(field, QStringLiteral("123456789"));
    EXPECT_EQ(field->text(), QStringLiteral("1234567"));
    EXPECT_TRUE(page->is_modified());
    // A tab click leaves the field with the focus: the page stores what it shows all the same.
    pages->leave();
    EXPECT_EQ(model(0).value(1), 1234567.0f);
    EXPECT_EQ(model(0).value(0), 1.5f);
}

TEST_F(tables_page, the_caption_reaches_the_device_as_it_is_typed)
{
    caption->setFocus();
    caption->setCursorPosition(2);
    unit_changes changes(page);
    QTest::keyClick(caption, Qt::Key_Delete);
    QTest::keyClicks(caption, QStringLiteral("x"));
    EXPECT_EQ(changes.told, (std::vector<unit const*>{&model(0), &model(0)}));
    EXPECT_EQ(caption->text(), QStringLiteral("Коxёл"));
    EXPECT_EQ(caption->cursorPosition(), 3);
    EXPECT_EQ(model(0).caption(), L"Коxёл");
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Таблица 1 - Коxёл"));

    // Deleting it all shows the default caption at once; typing then replaces it.
    QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(caption, Qt::Key_Backspace);
    EXPECT_EQ(caption->text(), QStringLiteral("Таблица 1"));
    EXPECT_EQ(model(0).caption(), L"");
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Таблица 1"));
    EXPECT_FALSE(page->is_modified());
    QTest::keyClicks(caption, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(caption->text(), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(model(0).caption(), L"abcdefghijklmnopqrst");

    // A caption of twenty letters from the file shows whole, and an edit of its first letter keeps
    // its last one.
    pages->dev().tables()[1].set_caption(L"Pech1Zona2Temper3456");
    select(1);
    EXPECT_EQ(caption->text(), QStringLiteral("Pech1Zona2Temper3456"));
    // The field shows twenty letters whole, Cyrillic ones too.
    for (QString const& text : {caption->text(), QStringLiteral("Таблица0иклмнопрстуф")})
        EXPECT_LT(caption->fontMetrics().horizontalAdvance(text), caption->contentsRect().width() - 4)
            << text.toStdString();
    caption->setFocus();
    caption->setCursorPosition(0);
    QTest::keyClick(caption, Qt::Key_Delete);
    QTest::keyClicks(caption, QStringLiteral("R"));
    EXPECT_EQ(model(1).caption(), L"Rech1Zona2Temper3456");
}

TEST_F(tables_page, a_pasted_table_takes_the_place_of_the_current_one_with_all_its_cells)
{
    select(1);
    ASSERT_TRUE(page->can_copy());
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&pages->dev().stat()));

    select(4);
    page->paste(copied.get());
    table const& pasted = model(4);
    EXPECT_EQ(pasted.num(), 4u);
    EXPECT_EQ(pasted.count(), 3u);
    EXPECT_EQ(pasted.value(2), 3.0f);
    EXPECT_EQ(pasted.xmin(), table::real(-10.0f));
    EXPECT_EQ(pasted.caption(), L"");
    EXPECT_EQ(count->value(), 3);
    EXPECT_EQ(column(0), (QStringList{"-10", "0", "10"}));
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("Таблица 5"));
    EXPECT_FALSE(page->is_modified());
}

TEST_F(tables_page, only_the_tables_in_use_are_items_and_a_finding_selects_its_table)
{
    EXPECT_FALSE(page->is_valid(-1));
    EXPECT_TRUE(page->is_valid(29));
    EXPECT_FALSE(page->is_valid(30));

    table_list const& tables = pages->dev().tables();
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &tables[2], 0)));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &tables, 0)));
}

TEST_F(tables_page, the_read_only_view_replaces_the_form_and_stores_nothing)
{
    type_over(y(0), QStringLiteral("9"));
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(w<QLabel>("view")->isHidden());
    pages->leave();
    EXPECT_EQ(model(0).value(0), 1.5f);

    pages->editor().set_readonly(false);
    pages->editor().update();
    pages->enter(PAGE);
    EXPECT_TRUE(w<QLabel>("view")->isHidden());
    EXPECT_EQ(column(1), (QStringList{"1,5", "2,5"}));
}
