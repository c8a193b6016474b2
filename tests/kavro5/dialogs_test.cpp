// The module choice and the About box.

#include "window_fixture.hpp"

#include "support/test_device.hpp"

#include "kavro5/about_dlg.hpp"
#include "kavro5/module_dlg.hpp"

#include "common/device.hpp"
#include "common/exception.hpp"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// The factory with exactly the given keys, no module loaded.
class module_dlg_test : public ::testing::Test
{
protected:
    // Every key gets a creator that returns a plain test_device, so the dialog has entries to
    // offer although no module library is loaded.
    void register_keys(std::vector<std::wstring> const& keys)
    {
        for (std::wstring const& k : keys)
            device::factory::reg(k, [] { return std::unique_ptr<device>(new test_device); });
    }
    // The members are constructed before SetUp runs, so KAVRO5_MODULE_DIR already points at the
    // empty folder when the factory starts.
    void SetUp() override { device::factory::init(); }
    void TearDown() override
    {
        device::factory::done();
        // Matters when the dialog's constructor throws inside choose: the line there that puts the
        // old hook back is skipped, and the hook refers to locals that are gone.
        module_dlg::set_exec_hook(old_);
    }

    // Runs the dialog with hook driving it, the dialog shown.
    std::wstring choose(std::function<void(module_dlg&)> drive, int* shown = nullptr)
    {
        int count = 0;
        // The hook stands in for the modal loop: it runs inside the dialog's constructor, and the
        // code it returns is the one the driven press or key left in the dialog. With a single key
        // it isn't called at all, so count stays 0.
        old_ = module_dlg::set_exec_hook([&](module_dlg& dlg) {
            ++count;
            dlg.show();
            drive(dlg);
            return dlg.result();
        });
        std::wstring result;
        // The whole choice happens in this constructor; result is final once it returns and stays
        // empty when nothing was chosen.
        module_dlg dlg(nullptr, &result);
        module_dlg::set_exec_hook(old_);
        if (shown)
            *shown = count;
        return result;
    }

    QTemporaryDir empty;
    // Must stay below the folder: members are initialised in declaration order, and this one reads
    // its path.
    scoped_env no_modules{"KAVRO5_MODULE_DIR", QFile::encodeName(empty.path())};
    module_dlg::exec_hook old_;
};

QListWidget* list_of(module_dlg& dlg)
{
    return dlg.findChild<QListWidget*>(QStringLiteral("modules"));
}

} // namespace

TEST_F(module_dlg_test, no_module_is_an_error_and_one_module_is_chosen_without_a_window)
{
    std::wstring result;
    try {
        // With no key registered the constructor throws, so there is no dialog to drive and no
        // hook is needed.
        module_dlg dlg(nullptr, &result);
        FAIL() << "no failure";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what(), L"У вас нет .DLL файлов от модулей Орвен");
    }

    register_keys({L"orven47"});
    // Starts at -1 so that the 0 expected below can only come from choose having counted no call.
    int shown = -1;
    EXPECT_EQ(choose([](module_dlg&) {}, &shown), L"orven47");
    EXPECT_EQ(shown, 0);
}

TEST_F(module_dlg_test, lists_the_modules_by_caption_and_returns_the_current_key)
{
    register_keys({L"orven47", L"orven9tk", L"orven12"});
    std::wstring const result = choose([](module_dlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Создание новой конфигурации"));
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Выберите контроллер"));
        EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("Отмена"));
        QListWidget* list = list_of(dlg);
        // Ends only the lambda on failure, before item() could hand back null for a missing row.
        ASSERT_EQ(list->count(), 3);
        // Rows follow the order of registration here; sorting by key would put orven12 first.
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("ОРВЕН-4.7"));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("ОРВЕН-9.ТК"));
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("orven12")); // unknown: the key itself
        // The caption is for display only; the key travels in the item's user data.
        EXPECT_EQ(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("orven9tk"));
        // Row 1 rather than the preselected row 0, so the result proves that the selection is
        // read.
        list->setCurrentRow(1);
        QTest::mousePress(dlg.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton); // acts on press
    });
    EXPECT_EQ(result, L"orven9tk");
}

TEST_F(module_dlg_test, the_first_entry_shows_selected_so_ok_takes_it_and_cancel_after_moving_chooses_nothing)
{
    register_keys({L"orven47", L"orven9tk"});
    EXPECT_EQ(choose([](module_dlg& dlg) {
                  QListWidget* list = list_of(dlg);
                  // No row has been set yet: the dialog itself makes the first one current.
                  EXPECT_EQ(list->currentRow(), 0);
                  EXPECT_TRUE(list->item(0)->isSelected());
                  QTest::mousePress(dlg.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
                  EXPECT_EQ(dlg.result(), QDialog::Accepted);
              }),
              L"orven47");
    // Row 1 is current when cancel is pressed, yet the result is empty, not orven9tk: moving
    // through the list alone stores nothing.
    EXPECT_EQ(choose([](module_dlg& dlg) {
                  list_of(dlg)->setCurrentRow(0);
                  list_of(dlg)->setCurrentRow(1);
                  QTest::mousePress(dlg.findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
              }),
              L"");
    EXPECT_EQ(choose([](module_dlg& dlg) {
                  list_of(dlg)->setCurrentRow(1);
                  QTest::keyClick(&dlg, Qt::Key_Escape);
              }),
              L"");
}

TEST_F(module_dlg_test, a_double_click_chooses_and_closes_at_once)
{
    register_keys({L"orven47", L"orven9tk"});
    EXPECT_EQ(choose([](module_dlg& dlg) {
                  QListWidget* list = list_of(dlg);
                  // The rectangle is in viewport coordinates, so the clicks go to the viewport and
                  // not to the list.
                  QRect const r = list->visualItemRect(list->item(1));
                  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                  EXPECT_EQ(dlg.result(), QDialog::Accepted);
                  EXPECT_FALSE(dlg.isVisible());
              }),
              L"orven9tk");
}

TEST_F(module_dlg_test, without_a_hook_the_dialog_runs_modally)
{
    register_keys({L"orven47", L"orven9tk"});
    // Queued beforehand because the constructor below blocks in its modal loop; the zero timer
    // fires inside that loop and presses ok, which lets the constructor return.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<module_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        list_of(*dlg)->setCurrentRow(0);
        QTest::mousePress(dlg->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    std::wstring result;
    module_dlg dlg(nullptr, &result);
    EXPECT_EQ(result, L"orven47");
}

namespace {

// Takes the place of the desktop's browser. The URL handler is called by slot name through the
// meta-object, hence Q_OBJECT and the moc include at the end.
class link_catcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(QUrl const& url) { urls << url; }
};

} // namespace

TEST(about_dlg_test, names_the_program_its_version_and_the_maker)
{
    about_dlg dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(dlg.size(), QSize(411, 122));
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("head"))->text(),
              QStringLiteral("Programm for ORVEN-5 configuration"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("Version 1.0.0"));
    QLabel* icon = dlg.findChild<QLabel*>(QStringLiteral("icon"));
    // ReturnByValue picks the overload that yields a pixmap instead of a pointer; a label without
    // a picture gives a null one.
    EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull()); // the picture comes from the program's resources
    QString const maker = dlg.findChild<QLabel*>(QStringLiteral("maker"))->text();
    EXPECT_TRUE(maker.contains(QStringLiteral("IC Lumetra")));
    EXPECT_TRUE(maker.contains(QStringLiteral("href=\"https://lumetra.example.org/\"")));
}

TEST(about_dlg_test, the_link_opens_outside_and_ok_or_escape_close_the_box)
{
    link_catcher catcher;
    // Handlers apply to the whole process, so this one is removed below while catcher still
    // exists.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    {
        about_dlg dlg(nullptr);
        dlg.show();
        // Emitting the signal spares finding where the link is drawn in the label.
        emit dlg.findChild<QLabel*>(QStringLiteral("maker"))->linkActivated(about_dlg::SITE_URL);
        // Comparing the whole list also checks that the link was opened exactly once.
        EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://lumetra.example.org/"))});
        EXPECT_TRUE(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // A fresh box, since Escape has closed the first; Ok has to give Accepted where Escape gave
    // Rejected.
    about_dlg dlg(nullptr);
    dlg.show();
    QTest::mouseClick(dlg.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

#include "dialogs_test.moc"
