// The channel pickers of every page with the largest configuration open in the window: what each offers,
// against a table kept in tests/kavro5/data/picker_entries.txt; a channel renamed, switched off or taken
// away with its board shows in every picker of every page at once; and no visit fills a list again.

#include "support/tab_pages.hpp"
#include "picker_entries.hpp"
#include "russian_window.hpp"

#include "support/group_box_click.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <set>
#include <string>
#include <vector>

namespace {

QString const TABLE_FILE = QStringLiteral(KAVRO5_TEST_DATA_DIR "/picker_entries.txt");
// The value of a section header of a picker.
constexpr int PICKER_HEADER = 5000;

class channel_pickers_window_test : public russian_window_fixture
{
protected:
    QTabWidget* tabs() const { return window->tab_widget(); }

    // Every enabled tab shown once, in order: every page made and shown the device.
    void visit_all()
    {
        for (int i = 0; i < tabs()->count(); ++i) {
            if (!tabs()->isTabEnabled(i))
                continue;
            tabs()->setCurrentIndex(i);
            QApplication::processEvents();
        }
    }

    // One entry of a channel in a combo box of a page.
    struct channel_entry
    {
        QString where;
        QString text;
        bool bold;
    };

    // The entries of the channel (by its designation) in every combo box of every page, the entries a
    // picker shows for a stored value it does not offer aside.
    std::vector<channel_entry> entries_of_channel(QString const& designation) const
    {
        std::vector<channel_entry> found;
        for (int i = 0; i < tabs()->count(); ++i) {
            QWidget* page = page_in_tab(tabs(), i);
            for (QComboBox const* combo : page->findChildren<QComboBox*>()) {
                for (int row = 0; row < combo->count(); ++row) {
                    QString const text = combo->itemText(row);
                    QString const bare = text.trimmed();
                    if (combo->itemData(row, Qt::UserRole + 3).toBool()
                        || !(bare == designation || bare.startsWith(designation + QStringLiteral(" - "))))
                        continue;
                    found.push_back({tabs()->tabText(i) + QLatin1Char(' ') + picker_entries::path_of(combo, page), text,
                                     combo->itemData(row, Qt::FontRole).value<QFont>().bold()});
                }
            }
        }
        return found;
    }

    // The input's name typed over on "Физические каналы" and stored by choosing another channel.
    void rename_input(QString const& channel, QString const& name, QString const& next)
    {
        QWidget* form = input_form(channel);
        ASSERT_NE(form, nullptr);
        QLineEdit* line = name_line(form);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, name);
        click_tree_item(current_page_in_tab(tabs()), next);
    }

    // The pickers of every page as the user meets them: each page shown, the groups of each kind of the
    // interface groups page chosen in turn, and the cell pickers of the tables opened.
    std::vector<picker_entries::picker> every_picker()
    {
        std::vector<picker_entries::picker> all;
        auto const take = [&](QWidget* page, QString const& state) {
            // Editors and cells closed go before the pickers are looked for.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::vector<picker_entries::picker> const found =
                picker_entries::pickers_of(page, tabs()->tabText(tab_of_page(tabs(), page)), state);
            all.insert(all.end(), found.begin(), found.end());
        };
        for (int i = 0; i < tabs()->count(); ++i) {
            if (!tabs()->isTabEnabled(i))
                continue;
            tabs()->setCurrentIndex(i);
            QApplication::processEvents();
            QWidget* page = current_page_in_tab(tabs());
            take(page, QStringLiteral("shown"));
            QString const caption = tabs()->tabText(i);
            if (caption == QStringLiteral("Интерфейсные группы")) {
                auto* tree = page->findChild<QTreeWidget*>();
                for (int k = 0; tree && k < tree->topLevelItemCount(); ++k) {
                    QTreeWidgetItem* kind = tree->topLevelItem(k);
                    if (kind->childCount() == 0)
                        continue;
                    tree->setCurrentItem(kind->child(0));
                    QApplication::processEvents();
                    take(page, kind->text(0));
                    open_cell_editors(page, kind->text(0), take);
                }
            } else {
                open_cell_editors(page, QString(), take);
            }
        }
        // The regulators' groups only a cascade or a ratio shows are made when a regulator first shows
        // them: the first regulator's scheme picked from the keyboard, last, as a cascade's external loop
        // leaves the lists of the other pages.
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->tabText(i) != QStringLiteral("Регуляторы") || !tabs()->isTabEnabled(i))
                continue;
            tabs()->setCurrentIndex(i);
            QApplication::processEvents();
            QWidget* page = current_page_in_tab(tabs());
            auto* schema = page->findChild<QComboBox*>(QStringLiteral("schema"));
            if (!schema)
                break;
            schema->setFocus();
            while (schema->currentText() != QStringLiteral("Соотношения") && schema->currentIndex() + 1 < schema->count()) {
                QTest::keyClick(schema, Qt::Key_Down);
                QApplication::processEvents();
                if (schema->currentText() == QStringLiteral("Каскадный") || schema->currentText() == QStringLiteral("Соотношения"))
                    take(page, schema->currentText());
            }
        }
        return all;
    }

    // The editor of each cell of the first row of each table shown that holds a value, in turn.
    template <class Take>
    static void open_cell_editors(QWidget* page, QString const& state, Take const& take)
    {
        int table_number = 0;
        for (QTableView* table : page->findChildren<QTableView*>()) {
            if (!table->isVisible() || !table->model() || table->model()->rowCount() == 0)
                continue;
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                QModelIndex const cell = table->model()->index(0, column);
                if (!cell.data(Qt::UserRole).isValid())
                    continue;
                table->setCurrentIndex(cell);
                table->edit(cell);
                QApplication::processEvents();
                take(page, QStringLiteral("%1 cell %2/%3").arg(state).arg(table_number).arg(column));
            }
            ++table_number;
        }
    }
};

TEST_F(channel_pickers_window_test, every_picker_offers_what_the_table_holds)
{
    ASSERT_NO_FATAL_FAILURE(open_largest());
    std::vector<picker_entries::picker> const found = every_picker();

    if (qEnvironmentVariableIsSet("KAVRO5_WRITE_PICKER_TABLE")) {
        QFile out(TABLE_FILE);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(picker_entries::to_text(found).toUtf8());
        return;
    }

    QFile in(TABLE_FILE);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << TABLE_FILE.toStdString();
    std::vector<picker_entries::picker> const expected = picker_entries::from_text(QString::fromUtf8(in.readAll()));
    ASSERT_FALSE(expected.empty());

    auto const key = [](picker_entries::picker const& p) { return (p.page + '\t' + p.state + '\t' + p.path).toStdString(); };
    std::map<std::string, picker_entries::picker const*> now;
    for (picker_entries::picker const& p : found)
        now[key(p)] = &p;
    for (picker_entries::picker const& want : expected) {
        SCOPED_TRACE(key(want));
        auto const it = now.find(key(want));
        ASSERT_NE(it, now.end()) << "no such picker any more";
        picker_entries::picker const& got = *it->second;
        EXPECT_EQ(got.current.toStdString(), want.current.toStdString());
        // The regulators' pickers measured their entries themselves as they were first shown (1/0), or
        // only the entry of a stored value (3/6): they now take the width of their widest entry, as the
        // pickers of the other pages do.
        if (want.page == QStringLiteral("Регуляторы") && got.width.startsWith(QLatin1String("3/"))) {
            bool got_ok = false;
            bool want_ok = false;
            int const got_length = got.width.mid(2).toInt(&got_ok);
            int const want_length = want.width.startsWith(QLatin1String("3/")) ? want.width.mid(2).toInt(&want_ok) : 0;
            EXPECT_TRUE(got_ok);
            EXPECT_GE(got_length, want_length);
        } else {
            EXPECT_EQ(got.width.toStdString(), want.width.toStdString());
        }
        EXPECT_EQ(got.entries.size(), want.entries.size());
        for (int i = 0; i < std::min(got.entries.size(), want.entries.size()); ++i)
            if (got.entries[i] != want.entries[i]) {
                ADD_FAILURE() << "entry " << i << ": " << got.entries[i].toStdString() << " instead of "
                              << want.entries[i].toStdString();
                break;
            }
    }
}

// AI03.01 renamed on "Физические каналы": once the form stores it (another channel chosen), every entry
// of it in every picker of every page reads the new name, no other page visited.
TEST_F(channel_pickers_window_test, a_channel_renamed_shows_in_every_picker_of_every_page_at_once)
{
    ASSERT_NO_FATAL_FAILURE(open_largest());
    visit_all();
    std::vector<channel_entry> const before = entries_of_channel(QStringLiteral("AI03.01"));
    ASSERT_GE(before.size(), 10u);
    ASSERT_NO_FATAL_FAILURE(rename_input(QStringLiteral("AI03.01"), QStringLiteral("Nasos 1"), QStringLiteral("AI03.02")));

    std::vector<channel_entry> const after = entries_of_channel(QStringLiteral("AI03.01"));
    EXPECT_EQ(after.size(), before.size());
    // The first of the name's two lines typed over; the second stays.
    for (channel_entry const& e : after)
        EXPECT_EQ(e.text.trimmed().toStdString(), "AI03.01 - Nasos 1 лмнопр") << e.where.toStdString();
}

// AI03.01 switched off on "Физические каналы" (stored at once): every entry of it in every picker of
// every page loses its bold, and while inactive channels are hidden it leaves the pickers that offer
// active channels only.
TEST_F(channel_pickers_window_test, a_channel_switched_off_shows_in_every_picker_of_every_page_at_once)
{
    ASSERT_NO_FATAL_FAILURE(open_largest());
    visit_all();
    std::vector<channel_entry> const before = entries_of_channel(QStringLiteral("AI03.01"));
    ASSERT_GE(before.size(), 10u);
    for (channel_entry const& e : before)
        EXPECT_TRUE(e.bold) << e.where.toStdString();
    QWidget* form = input_form(QStringLiteral("AI03.01"));
    ASSERT_NE(form, nullptr);
    auto* enabled = form->findChild<QGroupBox*>(QStringLiteral("enabled"));
    ASSERT_NE(enabled, nullptr);
    click_group_check(enabled);
    ASSERT_FALSE(enabled->isChecked());

    std::vector<channel_entry> const after = entries_of_channel(QStringLiteral("AI03.01"));
    EXPECT_EQ(after.size(), before.size());
    for (channel_entry const& e : after)
        EXPECT_FALSE(e.bold) << e.where.toStdString();
}

// The universal board of slot 3 replaced by one of contact inputs on "Модификация", stored as the page is
// left for "Физические каналы": AI03.01 leaves every picker of every page and DI03.01 comes into those
// that offer discrete inputs, no other page visited.
TEST_F(channel_pickers_window_test, a_board_change_shows_in_every_picker_of_every_page_at_once)
{
    ASSERT_NO_FATAL_FAILURE(open_largest());
    visit_all();
    ASSERT_GE(entries_of_channel(QStringLiteral("AI03.01")).size(), 10u);
    ASSERT_TRUE(entries_of_channel(QStringLiteral("DI03.01")).empty());
    QWidget* page = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(page, nullptr);
    auto* slot3 = child<QComboBox>(*page, "int3");
    ASSERT_NE(slot3, nullptr);
    box_answers = std::deque<QMessageBox::StandardButton>(8, QMessageBox::Yes);
    choose_by_keys(slot3, 1);
    ASSERT_EQ(slot3->currentData().toInt(), 1);
    ASSERT_NE(enter_tab(QStringLiteral("Физические каналы")), nullptr);

    EXPECT_TRUE(entries_of_channel(QStringLiteral("AI03.01")).empty());
    EXPECT_GE(entries_of_channel(QStringLiteral("DI03.01")).size(), 5u);
}

// With every page made, a visit of every page fills no channel picker again: no picker's list takes an
// entry (those of stored values aside) or is reset, whether the device changed meanwhile or not.
TEST_F(channel_pickers_window_test, no_visit_fills_a_list_again)
{
    ASSERT_NO_FATAL_FAILURE(open_largest());
    visit_all();
    visit_all();
    int refilled = 0;
    QStringList where;
    for (int i = 0; i < tabs()->count(); ++i) {
        for (QComboBox* combo : page_in_tab(tabs(), i)->findChildren<QComboBox*>()) {
            // A channel picker: a list of sections, each under its header.
            if (combo->findData(PICKER_HEADER) < 0)
                continue;
            QAbstractItemModel* list = combo->model();
            QString const name = tabs()->tabText(i) + QLatin1Char(' ') + combo->objectName();
            QObject::connect(list, &QAbstractItemModel::rowsInserted, list, [&, list, name](QModelIndex const&, int first) {
                if (!list->index(first, 0).data(Qt::UserRole + 3).toBool()) {
                    ++refilled;
                    where << name + QStringLiteral(" at ") + tabs()->tabText(tabs()->currentIndex());
                }
            });
            QObject::connect(list, &QAbstractItemModel::modelReset, list, [&, name] {
                ++refilled;
                where << name;
            });
        }
    }
    visit_all();
    EXPECT_EQ(refilled, 0) << where.join(QLatin1Char('\n')).toStdString();

    // A channel renamed and stored, then every page visited.
    ASSERT_NO_FATAL_FAILURE(rename_input(QStringLiteral("AI03.01"), QStringLiteral("Nasos 1"), QStringLiteral("AI03.02")));
    visit_all();
    EXPECT_EQ(refilled, 0) << where.join(QLatin1Char('\n')).toStdString();
}

} // namespace
