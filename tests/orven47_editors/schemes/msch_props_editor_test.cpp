// The scheme property editor over a real canvas: what a scheme, a window and each element kind show,
// and edits made through the browser's editors, which reach the model at once with the changes they
// bring, and leave an undo step once committed.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/schemes/msch_props_editor.hpp"
#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/editors/schemes/channel_editor.hpp"
#include "orven47/editors/schemes/filepath.hpp"
#include "orven47/editors/schemes/imagepath.hpp"
#include "orven47/editors/schemes/object_props.hpp"

#include "config_file.hpp"
#include "page_test_support.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;

// Tests here act as a user of the property browser. A row is found by its captions, a click into
// its value column opens the editor, and keys go to that editor; the test then looks at the model,
// the row's text or the undo history. Each test gets a fresh device with one scheme and one
// window. Code that writes straight into an element bypasses the editor, so it has to run before
// the object is shown, or be followed by a call that refreshes the rows.
class msch_props_editor_test : public ::testing::Test
{
protected:
    // The factory is created before the first object is shown, and the browser has to be exposed
    // and active before keys are sent to it. If the exposure wait fails, the fatal assertion stops
    // the set-up and the test body is not run.
    void SetUp() override
    {
        dev->mschs().resize(1);
        dev->msch_faces().resize(1);
        // The pointer is taken once the resize has made the element it points to.
        scheme = &dev->mschs()[0];
        browser.create_factory();
        editor->set_canvas(&canvas);
        // The lambda reads the member at the time of the call, so the editor follows a later
        // show_scheme without being given a new getter.
        editor->set_current_msch([this] { return scheme; });
        browser.resize(500, 900);
        browser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
        // Keyboard focus belongs to the active window; the background path test compares
        // QApplication::focusWidget() and depends on this.
        QApplication::setActiveWindow(&browser);
        show_scheme(scheme);
    }

    // Keeps the fixture, the canvas and the editor on the same object. The member is set first
    // because the getter handed to the editor in SetUp returns it, and the two calls below may ask
    // for it.
    void show_scheme(msch* s)
    {
        scheme = s;
        canvas.show_scheme(s);
        editor->set_object(s);
    }

    // A new element of the kind on the shown scheme, made current on the canvas.
    msch_element& select(kind::value_type k, std::function<void(msch_element&)> const& setup = {})
    {
        msch_element& e = scheme->add_element(k);
        if (setup)
            setup(e);
        // The element is made current after the setup has run, so its rows are built from the
        // channel, sizes and states given there. A field written later through the returned
        // reference does not pass through the editor.
        canvas.set_current(&e);
        return e;
    }

    // Looked up by type among the browser's descendants. In this tree column 0 holds a row's name
    // and column 1 its value, which is what the helpers below read and click.
    QTreeWidget* tree() const { return browser.findChild<QTreeWidget*>(); }

    // Names come in display order and disabled rows are included, so comparing the list checks the
    // presence, the order and the absence of extra rows at once.
    QStringList top_rows() const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            names << tree()->topLevelItem(i)->text(0);
        return names;
    }

    // The row reached by the names, from the top level down; null when there is none.
    QTreeWidgetItem* row(QStringList const& path) const
    {
        // While this is null the search is at the top level; afterwards it is the parent whose
        // children are searched. Among siblings of the same name the first one wins: a time
        // element has two rows named "Тип", and the path {"Тип"} gives the upper one. An empty
        // path gives null.
        QTreeWidgetItem* found = nullptr;
        for (QString const& name : path) {
            int const count = found ? found->childCount() : tree()->topLevelItemCount();
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* item = found ? found->child(i) : tree()->topLevelItem(i);
                if (item->text(0) == name)
                    next = item;
            }
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }

    // A row that does not exist and a row without children both give an empty list, so comparing
    // with a non-empty list also proves that the row is there.
    QStringList children(QStringList const& path) const
    {
        QStringList names;
        if (QTreeWidgetItem* r = row(path))
            for (int i = 0; i < r->childCount(); ++i)
                names << r->child(i)->text(0);
        return names;
    }

    // Clicks into the row's value, as the user opens its editor.
    template <class W>
    W* open(QStringList const& path)
    {
        QTreeWidgetItem* r = row(path);
        if (!r) {
            ADD_FAILURE() << "no row " << path.join('/').toStdString();
            return nullptr;
        }
        // Scrolling comes before the position is worked out, because visualItemRect is in viewport
        // coordinates and changes as the tree scrolls.
        tree()->scrollToItem(r);
        // Ten pixels into the value column, at half the height of the row.
        QPoint const at(tree()->header()->sectionViewportPosition(1) + 10, tree()->visualItemRect(r).center().y());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        // A row has a widget in its value column only while it is being edited, so null means that
        // the click opened nothing or that the editor is of another type than W. The failure is
        // recorded here without ending the test; callers have to check the result before using it.
        auto* w = qobject_cast<W*>(tree()->itemWidget(r, 1));
        EXPECT_NE(w, nullptr) << path.join('/').toStdString();
        return w;
    }

    // The click just opens the check box and the Space flips it, so one call changes the value
    // once. When no editor opens, open() has already recorded the failure and nothing is sent.
    void click_box(QStringList const& path)
    {
        if (auto* box = open<QCheckBox>(path))
            QTest::keyClick(box, Qt::Key_Space);
    }

    // Moves the choice of a combo box: Up and Down by one entry, Home and End to the first and the
    // last. No Enter follows, as a choice reaches the model at once.
    void key(QStringList const& path, Qt::Key k)
    {
        if (auto* combo = open<QComboBox>(path))
            QTest::keyClick(combo, k);
    }

    // No Enter is sent, so tests that use this also show that a typed number reaches the model
    // before it is committed. A test about undo steps has to send the Enter itself or leave the
    // editor.
    void type_number(QStringList const& path, QString const& text)
    {
        if (auto* spin = open<QSpinBox>(path))
            retype(spin, text);
    }

    // A row that does not exist counts as disabled too. Where false is expected, the existence of
    // the row needs a check of its own, as the table of enabled states does with ASSERT_NE.
    bool enabled(QStringList const& path) const
    {
        QTreeWidgetItem* r = row(path);
        return r && !r->isDisabled();
    }

    // What a row shows of its value: a check box row has its picture only.
    QImage look(QStringList const& path) const
    {
        // Two rows with equal pictures have the same check state, which lets a test compare rows
        // without knowing how the picture is drawn. An unknown row gives a null image.
        QTreeWidgetItem* r = row(path);
        return r ? r->icon(1).pixmap(16).toImage() : QImage();
    }

    std::size_t snapshots() const { return scheme->history().snapshots().size(); }

    // A picture of w x h put into the device's library under the name; what it holds.
    msch_image_data add_library_picture(std::wstring const& name, unsigned w, unsigned h)
    {
        msch_list::img_type pic;
        pic.name = name;
        // The three bytes are a marker to compare by and need not form a real picture. The size is
        // taken from x and y, not from the bytes.
        pic.picture.buf = {1, 2, 3};
        pic.picture.x = w;
        pic.picture.y = h;
        dev->mschs().images().push_back(pic);
        // The caller gets a copy, which it can put straight into an element as if it had been
        // loaded with it.
        return pic.picture;
    }

    // Declared first because the channel holder, the editor and the canvas are built from it:
    // members are constructed in this order and destroyed in the reverse one, so the device
    // outlives them.
    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    object_props browser{nullptr, 480, 256};
    channel_list_holder channels{*dev, nullptr};
    msch_props_editor* editor = new msch_props_editor(*dev, channels, &browser);
    msch_canvas canvas{*dev, nullptr, editor};
    // Points into the device, to its scheme or to its window, and owns nothing. Elements added by
    // select() go to whichever of the two is shown.
    msch* scheme = nullptr;
};

// A window has no background path, but has a width and a height, which a scheme lacks. The grid's
// row is a check box and at the same time the parent of the grid's settings, which stay disabled
// until it is ticked.
TEST_F(msch_props_editor_test, a_scheme_and_a_window_show_their_own_properties)
{
    EXPECT_EQ(top_rows(), (QStringList{"Цвет фона", "Отображать границы элементов", "Путь", "Смещение при дублировании по Х:",
                                       "Смещение при дублировании по Y:", "Сетка"}));
    EXPECT_EQ(children({"Сетка"}), (QStringList{"Привязать", "Шаг по х:", "Шаг по y:", "Толщина:", "Цвет", "Стиль"}));
    EXPECT_FALSE(enabled({"Сетка", "Шаг по х:"}));
    click_box({"Сетка"});
    EXPECT_TRUE(scheme->is_grid());
    EXPECT_TRUE(enabled({"Сетка", "Шаг по х:"}));
    key({"Сетка", "Стиль"}, Qt::Key_Down);
    EXPECT_EQ(scheme->grid_style(), msch_grid_style_definition::dish);
    // Eight is not accepted as a thickness: the row reads 5 afterwards.
    type_number({"Сетка", "Толщина:"}, "8");
    EXPECT_EQ(row({"Сетка", "Толщина:"})->text(1), "5");

    show_scheme(&dev->msch_faces()[0]);
    EXPECT_EQ(top_rows(), (QStringList{"Цвет фона", "Отображать границы элементов", "Смещение при дублировании по Х:",
                                       "Смещение при дублировании по Y:", "Сетка", "Ширина", "Высота"}));
    EXPECT_EQ(row({"Ширина"})->text(1), "512");
}

// An edit tells of the element it changed, or of its scheme's own settings, once that holds it.
TEST_F(msch_props_editor_test, an_edit_tells_of_the_object_it_changed_and_showing_an_object_does_not)
{
    std::vector<unit const*> told;
    std::vector<unit const*> settings;
    // The text is copied while the signal is being handled, so it shows what the element held at
    // that moment. Were the signal sent before the model changed, the list would lag one key
    // behind.
    std::vector<std::wstring> symbols;
    QObject::connect(editor, &msch_props_editor::object_changed, [&](unit const* u) {
        told.push_back(u);
        if (auto const* e = dynamic_cast<msch_element const*>(u))
            symbols.push_back(e->banner_text);
    });
    QObject::connect(editor, &msch_props_editor::settings_changed, [&](unit const* u) { settings.push_back(u); });
    // Goes through window, scheme, element and back, adding an element directly to the model on
    // the way. Filling the rows must not be taken for an edit, or looking at an object would mark
    // it as changed.
    show_scheme(&dev->msch_faces()[0]);
    show_scheme(scheme);
    msch_element& e = select(kind::value);
    show_scheme(scheme);
    canvas.set_current(&e);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(settings.empty());

    show_scheme(scheme);
    click_box({"Сетка"});
    // A scheme's own setting is told by settings_changed with the scheme as its object, and
    // object_changed stays silent, so a listener can tell the two sorts of edit apart.
    EXPECT_EQ(settings, std::vector<unit const*>{scheme});
    EXPECT_TRUE(told.empty()) << "no element changed";
    EXPECT_TRUE(scheme->is_grid());

    told.clear();
    msch_element& icon = select(kind::icon, [](msch_element& el) { el.channel = 104; });
    auto* symbol = open<QLineEdit>({"Символ"});
    ASSERT_NE(symbol, nullptr);
    // One key is one change: "A" and the Backspace give two signals for the same element, with the
    // symbol "A" at the first and empty at the second. The count of settings signals stays at the
    // one from the grid.
    QTest::keyClicks(symbol, "A");
    QTest::keyClick(symbol, Qt::Key_Backspace);
    EXPECT_EQ(told, (std::vector<unit const*>{&icon, &icon}));
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_EQ(symbols, (std::vector<std::wstring>{L"A", L""}));
}

// The lower limit of a window's width is the right edge of its element: 10 + 290 = 300. So 250 is
// refused and 300, which just fits, is accepted.
TEST_F(msch_props_editor_test, a_window_is_never_made_smaller_than_its_elements)
{
    show_scheme(&dev->msch_faces()[0]);
    msch_element& e = scheme->add_element(kind::bar);
    e.left = 10;
    e.width = 290;
    // The element was added and sized past the editor, so the window is shown again for its rows
    // to take the new limit into account.
    editor->set_object(scheme);
    type_number({"Ширина"}, "250");
    // A width that is too small is not raised to the limit of 300: the model and the row both stay
    // at 512.
    EXPECT_EQ(scheme->face_size_x(), 512u);
    EXPECT_EQ(row({"Ширина"})->text(1), "512");
    type_number({"Ширина"}, "300");
    EXPECT_EQ(scheme->face_size_x(), 300u);

    // Elements of a window keep clear of its title bar.
    canvas.set_current(&e);
    auto* y = open<QSpinBox>({"Геометрия", "Y"});
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->minimum(), 40);
}

// One entry of the table below: an element kind, the channel given to it and the top-level rows
// expected in display order. The channel belongs here because rows depend on it as well as on the
// kind; an icon moved to a regulator, for example, gains a direction row.
struct kind_case
{
    kind::value_type k;
    int channel;
    QStringList rows;
};

TEST_F(msch_props_editor_test, each_kind_shows_exactly_its_properties)
{
    // Four rows which several kinds show as an unbroken run. Kinds with another order, or with a
    // row such as the font size in between, spell out their whole list.
    QStringList const look{"Геометрия", "Цвет", "Прозрачность фона", "Цвет фона"};
    std::vector<kind_case> const cases{
        {kind::value, 296,
         QStringList{"Тип", "Элемент", "Геометрия", "Размер шрифта", "Количество символов", "Цвет", "Прозрачность фона",
                     "Цвет фона", "Скрывать", "Редактировать", "Тип списка"}},
        {kind::icon, 104, {"Тип", "Элемент", "Вид", "Геометрия", "Размер шрифта", "Цвет", "Прозрачность фона", "Цвет фона", "Символ"}},
        {kind::banner, 0, {"Тип", "Канал", "Геометрия", "I приоритет", "II приоритет", "III приоритет", "IV приоритет"}},
        {kind::bar, 0, QStringList{"Тип", "Элемент"} + look + QStringList{"Направление", "Показать срабатывание уставок цветом"}},
        {kind::gauge, 0,
         QStringList{"Тип", "Канал"} + look + QStringList{"Показывать легенду", "Цвет нормальной зоны", "Показывать значение"}},
        {kind::stream, 104, QStringList{"Тип", "Канал"} + look + QStringList{"Направление", "Анимировать", "Скрывать в статике"}},
        {kind::trend, 0,
         QStringList{"Тип"} + look + QStringList{"Дискретность", "Показывать легенду", "Тренды увеличенной толщины", "Тренды"}},
        {kind::control, 728, {"Тип", "Контур", "Геометрия", "Размер шрифта", "Прозрачность фона", "Цвет фона", "Редактировать"}},
        {kind::button, 448, {"Тип", "Канал", "Вид", "Геометрия", "Кнопка перехода", "Всплывающее окно", "Редактировать"}},
        {kind::cbar, 0,
         QStringList{"Тип", "Канал"} + look
             + QStringList{"Цвет легенды", "Направление", "Показать срабатывание уставок цветом", "Ширина вертикального барграфа",
                           "Показывать легенду", "Положение легенды", "Редактировать", "Тип списка"}},
        {kind::param, 0, QStringList{"Тип", "Канал", "Геометрия", "Размер шрифта", "Цвет", "Прозрачность фона", "Цвет фона", "Тип параметра"}},
        {kind::cvalue, 0,
         {"Тип", "Канал", "Геометрия", "Цвет", "Цвет легенды", "Прозрачность фона", "Цвет фона", "Размер", "Редактировать",
          "Тип списка"}},
        {kind::radio, 320,
         {"Тип", "Канал", "Геометрия", "Размер шрифта", "Цвет", "Прозрачность фона", "Цвет фона", "Редактировать",
          "Именованный список"}},
        {kind::time, 0,
         {"Тип", "Канал", "Геометрия", "Размер шрифта", "Цвет", "Прозрачность фона", "Цвет фона", "Формат", "Тип", "Скрывать"}},
        {kind::image, 0,
         {"Тип", "Канал", "Геометрия", "Состояние 1", "Состояние 2", "Состояние 3", "Состояние 4", "Состояние 5", "Состояние 6",
          "Состояние 7", "Состояние 8"}},
        {kind::cyclo, 1134, QStringList{"Тип", "Стадия"} + look + QStringList{"Редактировать"}},
        {kind::command, 1174,
         {"Тип", "Команда", "Геометрия", "Размер", "Прозрачность фона", "Разрешить управление", "Обычное состояние",
          "Идет обратный отсчет", "Неактивна"}},
    };
    for (kind_case const& c : cases) {
        SCOPED_TRACE(int(c.k));
        // A new element is added for every entry, so they pile up on the same scheme; the rows are
        // those of the current one.
        select(c.k, [&c](msch_element& e) { e.channel = c.channel; });
        EXPECT_EQ(top_rows(), c.rows);
        // The kind of an existing element is shown but cannot be changed. For a time element,
        // which has a second row of this name, row() gives the upper one, and that is the one
        // meant.
        EXPECT_FALSE(enabled({"Тип"}));
        EXPECT_EQ(row({"Тип"})->text(1), QString::fromStdWString(msch_element::kind_type(c.k).caption()));
    }
}

TEST_F(msch_props_editor_test, the_background_path_is_kept_whatever_the_import_gives)
{
    QStringList imported;
    // The importer is replaced by one that notes the path and loads nothing. The path has to be
    // stored even so, and the canvas told once for setting it and once more for clearing it.
    editor->set_background_importer([&imported](QString const& path) { imported << path; });
    int changed = 0;
    QObject::connect(editor, &msch_props_editor::canvas_image_changed, [&changed] { ++changed; });
    auto* path = open<filepath>({"Путь"});
    ASSERT_NE(path, nullptr);
    // As the file dialog hands in what the user picked.
    path->set_path_text("/nowhere/missing.png");
    EXPECT_EQ(imported, QStringList{"/nowhere/missing.png"});
    EXPECT_EQ(scheme->bg_image_name(), L"/nowhere/missing.png");
    EXPECT_EQ(changed, 1);
    QTest::mouseClick(path->findChild<QToolButton*>("clear"), Qt::LeftButton);
    EXPECT_EQ(scheme->bg_image_name(), L"");
    EXPECT_EQ(changed, 2);
}

// The path is chosen with "...", never typed: its field shows it without a frame or a cursor and takes no
// keys; the editor's focus is the browse button's, which Space opens.
TEST_F(msch_props_editor_test, the_background_path_is_shown_only_and_takes_no_typing)
{
    QStringList imported;
    editor->set_background_importer([&imported](QString const& path) { imported << path; });
    scheme->set_bg_image_name(L"/home/plant/boiler.png");
    // The path was set directly in the scheme, so the scheme is shown again for the row to pick it
    // up.
    editor->set_object(scheme);
    auto* path = open<filepath>({"Путь"});
    ASSERT_NE(path, nullptr);
    auto* field = path->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("/home/plant/boiler.png"));
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
    ASSERT_NE(path->focusProxy(), nullptr);
    EXPECT_EQ(path->focusProxy()->objectName(), QStringLiteral("browse"));
    // The click into the value went on to the browse button.
    EXPECT_EQ(QApplication::focusWidget(), path->focusProxy());

    // QTest delivers keys to the widget it is given, whatever has the focus. Both the editor and
    // its inner field are tried, as either could otherwise accept the text or treat Return as a
    // commit.
    for (QWidget* target : {static_cast<QWidget*>(path), static_cast<QWidget*>(field)}) {
        QTest::keyClicks(target, QStringLiteral("/tmp/other.png"));
        QTest::keyClick(target, Qt::Key_Return);
    }
    EXPECT_EQ(field->text(), QStringLiteral("/home/plant/boiler.png"));
    EXPECT_EQ(scheme->bg_image_name(), L"/home/plant/boiler.png");
    EXPECT_TRUE(imported.isEmpty());
}

// One entry of the table below: a description for the failure message, the kind and channel of the
// element, the row and whether it should be enabled.
struct state_case
{
    char const* what;
    kind::value_type k;
    int channel;
    QStringList path;
    bool enabled;
};

// Several entries keep the kind and change just the channel, to show that the channel decides: the
// digits of a value are disabled on 104 and enabled on 296, and its list type is enabled on 321
// and disabled on 320.
TEST_F(msch_props_editor_test, enabled_states_follow_kind_and_channel)
{
    std::vector<state_case> const cases{
        {"digits of a value on a discrete input", kind::value, 104, {"Количество символов"}, false},
        {"digits of a value on a calculated channel", kind::value, 296, {"Количество символов"}, true},
        {"font of a value on a current input working as a discrete one", kind::value, 3, {"Размер шрифта"}, false},
        {"list type of a value on an input", kind::value, 0, {"Тип списка"}, false},
        {"list type of a value on a free hand input", kind::value, 321, {"Тип списка"}, true},
        {"list type of a value on a hand input from a list", kind::value, 320, {"Тип списка"}, false},
        {"editing a value on a calculated channel set by a formula", kind::value, 296, {"Редактировать"}, false},
        {"direction of a bar", kind::bar, 0, {"Направление"}, true},
        {"direction of an icon on an output", kind::icon, 448, {"Направление"}, true},
        {"width of a regulator", kind::control, 728, {"Геометрия", "Ширина"}, false},
        {"break on an external channel", kind::banner, 600, {"I приоритет", "Формула", "Обрыв"}, false},
        {"limits on an external channel", kind::banner, 600, {"I приоритет", "Формула", "LL"}, false},
        {"limits on an analog input", kind::banner, 0, {"I приоритет", "Формула", "HH"}, true},
        {"third image state on a discrete input", kind::image, 104, {"Состояние 3"}, false},
        {"first image value on a discrete input", kind::image, 104, {"Состояние 1", "Значение"}, false},
        {"third image state on an analog input", kind::image, 0, {"Состояние 3"}, true},
        {"gauge legend below 200 wide", kind::gauge, 0, {"Показывать легенду"}, false},
    };
    for (state_case const& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.k, [&c](msch_element& e) { e.channel = c.channel; });
        // Without this an entry expecting false would also pass for a row that is not there, since
        // enabled() gives false for both.
        ASSERT_NE(row(c.path), nullptr);
        EXPECT_EQ(enabled(c.path), c.enabled);
    }
}

// The same row has different limits for different kinds: the font goes up to 7 for a value and up
// to 2 for an icon.
TEST_F(msch_props_editor_test, limits_follow_kind)
{
    select(kind::value, [](msch_element& e) { e.channel = 296; });
    auto* font = open<QSpinBox>({"Размер шрифта"});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->maximum(), 7);
    auto* digits = open<QSpinBox>({"Количество символов"});
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->minimum(), 3);
    EXPECT_EQ(digits->maximum(), 8);

    select(kind::icon, [](msch_element& e) { e.channel = 104; });
    font = open<QSpinBox>({"Размер шрифта"});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->maximum(), 2);
    auto* symbol = open<QLineEdit>({"Символ"});
    ASSERT_NE(symbol, nullptr);
    QTest::keyClicks(symbol, "AB");
    // The symbol holds one character, so the "B" is dropped. Index 1 is the icon, as the value
    // selected first is element 0.
    EXPECT_EQ(scheme->element(1).banner_text, L"A");

    // A window button's position keeps the whole window on the panel.
    dev->msch_faces()[0].set_face_size_x(400);
    dev->msch_faces()[0].set_face_size_y(300);
    // The window's size is set before the button is selected, so that the limits are worked out
    // from it; butt_mnemo_num 0 refers to that first window.
    select(kind::button, [](msch_element& e) {
        e.channel = 448;
        e.mnemo_button = true;
        e.butt_mnemo_num = 0;
    });
    auto* x = open<QSpinBox>({"Всплывающее окно", "X"});
    ASSERT_NE(x, nullptr);
    // The limit shrinks by the window's size: 624 + 400 = 1024 across and, for Y below, 418 + 300
    // = 718 down.
    EXPECT_EQ(x->maximum(), 624);
    auto* y = open<QSpinBox>({"Всплывающее окно", "Y"});
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->maximum(), 418);
}

// The canvas on screen shows an edit as a paint of the whole canvas shows it: what the element drew
// before is gone, what it draws now is there, and its neighbour stays whole, also where a font too
// large for the element leans out of it.
TEST_F(msch_props_editor_test, an_element_edited_shows_on_the_canvas_as_a_whole_paint_shows_it)
{
    // The two values share their left edge and lie 30 pixels apart, the lower one added first. The
    // upper one is current and gets the edits, so a large font in it reaches towards its
    // neighbour.
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    select(kind::value, [](msch_element& e) {
        e.channel = 296;
        e.left = 30;
        e.top = 60;
    });
    select(kind::value, [](msch_element& e) {
        e.channel = 296;
        e.left = 30;
        e.top = 30;
    });
    // What the window shows once the edit's paint is done.
    auto const on_screen = [this] {
        // An edit merely schedules a repaint. The posted events and then the window system's
        // events have to be worked off before the screen is read, or the picture would be the one
        // from before the edit.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return canvas.screen()->grabWindow(canvas.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The grab draws the whole widget anew, whatever area the edit marked for repainting, and so
    // serves as the reference. Both pictures are converted to one format because QImage compares
    // formats as well as pixels.
    auto const whole_paint = [this] { return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    ASSERT_TRUE(on_screen() == whole_paint());
    QImage shown = whole_paint();
    // The large font comes first and the small one after it, so that anything left over from the
    // large text would still be on the screen when the small one is compared.
    for (char const* font : {"7", "1", "5"}) {
        type_number({"Размер шрифта"}, QString::fromLatin1(font));
        QImage const now = whole_paint();
        // Proves that the font changed the picture at all; otherwise the comparison with the
        // screen would pass even if nothing had been repainted.
        EXPECT_FALSE(now == shown) << "the font " << font << " shows";
        EXPECT_TRUE(on_screen() == now) << "the font " << font;
        shown = now;
    }
}

// The hiding channel is optional: its list starts with "Нет", which stands for -1, and its row
// shows "DO01.01" without a name. The element's own channel is required, so its row has
// designation and name, and a search for -1 finds nothing, which findData reports as a negative
// index.
TEST_F(msch_props_editor_test, channels_with_a_none_entry_show_the_bare_designation)
{
    select(kind::value, [](msch_element& e) {
        e.channel = 296;
        e.hide_elems = channel(440);
    });
    EXPECT_EQ(row({"Элемент"})->text(1), "AO03.01 - Клапан");
    EXPECT_EQ(row({"Скрывать"})->text(1), "DO01.01");
    auto* hide = open<channel_editor>({"Скрывать"});
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->itemText(0), "Нет");
    EXPECT_EQ(hide->itemData(0).toInt(), -1);
    auto* chan = open<channel_editor>({"Элемент"});
    ASSERT_NE(chan, nullptr);
    EXPECT_EQ(chan->currentData().toInt(), 296);
    EXPECT_LT(chan->findData(-1), 0);
}

// Choosing the regulator changes more than the channel: the icon, its background colour and the
// set of rows follow in the same edit. A choice in a combo box needs no Enter to be stored as a
// snapshot.
TEST_F(msch_props_editor_test, a_regulator_turns_an_icon_into_a_valve_and_the_edit_leaves_a_snapshot)
{
    msch_element& e = select(kind::icon, [](msch_element& el) { el.channel = 104; });
    std::size_t const before = snapshots();
    // The regulators come last among what an icon may show.
    key({"Элемент"}, Qt::Key_End);
    EXPECT_EQ(e.channel, 734);
    EXPECT_EQ(e.icon, msch_icon_definition::value_type::valve);
    EXPECT_EQ(e.bgcolor, msch_color::from_index(0));
    EXPECT_EQ(top_rows(), (QStringList{"Тип", "Элемент", "Вид", "Направление", "Геометрия", "Размер шрифта", "Цвет",
                                       "Цвет знака Клапан", "Символ"}));
    EXPECT_EQ(children({"Вид"}), (QStringList{"Отображать", "Тип клапана"}));
    EXPECT_FALSE(enabled({"Символ"}));
    EXPECT_GT(snapshots(), before);
}

// The check box mode is written past the editor. It is the change of channel in the browser, from
// 104 to 105, that brings the button back to the plain mode.
TEST_F(msch_props_editor_test, a_discrete_input_makes_a_button_a_plain_one)
{
    msch_element& e = select(kind::button, [](msch_element& el) {
        el.channel = 104;
        el.butt_mode = msch_button_mode_definition::checkbox;
    });
    key({"Канал"}, Qt::Key_Down);
    EXPECT_EQ(e.channel, 105);
    EXPECT_EQ(e.butt_mode, msch_button_mode_definition::button);
}

// Height is the side the user edits; the width row is disabled and follows, so 180 typed for the
// height gives 180 x 180. The legend row is disabled at this size.
TEST_F(msch_props_editor_test, a_gauge_keeps_its_proportions)
{
    msch_element& e = select(kind::gauge, [](msch_element& el) {
        el.width = 150;
        el.height = 150;
    });
    EXPECT_FALSE(enabled({"Геометрия", "Ширина"}));
    EXPECT_FALSE(enabled({"Показывать легенду"}));
    type_number({"Геометрия", "Высота"}, "180");
    EXPECT_EQ(e.height, 180u);
    EXPECT_EQ(e.width, 180u);
    EXPECT_EQ(row({"Геометрия", "Ширина"})->text(1), "180");
}

// Turning the bar from up to right has side effects on other rows: the list type falls back to
// none and is disabled, the legend's position is named "Влево" instead of "Вниз", and the width
// becomes the editable side in place of the height.
TEST_F(msch_props_editor_test, a_horizontal_complex_bar_drops_its_list_and_turns_its_legend_names)
{
    msch_element& e = select(kind::cbar, [](msch_element& el) {
        el.channel = 321;
        el.dir = msch_dir_definition::up;
        el.value_items().type = msch_list_type_definition::number;
    });
    EXPECT_EQ(row({"Положение легенды"})->text(1), "Вниз");
    EXPECT_TRUE(enabled({"Тип списка"}));
    key({"Направление"}, Qt::Key_Down);
    EXPECT_EQ(e.dir, msch_dir_definition::right);
    EXPECT_EQ(e.value_items().type, msch_list_type_definition::none);
    EXPECT_EQ(row({"Положение легенды"})->text(1), "Влево");
    EXPECT_FALSE(enabled({"Тип списка"}));
    EXPECT_TRUE(enabled({"Геометрия", "Ширина"}));
    EXPECT_FALSE(enabled({"Геометрия", "Высота"}));
}

TEST_F(msch_props_editor_test, a_jump_or_a_window_button_is_always_editable)
{
    msch_element& e = select(kind::button, [](msch_element& el) { el.channel = 448; });
    ASSERT_FALSE(e.edit);
    ASSERT_TRUE(enabled({"Кнопка перехода"}));
    EXPECT_FALSE(enabled({"Кнопка перехода", "Режим перехода"}));
    click_box({"Кнопка перехода"});
    EXPECT_TRUE(e.move_button);
    EXPECT_TRUE(e.edit);
    // Both rows must show the same picture, so the tick that was set along with the jump is
    // visible in the browser and not just stored in the element.
    EXPECT_EQ(look({"Редактировать"}), look({"Кнопка перехода"}));
    EXPECT_TRUE(enabled({"Кнопка перехода", "Режим перехода"}));
    // While the button jumps, the rows for its other uses are disabled: the channel, the pop-up
    // window and the look of the switched-on state.
    EXPECT_FALSE(enabled({"Канал"}));
    EXPECT_FALSE(enabled({"Всплывающее окно"}));
    EXPECT_FALSE(enabled({"Вид", "Включенное состояние"}));

    // A jump to the current events has one group only: the number comes down to it.
    type_number({"Кнопка перехода", "Номер группы для перехода"}, "6");
    // Groups are numbered from 1 in the row and from 0 in the element, so 6 is stored as 5.
    EXPECT_EQ(e.butt_move_num, 5u);
    // End and then Up reach the last mode but one without relying on the number of modes. The
    // choice reaches the element at each of the two keys.
    key({"Кнопка перехода", "Режим перехода"}, Qt::Key_End);
    key({"Кнопка перехода", "Режим перехода"}, Qt::Key_Up);
    EXPECT_EQ(e.butt_move_mode, msch_button_move_mode_definition::warn);
    EXPECT_EQ(e.butt_move_num, 0u);
    EXPECT_FALSE(enabled({"Кнопка перехода", "Номер группы для перехода"}));

    // A check box never jumps.
    key({"Вид"}, Qt::Key_Down);
    EXPECT_EQ(e.butt_mode, msch_button_mode_definition::checkbox);
    EXPECT_FALSE(e.move_button);
}

// Removing the lock channel has to take the look of the locked state with it: the stored type goes
// back to none, and the row and its children are disabled.
TEST_F(msch_props_editor_test, no_lock_channel_means_no_locked_look)
{
    msch_element& e = select(kind::button, [](msch_element& el) {
        el.channel = 448;
        el.edit = true;
        el.edit_chan = channel(104);
        el.button_states().blocked_type = msch_block_type_definition::select;
    });
    QStringList const lock{"Редактировать", "Поведение при блокировке"};
    EXPECT_TRUE(enabled(lock + QStringList{"Отключенное состояние"}));
    // Home picks the first entry, which stands for no channel.
    key({"Редактировать", "Блокировка редактирования"}, Qt::Key_Home);
    EXPECT_FALSE(e.edit_chan.is_valid());
    EXPECT_EQ(e.button_states().blocked_type, msch_block_type_definition::none);
    EXPECT_EQ(row(lock)->text(1), "Нет");
    EXPECT_FALSE(enabled(lock));
    EXPECT_FALSE(enabled(lock + QStringList{"Отключенное состояние"}));
}

// Sorting covers just the first three entries, as count is 3. Replacing 1 by 10 gives 5, 9, 10,
// which is numeric order; compared as text, "10" would come first. The fourth entry, "0", lies
// beyond the count, so it stays in its place and its row is disabled.
TEST_F(msch_props_editor_test, a_typed_number_sorts_the_numbers_in_use)
{
    msch_element& e = select(kind::value, [](msch_element& el) {
        el.channel = 321;
        el.value_items().type = msch_list_type_definition::number;
        el.value_items().count = 3;
        el.value_items().numbers[0] = L"5";
        el.value_items().numbers[1] = L"9";
        el.value_items().numbers[2] = L"1";
        el.value_items().numbers[3] = L"0";
    });
    EXPECT_TRUE(enabled({"Тип списка", "Числовые значения", "Значение 3"}));
    EXPECT_FALSE(enabled({"Тип списка", "Числовые значения", "Значение 4"}));
    if (auto* edit = open<QLineEdit>({"Тип списка", "Числовые значения", "Значение 3"}))
        retype(edit, "10");
    EXPECT_EQ(e.value_items().numbers[0], L"5");
    EXPECT_EQ(e.value_items().numbers[1], L"9");
    EXPECT_EQ(e.value_items().numbers[2], L"10");
    EXPECT_EQ(e.value_items().numbers[3], L"0");
}

// Changing the type from numbers to names cuts the count from 20 to 8 in the element and in its
// row, and swaps which of the two groups of entries is enabled.
TEST_F(msch_props_editor_test, names_allow_fewer_entries_than_numbers)
{
    msch_element& e = select(kind::value, [](msch_element& el) {
        el.channel = 321;
        el.value_items().type = msch_list_type_definition::number;
        el.value_items().count = 20;
    });
    EXPECT_EQ(row({"Тип списка", "Количество элементов в списке"})->text(1), "20");
    key({"Тип списка"}, Qt::Key_Down);
    EXPECT_EQ(e.value_items().type, msch_list_type_definition::names);
    EXPECT_EQ(e.value_items().count, 8u);
    EXPECT_EQ(row({"Тип списка", "Количество элементов в списке"})->text(1), "8");
    EXPECT_TRUE(enabled({"Тип списка", "Именованные значения"}));
    EXPECT_FALSE(enabled({"Тип списка", "Числовые значения"}));
}

// The bits of lims follow the order of the rows: LL is bit 0 (0x01) and V- is bit 6 (0x40), which
// the break uses too. Starting from 0x41, clearing the break gives 0x01, ticking V- gives 0x41
// again, and clearing LL leaves 0x40.
TEST_F(msch_props_editor_test, the_break_and_the_limit_v_minus_share_one_bit_and_move_together)
{
    msch_element& e = select(kind::banner, [](msch_element& el) {
        el.channel = 0;
        el.banner_items()[0].lims = 0x41;
    });
    QStringList const formula{"I приоритет", "Формула"};
    EXPECT_EQ(children(formula), (QStringList{"LL", "L", "LT", "HT", "H", "HH", "V-", "V+", "Обрыв"}));
    auto shown = [this, &formula](QString const& name) { return look(formula + QStringList{name}); };
    // LL is set in 0x41 and L is not, so their pictures serve as samples of a ticked and an
    // unticked box; the assertion makes sure that the two can be told apart.
    QImage const on = shown("LL");
    QImage const off = shown("L");
    ASSERT_NE(on, off);
    EXPECT_EQ(shown("V-"), on);
    EXPECT_EQ(shown("Обрыв"), on);

    click_box(formula + QStringList{"Обрыв"});
    EXPECT_EQ(e.banner_items()[0].lims, 0x01);
    EXPECT_EQ(shown("V-"), off);
    click_box(formula + QStringList{"V-"});
    EXPECT_EQ(e.banner_items()[0].lims, 0x41);
    EXPECT_EQ(shown("Обрыв"), on);
    click_box(formula + QStringList{"LL"});
    EXPECT_EQ(e.banner_items()[0].lims, 0x40);

    // A discrete input has two set points and its own captions.
    select(kind::banner, [](msch_element& el) { el.channel = 104; });
    // The first two captions change with the channel and the third becomes empty, while the break
    // can still be chosen.
    EXPECT_EQ(children(formula).mid(0, 3), (QStringList{"Сработала уставка", "Не сработала уставка", ""}));
    EXPECT_FALSE(enabled(formula + QStringList{"LT"}));
    EXPECT_TRUE(enabled(formula + QStringList{"Обрыв"}));
}

TEST_F(msch_props_editor_test, a_picture_comes_from_the_library_by_name)
{
    add_library_picture(L"pic", 5, 6);
    msch_element& e = select(kind::button, [](msch_element& el) { el.channel = 448; });
    QString answer = "pic";
    // Stands in for the dialog: true means accepted, and the name is handed back through the
    // reference. The lambda reads answer at each call, so the test can change the reply between
    // clicks.
    imagepath::chooser() = [&answer](QWidget*, orven47&, QString& name) {
        name = answer;
        return true;
    };
    QStringList const path{"Вид", "Отключенное состояние", "Изображение"};
    auto browse = [&] {
        if (auto* w = open<imagepath>(path))
            QTest::mouseClick(w->findChild<QToolButton*>("browse"), Qt::LeftButton);
    };
    browse();
    msch_button_state const& state = e.button_states().items[0];
    EXPECT_EQ(state.ipath, L"pic");
    EXPECT_EQ(state.image.buf, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(state.image.x, 5u);

    answer = "missing";
    browse();
    // A name the library does not have is still stored, and the picture chosen before stays with
    // it. Clearing, further down, empties both the name and the picture.
    EXPECT_EQ(state.ipath, L"missing");
    EXPECT_EQ(state.image.buf, (std::vector<unsigned char>{1, 2, 3}));

    if (auto* w = open<imagepath>(path))
        QTest::mouseClick(w->findChild<QToolButton*>("clear"), Qt::LeftButton);
    EXPECT_EQ(state.ipath, L"");
    EXPECT_TRUE(state.image.buf.empty());
    // The chooser is shared by all imagepath editors and outlives the test. It has to be reset, as
    // the lambda refers to the local variable answer.
    imagepath::chooser() = nullptr;
}

// A picture element's width and height are those of the picture it draws: from the pick of a picture on,
// and for one from a file holding a smaller size, which looking at it does not change.
TEST_F(msch_props_editor_test, a_picture_elements_size_rows_follow_the_picture_it_draws)
{
    msch_image_data const pic = add_library_picture(L"pump", 40, 30);
    msch_element& e = select(kind::image, [](msch_element& el) {
        el.width = 20;
        el.height = 20;
    });
    EXPECT_EQ(row({"Геометрия", "Ширина"})->text(1), "20");
    EXPECT_EQ(row({"Геометрия", "Высота"})->text(1), "20");

    imagepath::chooser() = [](QWidget*, orven47&, QString& name) {
        name = QStringLiteral("pump");
        return true;
    };
    if (auto* w = open<imagepath>({"Состояние 1", "Изображение 1"}))
        QTest::mouseClick(w->findChild<QToolButton*>("browse"), Qt::LeftButton);
    // Reset before the assertion below, which leaves the test at once when it fails and would
    // otherwise keep the chooser in place for later tests.
    imagepath::chooser() = nullptr;
    ASSERT_EQ(e.image_states()[0].ipath, L"pump");
    EXPECT_EQ(QSize(int(e.width), int(e.height)), QSize(40, 30));
    EXPECT_EQ(row({"Геометрия", "Ширина"})->text(1), "40");
    EXPECT_EQ(row({"Геометрия", "Высота"})->text(1), "30");
    // The undo step holds the element as it is drawn.
    msch_element const& stepped = scheme->history().snapshots()[std::size_t(scheme->history().current())].back();
    EXPECT_EQ(QSize(int(stepped.width), int(stepped.height)), QSize(40, 30));

    // From a file: 20 x 20 with the picture.
    msch_element& stored = select(kind::image, [&pic](msch_element& el) {
        el.width = 20;
        el.height = 20;
        el.image_states()[0].ipath = L"pump";
        el.image_states()[0].image = pic;
    });
    EXPECT_EQ(row({"Геометрия", "Ширина"})->text(1), "40");
    EXPECT_EQ(row({"Геометрия", "Высота"})->text(1), "30");
    // The rows show the size as drawn, but the element keeps its stored 20 x 20: selecting it is
    // not an edit.
    EXPECT_EQ(QSize(int(stored.width), int(stored.height)), QSize(20, 20));
}

// A value typed into a row, or stepped with the arrow keys, goes into the element at every key and is one
// undo step once committed (Enter, or its editor left); a tick is one at once. Each undo takes back one
// of them and the rows show the element as the step holds it.
TEST_F(msch_props_editor_test, a_value_typed_or_stepped_is_one_undo_step_once_committed)
{
    msch_element& e = select(kind::banner, [](msch_element& el) { el.left = 100; });
    canvas.select({&e});
    // The element and its left of 100 were written past the editor, so they are stored as a step
    // first. This is the state which the last of the undos below has to reach.
    canvas.take_step();
    int const start = scheme->history().current();
    bool const transparent = e.banner_items()[0].is_transparent;
    QStringList const text{"I приоритет", "Сообщение (строка 1)"};
    QStringList const x{"Геометрия", "X"};

    auto* line = open<QLineEdit>(text);
    ASSERT_NE(line, nullptr);
    type_keys(line, QStringLiteral("Alarm"));
    EXPECT_EQ(e.banner_items()[0].text1, L"Alarm") << "in the element at every key";
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(scheme->history().current(), start + 1);

    auto* spin = open<QSpinBox>(x);
    ASSERT_NE(spin, nullptr);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(e.left, 103);
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(scheme->history().current(), start + 2) << "three steps up and Enter";

    // Typed without Enter, the value is committed as its editor is left for another row.
    retype(spin, QStringLiteral("250"));
    // Opening another row closes the spin box and commits its 250, and the tick is a step of its
    // own. That makes two more steps, from start + 2 to start + 4.
    click_box({"I приоритет", "Прозрачность фона"});
    EXPECT_EQ(e.left, 250);
    EXPECT_EQ(e.banner_items()[0].is_transparent, !transparent);
    EXPECT_EQ(scheme->history().current(), start + 4);

    struct
    {
        int left;
        QString text;
        bool transparent;
    } const back[] = {{250, "Alarm", transparent}, {103, "Alarm", transparent}, {100, "Alarm", transparent},
                      {100, "", transparent}};
    // Four undos, latest edit first: the tick, then X from 250 to 103, then X from 103 to 100 as
    // the three arrow steps were committed together, and last the text.
    for (auto const& b : back) {
        SCOPED_TRACE(b.left);
        canvas.undo();
        ASSERT_EQ(scheme->element_count(), 1u);
        // Looked up again after every undo, so that the checks do not depend on the reference e
        // still being the scheme's element.
        msch_element const& now = scheme->element(0);
        EXPECT_EQ(now.left, b.left);
        EXPECT_EQ(QString::fromStdWString(now.banner_items()[0].text1), b.text);
        EXPECT_EQ(now.banner_items()[0].is_transparent, b.transparent);
        EXPECT_EQ(row(x)->text(1), QString::number(b.left));
        EXPECT_EQ(row(text)->text(1), b.text);
    }
    EXPECT_EQ(scheme->history().current(), start);
}

// The scheme's own rows are undone and redone in order with the rest: each tick, choice and committed
// value of the scheme is one step, and its rows show the scheme as the step holds it.
TEST_F(msch_props_editor_test, the_schemes_own_rows_are_undone_and_redone_one_edit_a_step)
{
    int const start = scheme->history().current();
    click_box({"Отображать границы элементов"});
    click_box({"Сетка"});
    auto* step = open<QSpinBox>({"Сетка", "Шаг по х:"});
    ASSERT_NE(step, nullptr);
    retype(step, QStringLiteral("40"));
    QTest::keyClick(step, Qt::Key_Return);
    // Up: the colour before white; below the palette waits the colour dialog.
    key({"Цвет фона"}, Qt::Key_Up);
    // The test does not fix which colour lies above white in the palette. It reads back what was
    // picked, and the assertion makes sure that the key really changed something.
    msch_color const picked = scheme->color();
    ASSERT_NE(picked, msch::default_color());
    EXPECT_EQ(scheme->history().current(), start + 4);

    struct state
    {
        bool borders;
        bool grid;
        unsigned step_x;
        // The index is the number of edits made so far: entry 0 is the untouched scheme with a
        // grid step of 25, entry 4 the state after all four edits.
        msch_color color;
    } const states[] = {{false, false, 25, msch::default_color()},
                        {true, false, 25, msch::default_color()},
                        {true, true, 25, msch::default_color()},
                        {true, true, 40, msch::default_color()},
                        {true, true, 40, picked}};
    auto const expect = [this](state const& st) {
        EXPECT_EQ(scheme->show_borders(), st.borders);
        EXPECT_EQ(scheme->is_grid(), st.grid);
        EXPECT_EQ(scheme->step_x(), st.step_x);
        EXPECT_EQ(scheme->color(), st.color);
        EXPECT_EQ(row({"Сетка", "Шаг по х:"})->text(1), QString::number(st.step_x));
        // The step row's enabled state has to follow the grid's tick through undo and redo, so a
        // refresh of the texts alone is not enough.
        EXPECT_EQ(enabled({"Сетка", "Шаг по х:"}), st.grid);
        EXPECT_EQ(row({"Цвет фона"})->text(1), QString::fromStdWString(st.color.disp_name()));
    };
    // The scheme is in state 4 here, so the first undo leads to entry 3 and the last one to entry
    // 0. The redo loop then climbs from entry 1 back to entry 4.
    for (int i = 3; i >= 0; --i) {
        SCOPED_TRACE(i);
        canvas.undo();
        expect(states[i]);
    }
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        canvas.redo();
        expect(states[i]);
    }
}

TEST_F(msch_props_editor_test, update_geometry_shows_where_the_canvas_put_the_element)
{
    msch_element& e = select(kind::bar);
    e.left = 100;
    e.top = 120;
    // The position was changed directly in the element, the way the canvas moves one, so the rows
    // are brought up to date by this call without selecting the element anew.
    editor->update_geometry(e);
    EXPECT_EQ(row({"Геометрия", "X"})->text(1), "100");
    EXPECT_EQ(row({"Геометрия", "Y"})->text(1), "120");
    // Filling the rows must not write back: were the update of one row taken for an edit, it could
    // overwrite the position just set.
    EXPECT_EQ(e.left, 100);

    // Choosing the scheme again shows only the scheme.
    canvas.set_current(nullptr);
    // With no current element the editor falls back to the scheme: its rows return, and
    // current_element() gives null.
    EXPECT_EQ(top_rows().first(), "Цвет фона");
    EXPECT_EQ(editor->current_element(), nullptr);
}

} // namespace
