/*
 * Drives the application's window under a loaded translation and passes the texts its widgets show
 * to `shown` or `shown_item`, each with a text format and a place. A test opens a window, usually
 * through `open_config`, and then calls `walk_pages` or `validate_and_read`. The walk selects
 * tabs, sample items and scheme elements, and after each choice `scan` reads the widgets visible
 * at that moment. `scan` hands menus, actions, item views and their models to the narrower scan
 * methods. The sets `opened` and `element_kinds` persist between calls, so a dialog or element
 * kind already covered is not visited again.
 */
#include "support/tab_pages.hpp"
#include "shown_texts.hpp"

#include "uishared/dialog_hook.hpp"

#include "common/storage.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

#include <vector>

namespace {

// The item views that list a page's units (a list or a tree).
QAbstractItemView* items_of(QWidget& page)
{
    // The search goes through all nested children and stops at the first match. A null result
    // means the page has no such list, and `walk_pages` then leaves it after a single scan.
    for (auto* v : page.findChildren<QAbstractItemView*>()) {
        QString const name = v->objectName();
        if (name == QLatin1String("_tree_editor_") || name == QLatin1String("_list_editor_"))
            return v;
    }
    return nullptr;
}

// The item, then the first and the last item under it, down the tree: every kind of unit a page edits.
void sample_items(QAbstractItemModel& m, QModelIndex const& parent, std::vector<QModelIndex>& picked)
{
    int const n = m.rowCount(parent);
    for (int r = 0; r < n; ++r) {
        // In a level without sub-items every item is of one kind.
        bool const flat = m.rowCount(m.index(r, 0, parent)) == 0;
        // Leaves between the ends of a level are dropped, while rows with children are always kept
        // and descended into. Five leaves give rows 0 and 4; a single leaf is both first and last
        // and is picked once.
        if (flat && r != 0 && r != n - 1)
            continue;
        QModelIndex const item = m.index(r, 0, parent);
        picked.push_back(item);
        if (!flat) {
            std::vector<QModelIndex> under;
            sample_items(m, item, under);
            for (std::size_t i = 0; i < under.size(); ++i)
                picked.push_back(under[i]);
        }
    }
}

} // namespace

bool read_as_markup(QString const& text, Qt::TextFormat format)
{
    // With AutoText the decision is left to Qt's own guess from the content. Formats other than
    // RichText and AutoText count as literal text, so tags in them stay as characters.
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
}

QString seen_text(QString const& text, Qt::TextFormat format)
{
    return read_as_markup(text, format) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

void shown_texts_fixture::SetUp()
{
    window_fixture::SetUp();
    translation_ = std::make_unique<russian_translation>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no texts are read without
    // the translation.
    ASSERT_TRUE(translation_->loaded());
}

void shown_texts_fixture::TearDown()
{
    // Reverse order of SetUp: the translation object stays alive until the base fixture has
    // finished its teardown.
    window_fixture::TearDown();
    translation_.reset();
}

void shown_texts_fixture::scan_menu(QMenu* menu, QString const& where)
{
    // Callers pass the result of `menu()` unchecked, and it is null for actions and buttons that
    // have no menu.
    if (!menu)
        return;
    shown(menu->title(), Qt::PlainText, where);
    for (QAction* a : menu->actions())
        scan_action(a, where);
}

void shown_texts_fixture::scan_action(QAction* a, QString const& where)
{
    // Skipping a hidden action also skips its submenu, because the descent through `scan_menu`
    // happens below.
    if (!a->isVisible() || a->isSeparator())
        return;
    shown(a->text(), Qt::PlainText, where);
    // QAction derives a tooltip from its text when none was set, so this can deliver the same
    // wording a second time.
    shown(a->toolTip(), Qt::AutoText, where);
    scan_menu(a->menu(), where);
}

void shown_texts_fixture::scan(QWidget& root, QString const& where)
{
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    // `findChildren` returns descendants only, so the root is added by hand to have its own
    // tooltip and texts read.
    widgets.prepend(&root);
    if (root.isWindow())
        shown(root.windowTitle(), Qt::PlainText, where);
    for (QWidget* w : widgets) {
        // `isVisibleTo` asks whether the widget would show if the root did, so the root need not
        // be on screen. Contents of tab pages that are not current fail the test, which is why
        // `walk_pages` selects a tab before scanning it.
        if (w != &root && !w->isVisibleTo(&root))
            continue;
        QString const at = where + QLatin1Char('/') + w->objectName();
        shown(w->toolTip(), Qt::AutoText, at);
        for (QAction* a : w->actions())
            scan_action(a, at);
        // The casts below are independent tests, not alternatives: a tool button gives its text as
        // a button and then its menu and default action. A label passes its own format, since that
        // decides whether tags in its text are rendered.
        if (auto* l = qobject_cast<QLabel*>(w))
            shown(l->text(), l->textFormat(), at);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown(b->text(), Qt::PlainText, at);
        if (auto* b = qobject_cast<QPushButton*>(w))
            scan_menu(b->menu(), at);
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            scan_menu(b->menu(), at);
            if (b->defaultAction())
                scan_action(b->defaultAction(), at);
        }
        if (auto* g = qobject_cast<QGroupBox*>(w))
            shown(g->title(), Qt::PlainText, at);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            shown(e->placeholderText(), Qt::PlainText, at);
            shown_item(e->text(), Qt::PlainText, at);
        }
        // A text field's document as markup: what it was given as markup shows there as such.
        if (auto* e = qobject_cast<QTextEdit*>(w))
            shown_item(e->toHtml(), Qt::RichText, at);
        // The bar inside a QTabWidget is itself a child widget, so matching QTabBar covers tab
        // widgets too. Titles of all tabs are read here, whichever page is current.
        if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                shown(t->tabText(i), Qt::PlainText, at);
                shown(t->tabToolTip(i), Qt::AutoText, at);
            }
        }
        if (auto* t = qobject_cast<QToolBox*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                shown(t->itemText(i), Qt::PlainText, at);
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                shown(c->itemText(i), Qt::PlainText, at);
        }
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            scan_view(*v, at);
    }
}

void shown_texts_fixture::scan_view(QAbstractItemView& v, QString const& where)
{
    QAbstractItemModel* m = v.model();
    if (!m)
        return;
    // A header that is absent or hidden contributes nothing. Sections without a tooltip yield an
    // empty string, because an invalid QVariant converts to one.
    auto const headers = [&](Qt::Orientation o, int count, QHeaderView* h) {
        if (!h || h->isHidden())
            return;
        for (int i = 0; i < count; ++i) {
            shown(m->headerData(i, o, Qt::DisplayRole).toString(), Qt::PlainText, where);
            shown(m->headerData(i, o, Qt::ToolTipRole).toString(), Qt::AutoText, where);
        }
    };
    if (auto* t = qobject_cast<QTreeView*>(&v))
        headers(Qt::Horizontal, m->columnCount(), t->header());
    if (auto* t = qobject_cast<QTableView*>(&v)) {
        headers(Qt::Horizontal, m->columnCount(), t->horizontalHeader());
        headers(Qt::Vertical, m->rowCount(), t->verticalHeader());
    }
    // The scheme editor's property names are the program's texts; the other lists show the configuration's.
    scan_model(*m, QModelIndex(), where, v.parentWidget() && v.parentWidget()->inherits("QtTreePropertyBrowser"));
}

void shown_texts_fixture::scan_model(QAbstractItemModel& m, QModelIndex const& parent, QString const& where,
                                     bool program_texts)
{
    // Goes depth first through the model rather than the view, so rows in collapsed branches are
    // read as well. Children are looked up under column 0 only, where Qt models conventionally
    // keep them; a level with no rows ends the recursion.
    for (int r = 0; r < m.rowCount(parent); ++r) {
        for (int c = 0; c < m.columnCount(parent); ++c) {
            QModelIndex const i = m.index(r, c, parent);
            // The first column of the property browser names the properties; its second shows values.
            if (program_texts && c == 0) {
                shown(i.data().toString(), Qt::PlainText, where);
                shown(i.data(Qt::ToolTipRole).toString(), Qt::AutoText, where);
            } else {
                shown_item(i.data().toString(), Qt::PlainText, where);
                shown_item(i.data(Qt::ToolTipRole).toString(), Qt::AutoText, where);
            }
        }
        scan_model(m, m.index(r, 0, parent), where, program_texts);
    }
}

void shown_texts_fixture::scan_modal(std::function<void()> const& open, QString const& where)
{
    bool seen = false;
    // The timer is queued before `open` because a modal dialog blocks there in its own event loop,
    // and that loop is what fires it. The lambda refers to locals of this call, so `open` has to
    // run an event loop before it returns. Rejecting the dialog ends its loop and lets `open` come
    // back.
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            scan(*dlg, where);
            dlg->reject();
        }
    });
    open();
    EXPECT_TRUE(seen) << where.toStdString();
}

// The dialogs a page opens from the item shown, each once: the conversion coefficients of an analog
// input, the formula and the algorithm of an output, the image library of a scheme.
void shown_texts_fixture::open_page_dialogs(QWidget& page, QString const& where)
{
    // Yields null for a button that is missing, hidden or disabled. The conditions below test this
    // before inserting into `opened`, so a dialog is not marked as done on an item where its
    // button cannot be pressed.
    auto const shown_button = [&page](char const* name) {
        auto* b = page.findChild<QAbstractButton*>(QLatin1String(name));
        return b && b->isVisibleTo(&page) && b->isEnabled() ? b : nullptr;
    };
    auto const press = [](QAbstractButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    if (auto* b = shown_button("calc_coeffs"); b && opened.insert("calc_coeffs").second)
        scan_modal(press(b), where + QLatin1String("/calc_coeffs"));
    if (auto* b = shown_button("fedit"); b && opened.insert("fedit").second) {
        auto* algo = shown_button("is_algo");
        ASSERT_NE(algo, nullptr);
        // The dialog is opened once before and once after a click on `is_algo`. The second click
        // follows the last opening, so a two-state button ends as it began.
        for (int i = 0; i < 2; ++i) {
            scan_modal(press(b), where + QLatin1String("/fedit"));
            QTest::mouseClick(algo, Qt::LeftButton);
        }
    }
    if (auto* b = shown_button("image_lib"); b && opened.insert("image_lib").second) {
        int libraries = 0;
        // Here the dialog is met through a hook instead of a timer: the hook shows it, scans it
        // and supplies Rejected as its result. The count is checked right after the click, so
        // exactly one dialog must have come up during it.
        scoped_dialog_hooks hooks([&](QDialog& dlg) {
            ++libraries;
            dlg.show();
            scan(dlg, dlg.objectName());
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(libraries, 1);
    }
}

// On the scheme page: one element of each kind made current, its properties shown.
void shown_texts_fixture::show_each_element_kind(QWidget& page, QString const& where)
{
    auto* elements = page.findChild<QComboBox*>(QStringLiteral("element_list"));
    if (!elements || !elements->isVisibleTo(&page))
        return;
    // Entry 0 is passed over. The kind is the text before the first " [", so "Pump [3]" and "Pump
    // [7]" both give "Pump" and only the first is selected; text without that mark is used whole.
    for (int i = 1; i < elements->count(); ++i) {
        QString const kind = elements->itemText(i).section(QStringLiteral(" ["), 0, 0);
        if (!element_kinds.insert(kind).second)
            continue;
        elements->setCurrentIndex(i);
        // `setCurrentIndex` does not emit `activated`, which Qt reserves for a user's choice, so
        // it is sent by hand for slots connected to it.
        emit elements->activated(i);
        scan(page, where + QLatin1String(" > ") + kind);
    }
}

void shown_texts_fixture::walk_pages()
{
    scan(*window, QStringLiteral("main window"));
    QTabWidget* tabs = nullptr;
    // Pages can hold tab widgets of their own, so the one with the most tabs is taken as the main
    // one; on a tie the first found stays. The assertion on more than 10 tabs guards that choice.
    for (auto* t : window->findChildren<QTabWidget*>())
        if (!tabs || t->count() > tabs->count())
            tabs = t;
    ASSERT_NE(tabs, nullptr);
    ASSERT_GT(tabs->count(), 10);
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        tabs->setCurrentIndex(i);
        QWidget& page = *page_in_tab(tabs, i);
        QString const where = tabs->tabText(i);
        scan(page, where);
        QAbstractItemView* items = items_of(page);
        if (!items || !items->model())
            continue;
        std::vector<QModelIndex> picked;
        // The indexes are collected before any item is selected and are plain QModelIndex values,
        // so the model's rows must stay unchanged while the loop selects items and opens dialogs.
        sample_items(*items->model(), QModelIndex(), picked);
        for (QModelIndex const& item : picked) {
            items->setCurrentIndex(item);
            // The window's pass after the choice, as a user's next click meets it: the form laid out.
            QApplication::processEvents();
            QString const at = where + QLatin1String(" > ") + item.data().toString();
            scan(page, at);
            open_page_dialogs(page, at);
            show_each_element_kind(page, at);
        }
    }
}

int shown_texts_fixture::validate_and_read()
{
    int records = 0;
    // The callback holds a reference to the local `records`, so it is cleared again before this
    // method returns. If no dialog reaches it, the result stays 0, the same as for an empty list.
    drive_dialog = [this, &records](QDialog& dlg) {
        dlg.show();
        scan(dlg, dlg.objectName());
        QAbstractItemModel* m = child<QTreeView>(dlg, "treeView")->model();
        records = m->rowCount();
        for (int r = 0; r < records; ++r)
            for (int c : {1, 2})
                shown(m->index(r, c).data().toString(), Qt::PlainText, QStringLiteral("validation"));
        dlg.reject();
        return dlg.result();
    };
    trigger("validate");
    drive_dialog = {};
    return records;
}

void shown_texts_fixture::open_config(orven47 const& dev, QString const& name)
{
    open_window({QStringLiteral("kavro5"), write_config(dev, name)});
    // Confirms that the window has the written configuration as its current file, so later scans
    // do not run over some other state.
    ASSERT_EQ(window->current_file(), path(name));
}
