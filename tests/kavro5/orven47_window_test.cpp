#include "window_fixture.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"

#include <QBuffer>
#include <QTabWidget>

// The program with the real ORVEN-4.7 module, as a user starts it.
class orven47_window_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }
};

TEST_F(orven47_window_test, starts_with_a_new_configuration_and_saves_and_opens_it)
{
    open_window();
    ASSERT_NE(window->current_editor(), nullptr);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("ОРВЕН")));
    EXPECT_TRUE(boxes.empty());

    dialog_answers.push_back(path("plant.kvr5"));
    trigger("save_as");
    s11n::storage saved;
    QByteArray bytes = read_file(path("plant.kvr5"));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    s11n::xml::read(buffer, saved);
    EXPECT_EQ(saved.name(), L"kavro");
    std::wstring key;
    saved.get(L"device", key, true);
    EXPECT_EQ(key, L"orven47");
    EXPECT_NE(saved.find(L"modif"), saved.end());

    trigger("new");
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("open");
    EXPECT_EQ(window->current_file(), path("plant.kvr5"));
    EXPECT_TRUE(boxes.empty());
}
