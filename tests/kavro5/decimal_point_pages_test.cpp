// The device editor's pages with the largest configuration in the window: every field that takes a
// fractional number, met on every page with an item of each kind shown (form fields, table cells and the
// scheme elements' property rows), takes a number typed with a full stop, with a comma and on the keypad,
// stores it, and shows it back with the program's decimal comma; every spin box for whole numbers refuses
// the point, and the digit after it, and says so.

#include "support/tab_pages.hpp"
#include "russian_window.hpp"

#include "uishared/decimal_point.hpp"
#include "uishared/editor.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The widget's place under the page: the names (or the classes and places among their siblings) from
// the page down, the same for the widget shown again after the page was shown the configuration anew.
QString path_of(QWidget const* w, QWidget const* page)
{
    QStringList parts;
    for (; w && w != page; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            parts.prepend(w->objectName());
            continue;
        }
        QWidget const* parent = w->parentWidget();
        int const place = parent ? parent->children().indexOf(const_cast<QWidget*>(w)) : 0;
        parts.prepend(QStringLiteral("%1#%2").arg(QString::fromLatin1(w->metaObject()->className())).arg(place));
    }
    return parts.join(QLatin1Char('/'));
}

QWidget* at_path(QWidget* page, QString const& path)
{
    for (QWidget* w : page->findChildren<QWidget*>())
        if (path_of(w, page) == path)
            return w;
    return nullptr;
}

bool inside_item_view(QWidget const* w)
{
    for (QWidget const* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView const*>(p))
            return true;
    return false;
}

bool usable(QWidget const* w)
{
    return w->isVisible() && w->isEnabled();
}

// Whether the line edit takes fractional numbers: checked as a number, or by a pattern that takes a
// decimal comma and no letter.
bool fractional(QLineEdit const* edit)
{
    if (edit->isReadOnly() || !edit->validator())
        return false;
    if (qobject_cast<QDoubleValidator const*>(edit->validator()))
        return true;
    auto takes = [edit](QString text) {
        int pos = text.size();
        return edit->validator()->validate(text, pos) == QValidator::Acceptable;
    };
    return takes(QStringLiteral("1,5")) && !takes(QStringLiteral("x"));
}

// A number put into a field: its keys and what the field then holds.
struct typing
{
    char const* how;
    QString keys; // '.' from the keypad where keypad is set
    bool keypad;
    double value;
    QString shown;
};

// Each with its own number, so that each is seen stored; small numbers for fields that end below 15.
std::vector<typing> typings(bool small)
{
    if (small)
        return {{"typed with '.'", QStringLiteral("1.2"), false, 1.2, QStringLiteral("1,2")},
                {"typed with ','", QStringLiteral("1,3"), false, 1.3, QStringLiteral("1,3")},
                {"keypad", QStringLiteral("1.4"), true, 1.4, QStringLiteral("1,4")}};
    return {{"typed with '.'", QStringLiteral("12.5"), false, 12.5, QStringLiteral("12,5")},
            {"typed with ','", QStringLiteral("13,5"), false, 13.5, QStringLiteral("13,5")},
            {"keypad", QStringLiteral("14.5"), true, 14.5, QStringLiteral("14,5")}};
}

// The keys go where the keyboard's go: to the focused widget.
void type_keys(QWidget* field, typing const& t)
{
    ASSERT_EQ(QApplication::focusWidget(), field);
    if (!t.keypad) {
        QTest::keyClicks(field, t.keys);
        return;
    }
    for (QChar const c : t.keys) {
        Qt::Key const key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_Period;
        QTest::keyClick(field, key, Qt::KeypadModifier);
    }
}

// A number field met on a page: a fractional field of a form, the editor of a table's cell in its first
// row or of a property browser's row; or a spin box for whole numbers.
struct number_field
{
    enum kind_type { form, cell, property, whole } kind;
    QString path;     // the field, the table or the property browser's tree
    int column = -1;  // the table's column
    QStringList row;  // the property row's names from the top
    QString where;    // for messages
    int choice = -1;  // the item of the page it is shown with (item_choices); -1 for a page of one form
};

// The field in messages: the page and item, and the last names of its place.
std::string name(number_field const& f)
{
    QStringList const parts = f.path.split(QLatin1Char('/'));
    QString text = f.where + QStringLiteral(": ") + parts.mid(std::max(0, int(parts.size()) - 2)).join(QLatin1Char('/'));
    if (f.column >= 0)
        text += QStringLiteral(" column %1").arg(f.column);
    if (!f.row.isEmpty())
        text += QStringLiteral(" row ") + f.row.join(QStringLiteral(" › "));
    return text.toStdString();
}

// The text of the note of that name beside a field, when one is shown.
QString visible_note(QLatin1String name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return static_cast<QLabel*>(w)->text();
    return QString();
}

// The note a field that refused a decimal point shows beside it.
QString shown_note()
{
    return visible_note(QLatin1String("decimal_point_note"));
}

QStringList row_names(QTreeWidgetItem const* item)
{
    QStringList names;
    for (; item; item = item->parent())
        names.prepend(item->text(0));
    return names;
}

QTreeWidgetItem* row_at(QTreeWidget* tree, QStringList const& names)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (!(*it)->isHidden() && row_names(*it) == names)
            return *it;
    return nullptr;
}

class decimal_point_pages_test : public russian_window_fixture
{
protected:
    // The largest configuration in the active window.
    void open_active()
    {
        ASSERT_NO_FATAL_FAILURE(open_largest());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    editor* pages() const { return window->current_editor(); }

    // Each page open to edits, made current in turn, with its tab's caption.
    void for_each_page(std::function<void(QWidget* page, QString const& caption)> const& visit)
    {
        QTabWidget* tabs = window->tab_widget();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            visit(current_page_in_tab(tabs), tabs->tabText(i));
        }
    }

    // The fractional fields now shown on the page that are not listed yet.
    void collect(QWidget* page, QString const& where, int choice, std::set<QString>& seen,
                 std::vector<number_field>& found)
    {
        auto add = [&](number_field f) {
            QString const key = f.path + QLatin1Char('|') + QString::number(f.column) + QLatin1Char('|')
                                + f.row.join(QLatin1Char('>'));
            if (seen.insert(key).second) {
                f.where = where;
                f.choice = choice;
                found.push_back(f);
            }
        };
        for (QDoubleSpinBox* spin : page->findChildren<QDoubleSpinBox*>())
            if (usable(spin) && !spin->isReadOnly() && !inside_item_view(spin))
                add({number_field::form, path_of(spin, page), -1, {}, {}, -1});
        for (QSpinBox* spin : page->findChildren<QSpinBox*>())
            if (usable(spin) && !spin->isReadOnly() && !inside_item_view(spin))
                add({number_field::whole, path_of(spin, page), -1, {}, {}, -1});
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
            if (usable(edit) && !inside_item_view(edit) && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget())
                && fractional(edit))
                add({number_field::form, path_of(edit, page), -1, {}, {}, -1});
        for (QTableView* table : page->findChildren<QTableView*>()) {
            QAbstractItemModel* model = table->model();
            if (!usable(table) || !model || model->rowCount() == 0)
                continue;
            for (int column = 0; column < model->columnCount(); ++column) {
                QModelIndex const index = model->index(0, column);
                // A column's editor is of one kind for all its rows and items: looked at once.
                if (table->isColumnHidden(column) || !(model->flags(index) & Qt::ItemIsEditable)
                    || !seen.insert(path_of(table, page) + QStringLiteral("|probed|") + QString::number(column)).second)
                    continue;
                table->setCurrentIndex(index);
                table->edit(index);
                auto* edit = qobject_cast<QLineEdit*>(table->indexWidget(index));
                if (edit && fractional(edit))
                    add({number_field::cell, path_of(table, page), column, {}, {}, -1});
                if (QWidget* open = table->indexWidget(index))
                    QTest::keyClick(open, Qt::Key_Escape);
            }
        }
        for (QWidget* browser : page->findChildren<QWidget*>(QStringLiteral("props"))) {
            auto* tree = browser->findChild<QTreeWidget*>();
            if (!tree || !usable(tree))
                continue;
            std::vector<QTreeWidgetItem*> rows;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if (!(*it)->isHidden() && !(*it)->isDisabled())
                    rows.push_back(*it);
            for (QTreeWidgetItem* row : rows) {
                tree->setCurrentItem(row);
                auto* edit = qobject_cast<QLineEdit*>(tree->itemWidget(row, 1));
                if (edit && usable(edit) && fractional(edit))
                    add({number_field::property, path_of(tree, page), -1, row_names(row), {}, -1});
            }
        }
    }

    // The field's editor, opened and focused, its text selected; null, with a failure, when it is gone.
    QWidget* open(QWidget* page, number_field const& f)
    {
        QWidget* w = at_path(page, f.path);
        if (!w) {
            ADD_FAILURE() << f.where.toStdString() << ": " << f.path.toStdString() << " is gone";
            return nullptr;
        }
        QWidget* field = w;
        if (f.kind == number_field::cell) {
            auto* table = static_cast<QTableView*>(w);
            QModelIndex const index = table->model()->index(0, f.column);
            table->setCurrentIndex(index);
            table->edit(index);
            field = table->indexWidget(index);
        } else if (f.kind == number_field::property) {
            auto* tree = static_cast<QTreeWidget*>(w);
            QTreeWidgetItem* row = row_at(tree, f.row);
            tree->setCurrentItem(row);
            field = row ? tree->itemWidget(row, 1) : nullptr;
        }
        if (!field) {
            ADD_FAILURE() << f.where.toStdString() << ": no editor for " << f.path.toStdString();
            return nullptr;
        }
        field->setFocus(Qt::TabFocusReason);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
            spin->selectAll();
        else if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        return field;
    }

    // What the field shows: the spin box's or line edit's text, the cell's or the property row's.
    static QString shown(QWidget* page, number_field const& f)
    {
        QWidget* w = at_path(page, f.path);
        if (!w)
            return QStringLiteral("<gone>");
        if (f.kind == number_field::cell) {
            auto* table = static_cast<QTableView*>(w);
            return table->model()->index(0, f.column).data().toString();
        }
        if (f.kind == number_field::property) {
            QTreeWidgetItem* row = row_at(static_cast<QTreeWidget*>(w), f.row);
            return row ? row->text(1) : QStringLiteral("<no row>");
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            return spin->text();
        return static_cast<QLineEdit*>(w)->text();
    }

    static bool small_range(QWidget* field)
    {
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(field))
            return spin->maximum() < 15;
        auto* edit = qobject_cast<QLineEdit*>(field);
        QString probe = QStringLiteral("14,5");
        int pos = probe.size();
        return edit && edit->validator() && edit->validator()->validate(probe, pos) != QValidator::Acceptable;
    }

    // Types each number into the field, leaves it as the user does, stores the page and shows it the
    // configuration again: the field shows the number with the program's decimal point.
    void check(QWidget* page, number_field const& f)
    {
        if (f.kind == number_field::whole) {
            check_whole(page, f);
            return;
        }
        QWidget* field = open(page, f);
        if (!field)
            return;
        for (typing const& t : typings(small_range(field))) {
            std::string const where = name(f) + ", " + t.how;
            field = open(page, f);
            if (!field)
                return;
            ASSERT_NO_FATAL_FAILURE(type_keys(field, t)) << where;
            auto* edit = qobject_cast<QLineEdit*>(field);
            auto* spin = qobject_cast<QDoubleSpinBox*>(field);
            ASSERT_TRUE(edit || spin) << where;
            EXPECT_EQ(spin ? spin->text() : edit->text(), t.shown) << where;
            EXPECT_EQ(spin ? spin->value() : QLocale().toDouble(edit->text()), t.value) << where;
            EXPECT_EQ(shown_note(), QString()) << where;
            QTest::keyClick(field, f.kind == number_field::cell ? Qt::Key_Return : Qt::Key_Tab);
            ASSERT_TRUE(pages()->apply_edits()) << where;
            pages()->update();
            EXPECT_EQ(shown(page, f), t.shown) << where << ", stored and shown again";
        }
    }

    // A whole number typed with a point: the field keeps the digits before it and says why it took no
    // more. The value it had is put back.
    void check_whole(QWidget* page, number_field const& f)
    {
        auto* spin = qobject_cast<QSpinBox*>(open(page, f));
        if (!spin)
            return;
        int const old = spin->value();
        QString const digits = QString::number(std::max(spin->minimum(), 0));
        for (QString const& point : {QStringLiteral("."), QStringLiteral(",")}) {
            spin->selectAll();
            ASSERT_EQ(QApplication::focusWidget(), spin) << name(f);
            QTest::keyClicks(spin, digits + point + QStringLiteral("5"));
            EXPECT_EQ(spin->cleanText(), digits) << name(f) << ", typed with '" << point.toStdString() << "'";
            EXPECT_EQ(shown_note(), decimal_point_keys::whole_number_text()) << name(f);
            QTest::keyClick(spin, Qt::Key_Escape);
        }
        spin->setValue(old);
        // A click takes the note away.
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(4, spin->height() / 2));
        EXPECT_EQ(shown_note(), QString()) << name(f);
    }
};

// The items a page shows one at a time: the rows of its list or tree (on the scheme page the first
// scheme's elements, one of each kind); none for a page of one form.
std::vector<std::function<QString()>> item_choices(QWidget* page)
{
    std::vector<std::function<QString()>> choices;
    if (auto* list = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"))) {
        for (int row = 0; row < list->count(); ++row)
            choices.push_back([list, row] {
                list->setCurrentRow(row);
                return list->item(row)->text();
            });
        return choices;
    }
    auto* tree = page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    if (!tree)
        return choices;
    auto* elements = page->findChild<QComboBox*>(QStringLiteral("element_list"));
    // A tree's groups hold items of one kind (a board's channels, a kind of interface group): every group
    // and the first item of each. Items are named by their places: storing a page may fill its tree anew.
    std::vector<QList<int>> items;
    std::function<void(QTreeWidgetItem*, QList<int>)> visit = [&](QTreeWidgetItem* group, QList<int> at) {
        items.push_back(at);
        bool first_item = true;
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* child = group->child(i);
            if (child->childCount() > 0)
                visit(child, at + QList<int>{i});
            else if (first_item)
                items.push_back(at + QList<int>{i});
            first_item = first_item && child->childCount() > 0;
        }
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        visit(tree->topLevelItem(i), {i});
    auto item_at = [tree](QList<int> const& at) {
        QTreeWidgetItem* item = tree->topLevelItem(at.front());
        for (int i = 1; item && i < at.size(); ++i)
            item = item->child(at[i]);
        return item;
    };
    if (!elements) {
        for (QList<int> const& at : items)
            choices.push_back([tree, item_at, at] {
                QTreeWidgetItem* item = item_at(at);
                tree->setCurrentItem(item);
                return item->text(0);
            });
        return choices;
    }
    // The elements are many and of a few kinds: the first of each kind, on the first scheme.
    for (QList<int> const& at : items) {
        if (item_at(at)->childCount() > 0)
            continue;
        tree->setCurrentItem(item_at(at));
        std::set<QString> kinds;
        for (int i = 0; i < elements->count(); ++i) {
            QString const kind = elements->itemText(i).section(QLatin1Char('['), 0, 0).trimmed();
            if (!kinds.insert(kind).second)
                continue;
            choices.push_back([tree, item_at, at, elements, i] {
                QTreeWidgetItem* item = item_at(at);
                tree->setCurrentItem(item);
                elements->setCurrentIndex(i);
                emit elements->activated(i);
                return item->text(0) + QStringLiteral(" › ") + elements->itemText(i);
            });
        }
        break;
    }
    return choices;
}

} // namespace

TEST_F(decimal_point_pages_test, fractional_fields_store_a_number_typed_with_either_point_whole_ones_refuse_it)
{
    ASSERT_NO_FATAL_FAILURE(open_active());
    std::vector<number_field> all;
    for_each_page([&](QWidget* page, QString const& caption) {
        auto const choices = item_choices(page);
        std::set<QString> seen;
        std::vector<number_field> found;
        if (choices.empty())
            collect(page, caption, -1, seen, found);
        for (std::size_t c = 0; c < choices.size(); ++c) {
            QString const item = choices[c]();
            collect(page, caption + QStringLiteral(" › ") + item, static_cast<int>(c), seen, found);
        }
        for (number_field const& f : found) {
            if (f.choice >= 0)
                choices[static_cast<std::size_t>(f.choice)]();
            ASSERT_NO_FATAL_FAILURE(check(page, f));
        }
        all.insert(all.end(), found.begin(), found.end());
    });

    // The walk met the fields it is about: among them those where 12.5 turned into 125.
    struct known
    {
        char const* page;
        char const* ends;
        number_field::kind_type kind;
    };
    using k = number_field;
    for (known const n : {known{"Таблицы", "xmin", k::form}, known{"Таблицы", "xmax", k::form},
                          known{"Таблицы", "out_value", k::form}, known{"Таблицы", "data", k::cell},
                          known{"Физические каналы", "sc_grp/high", k::form},
                          known{"Физические каналы", "over_high", k::form}, known{"Команды", "delay_start", k::form},
                          known{"Логические каналы", "high_sc", k::form}, known{"Регуляторы", "iTi", k::form},
                          known{"Тренды", "high", k::form}, known{"Внешние каналы", "Umax", k::form},
                          known{"Мнемосхемы", "QTreeWidget#0", k::property}, known{"Таблицы", "count", k::whole}}) {
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&n](number_field const& f) {
            return f.kind == n.kind && f.where.startsWith(QString::fromUtf8(n.page))
                   && f.path.endsWith(QString::fromUtf8(n.ends));
        })) << n.page << " " << n.ends;
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

namespace {

// The note a number field shows when it took its previous value back.
QString range_note()
{
    return visible_note(QLatin1String("number_range_note"));
}

void hide_range_note()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("number_range_note"))
            w->hide();
}

} // namespace

// A regulator's integration time (0,1..999) takes 0,5 key by key, through "0" and "0,", and either decimal
// point alike; a value out of the range, typed and left by Tab, Enter or a switch of the page, is put back
// to the value stored, with a note naming the range where the field stays on screen, and never reaches the
// configuration.
TEST_F(decimal_point_pages_test, a_field_whose_range_starts_above_zero_takes_a_value_key_by_key_and_puts_back_one_out_of_it)
{
    ASSERT_NO_FATAL_FAILURE(open_active());
    QTabWidget* tabs = window->tab_widget();
    int regulators = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Регуляторы"))
            regulators = i;
    ASSERT_GE(regulators, 0);
    tabs->setCurrentIndex(regulators);
    QApplication::processEvents();
    QWidget* page = current_page_in_tab(tabs);
    auto* ti = page->findChild<QLineEdit*>(QStringLiteral("iTi"));
    ASSERT_TRUE(ti);
    auto const choices = item_choices(page);
    // A regulator where the field is open to edits.
    auto choose = [&] {
        for (auto const& c : choices) {
            c();
            if (usable(ti))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(choose());
    auto stored = [&] {
        EXPECT_TRUE(pages()->apply_edits());
        pages()->update();
        return ti->text();
    };
    auto focus = [&] {
        hide_range_note();
        ti->setFocus(Qt::TabFocusReason);
        ti->selectAll();
        ASSERT_EQ(QApplication::focusWidget(), ti);
    };

    // Key by key: nothing is refused on the way.
    ASSERT_NO_FATAL_FAILURE(focus());
    struct key
    {
        Qt::Key key;
        char const* shown;
    };
    for (key const k : {key{Qt::Key_0, "0"}, key{Qt::Key_Period, "0,"}, key{Qt::Key_5, "0,5"}}) {
        QTest::keyClick(ti, k.key);
        EXPECT_EQ(ti->text(), QString::fromLatin1(k.shown));
        EXPECT_EQ(shown_note(), QString()) << "at " << k.shown;
    }
    QTest::keyClick(ti, Qt::Key_Tab);
    EXPECT_EQ(range_note(), QString());
    EXPECT_EQ(stored(), QStringLiteral("0,5"));
    // Either point, one value.
    for (char const* typed : {"12,5", "0.7", "12.5"}) {
        ASSERT_NO_FATAL_FAILURE(focus());
        QTest::keyClicks(ti, QString::fromLatin1(typed));
        QTest::keyClick(ti, Qt::Key_Tab);
        EXPECT_EQ(stored(), with_decimal_point(QString::fromLatin1(typed))) << typed;
    }

    // Out of the range: kept as typed, put back when left, said, not stored.
    struct refusal
    {
        char const* typed;
        Qt::Key leave; // Key_unknown: a switch of the page by Ctrl+Tab while the field has the focus
    };
    for (refusal const r : {refusal{"0.05", Qt::Key_Tab}, refusal{"0", Qt::Key_Return}, refusal{"1000", Qt::Key_Tab},
                            refusal{"-1", Qt::Key_Tab}, refusal{"0,", Qt::Key_unknown}}) {
        tabs->setCurrentIndex(regulators);
        ASSERT_TRUE(choose()) << r.typed;
        QString const before = ti->text();
        ASSERT_NO_FATAL_FAILURE(focus());
        QTest::keyClicks(ti, QString::fromLatin1(r.typed));
        QString const typed = with_decimal_point(QString::fromLatin1(r.typed));
        EXPECT_EQ(ti->text(), typed) << r.typed << ": kept as typed";
        if (r.leave == Qt::Key_unknown)
            QTest::keyClick(ti, Qt::Key_Tab, Qt::ControlModifier);
        else
            QTest::keyClick(ti, r.leave);
        EXPECT_EQ(ti->text(), before) << r.typed;
        // A note over the page switched to would point at nothing: the field says so where it is seen.
        QString const note = r.leave == Qt::Key_unknown
                                 ? QString()
                                 : QStringLiteral("Значение должно быть в диапазоне от 0,1 до 999: «%1» не принято, "
                                                  "восстановлено прежнее значение")
                                       .arg(typed);
        EXPECT_EQ(range_note(), note) << r.typed;
        tabs->setCurrentIndex(regulators);
        EXPECT_EQ(stored(), before) << r.typed;
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

namespace {

// A combo box whose entries are modes of the item shown (a channel's type, a regulator's scheme or
// algorithm, a calculated channel's source), each of which may show other fields; lists of channels are
// longer. A check box that opens fields to edits (a limit used, a task restricted) is a mode of two.
bool mode_switch(QWidget const* w)
{
    if (!usable(w) || inside_item_view(w))
        return false;
    if (auto const* combo = qobject_cast<QComboBox const*>(w))
        return combo->count() >= 2 && combo->count() <= 24;
    return qobject_cast<QCheckBox const*>(w) != nullptr;
}

int entries_of(QWidget const* w)
{
    if (auto const* combo = qobject_cast<QComboBox const*>(w))
        return combo->count();
    return 2;
}

int entry_of(QWidget const* w)
{
    if (auto const* combo = qobject_cast<QComboBox const*>(w))
        return combo->currentIndex();
    return static_cast<QCheckBox const*>(w)->isChecked() ? 1 : 0;
}

QString entry_text(QWidget const* w, int entry)
{
    if (auto const* combo = qobject_cast<QComboBox const*>(w))
        return combo->itemText(entry);
    return static_cast<QCheckBox const*>(w)->text() + (entry ? QStringLiteral(" ✓") : QStringLiteral(" ✗"));
}

// The entry chosen as the user chooses it.
void choose_entry(QWidget* w, int index)
{
    if (entry_of(w) == index)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else {
        static_cast<QCheckBox*>(w)->click();
    }
}

// The modes of the item as the page shows them: each mode switch's place and entry.
using mode_state = std::vector<std::pair<QString, int>>;

mode_state modes_of(QWidget* page)
{
    mode_state modes;
    for (QWidget* w : page->findChildren<QWidget*>())
        if ((qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) && mode_switch(w))
            modes.emplace_back(path_of(w, page), entry_of(w));
    return modes;
}

// A switch may be open only in the mode another gives: the switches are set over again while that
// changes any.
void set_modes(QWidget* page, mode_state const& modes)
{
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        for (auto const& [path, index] : modes)
            if (QWidget* w = at_path(page, path); w && usable(w) && entry_of(w) != index) {
                choose_entry(w, index);
                changed = true;
            }
        if (!changed)
            return;
    }
}

// A field of one line the user types into: a name, a number, a text. Not a masked address, nor the
// line of a spin box, a combo box or a cell.
bool line_field(QLineEdit const* edit)
{
    return usable(edit) && !edit->isReadOnly() && edit->inputMask().isEmpty() && !inside_item_view(edit)
           && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) && !qobject_cast<QComboBox*>(edit->parentWidget());
}

void hide_notes()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("number_range_note") || w->objectName() == QLatin1String("decimal_point_note"))
            w->hide();
}

// A line field met on a page: its place, the item and the modes it was met in.
struct met_field
{
    QString path;
    QString where;
    int choice = -1;
    mode_state modes;
};

// The page shows the item of that choice (item_choices), none for -1; the item's text.
QString show_choice(std::vector<std::function<QString()>> const& choices, int c)
{
    return c >= 0 ? choices[static_cast<std::size_t>(c)]() : QString();
}

// The fields a page shows now that a walk is about: each one's place, and the key it is met by (a field
// met again under another key is listed again).
using shown_fields = std::function<std::vector<std::pair<QString, QString>>()>;

// The fields shown_now gives, met with each item of the page and, for each new set of modes, with every
// other entry of each mode: from the modes each item is shown in, every other entry of each switch; a mode
// that shows a field or a switch not met before is walked the same way (a ratio scheme, then its
// restricted task). The page is left with the last item in the modes it was shown in.
std::vector<met_field> fields_in_every_mode(QWidget* page, QString const& caption,
                                            std::vector<std::function<QString()>> const& choices,
                                            shown_fields const& shown_now)
{
    auto choose = [&choices](int c) { return show_choice(choices, c); };
    std::vector<met_field> found;
    std::set<QString> seen;
    std::set<mode_state> modes_walked;
    // Whether the page now shows a field or a mode switch not met before.
    auto collect = [&](int c, QString const& where) {
        mode_state const modes = modes_of(page);
        bool news = false;
        for (auto const& m : modes)
            news = seen.insert(QStringLiteral("switch|") + m.first).second || news;
        for (auto const& [path, key] : shown_now()) {
            if (seen.insert(key).second) {
                found.push_back({path, where, c, modes});
                news = true;
            }
        }
        return news;
    };
    for (int c = choices.empty() ? -1 : 0; c < static_cast<int>(choices.size()); ++c) {
        QString const item = choose(c);
        QString const where = c >= 0 ? caption + QStringLiteral(" › ") + item : caption;
        collect(c, where);
        mode_state const start = modes_of(page);
        if (!modes_walked.insert(start).second)
            continue;
        std::deque<std::pair<mode_state, QString>> states{{start, where}};
        while (!states.empty()) {
            auto const [modes, at] = states.front();
            states.pop_front();
            for (auto const& [switch_path, shown_entry] : modes) {
                QWidget* mode = at_path(page, switch_path);
                for (int entry = 0; mode && entry < entries_of(mode); ++entry) {
                    if (entry == shown_entry)
                        continue;
                    choose(c);
                    set_modes(page, modes);
                    mode = at_path(page, switch_path);
                    if (!mode || !usable(mode))
                        break;
                    choose_entry(mode, entry);
                    QString const here = at + QStringLiteral(" [") + switch_path.section(QLatin1Char('/'), -1)
                                         + QStringLiteral(" = ") + entry_text(mode, entry) + QLatin1Char(']');
                    if (!collect(c, here))
                        continue;
                    mode_state now = modes_of(page);
                    if (modes_walked.insert(now).second)
                        states.emplace_back(std::move(now), here);
                }
            }
        }
        choose(c);
        set_modes(page, start);
    }
    return found;
}

} // namespace

// Every line field of every page, met with every kind of item and in every mode of the item (both
// coefficient groups of a regulator, cascade and ratio schemes, the special algorithms, every type of
// channel and source), keeps a number typed with either point, left by Tab or by a click: a number field
// stores it and shows it with the program's comma, a text field keeps the text as typed, and a field
// that cannot take it says so and keeps what it had. Nothing turns into 0 or loses its point.
TEST_F(decimal_point_pages_test, every_line_field_in_every_mode_keeps_a_number_typed_with_either_point)
{
    ASSERT_NO_FATAL_FAILURE(open_active());
    int checked = 0;
    std::set<QString> numbers_met;
    for_each_page([&](QWidget* page, QString const& caption) {
        auto const choices = item_choices(page);
        auto choose = [&choices](int c) { return show_choice(choices, c); };

        // A field whose check changes with the mode (another validator) is met again.
        std::vector<met_field> const found = fields_in_every_mode(page, caption, choices, [page] {
            std::vector<std::pair<QString, QString>> shown;
            for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
                if (!line_field(edit))
                    continue;
                QString const path = path_of(edit, page);
                shown.emplace_back(path, path + QLatin1Char('|')
                                             + QString::number(reinterpret_cast<quintptr>(edit->validator()), 16));
            }
            return shown;
        });

        for (met_field const& f : found) {
            struct way
            {
                QChar point;
                bool by_click;
            };
            for (way const w : {way{QLatin1Char('.'), false}, way{QLatin1Char(','), false}, way{QLatin1Char('.'), true},
                                way{QLatin1Char(','), true}}) {
                choose(f.choice);
                set_modes(page, f.modes);
                auto* edit = qobject_cast<QLineEdit*>(at_path(page, f.path));
                std::string const where = f.where.toStdString() + ": " + f.path.section(QLatin1Char('/'), -2).toStdString()
                                          + (w.by_click ? ", left by a click" : ", left by Tab");
                if (!edit || !line_field(edit)) {
                    ADD_FAILURE() << where << ": not met again";
                    break;
                }
                QString const before = edit->text().trimmed();
                QString const typed = (small_range(edit) ? QStringLiteral("1") : QStringLiteral("12")) + w.point + QLatin1Char('5');
                QString const number = with_decimal_point(typed);
                hide_notes();
                edit->setFocus(Qt::TabFocusReason);
                edit->selectAll();
                ASSERT_EQ(QApplication::focusWidget(), edit) << where;
                QTest::keyClicks(edit, typed);
                QLineEdit* other = nullptr;
                if (w.by_click) {
                    for (QLineEdit* e : page->findChildren<QLineEdit*>())
                        if (e != edit && line_field(e) && e->focusPolicy() & Qt::ClickFocus)
                            other = e;
                    if (!other)
                        continue;
                    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(4, other->height() / 2));
                    ASSERT_NE(QApplication::focusWidget(), edit) << where;
                } else {
                    QTest::keyClick(edit, Qt::Key_Tab);
                }
                bool const noted = !range_note().isEmpty() || !shown_note().isEmpty();
                ASSERT_TRUE(pages()->apply_edits()) << where;
                pages()->update();
                edit = qobject_cast<QLineEdit*>(at_path(page, f.path));
                ASSERT_TRUE(edit) << where << ": gone after the store";
                QString const shown = edit->text().trimmed();
                if (shown == number && number != typed)
                    numbers_met.insert(f.where.section(QLatin1Char(' '), 0, 0) + QLatin1Char('/')
                                       + f.path.section(QLatin1Char('/'), -1));
                EXPECT_TRUE(shown == number || shown == typed || (noted && shown == before))
                    << where << ": typed " << typed.toStdString() << ", shown " << shown.toStdString() << " (was "
                    << before.toStdString() << ")";
                ++checked;
                if (shown != number || number == typed || w.by_click)
                    continue;
                // A number field refuses a letter where it is typed, and says so: no text of it is ever
                // stored as a number.
                hide_notes();
                edit->setFocus(Qt::TabFocusReason);
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("x"));
                EXPECT_EQ(edit->text().trimmed(), shown) << where << ": took a letter";
                // The note says what the field takes, and puts nothing back: the field shows what it showed.
                EXPECT_TRUE(range_note().startsWith(QStringLiteral("Поле принимает "))
                            && range_note().endsWith(QStringLiteral(": «x» не принято")))
                    << where << ": a letter refused in silence: " << range_note().toStdString();
                QTest::keyClick(edit, Qt::Key_Tab);
                // Emptied and left, it holds no 0: its value comes back, with the note.
                hide_notes();
                edit->setFocus(Qt::TabFocusReason);
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClick(edit, Qt::Key_Tab);
                EXPECT_EQ(edit->text().trimmed(), shown) << where << ": emptied and left";
                EXPECT_TRUE(range_note().endsWith(QStringLiteral("пустое поле не принято, восстановлено прежнее значение")))
                    << where << ": emptied in silence: " << range_note().toStdString();
            }
        }
    });
    // The walk met the fields where a point turned the number into 0: both coefficient groups of both
    // loops, the special algorithms' and the ratio's fields.
    for (char const* name : {"Регуляторы/iKo", "Регуляторы/iKo_2", "Регуляторы/iTi_2", "Регуляторы/iTd_2",
                             "Регуляторы/eKo_2", "Регуляторы/eTi_2", "Регуляторы/alg_D1", "Регуляторы/Ko",
                             "Регуляторы/ratio_min_task", "Логические/const_step", "Внешние/Umax"})
        EXPECT_EQ(numbers_met.count(QString::fromUtf8(name)), 1u) << name;
    EXPECT_GT(checked, 0);
}

// The engineer's way through both coefficient groups of a new regulator: each number typed with a full
// stop, left by Tab, is shown with the comma, marks the configuration changed and is saved as typed.
TEST_F(decimal_point_pages_test, both_coefficient_groups_of_a_new_regulator_save_numbers_typed_with_a_full_stop)
{
    open_window();
    ASSERT_TRUE(boxes.empty());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("save_as");
    ASSERT_FALSE(window->isWindowModified());

    QWidget* page = enter_tab(QStringLiteral("Регуляторы"));
    ASSERT_TRUE(page);
    auto* active = page->findChild<QGroupBox*>(QStringLiteral("enabled"));
    ASSERT_TRUE(active);
    active->setFocus(Qt::TabFocusReason);
    QTest::keyClick(active, Qt::Key_Space);
    ASSERT_TRUE(active->isChecked());

    struct field
    {
        char const* name;
        char const* typed;
        char const* shown;
    };
    for (field const f : {field{"iKo", "1.5", "1,5"}, field{"iKp", "2.5", "2,5"}, field{"iTd", "3.5", "3,5"},
                          field{"iKo_2", "4.5", "4,5"}, field{"iKp_2", "5.5", "5,5"}, field{"iTi_2", "6.5", "6,5"},
                          field{"iTd_2", "7.5", "7,5"}}) {
        auto* edit = page->findChild<QLineEdit*>(QString::fromLatin1(f.name));
        ASSERT_TRUE(edit && usable(edit)) << f.name;
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(f.typed));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->text(), QString::fromLatin1(f.shown)) << f.name;
        // The mark follows once the key has been handled.
        QApplication::processEvents();
        EXPECT_TRUE(shown_title().endsWith(QStringLiteral("plant.kvr5*"))) << f.name << ": " << shown_title().toStdString();
    }
    trigger("save");
    ASSERT_FALSE(window->isWindowModified());
    s11n::storage const saved = read_tree(path("plant.kvr5"));
    std::vector<std::vector<double>> groups;
    std::function<void(s11n::storage const&)> find = [&](s11n::storage const& node) {
        if (node.name() == L"cgroup" && groups.size() < 2) {
            std::vector<double> values;
            for (wchar_t const* key : {L"Ko", L"Kp", L"Ti", L"Td"}) {
                double value = -1;
                EXPECT_TRUE(node.get(key, value, true));
                values.push_back(value);
            }
            groups.push_back(values);
            return;
        }
        for (s11n::storage const& child : node)
            find(child);
    };
    find(saved);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0][0], 1.5);
    EXPECT_EQ(groups[0][1], 2.5);
    EXPECT_EQ(groups[0][3], 3.5);
    EXPECT_EQ(groups[1], (std::vector<double>{4.5, 5.5, 6.5, 7.5}));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

namespace {

// A form's number field as the user meets it: the page's tab, the item clicked and the field's name.
struct emptied_field
{
    char const* tab;
    char const* item;
    char const* name;
};

} // namespace

// A scale's or a range's limit emptied (Ctrl+A, Backspace) is no 0: left by Tab it takes its value
// back with the note, and a store while it is still empty stores that value; the page shows it again.
TEST_F(decimal_point_pages_test, an_emptied_limit_is_left_and_stored_with_its_previous_value)
{
    ASSERT_NO_FATAL_FAILURE(open_active());
    QString const note = QStringLiteral("пустое поле не принято, восстановлено прежнее значение");
    for (emptied_field const& f : {emptied_field{"Физические каналы", "AI03.01", "high"},
                                   emptied_field{"Тренды", "Тренд 1", "high"},
                                   emptied_field{"Таблицы", "Таблица 1", "xmax"}}) {
        std::string const where = std::string(f.tab) + " › " + f.item + " › " + f.name;
        auto edit_of = [&]() -> QLineEdit* {
            QWidget* page = enter_tab(QString::fromUtf8(f.tab));
            if (!page)
                return nullptr;
            if (auto* list = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"))) {
                QList<QListWidgetItem*> const found = list->findItems(QString::fromUtf8(f.item), Qt::MatchStartsWith);
                if (found.isEmpty())
                    return nullptr;
                list->setCurrentItem(found.front());
            } else {
                click_tree_item(page, QString::fromUtf8(f.item));
            }
            for (QLineEdit* edit : page->findChildren<QLineEdit*>(QString::fromLatin1(f.name)))
                if (edit->isVisible())
                    return edit;
            return nullptr;
        };
        QLineEdit* edit = edit_of();
        ASSERT_NE(edit, nullptr) << where;
        QString const before = edit->text();
        ASSERT_FALSE(before.isEmpty()) << where;
        ASSERT_NE(before, QStringLiteral("0")) << where;
        for (bool const by_store : {false, true}) {
            std::string const how = where + (by_store ? ", stored while empty" : ", left by Tab");
            edit = edit_of();
            ASSERT_NE(edit, nullptr) << how;
            hide_range_note();
            edit->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), edit) << how;
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
            ASSERT_EQ(edit->text(), QString()) << how;
            if (!by_store)
                QTest::keyClick(edit, Qt::Key_Tab);
            ASSERT_TRUE(pages()->apply_edits()) << how;
            EXPECT_EQ(edit->text(), before) << how;
            EXPECT_TRUE(range_note().endsWith(note)) << how << ": " << range_note().toStdString();
            pages()->update();
            edit = edit_of();
            ASSERT_NE(edit, nullptr) << how;
            EXPECT_EQ(edit->text(), before) << how << ", shown again";
        }
    }
}

namespace {

// A number field the user types into: a line field checked as a number, or a spin box of numbers; not a
// cell's editor (met by its table).
bool number_form_field(QWidget const* w)
{
    if (auto const* spin = qobject_cast<QAbstractSpinBox const*>(w))
        return (qobject_cast<QSpinBox const*>(w) || qobject_cast<QDoubleSpinBox const*>(w)) && usable(spin)
               && !spin->isReadOnly() && !inside_item_view(spin);
    auto const* edit = qobject_cast<QLineEdit const*>(w);
    return edit && line_field(edit)
           && (qobject_cast<QDoubleValidator const*>(edit->validator())
               || qobject_cast<QIntValidator const*>(edit->validator()));
}

QString text_of(QWidget const* field)
{
    if (auto const* spin = qobject_cast<QAbstractSpinBox const*>(field))
        return spin->text();
    return static_cast<QLineEdit const*>(field)->text();
}

// The field's text selected and deleted as the user empties it.
void empty_field(QWidget* field)
{
    field->setFocus(Qt::TabFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else
        static_cast<QLineEdit*>(field)->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
}

QString const PUT_BACK = QStringLiteral("пустое поле не принято, восстановлено прежнее значение");

} // namespace

// Every number field of every page (form fields and spin boxes met with every kind of item in every mode
// of it, right after the page showed it; the number cells of each item's tables), emptied and left (Tab,
// Enter in a cell), shows its value again with the note that says so, and the page stores that value.
TEST_F(decimal_point_pages_test, every_number_field_of_every_page_emptied_and_left_gets_its_value_back_with_the_note)
{
    ASSERT_NO_FATAL_FAILURE(open_active());
    int checked = 0;
    for_each_page([&](QWidget* page, QString const& caption) {
        auto const choices = item_choices(page);
        auto choose = [&choices](int c) { return show_choice(choices, c); };
        std::vector<met_field> const found = fields_in_every_mode(page, caption, choices, [page] {
            std::vector<std::pair<QString, QString>> shown;
            for (QWidget* w : page->findChildren<QWidget*>())
                if (number_form_field(w))
                    shown.emplace_back(path_of(w, page), path_of(w, page));
            return shown;
        });
        for (met_field const& f : found) {
            // The item shown anew (another one first, where there is one): the field holds the value the
            // page showed it, nothing typed.
            if (choices.size() > 1)
                choose((f.choice + 1) % static_cast<int>(choices.size()));
            choose(f.choice);
            set_modes(page, f.modes);
            QWidget* field = at_path(page, f.path);
            std::string const where = f.where.toStdString() + ": " + f.path.section(QLatin1Char('/'), -2).toStdString();
            if (!field || !number_form_field(field)) {
                ADD_FAILURE() << where << ": not met again";
                continue;
            }
            QString const before = text_of(field);
            std::size_t const boxes_before = boxes.size();
            hide_notes();
            empty_field(field);
            ASSERT_NE(text_of(field), before) << where << ": not emptied";
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_EQ(text_of(field), before) << where;
            EXPECT_TRUE(range_note().endsWith(PUT_BACK)) << where << ": " << range_note().toStdString();
            ASSERT_TRUE(pages()->apply_edits()) << where;
            pages()->update();
            field = at_path(page, f.path);
            ASSERT_TRUE(field) << where << ": gone after the store";
            EXPECT_EQ(text_of(field), before) << where << ", stored and shown again";
            EXPECT_EQ(boxes.size(), boxes_before) << where << ": " << boxes.back().text.toStdString();
            ++checked;
        }

        // The number cells of the tables each item shows: the first row's, a column's editor being of one
        // kind for all its rows.
        std::set<QString> cells_met;
        for (int c = choices.empty() ? -1 : 0; c < static_cast<int>(choices.size()); ++c) {
            QString const where_item = c >= 0 ? caption + QStringLiteral(" › ") + choose(c) : caption;
            for (QTableView* table : page->findChildren<QTableView*>()) {
                QAbstractItemModel* model = table->model();
                if (!usable(table) || inside_item_view(table) || !model || model->rowCount() == 0)
                    continue;
                for (int column = 0; column < model->columnCount(); ++column) {
                    QModelIndex const index = model->index(0, column);
                    QString const key = path_of(table, page) + QLatin1Char('|') + QString::number(column);
                    if (table->isColumnHidden(column) || !(model->flags(index) & Qt::ItemIsEditable)
                        || cells_met.count(key))
                        continue;
                    QString const before = index.data().toString();
                    table->setCurrentIndex(index);
                    table->edit(index);
                    auto* edit = qobject_cast<QLineEdit*>(table->indexWidget(index));
                    bool const number = edit && (qobject_cast<QDoubleValidator const*>(edit->validator())
                                                 || qobject_cast<QIntValidator const*>(edit->validator()));
                    if (!number) {
                        if (QWidget* open = table->indexWidget(index))
                            QTest::keyClick(open, Qt::Key_Escape);
                        continue;
                    }
                    cells_met.insert(key);
                    std::string const where = where_item.toStdString() + ": " + key.section(QLatin1Char('/'), -1).toStdString();
                    std::size_t const boxes_before = boxes.size();
                    hide_notes();
                    empty_field(edit);
                    ASSERT_EQ(edit->text(), QString()) << where;
                    QTest::keyClick(edit, Qt::Key_Return);
                    // The view closes its editor in the event loop.
                    QApplication::processEvents();
                    EXPECT_EQ(table->indexWidget(index), nullptr) << where << ": the editing ended";
                    EXPECT_EQ(model->index(0, column).data().toString(), before) << where;
                    EXPECT_TRUE(range_note().endsWith(PUT_BACK)) << where << ": " << range_note().toStdString();
                    EXPECT_EQ(boxes.size(), boxes_before) << where << ": " << boxes.back().text.toStdString();
                    ++checked;
                }
            }
        }
    });
    EXPECT_GT(checked, 0);
}

// A trend's upper limit emptied, then another page's tab clicked: the field has its value back when its
// page is seen again, and no note stays over the page shown in its place.
TEST_F(decimal_point_pages_test, no_note_stays_over_the_next_page_when_an_emptied_field_s_page_is_left)
{
    ASSERT_NO_FATAL_FAILURE(open_active());
    QWidget* page = enter_tab(QStringLiteral("Тренды"));
    ASSERT_NE(page, nullptr);
    auto* list = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);
    QLineEdit* high = nullptr;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>(QStringLiteral("high")))
        if (edit->isVisible())
            high = edit;
    ASSERT_NE(high, nullptr);
    QString const before = high->text();
    ASSERT_FALSE(before.isEmpty());
    hide_notes();
    empty_field(high);
    ASSERT_EQ(high->text(), QString());

    ASSERT_NE(enter_tab(QStringLiteral("Таблицы")), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(range_note(), QString());
    ASSERT_NE(enter_tab(QStringLiteral("Тренды")), nullptr);
    EXPECT_EQ(high->text(), before);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}
