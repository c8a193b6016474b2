// The window as a user first meets it: the real device module, the Russian translation, the largest
// configuration, and the window's own default size (no geometry stored). Every text of every page must
// be readable there.

#include "window_fixture.hpp"

#include "uishared/status_bar.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>
#include <QTreeWidget>

#include <algorithm>

namespace {

class window_layout_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        ASSERT_TRUE(russian.load(QStringLiteral("kavro5_ru_RU"), QStringLiteral(KAVRO5_BIN_DIR)));
        QCoreApplication::installTranslator(&russian);
        open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
        QApplication::processEvents();
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        tabs = window->findChild<QTabWidget*>(QStringLiteral("tabs"));
        ASSERT_NE(tabs, nullptr);
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        QCoreApplication::removeTranslator(&russian);
    }

    void enter(int index);

    int tab(QString const& caption) const
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                return i;
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return -1;
    }

    QTranslator russian;
    QTabWidget* tabs = nullptr;
};

// Word-wrapped rows take their height in a second layout pass, once their width is known.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

int widest_word(QFontMetrics const& fm, QString const& text)
{
    int widest = 0;
    for (QString const& word : text.split(QRegExp(QStringLiteral("\\s")), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// The texts shown on the widget that do not fit where they are drawn: a label's line wider than the
// label, a wrapped label lower than its lines or narrower than a word, a check box or radio button
// narrower than its text.
QStringList cut_texts(QWidget* root)
{
    QStringList cut;
    auto const report = [&cut](QWidget const* w, QString const& text, QSize need) {
        cut << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                   .arg(w->objectName(), text)
                   .arg(need.width())
                   .arg(need.height())
                   .arg(w->width())
                   .arg(w->height());
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        QString const text = label->text();
        if (!label->isVisible() || text.isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        QRect const area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        QFontMetrics const fm = label->fontMetrics();
        if (label->wordWrap()) {
            int const lines = label->heightForWidth(label->width());
            if (lines > label->height() || widest_word(fm, text) > area.width())
                report(label, text, {widest_word(fm, text), lines});
        } else {
            QSize const need = fm.boundingRect(QRect(0, 0, 100000, 100000), int(label->alignment()), text).size();
            if (need.width() > area.width())
                report(label, text, need);
        }
    }
    for (QAbstractButton* box : root->findChildren<QAbstractButton*>()) {
        if (!box->isVisible() || box->text().isEmpty() || !(qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)))
            continue;
        if (box->hasHeightForWidth()) {
            QSize const need(box->minimumSizeHint().width(), box->heightForWidth(box->width()));
            if (need.width() > box->width() || need.height() > box->height())
                report(box, box->text(), need);
        } else if (box->sizeHint().width() > box->width()) {
            report(box, box->text(), box->sizeHint());
        }
    }
    return cut;
}

// The items whose forms a tree page shows: every group, up to six items of each, and the first item
// below each of those (a channel of a module).
std::vector<QTreeWidgetItem*> form_items(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> items;
    for (int t = 0; t < tree->topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = tree->topLevelItem(t);
        items.push_back(top);
        for (int c = 0; c < std::min(top->childCount(), 6); ++c) {
            items.push_back(top->child(c));
            if (top->child(c)->childCount() > 0)
                items.push_back(top->child(c)->child(0));
        }
    }
    return items;
}

} // namespace

void window_layout_test::enter(int index)
{
    tabs->setCurrentIndex(index);
    settle();
}

TEST_F(window_layout_test, every_text_of_every_page_and_of_the_status_bar_fits_at_the_default_size)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        enter(i);
        QWidget* page = tabs->widget(i);
        QString const caption = tabs->tabText(i);
        QStringList const cut = cut_texts(page);
        EXPECT_TRUE(cut.isEmpty()) << caption.toStdString() << ": " << cut.join(QStringLiteral("; ")).toStdString();
        for (QTreeWidget* tree : page->findChildren<QTreeWidget*>()) {
            if (!tree->isVisible() || !tree->objectName().startsWith(QStringLiteral("_tree_editor_")))
                continue;
            for (QTreeWidgetItem* item : form_items(tree)) {
                tree->setCurrentItem(item);
                settle();
                QStringList const cut_here = cut_texts(page);
                EXPECT_TRUE(cut_here.isEmpty()) << caption.toStdString() << " / " << item->text(0).toStdString() << ": "
                                                 << cut_here.join(QStringLiteral("; ")).toStdString();
            }
        }
    }

    // The status bar's fields are squeezed at this width: what does not fit is shortened and held
    // whole by the tool tip.
    window->grab();
    int fields = 0;
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>()) {
        auto* field = dynamic_cast<status_field*>(label);
        if (!field || !field->isVisible() || field->text().isEmpty())
            continue;
        ++fields;
        bool const fits = !Qt::mightBeRichText(field->text())
                          && field->fontMetrics().horizontalAdvance(field->text()) <= field->contentsRect().width();
        if (!fits || field->is_elided()) {
            EXPECT_TRUE(field->is_elided()) << field->objectName().toStdString();
            EXPECT_EQ(field->toolTip(), field->text()) << field->objectName().toStdString();
        }
    }
    EXPECT_GE(fields, 5);
}

TEST_F(window_layout_test, the_table_cell_lists_draw_the_entry_under_the_mouse_readably)
{
    for (char const* caption : {"Хозучет", "Интерфейсные группы", "Сетевые параметры", "Отдача каналов"}) {
        SCOPED_TRACE(caption);
        int const index = tab(QString::fromUtf8(caption));
        ASSERT_GE(index, 0);
        ASSERT_TRUE(tabs->isTabEnabled(index));
        enter(index);
        QWidget* page = tabs->widget(index);
        // The interface groups show their table for a group.
        if (auto* tree = page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"))) {
            tree->setCurrentItem(tree->topLevelItem(0)->child(0));
            QApplication::processEvents();
        }
        auto find_combo = [page] {
            QComboBox* combo = nullptr;
            for (QComboBox* c : page->findChildren<QComboBox*>(QStringLiteral("_white_qcbox_")))
                if (!combo && c->isVisible() && c->count() > 2)
                    combo = c;
            return combo;
        };
        QComboBox* combo = find_combo();
        // Cells that hold a combo only while edited: the user clicks the first one.
        for (QTableWidget* table : page->findChildren<QTableWidget*>()) {
            if (!combo && table->isVisible() && table->rowCount() > 0) {
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
                combo = find_combo();
            }
        }
        ASSERT_NE(combo, nullptr);

        combo->showPopup();
        QApplication::processEvents();
        QAbstractItemView* list = combo->view();
        QModelIndex entry;
        for (int row = 0; row < combo->count() && !entry.isValid(); ++row) {
            QModelIndex const at = list->model()->index(row, combo->modelColumn(), list->rootIndex());
            if (row != combo->currentIndex() && (at.flags() & Qt::ItemIsEnabled) && (at.flags() & Qt::ItemIsSelectable)
                && !at.data().toString().trimmed().isEmpty())
                entry = at;
        }
        ASSERT_TRUE(entry.isValid());
        // The list follows the mouse with its current entry.
        list->scrollTo(entry);
        list->setCurrentIndex(entry);
        QApplication::processEvents();
        QRect const row = list->visualRect(entry).intersected(list->viewport()->rect());
        QImage const shown = list->viewport()->grab().toImage();
        QColor const background = shown.pixelColor(row.left() + 1, row.center().y());
        int text_pixels = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                text_pixels += std::abs(qGray(shown.pixel(x, y)) - qGray(background.rgb())) > 100;
        EXPECT_GT(text_pixels, 30) << entry.data().toString().toStdString();
        combo->hidePopup();
        QApplication::processEvents();
    }
}
