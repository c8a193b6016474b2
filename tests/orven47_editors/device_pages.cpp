/*
 * Opens a configuration in a device editor over a shown tab widget and drives it with mouse and
 * key events. The constructor loads the device and has it make the editor; tab moves then find a
 * tab by caption, switch to it and check that it became current. The free functions give the same
 * kind of input to single fields.
 */
#include "device_pages.hpp"

#include "support/group_box_click.hpp"

#include "config_file.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QStyle>
#include <QTabBar>
#include <QTest>

device_pages::device_pages(char const* config_file)
    : device(load_config(config_file))
{
    tabs.resize(1000, 750);
    tabs.show();
    // Made by the device, as the program has it made: the pages reach their editor through the device.
    orven47::set_editor_maker(&device_editor::make);
    std::unique_ptr<::editor> made = device->make_editor(&host, &tabs);
    // The maker is shared by the whole class, so it is cleared once the editor exists.
    orven47::set_editor_maker(nullptr);
    // The cast takes no ownership: an editor of another class stays with made, which destroys it,
    // and ed remains null.
    ed.reset(dynamic_cast<device_editor*>(made.get()));
    if (ed)
        made.release();
}

device_pages::~device_pages()
{
    // The pages go before the device they edit.
    ed.reset();
}

int device_pages::tab_of(QString const& caption) const
{
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i) == caption)
            return i;
    return -1;
}

void device_pages::click_tab(int index)
{
    QTabBar* bar = tabs.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QPoint const centre = bar->tabRect(index).center();
    // A tab scrolled out of the bar is chosen the way its scroll buttons would end up choosing it.
    if (bar->rect().contains(centre))
        QTest::mouseClick(bar, Qt::LeftButton, {}, centre);
    else
        tabs.setCurrentIndex(index);
    // A failed assertion returns from this function alone; the caller goes on.
    ASSERT_EQ(tabs.currentIndex(), index);
}

void device_pages::enter(QString const& caption)
{
    int const index = tab_of(caption);
    ASSERT_GE(index, 0) << caption.toStdString();
    if (tabs.currentIndex() != index)
        click_tab(index);
}

void device_pages::leave()
{
    for (int i = 0; i < tabs.count(); ++i) {
        if (i != tabs.currentIndex() && tabs.isTabEnabled(i)) {
            click_tab(i);
            return;
        }
    }
    FAIL() << "no other tab to go to";
}

void device_pages::changed()
{
    emit ed->config_changed();
}

void type_over(QWidget* field, QString const& keys)
{
    field->setFocus();
    // Selecting all lets the first key typed replace the old text, so empty keys would leave it as
    // it was.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, keys);
    QTest::keyClick(field, Qt::Key_Return);
}

void pick(QComboBox* combo, QString const& text)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // The count bounds the loop: a text the combo lacks ends in a failed expectation, not an
    // endless walk.
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), text);
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void click_group(QGroupBox* group)
{
    click_group_check(group);
}

ip_address ip(char const* text)
{
    return boost::asio::ip::make_address_v4(text);
}
