// The window as a user first meets it: the real device module, the Russian translation, the largest
// configuration and a new one, at the window's own default size (no geometry stored), on screens of
// 1024 x 768 and 960 x 720, and with fonts at 125 % at the default size and on 1024 x 768. Every text and
// name of every page must be readable there, no widget may lie over another and no form may need a
// sideways scroll.

#include "support/tab_pages.hpp"
#include "russian_window.hpp"

#include "uishared/geometry.hpp"
#include "uishared/status_bar.hpp"
#include "uishared/status_field.hpp"

#include "common/protocol.hpp"

#include <QAbstractItemView>
#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyle>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QFontMetrics>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace {

class window_layout_test : public russian_window_fixture
{
protected:

    // The window with the configuration file, or with a new configuration for an empty name.
    void open(QString const& file)
    {
        QStringList arguments{QStringLiteral("kavro5")};
        if (!file.isEmpty())
            arguments << file;
        open_window(arguments);
        QApplication::processEvents();
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        tabs = window->findChild<QTabWidget*>(QStringLiteral("tabs"));
        ASSERT_NE(tabs, nullptr);
        ASSERT_GT(tabs->count(), 1);
    }

    void open_full() { open(QStringLiteral(KAVRO5_FULL_CONFIG_FILE)); }

    void enter(int index);
    // Every page, and every kind of form of the tree pages, has its texts whole and no widget over
    // another; the status bar has no field over another.
    void check_every_page();
    // The shown status bar fields that hold a text.
    std::vector<status_field*> status_fields() const;

    struct status_case
    {
        char const* name;
        bool full;
        QSize size; // empty: the window's default size
        // Every page, or the general settings and the scheme page (which write fields of their own).
        bool every_page;
        // The longer of the channel filter's two texts.
        bool filter_on;
    };
    // Opens the window as the case says, with the widest texts of the status bar, and expects every
    // field to read whole on the case's pages; closes the window again.
    void expect_whole_status_fields(status_case const& c);
    // The scheme page shown with its second scheme: the rows of its tree that do not read.
    QStringList unreadable_scheme_tree();

    int tab(QString const& caption) const
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                return i;
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return -1;
    }

    QTabWidget* tabs = nullptr;
};

// Word-wrapped rows take their height in a second layout pass, once their width is known. A combo box
// that fits its contents resizes itself by a timer and asks its layout for the place it then has: when
// that timer falls in the last pass, the layout's answer is still to be sent.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents();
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
    // A group box's title is drawn in the place the style gives it, which must hold the whole text.
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        if (!group->isVisible() || group->title().isEmpty())
            continue;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.textAlignment = group->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        QRect const place = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        int const need = group->fontMetrics().horizontalAdvance(group->title());
        if (need > place.width() || place.right() >= group->width())
            report(group, group->title(), {need, place.height()});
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
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            continue;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        QRect const area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                               .marginsRemoved(edit->textMargins());
        int const need = edit->fontMetrics().horizontalAdvance(edit->displayText()) + 4;
        if (need > area.width())
            report(edit, edit->text(), {need, area.height()});
    }
    return cut;
}

// A paint device that keeps the texts drawn on it, each with the place it takes on the device.
class text_recorder : public QPaintDevice
{
public:
    struct drawn
    {
        QString text;
        QRectF place;
    };

    explicit text_recorder(QSize size)
        : size_(size)
        , engine_(this)
    {
    }

    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<drawn> const& texts() const { return texts_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 96;
        }
    }

private:
    class engine : public QPaintEngine
    {
    public:
        explicit engine(text_recorder* owner)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , owner_(owner)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(QPaintEngineState const& state) override
        {
            if (state.state() & DirtyTransform)
                transform_ = state.transform();
        }
        void drawPixmap(QRectF const&, QPixmap const&, QRectF const&) override {}
        void drawImage(QRectF const&, QImage const&, QRectF const&, Qt::ImageConversionFlags) override {}
        void drawPath(QPainterPath const&) override {}
        void drawPolygon(QPointF const*, int, PolygonDrawMode) override {}
        void drawRects(QRectF const*, int) override {}
        void drawLines(QLineF const*, int) override {}
        void drawEllipse(QRectF const&) override {}
        void drawTextItem(QPointF const& at, QTextItem const& item) override
        {
            QRectF const place(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            owner_->texts_.push_back({item.text(), transform_.mapRect(place)});
        }
        Type type() const override { return User; }

    private:
        text_recorder* owner_;
        QTransform transform_;
    };

    QSize size_;
    mutable engine engine_;
    std::vector<drawn> texts_;
};

// The texts the widget draws when painted, in its own coordinates.
std::vector<text_recorder::drawn> drawn_texts(QWidget* w)
{
    text_recorder recorder(w->size());
    {
        QPainter painter(&recorder);
        w->render(&painter, QPoint(), QRegion(), {});
    }
    return recorder.texts();
}

QChar const ELLIPSIS(0x2026);

// The tool tip a user sees resting the mouse at the point of the widget; empty when none shows. (A tip
// hides after a delay: a mark shown before tells a tip left from before from a new one.)
QString tool_tip_at(QWidget* w, QPoint at)
{
    QString const mark = QStringLiteral("no tip");
    QToolTip::showText(w->mapToGlobal(at), mark, w);
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    QString const text = QToolTip::text();
    QToolTip::hideText();
    return text == mark ? QString() : text;
}

// The number a name begins or ends with: a channel's ("AO05.01", "DI01.01") or a module's ("АО06").
QString number_in(QString const& name)
{
    static QRegularExpression const number(QStringLiteral("(^|\\s)([A-ZА-Я]{2}\\d\\d(\\.\\d\\d)?)(\\s|$)"));
    QRegularExpressionMatch const found = number.match(name);
    return found.hasMatch() ? found.captured(2) : QString();
}

// What is wrong with one name as drawn (its pieces, one per run of a script, left to right) in its place:
// drawn past the place's end without "…", or shortened without its number or without its whole text in
// the tool tip (tip: the tool tip shown there).
QString cut_name(QString const& owner, QString const& name, std::vector<text_recorder::drawn> const& pieces,
                 QRectF const& place, std::function<QString()> const& tip, QString const& own_tip)
{
    QString shown;
    for (text_recorder::drawn const& d : pieces) {
        shown += d.text;
        if (d.place.right() > place.right() + 1.5 && !d.text.contains(ELLIPSIS))
            return QStringLiteral("%1 \"%2\": drawn %3 wide in %4").arg(owner, d.text)
                .arg(d.place.width()).arg(place.right() - d.place.left());
    }
    if (!shown.contains(ELLIPSIS) || name.contains(ELLIPSIS))
        return {};
    QString const number = number_in(name);
    if (!number.isEmpty() && !shown.contains(number))
        return QStringLiteral("%1 \"%2\" shortened to \"%3\" without its number").arg(owner, name, shown);
    QString const shown_tip = tip();
    if (shown_tip != name && (own_tip.isEmpty() || shown_tip != own_tip))
        return QStringLiteral("%1 \"%2\" shortened to \"%3\": tool tip \"%4\"").arg(owner, name, shown, shown_tip);
    return {};
}

// The names a list, tree, table or drop-down box draws cut: past the end of their place (a cell as far
// as the view shows it, a box's field) without "…", or shortened without their number or without their
// whole text in the tool tip. An item view's tool tip is tried for its first shortened name only.
QStringList cut_names(QWidget* root)
{
    QStringList cut;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || view->window() != root->window())
            continue;
        QWidget* port = view->viewport();
        std::map<QModelIndex, std::vector<text_recorder::drawn>> names;
        for (text_recorder::drawn const& d : drawn_texts(port)) {
            QModelIndex const index = view->indexAt(QPoint(int(d.place.left()) + 1, int(d.place.center().y())));
            if (index.isValid() && !d.text.trimmed().isEmpty())
                names[index].push_back(d);
        }
        bool tip_tried = false;
        for (auto& [index, pieces] : names) {
            std::sort(pieces.begin(), pieces.end(),
                      [](auto const& a, auto const& b) { return a.place.left() < b.place.left(); });
            // A view that scrolls sideways shows the rest of a cell past its edge.
            QRect const cell = view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                   ? view->visualRect(index).intersected(port->rect())
                                   : view->visualRect(index);
            QPoint const at(int(pieces.front().place.left()) + 1, int(pieces.front().place.center().y()));
            auto const tip = [&] {
                if (tip_tried)
                    return index.data().toString();
                tip_tried = true;
                return tool_tip_at(port, at);
            };
            QString const found = cut_name(view->objectName(), index.data().toString(), pieces, cell, tip,
                                           index.data(Qt::ToolTipRole).toString());
            if (!found.isEmpty())
                cut << found;
        }
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (!combo->isVisible() || combo->isEditable() || combo->currentText().trimmed().isEmpty())
            continue;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.frame = combo->hasFrame();
        opt.currentText = combo->currentText();
        opt.subControls = QStyle::SC_All;
        QRect const field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        std::vector<text_recorder::drawn> pieces;
        for (text_recorder::drawn const& d : drawn_texts(combo))
            if (!d.text.trimmed().isEmpty())
                pieces.push_back(d);
        std::sort(pieces.begin(), pieces.end(), [](auto const& a, auto const& b) { return a.place.left() < b.place.left(); });
        QString const found = cut_name(combo->objectName(), combo->currentText(), pieces, field,
                                       [&] { return tool_tip_at(combo, field.center()); }, combo->toolTip());
        if (!found.isEmpty())
            cut << found;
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

// Siblings that share their place by design: the pages of a stack (one shows at a time), the parts a
// scroll area or an item view arranges itself (viewport, scroll bars, headers, corner), and a tab
// widget's bar, which the style lets reach into the frame of its pages.
bool arranges_overlapping_children(QWidget const* parent)
{
    return qobject_cast<QStackedWidget const*>(parent) || qobject_cast<QAbstractScrollArea const*>(parent)
           || qobject_cast<QTabWidget const*>(parent);
}

QString describe(QWidget const* w)
{
    QString text = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto const* label = qobject_cast<QLabel const*>(w))
        text += QStringLiteral(" \"%1\"").arg(label->text());
    else if (auto const* button = qobject_cast<QAbstractButton const*>(w))
        text += QStringLiteral(" \"%1\"").arg(button->text());
    else if (auto const* group = qobject_cast<QGroupBox const*>(w))
        text += QStringLiteral(" \"%1\"").arg(group->title());
    QRect const g = w->geometry();
    return text + QStringLiteral(" (%1,%2 %3x%4)").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// The pairs of shown sibling widgets below root that lie over one another.
QStringList overlapping(QWidget* root)
{
    QStringList found;
    QList<QWidget*> parents = root->findChildren<QWidget*>();
    parents.prepend(root);
    for (QWidget* parent : parents) {
        if (!parent->isVisible() || arranges_overlapping_children(parent))
            continue;
        std::vector<QWidget*> shown;
        for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->isWindow())
                shown.push_back(w);
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                if (!shown[a]->geometry().intersected(shown[b]->geometry()).isEmpty())
                    found << describe(shown[a]) + QStringLiteral(" / ") + describe(shown[b]);
    }
    return found;
}

// The forms wider than the place their page gives them: a form's scroll area (not the scheme canvas's)
// that has to scroll sideways.
QStringList too_wide(QWidget* root)
{
    QStringList wide;
    for (QScrollArea* area : root->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || !area->inherits("form_scroll") || area->horizontalScrollBar()->maximum() == 0)
            continue;
        wide << QStringLiteral("%1 of %2: needs %3, has %4")
                    .arg(area->objectName(), area->widget()->objectName())
                    .arg(area->widget()->minimumSizeHint().width())
                    .arg(area->viewport()->width());
    }
    return wide;
}

// Where a label's one line of plain text is drawn, in root's coordinates; empty for a label of
// several lines, rich text or a picture.
QRect drawn_text(QLabel const* label, QWidget const* root)
{
    QString const text = label->text();
    if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() || text.contains(QLatin1Char('\n')) || Qt::mightBeRichText(text))
        return {};
    QFontMetrics const metrics(label->font());
    QRect const room = label->contentsRect();
    if (label->wordWrap() && metrics.horizontalAdvance(text) > room.width())
        return {};
    QRect const drawn = QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                            QSize(metrics.horizontalAdvance(text), metrics.height()), room);
    return QRect(label->mapTo(root, drawn.topLeft()), drawn.size());
}

// The pairs of shown labels on one line whose texts stand closer than two spaces of their font, so
// that they read as one text. A text ending in a colon names what follows it and may stand close.
QStringList run_together(QWidget* root)
{
    std::vector<std::pair<QLabel*, QRect>> texts;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        QRect const drawn = drawn_text(label, root);
        if (!drawn.isEmpty())
            texts.emplace_back(label, drawn);
    }
    QStringList found;
    for (auto const& [left, left_text] : texts)
        for (auto const& [right, right_text] : texts) {
            if (left == right || left->text().trimmed().endsWith(QLatin1Char(':')))
                continue;
            bool const one_line = std::abs(left_text.center().y() - right_text.center().y()) < left_text.height() / 2;
            int const gap = right_text.left() - left_text.right() - 1;
            int const spaces = 2 * QFontMetrics(left->font()).horizontalAdvance(QLatin1Char(' '));
            if (one_line && gap >= 0 && gap < spaces)
                found << QStringLiteral("%1 / %2: %3 px apart").arg(describe(left), describe(right)).arg(gap);
        }
    return found;
}

// What a user would find wrong with the page as it is shown: texts cut or run together, widgets over
// one another and forms to scroll sideways.
QStringList faults(QWidget* page)
{
    return cut_texts(page) + cut_names(page) + overlapping(page) + too_wide(page) + run_together(page);
}

// What the tree of schemes draws for each scheme and window it shows, where that does not read as the
// item's number with the start of its name: a scheme at least "Мнемосхема 2 - Схе", a window its number
// and the start of its name ("… 12 - Окн"), and no two alike.
QStringList unreadable_scheme_rows(QTreeWidget* tree)
{
    QStringList found;
    std::map<QModelIndex, std::vector<text_recorder::drawn>> pieces;
    for (text_recorder::drawn const& d : drawn_texts(tree->viewport())) {
        QModelIndex const index = tree->indexAt(QPoint(int(d.place.left()) + 1, int(d.place.center().y())));
        if (index.isValid() && index.parent().isValid())
            pieces[index].push_back(d);
    }
    std::map<QString, QString> seen;
    int schemes = 0;
    for (auto& [index, row] : pieces) {
        std::sort(row.begin(), row.end(), [](auto const& a, auto const& b) { return a.place.left() < b.place.left(); });
        QString shown;
        for (text_recorder::drawn const& d : row)
            shown += d.text;
        QString const caption = index.data().toString();
        int const dash = caption.indexOf(QStringLiteral(" - "));
        QString const start = caption.mid(dash + 3, 3);
        QString const number = QStringLiteral(" %1 - ").arg(index.row() + 1);
        bool const scheme = index.parent().row() == 0;
        schemes += scheme;
        bool const reads = scheme ? shown.startsWith(caption.left(dash + 3) + start) : shown.contains(number + start);
        if (!reads)
            found << QStringLiteral("\"%1\" drawn as \"%2\"").arg(caption, shown);
        if (seen.count(shown))
            found << QStringLiteral("\"%1\" and \"%2\" both drawn as \"%3\"").arg(seen[shown], caption, shown);
        seen[shown] = caption;
    }
    if (schemes == 0 || int(pieces.size()) <= schemes)
        found << QStringLiteral("%1 schemes and %2 windows drawn").arg(schemes).arg(int(pieces.size()) - schemes);
    return found;
}

// Runs the current test once more in a program of its own with fonts at 125 % (the program takes
// them when it starts) and expects it to pass there. True in that program, where the test then does
// its work.
bool at_125_percent_fonts()
{
    if (qEnvironmentVariableIntValue("QT_FONT_DPI") == 120)
        return true;
    ::testing::TestInfo const* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("120"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                          QString::fromLatin1(test->name()))});
    EXPECT_TRUE(run.waitForFinished(-1));
    QByteArray const output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    return false;
}

} // namespace

void window_layout_test::enter(int index)
{
    tabs->setCurrentIndex(index);
    settle();
}

void window_layout_test::check_every_page()
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        enter(i);
        QWidget* page = page_in_tab(tabs, i);
        QString const caption = tabs->tabText(i);
        QStringList const found = faults(page);
        EXPECT_TRUE(found.isEmpty()) << caption.toStdString() << ": " << found.join(QStringLiteral("; ")).toStdString();
        for (QTreeWidget* tree : page->findChildren<QTreeWidget*>()) {
            if (!tree->isVisible() || !tree->objectName().startsWith(QStringLiteral("_tree_editor_")))
                continue;
            for (QTreeWidgetItem* item : form_items(tree)) {
                tree->setCurrentItem(item);
                settle();
                QStringList const found_here = faults(page);
                EXPECT_TRUE(found_here.isEmpty()) << caption.toStdString() << " / " << item->text(0).toStdString()
                                                  << ": " << found_here.join(QStringLiteral("; ")).toStdString();
            }
        }
    }
    QStringList const bar = overlapping(window->statusBar());
    EXPECT_TRUE(bar.isEmpty()) << bar.join(QStringLiteral("; ")).toStdString();
}

std::vector<status_field*> window_layout_test::status_fields() const
{
    // Painted: a field knows whether it shortens its text once it has been drawn.
    window->grab();
    std::vector<status_field*> fields;
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>()) {
        auto* field = dynamic_cast<status_field*>(label);
        if (field && field->isVisible() && !field->text().isEmpty())
            fields.push_back(field);
    }
    return fields;
}

QStringList window_layout_test::unreadable_scheme_tree()
{
    enter(tab(QStringLiteral("Мнемосхемы")));
    auto* tree = current_page_in_tab(tabs)->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    if (!tree)
        return {QStringLiteral("no tree")};
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    settle();
    return unreadable_scheme_rows(tree);
}

void window_layout_test::expect_whole_status_fields(status_case const& c)
{
    SCOPED_TRACE(c.name);
    open(c.full ? QStringLiteral(KAVRO5_FULL_CONFIG_FILE) : QString());
    if (!c.size.isEmpty())
        window->resize(c.size);
    settle();
    // The widest address, shown once any command has run.
    protocol::params p = window->current_device()->params();
    p.set_addr(247);
    window->current_device()->set_params(p);
    if (c.filter_on)
        trigger("hide_disabled");
    // The general settings add their field of the blockings: switched on, as the user does.
    enter(tab(QStringLiteral("Общие")));
    auto* blocks = current_page_in_tab(tabs)->findChild<QAbstractButton*>(QStringLiteral("allow_block"));
    ASSERT_NE(blocks, nullptr);
    if (!blocks->isChecked())
        blocks->click();
    trigger("copy");

    std::vector<int> pages;
    if (c.every_page) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i))
                pages.push_back(i);
    } else {
        pages = {tab(QStringLiteral("Общие")), tab(QStringLiteral("Мнемосхемы"))};
    }
    for (int page : pages) {
        enter(page);
        SCOPED_TRACE(tabs->tabText(page).toStdString());
        // The scheme page writes its fields once a scheme is shown.
        if (tabs->tabText(page) == QStringLiteral("Мнемосхемы")) {
            auto* tree = current_page_in_tab(tabs)->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
            ASSERT_NE(tree, nullptr);
            tree->setCurrentItem(tree->topLevelItem(0)->child(0));
            settle();
        }
        std::vector<status_field*> const fields = status_fields();
        // Protocol, address, element count, picture and trend memory, filter and blockings.
        EXPECT_EQ(fields.size(), 7u);
        for (status_field* field : fields)
            EXPECT_FALSE(field->is_elided()) << field->objectName().toStdString() << " \""
                                             << field->text().toStdString() << "\" in " << field->width();
    }
    auto* blocks_field = window->statusBar()->findChild<QLabel*>(QStringLiteral("allow_block"));
    ASSERT_NE(blocks_field, nullptr);
    EXPECT_EQ(blocks_field->text(), QStringLiteral("Блокировки: включены"));
    if (c.filter_on)
        trigger("hide_disabled");
    delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

struct layout_case
{
    char const* name;
    bool full;       // the largest configuration, else a new one
    QSize size;      // empty: the window's default size
    bool large_fonts; // fonts at 125 %
};

std::ostream& operator<<(std::ostream& os, layout_case const& c)
{
    return os << c.name;
}

class window_layout_size_test : public window_layout_test, public ::testing::WithParamInterface<layout_case>
{
};

} // namespace

TEST_P(window_layout_size_test, every_text_of_every_page_and_of_the_status_bar_fits_and_no_widget_lies_over_another)
{
    if (GetParam().large_fonts && !at_125_percent_fonts())
        return;
    open(GetParam().full ? QStringLiteral(KAVRO5_FULL_CONFIG_FILE) : QString());
    if (!GetParam().size.isEmpty()) {
        window->resize(GetParam().size);
        settle();
        ASSERT_EQ(window->size(), GetParam().size);
    }
    check_every_page();

    // Squeezed, a field shortens its text and holds it whole, or in full words, in its tool tip.
    std::vector<status_field*> const fields = status_fields();
    EXPECT_GE(fields.size(), 5u);
    for (status_field* field : fields) {
        QString const shown = Qt::mightBeRichText(field->text())
                                  ? QTextDocumentFragment::fromHtml(field->text()).toPlainText()
                                  : field->text();
        bool const fits = field->fontMetrics().horizontalAdvance(shown) <= field->contentsRect().width();
        if (!fits || field->is_elided()) {
            EXPECT_TRUE(field->is_elided()) << field->objectName().toStdString();
            EXPECT_EQ(field->toolTip(), field->detail().isEmpty() ? field->text() : field->detail())
                << field->objectName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, window_layout_size_test,
                         ::testing::Values(layout_case{"largest_configuration_default_size", true, QSize(), false},
                                           layout_case{"largest_configuration_1024x768", true, QSize(1024, 768), false},
                                           layout_case{"new_configuration_default_size", false, QSize(), false},
                                           layout_case{"new_configuration_1024x768", false, QSize(1024, 768), false},
                                           layout_case{"largest_configuration_960x720", true, QSize(960, 720), false},
                                           layout_case{"new_configuration_960x720", false, QSize(960, 720), false},
                                           layout_case{"largest_configuration_default_size_125_percent_fonts", true,
                                                       QSize(), true},
                                           layout_case{"new_configuration_default_size_125_percent_fonts", false,
                                                       QSize(), true},
                                           layout_case{"largest_configuration_1024x768_125_percent_fonts", true,
                                                       QSize(1024, 768), true},
                                           layout_case{"new_configuration_1024x768_125_percent_fonts", false,
                                                       QSize(1024, 768), true}),
                         [](::testing::TestParamInfo<layout_case> const& info) { return std::string(info.param.name); });

TEST_F(window_layout_test, the_table_cell_lists_draw_the_entry_under_the_mouse_readably)
{
    open_full();
    for (char const* caption : {"Хозучет", "Интерфейсные группы", "Сетевые параметры", "Отдача каналов"}) {
        SCOPED_TRACE(caption);
        int const index = tab(QString::fromUtf8(caption));
        ASSERT_GE(index, 0);
        ASSERT_TRUE(tabs->isTabEnabled(index));
        enter(index);
        QWidget* page = page_in_tab(tabs, index);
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

TEST_F(window_layout_test, every_status_bar_field_reads_whole_on_every_page_from_the_default_size_on)
{
    status_case const cases[] = {
        {"new configuration, default size", false, QSize(), true, false},
        {"largest configuration, default size", true, QSize(), true, false},
        {"largest configuration, default size, inactive channels hidden", true, QSize(), false, true},
        {"new configuration, 1024 x 768", false, QSize(1024, 768), false, false},
        {"largest configuration, 1024 x 768", true, QSize(1024, 768), false, true},
        {"largest configuration, wider", true, QSize(1280, 1024), false, false},
    };
    for (auto const& c : cases)
        expect_whole_status_fields(c);
}

// The memory of the scheme pictures reads as plain kilobytes, the same whether the window or the scheme
// page wrote it last.
TEST_F(window_layout_test, the_picture_memory_reads_in_plain_kilobytes_the_same_on_every_page)
{
    open_full();
    auto const shown = [this] {
        auto* field = window->statusBar()->findChild<QLabel*>(QStringLiteral("msch_size"));
        return field ? field->text() : QStringLiteral("<none>");
    };
    std::uint64_t const used = window->current_device()->msch_images_size_curr();
    ASSERT_GT(used, 2000u * 1024);
    QString const expected = QStringLiteral("Подложки: %1 из 2048 Кбайт").arg((used + 1023) / 1024);
    enter(tab(QStringLiteral("Общие")));
    trigger("copy");
    EXPECT_EQ(shown(), expected);
    enter(tab(QStringLiteral("Мнемосхемы")));
    auto* tree = current_page_in_tab(tabs)->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    settle();
    EXPECT_EQ(shown(), expected);
    enter(tab(QStringLiteral("Таблицы")));
    trigger("copy");
    EXPECT_EQ(shown(), expected);
}

// The findings of the largest configuration: the window opens wide enough for the typical one to read
// whole, within the screen, and keeps the size the user gives it afterwards.
TEST_F(window_layout_test, the_validation_window_opens_where_a_typical_finding_reads_whole)
{
    QSettings(QStringLiteral("kavro5")).remove(QStringLiteral("validator_dlg"));
    open_full();
    int whole = 0;
    int findings = 0;
    QSize opened;
    drive_dialog = [&](QDialog& dlg) {
        dlg.show();
        settle();
        opened = dlg.size();
        auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_NE(view, nullptr);
        if (!view)
            return int(QDialog::Rejected);
        QAbstractItemModel const* model = view->model();
        findings = model->rowCount();
        int const margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        auto const fits = [&](int row, int column) {
            return view->fontMetrics().horizontalAdvance(model->index(row, column).data().toString()) + margins
                   <= view->columnWidth(column);
        };
        for (int row = 0; row < findings; ++row)
            whole += fits(row, 1) && fits(row, 2);
        // The user makes it smaller.
        dlg.setGeometry(100, 100, 500, 300);
        dlg.reject();
        return dlg.result();
    };
    trigger("validate");
    ASSERT_GT(findings, 10);
    EXPECT_GE(whole * 2, findings) << whole << " of " << findings << " read whole at " << opened.width();
    // Within the screen, or the main window's smallest size on a screen smaller than that (as the test
    // platform's is).
    QSize const room = QGuiApplication::primaryScreen()->availableGeometry().size().expandedTo(QSize(960, 720));
    EXPECT_LE(opened.width(), room.width());
    EXPECT_LE(opened.height(), room.height());

    trigger("validate");
    EXPECT_EQ(opened, QSize(500, 300));
    drive_dialog = {};
}

// A menu item or a tool button tells what it does in the status bar while the mouse is over it: the
// fields step aside for it, and come back after.
TEST_F(window_layout_test, a_status_tip_has_the_whole_status_bar_at_the_default_size)
{
    open_full();
    protocol::params p = window->current_device()->params();
    p.set_addr(247);
    window->current_device()->set_params(p);
    enter(tab(QStringLiteral("Общие")));
    trigger("copy");
    ASSERT_EQ(status_fields().size(), 7u);

    QStatusBar* bar = window->statusBar();
    int tips = 0;
    for (QAction* act : window->findChildren<QAction*>()) {
        QString const tip = act->statusTip();
        if (tip.isEmpty())
            continue;
        ++tips;
        act->showStatusText(window);
        QApplication::processEvents();
        EXPECT_EQ(bar->currentMessage(), tip);
        EXPECT_TRUE(status_fields().empty()) << tip.toStdString();
        // The bar draws its message from its left margin to the size grip.
        auto* grip = bar->findChild<QSizeGrip*>();
        int const right = grip && grip->isVisible() ? grip->x() : bar->width() - 12;
        EXPECT_LE(bar->fontMetrics().horizontalAdvance(tip), right - 6) << tip.toStdString();
        bar->clearMessage();
        QApplication::processEvents();
        EXPECT_EQ(status_fields().size(), 7u) << "after " << tip.toStdString();
    }
    EXPECT_GE(tips, 15);
}

TEST_F(window_layout_test, the_captions_of_a_command_stand_on_one_line_at_1024x768)
{
    open(QString());
    window->resize(1024, 768);
    enter(tab(QStringLiteral("Команды")));
    int captions = 0;
    for (char const* group : {"groupBox", "groupBox_2"}) {
        auto* box = current_page_in_tab(tabs)->findChild<QGroupBox*>(QString::fromLatin1(group));
        ASSERT_NE(box, nullptr) << group;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            ++captions;
            EXPECT_EQ(label->heightForWidth(label->width()), label->heightForWidth(QWIDGETSIZE_MAX))
                << label->text().toStdString() << " in " << label->width();
        }
    }
    EXPECT_GE(captions, 6);
}

// A tree of schemes the user can read at the window's default size: every scheme and window by its
// number and the start of its name.
TEST_F(window_layout_test, the_scheme_tree_reads_every_scheme_and_window_by_number_and_name)
{
    for (QSize const size : {QSize(), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        open_full();
        if (!size.isEmpty())
            window->resize(size);
        settle();
        QStringList const found = unreadable_scheme_tree();
        EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("; ")).toStdString();
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window opens at its smallest size at the usual fonts, and never asks for more room than the screen
// has beside the desktop's panels (a 1920 x 1080 screen at 150 % has 1280 x 720 with a panel taking 30).
TEST_F(window_layout_test, the_window_opens_within_the_room_the_screen_has)
{
    struct
    {
        char const* name;
        QRect area;
        QSize opened;
    } const cases[] = {
        {"a large screen", desktop_area, QSize(960, 720)},
        {"150 % on 1920 x 1080 under a panel", QRect(0, 30, 1280, 690), QSize(960, 690)},
        {"800 x 600", QRect(0, 0, 800, 600), QSize(800, 600)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        set_available_area(c.area);
        open(QString());
        settle();
        // The frame the platform draws around the window takes its room as well.
        QSize const opened = c.opened.boundedTo(c.area.size() - (window->frameGeometry().size() - window->size()));
        EXPECT_EQ(window->size(), opened);
        EXPECT_EQ(window->minimumSize(), opened);
        EXPECT_LE(window->frameGeometry().width(), c.area.width());
        EXPECT_LE(window->frameGeometry().height(), c.area.height());
        // The user can make it no smaller.
        window->resize(100, 100);
        EXPECT_EQ(window->size(), opened);
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    set_available_area(desktop_area);
}

// With fonts at 125 % the window opens larger by as much, and there every status bar field reads whole
// on every page, and the tree of schemes reads every scheme and window by number and name.
TEST_F(window_layout_test, with_fonts_at_125_percent_the_window_opens_where_the_status_bar_and_the_scheme_tree_read_whole)
{
    if (!at_125_percent_fonts())
        return;
    for (bool full : {false, true})
        expect_whole_status_fields({full ? "largest configuration" : "new configuration", full, QSize(), true, false});

    open_full();
    settle();
    EXPECT_GE(window->width(), 960 * 6 / 5);
    EXPECT_GE(window->height(), 720 * 6 / 5);
    QStringList const found = unreadable_scheme_tree();
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("; ")).toStdString();
}

namespace {

// The entry of the box chosen with the arrow keys, as a user does.
void choose_by_keys(QComboBox* combo, QString const& text)
{
    int const wanted = combo->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    combo->setFocus();
    while (combo->currentIndex() != wanted) {
        int const before = combo->currentIndex();
        QTest::keyClick(combo, before < wanted ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(combo->currentIndex(), before);
    }
}

// The unit of the page switched on by its group's check box, with the space key, as a user does.
void switch_on(QWidget* page)
{
    auto* enabled = page->findChild<QGroupBox*>(QStringLiteral("enabled"));
    ASSERT_NE(enabled, nullptr);
    if (!enabled->isChecked())
        QTest::keyClick(enabled, Qt::Key_Space);
    ASSERT_TRUE(enabled->isChecked());
}

} // namespace

// A cascade shows its inner and outer loop at once: at 960 x 720 and at 1024 x 768 every number field
// of both lies within the page's visible width, shows its text whole, and aligns it as every other does.
TEST_F(window_layout_test, both_loops_of_a_cascade_read_whole_with_their_numbers_aligned_alike)
{
    for (QSize const size : {QSize(960, 720), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        open(QString());
        window->resize(size);
        settle();
        enter(tab(QStringLiteral("Регуляторы")));
        QWidget* page = current_page_in_tab(tabs);
        ASSERT_NO_FATAL_FAILURE(switch_on(page));
        auto* schema = page->findChild<QComboBox*>(QStringLiteral("schema"));
        ASSERT_NE(schema, nullptr);
        ASSERT_NO_FATAL_FAILURE(choose_by_keys(schema, QStringLiteral("Каскадный")));
        settle();
        auto* ext = page->findChild<QGroupBox*>(QStringLiteral("ext_loop"));
        auto* inner = page->findChild<QGroupBox*>(QStringLiteral("int_loop"));
        ASSERT_TRUE(ext && ext->isVisible() && inner && inner->isVisible());

        QStringList const found = faults(page);
        EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("; ")).toStdString();
        auto* scroll = qobject_cast<QScrollArea*>(page->findChild<QScrollArea*>(QStringLiteral("scrollArea")));
        ASSERT_NE(scroll, nullptr);
        QWidget* port = scroll->viewport();
        std::map<int, QStringList> alignments;
        int fields = 0;
        for (QGroupBox* loop : {inner, ext})
            for (QLineEdit* edit : loop->findChildren<QLineEdit*>()) {
                if (!edit->isVisible())
                    continue;
                ++fields;
                QRect const place(edit->mapTo(port, QPoint(0, 0)), edit->size());
                EXPECT_TRUE(place.left() >= 0 && place.right() < port->width())
                    << edit->objectName().toStdString() << " at " << place.left() << "-" << place.right() << " of "
                    << port->width();
                EXPECT_FALSE(edit->text().isEmpty()) << edit->objectName().toStdString();
                QStyleOptionFrame opt;
                opt.initFrom(edit);
                opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
                QRect const area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                                       .marginsRemoved(edit->textMargins());
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->displayText()) + 4, area.width())
                    << edit->objectName().toStdString() << " \"" << edit->text().toStdString() << "\"";
                QString const name = edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName();
                alignments[int(edit->alignment() & Qt::AlignHorizontal_Mask)] << name;
            }
        EXPECT_GE(fields, 20);
        EXPECT_EQ(alignments.size(), 1u) << [&] {
            QStringList lines;
            for (auto const& [a, names] : alignments)
                lines << QStringLiteral("%1: %2").arg(a).arg(names.join(QStringLiteral(", ")));
            return lines.join(QStringLiteral("; ")).toStdString();
        }();
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Over MODBUS an external channel has rows of its own, its byte orders the longest texts of the form: at
// 960 x 720, and at 1024 x 768 with fonts at 125 %, the form of an analog and of a discrete channel
// reads whole with no sideways scroll, its data type and byte order whole in their boxes.
TEST_F(window_layout_test, over_modbus_the_external_channel_form_reads_whole_on_the_small_screens)
{
    bool const large_fonts = at_125_percent_fonts();
    open(QString());
    window->resize(large_fonts ? QSize(1024, 768) : QSize(960, 720));
    settle();
    enter(tab(QStringLiteral("Настройки связи")));
    auto* modbus = current_page_in_tab(tabs)->findChild<QRadioButton*>(QStringLiteral("master_modbus"));
    ASSERT_NE(modbus, nullptr);
    QTest::mouseClick(modbus, Qt::LeftButton, {}, QPoint(6, modbus->height() / 2));
    ASSERT_TRUE(modbus->isChecked());

    enter(tab(QStringLiteral("Внешние каналы")));
    QWidget* page = current_page_in_tab(tabs);
    ASSERT_NO_FATAL_FAILURE(switch_on(page));
    auto* kind = page->findChild<QComboBox*>(QStringLiteral("mod_chan_type"));
    auto* data = page->findChild<QComboBox*>(QStringLiteral("mod_data_type"));
    auto* order = page->findChild<QComboBox*>(QStringLiteral("mod_byteorder"));
    ASSERT_TRUE(kind && data && order);
    for (char const* type : {"Аналоговый", "Дискретный"}) {
        SCOPED_TRACE(type);
        choose_by_keys(kind, QString::fromUtf8(type));
        choose_by_keys(data, QStringLiteral("С двойной точностью"));
        choose_by_keys(order, QStringLiteral("2-1-4-3-6-5-8-7 (перестановка байт в регистрах)"));
        settle();
        ASSERT_TRUE(order->isVisible());
        QStringList const found = faults(page);
        EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("; ")).toStdString();
        for (QComboBox* combo : {data, order}) {
            QString shown;
            for (text_recorder::drawn const& d : drawn_texts(combo))
                shown += d.text;
            EXPECT_EQ(shown.trimmed(), combo->currentText()) << combo->objectName().toStdString();
        }
    }
}
