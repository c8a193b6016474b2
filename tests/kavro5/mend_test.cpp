// Faults the program does not repeat: a failed or cancelled save that let work be lost, New that kept
// the opened file as the target of Save, commands that dropped unsaved edits, a failed load that left
// the window without an editor, and the clipboard's unit outliving its module.

#include "window_fixture.hpp"

#include "support/file_size_limit.hpp"

#include "kavro5/unit_clipboard.hpp"

#include "uishared/editor.hpp"

#include "common/unit.hpp"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>


using mend_test = window_fixture;

TEST_F(mend_test, a_failed_save_is_reported_keeps_the_old_file_and_stops_close_and_new)
{
    write_file(path("keep.kvr5"), config("сохранено"));
    QByteArray const before = read_file(path("keep.kvr5"));
    open_window({"kavro5", path("keep.kvr5")});

    // The device refuses to save this text: the save fails after the file was opened for writing.
    type_text("#save-error");
    trigger("save");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Сохранение не удалось"));
    EXPECT_EQ(read_file(path("keep.kvr5")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.kvr5"}); // no stray temporary file
    EXPECT_EQ(window->current_file(), path("keep.kvr5"));

    // Close: "Yes" with a failing save keeps the window and its edits.
    type_text("#save-error 2");
    box_answers.push_back(QMessageBox::Yes);
    EXPECT_FALSE(close_window());
    ASSERT_EQ(boxes.size(), 3u); // the question and the failure
    EXPECT_EQ(boxes[1].text, QStringLiteral("Save configuration?"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("Сохранение не удалось"));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(text_edit()->text(), QStringLiteral("#save-error 2"));
    EXPECT_EQ(read_file(path("keep.kvr5")), before);

    // New: "Yes" with a failing save keeps the configuration.
    type_text("#save-error 3");
    device* const dev = window->current_device();
    box_answers.push_back(QMessageBox::Yes);
    trigger("new");
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(window->current_device(), dev);
    EXPECT_EQ(text_edit()->text(), QStringLiteral("#save-error 3"));

    // A folder that does not exist: the save is reported, not taken for done.
    type_text("x");
    dialog_answers.push_back(path("missing/out.kvr5"));
    trigger("save_as");
    EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("Невозможно сохранить файл ") + path("missing/out.kvr5")));
    EXPECT_EQ(window->current_file(), path("keep.kvr5"));
}

TEST_F(mend_test, a_save_on_a_full_disk_names_the_file_and_the_reason_and_keeps_the_old_file)
{
    write_file(path("keep.kvr5"), config("сохранено"));
    QByteArray const before = read_file(path("keep.kvr5"));
    open_window({"kavro5", path("keep.kvr5")});
    type_text("длиннее прежнего, чтобы не поместиться");
    {
        file_size_limit const full(16);
        trigger("save");
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Невозможно сохранить файл %1: %2")
                                 .arg(path("keep.kvr5"), QStringLiteral("файл слишком велик")));
    EXPECT_EQ(read_file(path("keep.kvr5")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.kvr5"});
}

TEST_F(mend_test, a_cancelled_save_dialog_at_close_keeps_the_window_open)
{
    open_window();
    type_text("несохранённое");
    box_answers.push_back(QMessageBox::Yes);
    // No file yet: the save dialog is shown and cancelled.
    EXPECT_FALSE(close_window());
    EXPECT_EQ(dialogs.size(), 1u);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(text_edit()->text(), QStringLiteral("несохранённое"));

    // New stops the same way.
    box_answers.push_back(QMessageBox::Yes);
    device* const dev = window->current_device();
    trigger("new");
    EXPECT_EQ(window->current_device(), dev);
}

TEST_F(mend_test, new_after_open_detaches_the_file_so_save_asks_for_a_name)
{
    write_file(path("opened.kvr5"), config("открыто"));
    QByteArray const before = read_file(path("opened.kvr5"));
    open_window();
    dialog_answers.push_back(path("opened.kvr5"));
    trigger("open");
    EXPECT_EQ(window->current_file(), path("opened.kvr5"));

    trigger("new");
    EXPECT_TRUE(window->current_file().isEmpty());
    EXPECT_TRUE(window->last_file_name().isEmpty());
    EXPECT_TRUE(shown_title().endsWith(QStringLiteral(" - orven-config.kvr5")));
    dialogs.clear();
    trigger("save"); // asks, and the answer is cancel
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(read_file(path("opened.kvr5")), before);
}

TEST_F(mend_test, open_last_files_and_drop_ask_before_dropping_unsaved_edits)
{
    write_file(path("other.kvr5"), config("другая"));
    write_file(path("data.dat"), "not empty");
    open_window();

    auto const ask_then = [this](QMessageBox::StandardButton answer, auto command) {
        type_text("правка");
        boxes.clear();
        box_answers.push_back(answer);
        command();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text, QStringLiteral("Save configuration?"));
    };

    // Open: Cancel changes nothing and shows no file dialog.
    ask_then(QMessageBox::Cancel, [this] { trigger("open"); });
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(text_edit()->text(), QStringLiteral("правка"));

    // Drop: Cancel keeps the edits, for a configuration and for a data file.
    ask_then(QMessageBox::Cancel, [this] { drop_files({path("other.kvr5")}); });
    EXPECT_EQ(text_edit()->text(), QStringLiteral("правка"));
    ask_then(QMessageBox::Cancel, [this] { drop_files({path("data.dat")}); });
    EXPECT_EQ(text_edit()->text(), QStringLiteral("правка"));

    // Drop: No discards the edits and loads.
    ask_then(QMessageBox::No, [this] { drop_files({path("other.kvr5")}); });
    EXPECT_EQ(text_edit()->text(), QStringLiteral("другая"));

    // Last files: Yes saves into the current file first, then loads the chosen one.
    auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    ask_then(QMessageBox::Yes, [menu] { menu->actions()[0]->trigger(); });
    EXPECT_TRUE(read_file(path("other.kvr5")).contains("правка"));
    EXPECT_EQ(text_edit()->text(), QStringLiteral("правка"));
    EXPECT_FALSE(window->current_editor()->is_modified());
}

TEST_F(mend_test, a_load_that_fails_in_the_device_or_its_editor_keeps_the_window_working)
{
    write_file(path("base.kvr5"), config("основа"));
    write_file(path("bad_value.kvr5"), config("x", "не число"));
    write_file(path("bad_editor.kvr5"),
               "<kavro><device>testcfg</device><text>x</text><number>1</number><editor_fails>1</editor_fails></kavro>");
    open_window({"kavro5", path("base.kvr5")});
    device* const dev = window->current_device();
    QTabWidget* const tabs = window->tab_widget();

    for (char const* name : {"bad_value.kvr5", "bad_editor.kvr5"}) {
        dialog_answers.push_back(path(QString::fromLatin1(name)));
        trigger("open");
        EXPECT_EQ(window->current_device(), dev) << name;
        EXPECT_EQ(window->tab_widget(), tabs) << name;
        EXPECT_EQ(tabs->count(), 2) << name;
        ASSERT_NE(window->current_editor(), nullptr) << name;
    }
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Редактор не создан"));

    // The editor still edits the device it was made for.
    type_text("живой");
    trigger("save");
    EXPECT_TRUE(read_file(path("base.kvr5")).contains("живой"));
}

namespace {

class counted_unit : public unit
{
public:
    explicit counted_unit(int& alive) : alive_(alive) { ++alive_; }
    ~counted_unit() override { --alive_; }
    std::wstring name() const override { return L"u"; }

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_save(s11n::storage&) const override {}
    void do_load(s11n::storage const&) override {}
    void do_validate(validator&) const override {}

private:
    int& alive_;
};

} // namespace

TEST(clipboard_test, the_release_guard_destroys_the_unit_before_the_modules_go)
{
    int alive = 0;
    {
        unit_clipboard::release_guard guard;
        unit_clipboard::set(std::make_unique<counted_unit>(alive));
        EXPECT_EQ(alive, 1);
        unit_clipboard::set(std::make_unique<counted_unit>(alive)); // the previous one goes
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(unit_clipboard::get(), nullptr);
}

TEST_F(mend_test, a_copied_module_unit_is_released_while_its_module_is_loaded)
{
    open_window();
    type_text("копия");
    trigger("copy");
    ASSERT_NE(unit_clipboard::get(), nullptr);
    delete window.data();
    {
        unit_clipboard::release_guard guard; // as main() holds it, between the modules and the application
    }
    EXPECT_EQ(unit_clipboard::get(), nullptr);
    EXPECT_EQ(device::live_count(), 0u);
}
