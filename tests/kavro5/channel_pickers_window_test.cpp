// The channel pickers of every page with the largest configuration open in the window: what each offers,
// against a table kept in tests/kavro5/data/picker_entries.txt.

#include "picker_entries.hpp"
#include "russian_window.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <set>
#include <string>
#include <vector>

namespace {

QString const TABLE_FILE = QStringLiteral(KAVRO5_TEST_DATA_DIR "/picker_entries.txt");

class channel_pickers_window_test : public russian_window_fixture
{
protected:
    void open_largest()
    {
        open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        window->resize(1024, 768);
        window->show();
        QApplication::processEvents();
    }

    QTabWidget* tabs() const { return window->tab_widget(); }

    // The pickers of every page as the user meets them: each page shown, the groups of each kind of the
    // interface groups page chosen in turn, and the cell pickers of the tables opened.
    std::vector<picker_entries::picker> every_picker()
    {
        std::vector<picker_entries::picker> all;
        auto const take = [&](QWidget* page, QString const& state) {
            // Editors and cells closed go before the pickers are looked for.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::vector<picker_entries::picker> const found =
                picker_entries::pickers_of(page, tabs()->tabText(tabs()->indexOf(page)), state);
            all.insert(all.end(), found.begin(), found.end());
        };
        for (int i = 0; i < tabs()->count(); ++i) {
            if (!tabs()->isTabEnabled(i))
                continue;
            tabs()->setCurrentIndex(i);
            QApplication::processEvents();
            QWidget* page = tabs()->currentWidget();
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

} // namespace
