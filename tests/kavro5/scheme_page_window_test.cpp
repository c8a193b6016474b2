// The scheme page as a user meets it in the main window, with the real ORVEN-4.7 module and the Russian
// translation: the jump from a validation finding to an element of a scheme or a pop-up window, the
// status bar's count of elements, the property browser's names and the canvas's undo and redo keys.

#include "support/tab_pages.hpp"
#include "sim/sim_connection.hpp"
#include "russian_translation.hpp"
#include "support/shown_tree_row.hpp"
#include "window_fixture.hpp"

#include "sim/orven_sim.hpp"

#include "support/full_config.hpp"

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"

#include "support/picture_bomb.hpp"

#include "common/orvbus.hpp"
#include "common/picture_reader.hpp"
#include "uishared/dialog_hook.hpp"
#include "uishared/scoped_message_box_hook.hpp"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QValidator>
#include <QGuiApplication>
#include <QTreeWidgetItemIterator>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

QString const SCHEMES = QStringLiteral("Мнемосхемы");
QString const FULL_CONFIG = QStringLiteral(KAVRO5_FULL_CONFIG_FILE);

// A row of the validation dialog: the unit it names and its text.
struct finding
{
    QString source;
    QString descr;

    // Where its element lies on the canvas, when the test knows it.
    std::optional<QPoint> at;

    // The element the text begins with ("Значение [1]"), as the scheme page's element list names it.
    QString element() const { return leading_element().captured(); }
    // Its number (from 1), 0 for none.
    int number() const { return leading_element().captured(1).toInt(); }

private:
    QRegularExpressionMatch leading_element() const
    {
        return QRegularExpression(QStringLiteral("^[^\\[]+\\[(\\d+)\\]")).match(descr);
    }
};

QString count_text(QString const& colour, QString const& text)
{
    return QStringLiteral("<span style='color: %1;'>Элементы: %2</span>").arg(colour, text);
}

class scheme_page_window_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        ASSERT_TRUE(russian.loaded());
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        // The simulator's port, where a test set it.
        comm::orvbus::set_tcp_port(0);
    }

    QTabWidget* tabs() const { return window->tab_widget(); }

    int tab_of(QString const& caption) const
    {
        for (int i = 0; i < tabs()->count(); ++i)
            if (tabs()->tabText(i) == caption)
                return i;
        ADD_FAILURE() << caption.toStdString();
        return -1;
    }

    // The tab made current by a click on it.
    QWidget* enter(int index)
    {
        QTabBar* bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        EXPECT_EQ(tabs()->currentIndex(), index);
        QApplication::processEvents();
        return page_in_tab(tabs(), index);
    }

    QWidget* schemes_page() const { return page_in_tab(tabs(), tab_of(SCHEMES)); }

    template <class W>
    W* on_schemes(char const* name) const
    {
        W* w = schemes_page()->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTreeWidget* scheme_tree() const { return on_schemes<QTreeWidget>("_tree_editor_"); }
    QWidget* canvas() const { return on_schemes<QWidget>("canvas"); }
    QComboBox* element_list() const { return on_schemes<QComboBox>("element_list"); }
    // The property browser's rows.
    QTreeWidget* properties() const { return on_schemes<QWidget>("props")->findChild<QTreeWidget*>(); }

    // The status bar's count of elements, as its label holds it.
    QString element_count() const
    {
        auto* label = window->statusBar()->findChild<QLabel*>(QStringLiteral("el_limit"));
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Opens the file; changes made before are not saved (the canvas gives the elements it shows their
    // sizes, which is a change).
    void open_file(QString const& file)
    {
        dialog_answers.push_back(file);
        box_answers = {QMessageBox::No};
        trigger("open");
        box_answers.clear();
        ASSERT_EQ(window->current_file(), file);
        QApplication::processEvents();
    }

    // The tree item of the scheme page with this name (a scheme's may go on with its caption) made
    // current by a click.
    void pick_scheme(QString const& name)
    {
        QTreeWidget* tree = scheme_tree();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if ((*it)->text(0) == name || (*it)->text(0).startsWith(name + QStringLiteral(" - ")))
                item = *it;
        ASSERT_NE(item, nullptr) << name.toStdString();
        tree->scrollToItem(item);
        QRect const r = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
        ASSERT_EQ(tree->currentItem(), item);
    }

    // A new configuration at 1024 x 768 with one scheme, added on the scheme page and shown there.
    void add_first_scheme()
    {
        open_window();
        window->resize(1024, 768);
        enter(tab_of(SCHEMES));
        pick_scheme(QStringLiteral("Мнемосхемы  "));
        press(QStringLiteral("Добавить"));
    }

    // The action of the scheme page's units tool bar with this text, pressed.
    void press(QString const& text)
    {
        for (QAction* act : schemes_page()->findChildren<QAction*>())
            if (act->text() == text && act->isVisible()) {
                ASSERT_TRUE(act->isEnabled()) << text.toStdString();
                act->trigger();
                return;
            }
        ADD_FAILURE() << text.toStdString();
    }

    // An element of the kind dropped onto the canvas at the point, as a drag from the palette ends.
    void drop_element(int kind, QPoint at)
    {
        QMimeData data;
        data.setText(QString::number(kind));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &drop);
    }

    // Every row of the validation dialog, read by F2.
    std::vector<finding> validate()
    {
        std::vector<finding> rows;
        drive_dialog = [&rows](QDialog& dlg) {
            QAbstractItemModel* m = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))->model();
            for (int r = 0; r < m->rowCount(); ++r)
                rows.push_back({m->index(r, 1).data().toString(), m->index(r, 2).data().toString(), std::nullopt});
            dlg.reject();
            return dlg.result();
        };
        press_f2();
        drive_dialog = {};
        return rows;
    }

    // F2, and in the validation dialog a double click on the row of the finding.
    void jump_to(finding const& f)
    {
        bool found = false;
        drive_dialog = [&f, &found](QDialog& dlg) {
            dlg.show();
            auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
            QAbstractItemModel* m = view->model();
            for (int r = 0; r < m->rowCount() && !found; ++r) {
                if (m->index(r, 1).data().toString() != f.source || m->index(r, 2).data().toString() != f.descr)
                    continue;
                found = true;
                QModelIndex const at = m->index(r, 2);
                view->scrollTo(at);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
            }
            if (!found)
                dlg.reject();
            return dlg.result();
        };
        press_f2();
        drive_dialog = {};
        EXPECT_TRUE(found) << f.descr.toStdString();
        QApplication::processEvents();
    }

    void press_f2()
    {
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_F2);
    }

    // The scheme page shows the finding's scheme or window and its element, current on the canvas, in
    // the element list and in the property browser.
    void expect_at(finding const& f)
    {
        ASSERT_EQ(tabs()->currentIndex(), tab_of(SCHEMES));
        QTreeWidgetItem const* item = scheme_tree()->currentItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0).toStdString(), f.source.toStdString());
        ASSERT_NE(item->parent(), nullptr);
        EXPECT_TRUE(on_schemes<QFrame>("editor")->isVisible());
        EXPECT_EQ(on_schemes<QLabel>("title")->text().toStdString(), f.source.toStdString());
        EXPECT_TRUE(element_list()->currentText().startsWith(f.element() + QLatin1Char(':'))
                    || element_list()->currentText() == f.element())
            << element_list()->currentText().toStdString() << " / " << f.element().toStdString();
        // The element's properties: its kind, and its place where the test knows it.
        auto const value = [this](QString const& name) {
            QList<QTreeWidgetItem*> const rows = properties()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            return rows.size() == 1 ? rows.front()->text(1) : QStringLiteral("<no row %1>").arg(name);
        };
        EXPECT_EQ(value(QStringLiteral("Тип")).toStdString(), f.element().section(QStringLiteral(" ["), 0, 0).toStdString());
        if (f.at) {
            EXPECT_EQ(value(QStringLiteral("X")), QString::number(f.at->x()));
            EXPECT_EQ(value(QStringLiteral("Y")), QString::number(f.at->y()));
        }
        // Brought into view.
        if (f.at) {
            QWidget* area = on_schemes<QAbstractScrollArea>("canvas_area")->viewport();
            QPoint const shown = canvas()->mapTo(area, *f.at + QPoint(4, 4));
            EXPECT_TRUE(area->rect().contains(shown)) << shown.x() << ", " << shown.y();
        }
    }

    // The value the property browser shows in the row with this name (the only one), or a note of none.
    QString property_value(QString const& name) const
    {
        QList<QTreeWidgetItem*> const rows = properties()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return rows.size() == 1 ? rows.front()->text(1) : QStringLiteral("<no row %1>").arg(name);
    }

    // The row's editor, opened by a click into its value as the user opens it.
    template <class W>
    W* open_property(QString const& name)
    {
        QList<QTreeWidgetItem*> const rows = properties()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        if (rows.size() != 1) {
            ADD_FAILURE() << name.toStdString();
            return nullptr;
        }
        QTreeWidget* tree = properties();
        tree->scrollToItem(rows.front());
        QPoint const at(tree->header()->sectionViewportPosition(1) + 10,
                        tree->visualItemRect(rows.front()).center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        auto* editor = qobject_cast<W*>(tree->itemWidget(rows.front(), 1));
        EXPECT_NE(editor, nullptr) << name.toStdString();
        EXPECT_TRUE(editor && editor->hasFocus()) << name.toStdString();
        return editor;
    }

    // Ctrl+Z, or Ctrl+Y, where the keyboard focus is, as the user presses them.
    void press_history_key(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, Qt::ControlModifier);
        QApplication::processEvents();
    }

    bool marked() const { return shown_title().endsWith(QLatin1Char('*')); }

    russian_translation russian;
};

} // namespace

TEST_F(scheme_page_window_test, a_finding_of_an_element_shows_it_from_every_page_on_a_first_and_a_later_visit)
{
    open_window({QStringLiteral("kavro5"), FULL_CONFIG});
    window->resize(1024, 768);
    std::vector<finding> const rows = validate();
    auto const first = [&rows](QString const& source) {
        for (finding const& f : rows)
            if (f.source.startsWith(source) && !f.element().isEmpty())
                return f;
        return finding{};
    };
    // Of the first scheme, the finding of the element farthest to the right: the canvas is wider than its
    // area at this size.
    orven47 const config = full_config();
    msch const& first_scheme = config.mschs()[0];
    finding scheme;
    int right = -1;
    for (finding const& f : rows) {
        if (!f.source.startsWith(QStringLiteral("Мнемосхема 1 ")) || f.number() <= 0)
            continue;
        msch_element const& e = first_scheme.element(std::size_t(f.number() - 1));
        if (e.left > right) {
            right = e.left;
            scheme = f;
            scheme.at = QPoint(e.left, e.top);
        }
    }
    finding const face = first(QStringLiteral("Всплывающее окно"));
    ASSERT_FALSE(scheme.source.isEmpty());
    ASSERT_FALSE(face.source.isEmpty());

    int const schemes_tab = tab_of(SCHEMES);
    for (int i = 0; i < tabs()->count(); ++i) {
        if (i == schemes_tab || !tabs()->isTabEnabled(i))
            continue;
        SCOPED_TRACE(tabs()->tabText(i).toStdString());
        // Opened anew: the scheme page is not built until the jump.
        ASSERT_NO_FATAL_FAILURE(open_file(FULL_CONFIG));
        QWidget const* const unvisited = schemes_page();
        ASSERT_TRUE(!unvisited || !unvisited->findChild<QWidget*>(QStringLiteral("canvas")));
        enter(i);
        finding const& once = i % 2 ? face : scheme;
        jump_to(once);
        expect_at(once);
        for (finding const* later : {&std::as_const(scheme), &face}) {
            enter(i);
            jump_to(*later);
            expect_at(*later);
        }
    }
    // From the scheme page itself.
    jump_to(scheme);
    expect_at(scheme);

}

// A button's "Отключенное состояние" shows library picture red.bmp; the library's «Удалить» on it names
// the button and asks. "Нет" keeps everything; "Да" takes the picture out of the library and out of
// the button, as the browser, validation and the saved file show. A file naming a picture its library
// lacks, as such a deletion used to leave, is a validation error whose jump selects the element.
TEST_F(scheme_page_window_test, a_library_picture_a_button_shows_is_deleted_only_when_the_user_agrees)
{
    orven47 dev;
    dev.mschs().resize(1);
    msch_list::img_type red;
    red.name = L"red.bmp";
    QByteArray const png = small_picture("PNG");
    red.picture.buf.assign(png.begin(), png.end());
    red.picture.x = 16;
    red.picture.y = 16;
    dev.mschs().images().push_back(red);
    msch_element& button = dev.mschs()[0].add_element(msch_element_definition::button);
    button.left = 100;
    button.top = 100;
    button.button_states().items[0].ipath = red.name;
    button.button_states().items[0].image = red.picture;
    open_window({QStringLiteral("kavro5"), write_config(dev, QStringLiteral("plant.kvr5"))});
    window->resize(1024, 768);
    enter(tab_of(SCHEMES));
    pick_scheme(QStringLiteral("Мнемосхема 1"));
    QTest::keyClick(element_list(), Qt::Key_Down);
    ASSERT_TRUE(element_list()->currentText().startsWith(QStringLiteral("Кнопка [1]")))
        << element_list()->currentText().toStdString();
    // The picture row of the first state, "Отключенное состояние".
    auto const shown_picture = [this] {
        QList<QTreeWidgetItem*> const rows
            = properties()->findItems(QStringLiteral("Изображение"), Qt::MatchExactly | Qt::MatchRecursive);
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.front()->text(1);
    };
    EXPECT_EQ(shown_picture(), QStringLiteral("red.bmp"));

    // The library's first picture, «Удалить».
    scoped_dialog_hooks hooks([](QDialog& dialog) {
        if (dialog.objectName() == QStringLiteral("library_dlg")) {
            dialog.show();
            QRadioButton* first = dialog.findChildren<QRadioButton*>().value(0);
            if (!first->isChecked())
                first->click();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("rem")), Qt::LeftButton);
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    QString const question = QStringLiteral("Изображение red.bmp используется элементами:\nМнемосхема 1: Кнопка [1]\n\n"
                                            "Удалить его? Элементы останутся без изображения.");
    boxes.clear();
    box_answers = {QMessageBox::No};
    QTest::mouseClick(on_schemes<QPushButton>("image_lib"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Удалить"));
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(shown_picture(), QStringLiteral("red.bmp"));
    dialog_answers.push_back(path("kept.kvr5"));
    trigger("save_as");
    QByteArray const kept = read_file(path("kept.kvr5"));
    EXPECT_TRUE(kept.contains("<ipath>red.bmp</ipath>"));
    EXPECT_TRUE(kept.contains("<images_count>1</images_count>"));

    boxes.clear();
    box_answers = {QMessageBox::Yes};
    QTest::mouseClick(on_schemes<QPushButton>("image_lib"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(shown_picture(), QString());
    for (finding const& f : validate())
        EXPECT_FALSE(f.descr.contains(QStringLiteral("red.bmp"))) << f.descr.toStdString();
    dialog_answers.push_back(path("deleted.kvr5"));
    trigger("save_as");
    QByteArray const deleted = read_file(path("deleted.kvr5"));
    EXPECT_FALSE(deleted.contains("red.bmp"));
    EXPECT_TRUE(deleted.contains("<images_count>0</images_count>"));

    // The file such a deletion used to leave: the name without its picture.
    dev.mschs().images().clear();
    ASSERT_NO_FATAL_FAILURE(open_file(write_config(dev, QStringLiteral("dangling.kvr5"))));
    finding const missing{QStringLiteral("Мнемосхема 1"), QStringLiteral("Элемент Кнопка [1]: картинки red.bmp нет в библиотеке"),
                          std::nullopt};
    std::vector<finding> const rows = validate();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [&missing](finding const& f) { return f.source == missing.source && f.descr == missing.descr; }));
    // An error: a write does not go on over it.
    bool go_on_offered = true;
    drive_dialog = [&go_on_offered](QDialog& dlg) {
        go_on_offered = dlg.findChild<QPushButton*>(QStringLiteral("go_on"))->isVisibleTo(&dlg);
        dlg.reject();
        return dlg.result();
    };
    trigger("write");
    drive_dialog = {};
    EXPECT_FALSE(go_on_offered);
    enter(0);
    jump_to(missing);
    ASSERT_EQ(tabs()->currentIndex(), tab_of(SCHEMES));
    EXPECT_EQ(scheme_tree()->currentItem()->text(0), QStringLiteral("Мнемосхема 1"));
    EXPECT_TRUE(element_list()->currentText().startsWith(QStringLiteral("Кнопка [1]")))
        << element_list()->currentText().toStdString();
}

TEST_F(scheme_page_window_test, the_element_count_follows_opening_new_and_the_limits_as_validation_sees_them)
{
    open_window();
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("0 из 800")));
    ASSERT_NO_FATAL_FAILURE(open_file(FULL_CONFIG));
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("800 из 800")));
    trigger("new");
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("0 из 800")));

    QString const schemes_limit = QStringLiteral("Количество элементов на всех мнемосхемах превышает максимальное 800");
    QString const records_limit =
        QStringLiteral("Количество элементов на всех мнемосхемах и всплывающих окнах превышает максимальное 1600");
    struct {
        char const* name;
        int schemes; // elements added to scheme 1 (removed when negative)
        int windows; // to window 1
        char const* colour;
        char const* count;
        bool over_schemes;
        bool over_records;
    } const cases[] = {
        {"schemes_over", 1, 0, "red", "801 из 800", true, true},
        {"windows_over", 0, 1, "red", "800 из 800, в окнах: 801", false, true},
        {"records_full", -1, 1, "black", "799 из 800", false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        orven47 dev = full_config();
        auto const grow = [](msch& s, int by) {
            s.set_element_count(std::size_t(int(s.element_count()) + by));
            for (std::size_t i = 0; i < s.element_count(); ++i)
                s.element(i) = s.element(i % 10);
        };
        grow(dev.mschs()[0], c.schemes);
        grow(dev.msch_faces()[0], c.windows);
        ASSERT_NO_FATAL_FAILURE(open_file(write_config(dev, QString::fromLatin1(c.name) + QStringLiteral(".kvr5"))));
        EXPECT_EQ(element_count(), count_text(QLatin1String(c.colour), QString::fromUtf8(c.count)));
        bool schemes_found = false;
        bool records_found = false;
        for (finding const& f : validate()) {
            schemes_found = schemes_found || f.descr == schemes_limit;
            records_found = records_found || f.descr == records_limit;
        }
        EXPECT_EQ(schemes_found, c.over_schemes);
        EXPECT_EQ(records_found, c.over_records);
    }
}

TEST_F(scheme_page_window_test, the_element_count_follows_every_edit_on_the_scheme_page_and_leaving_it)
{
    add_first_scheme();
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("0 из 800")));

    // Two elements added, one deleted, the deletion undone and redone.
    drop_element(14, QPoint(40, 40));
    drop_element(14, QPoint(200, 120));
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("2 из 800")));
    QTest::keyClick(canvas(), Qt::Key_Delete);
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("1 из 800")));
    QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("2 из 800")));
    QTest::keyClick(canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("1 из 800")));

    // The scheme copied and pasted through the window's commands.
    pick_scheme(QStringLiteral("Мнемосхема 1"));
    trigger("copy");
    trigger("paste");
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("2 из 800")));

    // A window with an element; then the scheme removed.
    pick_scheme(QStringLiteral("Всплывающие окна  "));
    press(QStringLiteral("Добавить"));
    drop_element(14, QPoint(60, 80));
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("2 из 800")));
    pick_scheme(QStringLiteral("Мнемосхема 1"));
    box_answers.push_back(QMessageBox::Yes);
    press(QStringLiteral("Удалить"));
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("0 из 800")));

    // Another page shows the count as the scheme page left it.
    enter(0);
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("0 из 800")));
}

TEST_F(scheme_page_window_test, the_canvas_redoes_with_the_desktops_redo_keys_as_with_ctrl_y)
{
    open_window({QStringLiteral("kavro5"), FULL_CONFIG});
    window->resize(1024, 768);
    enter(tab_of(SCHEMES));
    pick_scheme(QStringLiteral("Мнемосхема 2"));
    QComboBox* list = element_list();
    ASSERT_GT(list->count(), 2);
    int const elements = list->count() - 1;
    QString const second = list->itemText(2);

    // The first element made current through the list, then deleted with its key.
    list->setCurrentIndex(1);
    emit list->activated(1);
    QTest::keyClick(canvas(), Qt::Key_Delete);
    ASSERT_EQ(list->count() - 1, elements - 1);
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("799 из 800")));

    struct {
        char const* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int count;
    } const steps[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, elements},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, elements - 1},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, elements},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, elements - 1},
        {"Ctrl+Shift+Z at the end of the history", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, elements - 1},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.keys);
        QTest::keyClick(canvas(), step.key, step.modifiers);
        EXPECT_EQ(list->count() - 1, step.count);
        int const in_schemes = 800 - elements + step.count;
        EXPECT_EQ(element_count(),
                  count_text(QStringLiteral("black"), QStringLiteral("%1 из 800").arg(in_schemes)));
    }
    EXPECT_EQ(list->itemText(1).section(QLatin1Char(':'), 1), second.section(QLatin1Char(':'), 1));
}

// A deletion undone after another page was shown: the page is back on its scheme, the undo is taken
// from the tree as well, and the configuration, the saved one again, loses its mark of changes.
TEST_F(scheme_page_window_test, a_deletion_is_undone_after_another_page_and_the_mark_of_changes_goes_with_it)
{
    add_first_scheme();
    drop_element(14, QPoint(40, 40));
    drop_element(14, QPoint(200, 120));
    dialog_answers.push_back(path(QStringLiteral("plant.kvr5")));
    trigger("save_as");
    ASSERT_EQ(window->current_file(), path(QStringLiteral("plant.kvr5")));
    ASSERT_FALSE(shown_title().endsWith(QLatin1Char('*')));

    // The element dropped last is the current one.
    QTest::keyClick(canvas(), Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(element_list()->count() - 1, 1);
    EXPECT_TRUE(shown_title().endsWith(QLatin1Char('*')));

    enter(0);
    enter(tab_of(SCHEMES));
    ASSERT_NE(scheme_tree()->currentItem(), nullptr);
    EXPECT_EQ(scheme_tree()->currentItem()->text(0), QStringLiteral("Мнемосхема 1"));
    scheme_tree()->setFocus();
    QTest::keyClick(scheme_tree(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(element_list()->count() - 1, 2);
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("2 из 800")));
    EXPECT_FALSE(shown_title().endsWith(QLatin1Char('*'))) << shown_title().toStdString();

    // Redone, the configuration differs from the file again.
    QTest::keyClick(scheme_tree(), Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(element_list()->count() - 1, 1);
    EXPECT_TRUE(shown_title().endsWith(QLatin1Char('*')));
}

TEST_F(scheme_page_window_test, every_name_of_the_property_browser_can_be_read_whole_at_1024_by_768_and_the_default_size)
{
    open_window({QStringLiteral("kavro5"), FULL_CONFIG});
    QSize const default_size = window->size();
    for (QSize const size : {QSize(1024, 768), default_size}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        enter(tab_of(SCHEMES));
        pick_scheme(QStringLiteral("Мнемосхема 1"));
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        QTreeWidget* rows = properties();

        QImage const shown = rows->viewport()->grab().toImage();
        QImage cells[2];
        int names = 0;
        for (QTreeWidgetItemIterator it(rows); *it; ++it) {
            QTreeWidgetItem* item = *it;
            QRect const row = rows->visualItemRect(item);
            if (row.isEmpty() || !rows->viewport()->rect().contains(row.topLeft()))
                continue;
            ++names;
            QRect const cell(rows->header()->sectionViewportPosition(0), row.top(), rows->header()->sectionSize(0),
                             row.height());
            int depth = 0;
            for (QTreeWidgetItem const* up = item->parent(); up; up = up->parent())
                ++depth;
            // The room the name has beside the branch marks, less the cell's margins.
            int const room = cell.width() - (depth + 1) * rows->indentation() - 8;
            QString const name = item->text(0);
            if (rows->fontMetrics().horizontalAdvance(name) > room) {
                EXPECT_EQ(item->toolTip(0), name);
            }
            if (name == QStringLiteral("Смещение при дублировании по Х:"))
                cells[0] = shown.copy(cell);
            if (name == QStringLiteral("Смещение при дублировании по Y:"))
                cells[1] = shown.copy(cell);
        }
        EXPECT_GT(names, 10);
        ASSERT_FALSE(cells[0].isNull());
        ASSERT_FALSE(cells[1].isNull());
        // The two offsets can be told apart as they are drawn.
        EXPECT_NE(cells[0], cells[1]);
    }
}

TEST_F(scheme_page_window_test, the_element_count_follows_a_read_from_the_controller)
{
    open_window({QStringLiteral("kavro5"), FULL_CONFIG});
    orven_sim sim;
    connect_over_tcp(*window->current_device(), sim);
    // The largest configuration written (over the warnings of its validation), then a new one.
    drive_dialog = go_on_over_warnings;
    box_answers = {QMessageBox::Yes};
    trigger("write");
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
    trigger("new");
    ASSERT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("0 из 800")));

    connect_over_tcp(*window->current_device(), sim);
    box_answers = {QMessageBox::Yes};
    trigger("read");
    EXPECT_EQ(boxes.size(), 2u) << boxes.back().text.toStdString();
    EXPECT_EQ(element_count(), count_text(QStringLiteral("black"), QStringLiteral("800 из 800")));
    drive_dialog = {};
}

// Scheme 1 named "S1", a gauge dropped from the palette and its X typed as 50 with Enter: each committed
// edit is one undo step, the scheme's name as well. Ctrl+Z takes back the X whole, then the gauge, then the
// name, and the configuration is the one saved again: the mark of changes goes. Ctrl+Y does it all again.
TEST_F(scheme_page_window_test, each_committed_edit_of_a_scheme_its_name_too_is_one_undo_step)
{
    add_first_scheme();
    dialog_answers.push_back(path(QStringLiteral("plant.kvr5")));
    trigger("save_as");
    ASSERT_EQ(window->current_file(), path(QStringLiteral("plant.kvr5")));
    ASSERT_FALSE(marked());
    QApplication::setActiveWindow(window);

    auto* name = on_schemes<QLineEdit>("name");
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, QStringLiteral("S1"));
    QTest::keyClick(name, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(scheme_tree()->currentItem()->text(0), QStringLiteral("Мнемосхема 1 - S1"));
    EXPECT_TRUE(marked());

    drop_element(5, QPoint(200, 120));
    ASSERT_EQ(element_list()->count() - 1, 1);
    ASSERT_TRUE(element_list()->currentText().startsWith(QStringLiteral("Стрелочный индикатор [1]")))
        << element_list()->currentText().toStdString();
    QString const dropped_x = property_value(QStringLiteral("X"));
    ASSERT_NE(dropped_x, QStringLiteral("50"));

    auto* x = open_property<QSpinBox>(QStringLiteral("X"));
    ASSERT_NE(x, nullptr);
    QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(x, QStringLiteral("50"));
    QTest::keyClick(x, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(property_value(QStringLiteral("X")), QStringLiteral("50"));
    ASSERT_EQ(element_list()->count() - 1, 1);

    // Each state the undo steps go through, from the last edit back to the file's.
    struct state
    {
        char const* what;
        int elements;
        QString x;
        QString name;
        bool marked;
    } const states[] = {
        {"the file's", 0, QString(), QString(), false},
        {"named", 0, QString(), QStringLiteral("S1"), true},
        {"gauge dropped", 1, dropped_x, QStringLiteral("S1"), true},
        {"X typed", 1, QStringLiteral("50"), QStringLiteral("S1"), true},
    };
    auto const expect = [&](state const& st) {
        SCOPED_TRACE(st.what);
        EXPECT_EQ(element_list()->count() - 1, st.elements);
        if (st.elements) {
            EXPECT_EQ(property_value(QStringLiteral("X")), st.x);
        }
        EXPECT_EQ(name->text(), st.name);
        QString const title =
            st.name.isEmpty() ? QStringLiteral("Мнемосхема 1") : QStringLiteral("Мнемосхема 1 - S1");
        EXPECT_EQ(on_schemes<QLabel>("title")->text(), title);
        EXPECT_EQ(scheme_tree()->currentItem()->text(0), title);
        EXPECT_EQ(marked(), st.marked) << shown_title().toStdString();
    };
    // The focus stays in the X field: its keys go to the scheme's history, not to the field's text.
    for (int i = 2; i >= 0; --i) {
        press_history_key(Qt::Key_Z);
        expect(states[i]);
    }
    press_history_key(Qt::Key_Z);
    expect(states[0]);
    EXPECT_FALSE(window->is_config_modified());

    for (int i = 1; i <= 3; ++i) {
        press_history_key(Qt::Key_Y);
        expect(states[i]);
    }
    press_history_key(Qt::Key_Y);
    expect(states[3]);
}

// On the largest configuration, opened from its file: an element's X typed, the scheme's duplicate offset
// stepped three times with the arrow key, and its name's last letter erased and another typed are three
// undo steps; undone, the configuration is its file's again.
TEST_F(scheme_page_window_test, on_the_largest_configuration_each_committed_value_is_one_step_back_to_the_file)
{
    open_window({QStringLiteral("kavro5"), FULL_CONFIG});
    window->resize(1024, 768);
    QApplication::setActiveWindow(window);
    enter(tab_of(SCHEMES));
    pick_scheme(QStringLiteral("Мнемосхема 2"));
    ASSERT_FALSE(marked()) << "looking is no edit";
    QString const offset_name = QStringLiteral("Смещение при дублировании по Х:");
    QString const offset = property_value(offset_name);
    auto* name = on_schemes<QLineEdit>("name");
    QString const caption = name->text();

    QComboBox* list = element_list();
    list->setCurrentIndex(1);
    emit list->activated(1);
    QString const x = property_value(QStringLiteral("X"));
    ASSERT_NE(x, QStringLiteral("50"));
    auto* spin = open_property<QSpinBox>(QStringLiteral("X"));
    ASSERT_NE(spin, nullptr);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QStringLiteral("50"));
    QTest::keyClick(spin, Qt::Key_Return);

    // The scheme's rows, with no element current.
    list->setCurrentIndex(0);
    emit list->activated(0);
    auto* step = open_property<QSpinBox>(offset_name);
    ASSERT_NE(step, nullptr);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(step, Qt::Key_Up);
    QTest::keyClick(step, Qt::Key_Return);
    ASSERT_EQ(property_value(offset_name), QString::number(offset.toInt() + 3));

    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, QStringLiteral("+"));
    ASSERT_EQ(name->text(), caption.chopped(1) + QLatin1Char('+'));
    EXPECT_TRUE(marked());

    press_history_key(Qt::Key_Z);
    EXPECT_EQ(name->text(), caption);
    EXPECT_EQ(property_value(offset_name), QString::number(offset.toInt() + 3));
    press_history_key(Qt::Key_Z);
    EXPECT_EQ(property_value(offset_name), offset);
    EXPECT_TRUE(marked());
    press_history_key(Qt::Key_Z);
    EXPECT_FALSE(marked()) << shown_title().toStdString();
    EXPECT_FALSE(window->is_config_modified());
    list->setCurrentIndex(1);
    emit list->activated(1);
    EXPECT_EQ(property_value(QStringLiteral("X")), x);
}

// The largest configuration's pictures are unpacked once between the file and the scheme page's first
// paint: each by the check of the opening (an element's copy of a library picture is a picture of the
// file too). A scheme shown then decodes its background and the pictures of its elements once, one
// library picture shown by several elements once for all of them, and without checking them again; no
// repaint, no visit of another page and back decodes them again.
TEST_F(scheme_page_window_test, the_pictures_of_an_opened_file_are_unpacked_once_each_up_to_the_page_and_once_more_shown)
{
    using kind = msch_element_definition;
    orven47 dev = full_config();
    // Pictures of this run's own, which nothing in this process has looked at before.
    unsigned const seed = 1000 + QRandomGenerator::global()->bounded(1u << 20);
    auto const picture = [](std::size_t size, unsigned seed, int width, int height) {
        QByteArray const png = sized_png(size, seed, width, height);
        return msch::bytes(png.begin(), png.end());
    };
    msch_list& schemes = dev.mschs();
    for (std::size_t s = 0; s < schemes.size(); ++s)
        schemes[s].set_bg_image(picture(schemes[s].bg_image().size(), seed + unsigned(s), 1024, 718));
    for (std::size_t i = 0; i < schemes.images().size(); ++i)
        schemes.images()[i].picture.buf = picture(schemes.images()[i].picture.buf.size(), seed + 100 + unsigned(i), 50, 52);
    // The first scheme's first pictures, image and banner elements among its first rows, show three
    // library pictures, two of them twice.
    msch& first = schemes[0];
    std::size_t const shown[] = {0, 1, 0, 1, 2};
    std::size_t next = 0;
    for (std::size_t e = 0; e < 40 && next < std::size(shown); ++e) {
        msch_element& el = first.element(e);
        msch_image_data const& library = schemes.images()[shown[next]].picture;
        if (el.type == kind::image)
            el.image_states()[0].image = library;
        else if (el.type == kind::banner)
            el.banner_items()[0].image = library;
        else
            continue;
        ++next;
    }
    ASSERT_EQ(next, std::size(shown));
    std::uint64_t const pictures = schemes.size() + schemes.images().size() + std::size(shown);

    open_window();
    QString const file = write_config(dev, QStringLiteral("pictures.kvr5"));
    picture_reader::unpacked const before = picture_reader::unpacked_so_far();
    auto const since = [&before] {
        picture_reader::unpacked const now = picture_reader::unpacked_so_far();
        return std::make_pair(now.checks - before.checks, now.decodes - before.decodes);
    };
    ASSERT_NO_FATAL_FAILURE(open_file(file));
    enter(tab_of(SCHEMES));
    window->grab();
    EXPECT_EQ(since(), std::make_pair(pictures, std::uint64_t(0)));

    ASSERT_NO_FATAL_FAILURE(pick_scheme(QStringLiteral("Мнемосхема 1")));
    window->grab();
    // The background and three library pictures.
    EXPECT_EQ(since(), std::make_pair(pictures, std::uint64_t(4)));
    QImage const canvas_shown = canvas()->grab().toImage();
    QImage const background = QImage::fromData(first.bg_image().data(), int(first.bg_image().size()));
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(QColor(canvas_shown.pixel(1000, 700)), QColor(background.pixel(1000, 700)));

    enter(tab_of(QStringLiteral("Команды")));
    enter(tab_of(SCHEMES));
    window->grab();
    canvas()->repaint();
    EXPECT_EQ(since(), std::make_pair(pictures, std::uint64_t(4)));
}

namespace {

// A number put into a row's editor: its keys, or a paste.
struct number_input
{
    char const* name;
    QString keys;     // typed over the whole text selected; '\b' is Backspace
    QString pasted;   // pasted over it instead, where set
    bool lines_only;  // a spin box keeps a number typed on the way as its value: the number rows of text only
};

QString shown_note()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("number_range_note") && w->isVisible())
            return static_cast<QLabel*>(w)->text();
    return QString();
}

void hide_notes()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("number_range_note"))
            w->hide();
}

QStringList row_path(QTreeWidgetItem const* item)
{
    QStringList names;
    for (; item; item = item->parent())
        names.prepend(item->text(0));
    return names;
}

// The editor of a number row: a spin box, or a line edit whose check takes a number and no letter.
bool number_editor(QWidget const* w)
{
    if (auto const* spin = qobject_cast<QSpinBox const*>(w))
        return !spin->isReadOnly();
    auto const* edit = qobject_cast<QLineEdit const*>(w);
    if (!edit || edit->isReadOnly() || !edit->validator())
        return false;
    auto const takes = [edit](QString text) {
        int pos = text.size();
        return edit->validator()->validate(text, pos) == QValidator::Acceptable;
    };
    return takes(QStringLiteral("12")) && !takes(QStringLiteral("x"));
}

} // namespace

// Every number row of the property browser (a scheme's, a window's and those of each kind of element:
// the places, sizes and counts, and the numbers of lists and picture states) refuses a text that is no
// number of its range with its old value back and a note, whether the text is typed or pasted, and
// the configuration is neither changed nor marked.
TEST_F(scheme_page_window_test, every_number_row_refuses_a_text_that_is_no_number_of_its_range_with_its_value_back)
{
    using kind = msch_element_definition;
    orven47 dev;
    dev.load(read_tree(QStringLiteral(KAVRO5_EDITORS_DATA_DIR "/pickers.kvr5")));
    dev.mschs().resize(1);
    dev.msch_faces().resize(1);
    msch& scheme = dev.mschs()[0];
    scheme.set_grid(true);
    int place = 0;
    auto add = [&scheme, &place](kind::value_type k) -> msch_element& {
        msch_element& e = scheme.add_element(k);
        e.left = 20 + 90 * (place % 8);
        e.top = 20 + 70 * (place / 8);
        ++place;
        return e;
    };
    auto const types = kind::types();
    for (auto t = types.first; t != types.second; ++t)
        add(t->value).channel = 321;
    // The hand input's value with a list of numbers and one of named values.
    for (auto list : {msch_list_type_definition::number, msch_list_type_definition::names}) {
        msch_element& e = add(kind::value);
        e.channel = 321;
        e.value_items().type = list;
        e.value_items().count = 3;
        for (std::size_t i = 0; i < 3; ++i) {
            e.value_items().numbers[i] = std::to_wstring(5 * i + 1);
            e.value_items().names[i].name = L"Режим " + std::to_wstring(i);
            e.value_items().names[i].value = std::to_wstring(10 * i + 2);
        }
    }
    open_window({QStringLiteral("kavro5"), write_config(dev, QStringLiteral("numbers.kvr5"))});
    window->resize(1024, 768);
    QApplication::setActiveWindow(window);
    enter(tab_of(SCHEMES));

    // The number rows of each object shown: the scheme, the window and each element of the scheme.
    struct number_row
    {
        QString object;  // the scheme tree's item
        int element;     // the element list's entry; 0 for the scheme or window itself
        QStringList path;
    };
    std::vector<number_row> rows;
    auto show = [this](QString const& object, int element) {
        pick_scheme(object);
        QComboBox* list = element_list();
        list->setCurrentIndex(element);
        emit list->activated(element);
        QApplication::processEvents();
    };
    auto row_at = [this](QStringList const& path) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(properties()); *it; ++it)
            if (row_path(*it) == path)
                return *it;
        return nullptr;
    };
    // The row's editor, opened by a click into its value.
    auto open_row = [this, &row_at](QStringList const& path) -> QWidget* {
        QTreeWidgetItem* item = row_at(path);
        if (!item)
            return nullptr;
        QTreeWidget* tree = properties();
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(tree->header()->sectionViewportPosition(1) + 10, tree->visualItemRect(item).center().y()));
        return tree->itemWidget(item, 1);
    };
    std::set<QStringList> seen;
    for (QString const& object : {QStringLiteral("Мнемосхема 1"), QStringLiteral("Всплывающее окно 1")}) {
        pick_scheme(object);
        int const count = element_list()->count();
        for (int element = 0; element < count; ++element) {
            show(object, element);
            QTreeWidget* tree = properties();
            std::vector<QTreeWidgetItem*> items;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if (!(*it)->isHidden() && !(*it)->isDisabled())
                    items.push_back(*it);
            for (QTreeWidgetItem* item : items) {
                tree->setCurrentItem(item);
                if (number_editor(tree->itemWidget(item, 1)) && seen.insert(row_path(item)).second)
                    rows.push_back({object, element, row_path(item)});
            }
            // An element takes the size it is drawn in at its first edit: a step there and back gives
            // it that size, as every element the program saved has it.
            if (element > 0) {
                auto* x = qobject_cast<QSpinBox*>(open_row({QStringLiteral("Геометрия"), QStringLiteral("X")}));
                ASSERT_NE(x, nullptr);
                QTest::keyClick(x, Qt::Key_Up);
                QTest::keyClick(x, Qt::Key_Down);
                QTest::keyClick(x, Qt::Key_Return);
            }
        }
    }
    auto const met = [&rows](QStringList const& path) {
        return std::any_of(rows.begin(), rows.end(), [&path](number_row const& r) { return r.path == path; });
    };
    for (QStringList const& path : {QStringList{"Геометрия", "X"}, QStringList{"Ширина"},
                                    QStringList{"Тип списка", "Количество элементов в списке"},
                                    QStringList{"Тип списка", "Числовые значения", "Значение 3"},
                                    QStringList{"Тип списка", "Именованные значения", "Значение 3"},
                                    QStringList{"Состояние 8", "Значение"}, QStringList{"Сетка", "Шаг по х:"},
                                    QStringList{"Смещение при дублировании по Х:"}})
        EXPECT_TRUE(met(path)) << path.join(QStringLiteral(" › ")).toStdString();

    // What the elements hold once shown is the file's from here on.
    dialog_answers.push_back(path("shown.kvr5"));
    trigger("save_as");
    ASSERT_FALSE(marked());

    number_input const inputs[] = {
        {"emptied", QStringLiteral("\b"), {}, false},
        {"blanks", QStringLiteral("   "), {}, false},
        {"letters", QStringLiteral("abc"), {}, false},
        {"a sign alone", QStringLiteral("-"), {}, false},
        {"out of range, pasted", {}, QStringLiteral("-100000"), false},
        {"letters, pasted", {}, QStringLiteral("12x"), false},
        {"a number typed, then emptied", QStringLiteral("7\b"), {}, true},
    };
    for (number_row const& r : rows) {
        for (number_input const& in : inputs) {
            std::string const where = (r.object + QStringLiteral(" [%1] ").arg(r.element)
                                       + r.path.join(QStringLiteral(" › ")) + QStringLiteral(": "))
                                          .toStdString()
                                      + in.name;
            show(r.object, r.element);
            QWidget* editor = open_row(r.path);
            ASSERT_TRUE(number_editor(editor)) << where;
            QTreeWidget* tree = properties();
            QTreeWidgetItem* item = row_at(r.path);
            ASSERT_TRUE(editor->hasFocus()) << where;
            if (in.lines_only && qobject_cast<QSpinBox*>(editor))
                continue;
            QString const before = item->text(1);
            hide_notes();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            if (!in.pasted.isEmpty()) {
                QGuiApplication::clipboard()->setText(in.pasted);
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            }
            for (QChar const c : in.keys) {
                if (c == QLatin1Char('\b'))
                    QTest::keyClick(editor, Qt::Key_Backspace);
                else
                    QTest::keyClicks(editor, QString(c));
            }
            QTest::keyClick(editor, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_TRUE(shown_note().contains(QStringLiteral("не принят"))) << where << ": " << shown_note().toStdString();
            EXPECT_EQ(item->text(1), before) << where;
            if (auto* spin = qobject_cast<QSpinBox*>(tree->itemWidget(item, 1))) {
                EXPECT_EQ(spin->text(), before) << where;
            } else if (auto* edit = qobject_cast<QLineEdit*>(tree->itemWidget(item, 1))) {
                EXPECT_EQ(edit->text(), before) << where;
            }
            EXPECT_FALSE(marked()) << where;
            EXPECT_FALSE(window->is_config_modified()) << where;
        }
    }
    dialog_answers.push_back(path("after.kvr5"));
    trigger("save_as");
    EXPECT_EQ(read_file(path("after.kvr5")), read_file(path("shown.kvr5")));
}

// "Удалить все" of the picture library, where no element shows its pictures: the question's Enter keeps
// every picture and leaves the configuration unmarked; "Да" removes them, and only then is the
// configuration marked.
TEST_F(scheme_page_window_test, the_whole_picture_library_goes_only_when_the_user_agrees_and_only_then_is_marked)
{
    orven47 dev;
    dev.mschs().resize(1);
    QByteArray const png = small_picture("PNG");
    for (wchar_t const* name : {L"a.png", L"b.png"}) {
        msch_list::img_type picture;
        picture.name = name;
        picture.picture.buf.assign(png.begin(), png.end());
        picture.picture.x = 16;
        picture.picture.y = 16;
        dev.mschs().images().push_back(picture);
    }
    open_window({QStringLiteral("kavro5"), write_config(dev, QStringLiteral("library.kvr5"))});
    window->resize(1024, 768);
    enter(tab_of(SCHEMES));
    pick_scheme(QStringLiteral("Мнемосхема 1"));
    ASSERT_FALSE(marked());
    auto const library = [this] {
        QString const copy = path(QStringLiteral("copy.kvr5"));
        QFile::remove(copy);
        window->save_copy(copy);
        QByteArray const saved = read_file(copy);
        int const at = saved.indexOf("<images_count>");
        return at < 0 ? QByteArray() : saved.mid(at, saved.indexOf('<', at + 1) - at);
    };
    ASSERT_EQ(library(), QByteArray("<images_count>2"));

    scoped_dialog_hooks hooks([](QDialog& dialog) {
        if (dialog.objectName() == QStringLiteral("library_dlg")) {
            dialog.show();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("rem_all")), Qt::LeftButton);
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    std::vector<shown_box> asked;
    {
        scoped_message_box_hook const enter([&asked](QMessageBox const& box) {
            asked.push_back(seen(box));
            return box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
        });
        QTest::mouseClick(on_schemes<QPushButton>("image_lib"), Qt::LeftButton);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].icon, QMessageBox::Question);
    EXPECT_EQ(asked[0].title, QStringLiteral("Удалить все"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Удалить все изображения из библиотеки?"));
    EXPECT_EQ(asked[0].default_button, QMessageBox::No);
    EXPECT_EQ(library(), QByteArray("<images_count>2"));
    EXPECT_FALSE(marked());
    EXPECT_FALSE(window->is_config_modified());

    boxes.clear();
    box_answers = {QMessageBox::Yes};
    QTest::mouseClick(on_schemes<QPushButton>("image_lib"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Удалить все изображения из библиотеки?"));
    EXPECT_EQ(library(), QByteArray("<images_count>0"));
    EXPECT_TRUE(marked());
}

namespace {

// On the largest configuration's first scheme, its elements' "Текст" typed into: the editor of the row of
// the first element from the list's entry from on that shows one, and that entry.
class element_text_test : public scheme_page_window_test
{
protected:
    std::pair<QLineEdit*, int> element_text(int from)
    {
        QComboBox* list = element_list();
        QTreeWidget* rows = properties();
        auto const row = [rows]() -> QTreeWidgetItem* {
            return shown_tree_row(rows, QStringLiteral("Текст"));
        };
        for (int i = from; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            emit list->activated(i);
            QApplication::processEvents();
            if (QTreeWidgetItem* r = row()) {
                auto* line = qobject_cast<QLineEdit*>(open_tree_row_value(rows, r));
                EXPECT_NE(line, nullptr);
                if (line) {
                    line->setFocus();
                    QTest::keyClick(line, Qt::Key_End);
                }
                return {line, i};
            }
        }
        ADD_FAILURE() << "no element from entry " << from << " shows \"Текст\"";
        return {nullptr, -1};
    }

    bool marked_now()
    {
        QApplication::processEvents();
        return marked();
    }

    // The nodes of the first scheme's form in the configuration file.
    std::size_t scheme_nodes() const
    {
        auto const* dev = dynamic_cast<orven47 const*>(window->current_device());
        EXPECT_NE(dev, nullptr);
        s11n::storage tree(nullptr, L"unit", L"");
        if (dev)
            dev->mschs()[0].save(tree);
        return unit_changes::nodes_of(tree);
    }

    std::size_t compared() const { return window->told_changes().last_compared_nodes(); }
};

} // namespace

// A key into an element's "Текст" compares that element alone with its saved form; typed back, it takes
// the mark away, while another element's edit keeps it. A deletion compares the whole scheme, and its undo
// takes the mark away again. (The elements' texts are empty in the file: the first letter typed makes an
// element grow to hold it, and it keeps that size; the texts are typed and saved first.)
TEST_F(element_text_test, a_key_into_an_element_compares_the_element_alone_and_typed_back_leaves_no_mark)
{
    open_window({QStringLiteral("kavro5"), FULL_CONFIG});
    window->resize(1024, 768);
    QApplication::setActiveWindow(window);
    enter(tab_of(SCHEMES));
    pick_scheme(QStringLiteral("Мнемосхема 1"));
    ASSERT_FALSE(marked_now()) << "looking is no edit";
    std::size_t const whole = scheme_nodes();
    ASSERT_GT(element_list()->count(), 50) << "a scheme of many elements";

    auto [a, a_entry] = element_text(1);
    ASSERT_NE(a, nullptr);
    QTest::keyClicks(a, QStringLiteral("A"));
    EXPECT_TRUE(marked_now());
    EXPECT_GT(compared(), 0u);
    EXPECT_LT(compared() * 20, whole) << compared() << " of the scheme's " << whole << " nodes compared";
    auto [b, b_entry] = element_text(a_entry + 1);
    ASSERT_NE(b, nullptr);
    QTest::keyClicks(b, QStringLiteral("B"));
    dialog_answers.push_back(path(QStringLiteral("plant.kvr5")));
    trigger("save_as");
    ASSERT_EQ(window->current_file(), path(QStringLiteral("plant.kvr5")));
    ASSERT_FALSE(marked_now());

    a = element_text(a_entry).first;
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->text(), QStringLiteral("A"));
    QTest::keyClicks(a, QStringLiteral("Z"));
    EXPECT_TRUE(marked_now());
    EXPECT_LT(compared() * 20, whole) << compared() << " of the scheme's " << whole << " nodes compared";
    QTest::keyClick(a, Qt::Key_Backspace);
    EXPECT_FALSE(marked_now()) << "typed back";
    EXPECT_FALSE(window->is_config_modified());

    // Element A changed, element B's edit typed back: A's change stays.
    QTest::keyClicks(a, QStringLiteral("Z"));
    b = element_text(b_entry).first;
    ASSERT_NE(b, nullptr);
    QTest::keyClicks(b, QStringLiteral("Q"));
    QTest::keyClick(b, Qt::Key_Backspace);
    EXPECT_TRUE(marked_now()) << "element A's edit";
    EXPECT_TRUE(window->is_config_modified());
    a = element_text(a_entry).first;
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->text(), QStringLiteral("AZ"));
    QTest::keyClick(a, Qt::Key_Backspace);
    EXPECT_FALSE(marked_now()) << "element A typed back";
    EXPECT_FALSE(window->is_config_modified());

    // Element B deleted from the canvas (it is the current one), then the deletion undone.
    element_text(b_entry);
    int const count = element_list()->count();
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(element_list()->count(), count - 1);
    EXPECT_TRUE(marked_now());
    EXPECT_GT(compared() * 2, whole) << "the scheme compared element by element";
    press_history_key(Qt::Key_Z);
    ASSERT_EQ(element_list()->count(), count);
    EXPECT_FALSE(marked_now()) << shown_title().toStdString();
    EXPECT_FALSE(window->is_config_modified());
}

// A key into the scheme's name compares the scheme's own settings alone, not its elements; the name typed
// back takes the mark away.
TEST_F(element_text_test, a_key_into_the_schemes_name_compares_its_own_settings_alone)
{
    open_window({QStringLiteral("kavro5"), FULL_CONFIG});
    window->resize(1024, 768);
    QApplication::setActiveWindow(window);
    enter(tab_of(SCHEMES));
    pick_scheme(QStringLiteral("Мнемосхема 1"));
    ASSERT_FALSE(marked_now());
    std::size_t const whole = scheme_nodes();

    auto* name = on_schemes<QLineEdit>("name");
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_End);
    QString const was = name->text();
    ASSERT_FALSE(was.isEmpty());
    // The name of the largest configuration fills its field: a letter is taken away and typed back.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_TRUE(marked_now());
    EXPECT_GT(compared(), 0u);
    EXPECT_LT(compared() * 20, whole) << compared() << " of the scheme's " << whole << " nodes compared";
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, was.right(1), Qt::NoModifier);
    ASSERT_EQ(name->text(), was);
    EXPECT_FALSE(marked_now()) << "typed back";
    EXPECT_FALSE(window->is_config_modified());
}
