// Names, captions and texts of a configuration are the user's, not markup: with every one of them
// holding markup and a picture, the window shows them as written on every page, in every title, list,
// tree, tool tip, status field, dialog and message box, and never reads the picture they name.

#include "support/tab_pages.hpp"
#include "shown_texts.hpp"

#include "support/full_config.hpp"

#include "uishared/message_box.hpp"

#include "common/exporter.hpp"
#include "common/storage.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

// The picture every text names, relative as a controller's short field holds it: a label would read it
// from the working folder.
QString const PROBE = QStringLiteral("kavro5_probe.png");
// What every name, caption and text holds: markup a label would make bold, and the picture.
QString const MARKUP = QStringLiteral("<b>x</b><img src=\"%1\">").arg(PROBE);
// The picture's tag as it stands in a text that is read as markup: the name was not escaped.
QString const RAW_TAG = QStringLiteral("<img src=\"%1\"").arg(PROBE);

// The names of the files of a folder opened since the watch began: inotify reports every open, by any
// code of the process, whether Qt's file engines, its image readers or the C library did it.
class open_watch
{
public:
    explicit open_watch(QString const& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    open_watch(open_watch const&) = delete;
    open_watch& operator=(open_watch const&) = delete;
    ~open_watch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool valid() const { return fd_ >= 0; }

    // The files opened since the last call.
    std::set<QString> opened()
    {
        std::set<QString> names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t const n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return names;
            for (char const* p = buffer; p < buffer + n;) {
                auto const* e = reinterpret_cast<inotify_event const*>(p);
                if (e->len > 0)
                    names.insert(QFile::decodeName(e->name));
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

private:
    int fd_;
};

// Every text of the tree the user gave (a value with a Cyrillic letter: the largest configuration
// writes its names, captions, comments and units in Russian) becomes text. Not the board kinds, which
// are codes, nor the output formulas, which the file keeps in the words of the formula language.
void replace_texts(s11n::storage& node, std::wstring const& text)
{
    static std::set<std::wstring> const codes = {L"ext_inps", L"type", L"fml"};
    if (!node.is_binary() && !codes.count(node.name())) {
        std::wstring_view const value = node.value_view();
        for (wchar_t ch : value) {
            if (ch >= 0x400 && ch <= 0x4FF) {
                node.set_value(text);
                break;
            }
        }
    }
    for (s11n::storage& child : node)
        replace_texts(child, text);
}

// The texts the scheme elements show on the canvas and in the property browser.
void mark_elements(msch& scheme, std::wstring const& text)
{
    for (std::size_t i = 0; i < scheme.element_count(); ++i) {
        msch_element& el = scheme.element(i);
        el.set_banner_text(text);
        for (msch_status_item& item : el.banner_items()) {
            item.text1 = text;
            item.text2 = text;
        }
        for (msch_button_state& state : el.button_states().items)
            state.text = text;
        for (msch_value_name& name : el.value_items().names)
            name.name = text;
    }
}

// The largest configuration with every text the user gives holding the markup.
orven47 markup_config()
{
    std::wstring const text = MARKUP.toStdWString();
    orven47 dev = full_config();
    for (std::size_t s = 0; s < dev.mschs().size(); ++s)
        mark_elements(dev.mschs()[s], text);
    for (std::size_t f = 0; f < dev.msch_faces().size(); ++f)
        mark_elements(dev.msch_faces()[f], text);
    auto& library = dev.mschs().images();
    for (std::size_t i = 0; i < library.size(); ++i)
        library[i].name = text + std::to_wstring(i + 1);
    // Formulas whose state the page shows quoting the part it could not read.
    for (std::size_t m = 0; m < dev.calcs().size(); ++m)
        dev.calcs()[m][0].set_formula(calc_formula(L"1" + text));

    s11n::storage tree(nullptr, L"kavro", L"");
    dev.save(tree);
    replace_texts(tree, text);
    orven47 marked;
    marked.load(tree);
    return marked;
}

class markup_texts_test : public shown_texts_fixture
{
protected:
    void SetUp() override
    {
        shown_texts_fixture::SetUp();
        ASSERT_TRUE(probe_dir.isValid());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // Also as the formula page's upper case makes the name.
        for (QString const& name : {PROBE, PROBE.toUpper()})
            ASSERT_TRUE(picture.save(probe_dir.filePath(name), "PNG"));
        old_dir = QDir::currentPath();
        QDir::setCurrent(probe_dir.path());
        watch = std::make_unique<open_watch>(probe_dir.path());
        ASSERT_TRUE(watch->valid());
        // Every box is drawn as the user would see it before the fixture answers it.
        answer_box = set_message_box_hook({});
        set_message_box_hook([this](QMessageBox const& box) {
            const_cast<QMessageBox&>(box).grab();
            return answer_box(box);
        });
    }

    void TearDown() override
    {
        set_message_box_hook(answer_box);
        shown_texts_fixture::TearDown();
        QDir::setCurrent(old_dir);
    }

    void shown(QString const& text, Qt::TextFormat format, QString const& where) override { check(text, format, where); }
    void shown_item(QString const& text, Qt::TextFormat format, QString const& where) override
    {
        check(text, format, where);
    }

    // A text read as markup must have had the user's part escaped; one shown as written is counted.
    void check(QString const& text, Qt::TextFormat format, QString const& where)
    {
        if (read_as_markup(text, format) && text.contains(RAW_TAG, Qt::CaseInsensitive))
            as_markup.emplace(where, text);
        else if (seen_text(text, format).contains(MARKUP, Qt::CaseInsensitive)
                 // A formula's message quotes the first characters of the text it could not read.
                 || seen_text(text, format).contains(MARKUP.left(16) + QStringLiteral("…"), Qt::CaseInsensitive))
            literal.insert(where.section(QLatin1Char('/'), -1));
    }

    std::string report() const
    {
        std::string lines;
        for (auto const& [where, text] : as_markup)
            lines += where.toStdString() + ": \"" + text.left(200).toStdString() + "\"\n";
        return lines;
    }

    QTemporaryDir probe_dir;
    QString old_dir;
    message_box_hook answer_box;
    std::unique_ptr<open_watch> watch;
    // The texts read as markup, by where they were shown.
    std::multimap<QString, QString> as_markup;
    // The widgets (by object name) that showed the markup as written.
    std::set<QString> literal;
};

} // namespace

TEST_F(markup_texts_test, the_probe_is_seen_when_a_label_reads_the_markup)
{
    // The watch sees a label that takes the markup for markup: the other tests' silence means something.
    QLabel label;
    label.setText(MARKUP);
    label.show();
    label.grab();
    EXPECT_EQ(watch->opened().count(PROBE), 1u);
}

TEST_F(markup_texts_test, every_page_shows_the_names_as_written_and_reads_no_picture)
{
    open_config(markup_config(), QStringLiteral("markup.kvr5"));
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    walk_pages();
    EXPECT_GT(validate_and_read(), 0);
    window->grab();

    EXPECT_EQ(opened, (std::set<std::string>{"calc_coeffs", "fedit", "image_lib"}));
    EXPECT_GE(element_kinds.size(), 13u);
    EXPECT_TRUE(as_markup.empty()) << report();
    EXPECT_TRUE(watch->opened().empty());
    // Where the texts show as written: the scheme's title, the comments, a calculated channel's formula
    // and its state, the lists, the validation findings.
    for (char const* where : {"title", "comment", "formula", "formula_state", "_tree_editor_", "validation"})
        EXPECT_TRUE(literal.count(QLatin1String(where))) << where;

    // The comments the pages stored back on the way are the comments as the file had them.
    trigger("save");
    std::size_t comments = 0;
    std::function<void(s11n::storage const&)> const read = [&](s11n::storage const& node) {
        if (node.name() == L"comment" && !node.value().empty()) {
            ++comments;
            EXPECT_EQ(node.value(), MARKUP.toStdWString()) << node.full_name();
        }
        for (s11n::storage const& child : node)
            read(child);
    };
    read(read_tree(path(QStringLiteral("markup.kvr5"))));
    EXPECT_GT(comments, 100u);
}

TEST_F(markup_texts_test, a_message_box_naming_a_file_shows_the_name_as_written)
{
    open_window();
    // A file too large to be a configuration: the box names it. A file name holds no slash: the markup
    // closes no tag.
    QString const file = path(QStringLiteral("<b>x<img src=\"%1\">.kvr5").arg(PROBE));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(64 * 1024 * 1024));
    }
    boxes.clear();
    dialog_answers.push_back(file);
    trigger("open");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(file)) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
    EXPECT_TRUE(watch->opened().empty());
}

TEST(markup_texts_report, the_report_of_a_configuration_whose_texts_hold_markup_escapes_every_one)
{
    orven47 const dev = markup_config();
    std::ostringstream page;
    dev.exp()->export_html(page, dev, dev);
    QString const html = QString::fromStdString(page.str());
    EXPECT_FALSE(html.contains(RAW_TAG, Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>x"), Qt::CaseInsensitive));
    EXPECT_GT(html.count(QStringLiteral("&lt;b&gt;x&lt;/b&gt;&lt;img src=")), 1000);
}

// A comment copied from a web page or an office document comes with its markup: every text field of
// every page takes its text only, so the picture it names is never read and the file keeps what was seen.
TEST_F(markup_texts_test, markup_pasted_into_a_text_field_of_any_page_is_taken_as_its_text)
{
    open_config(full_config(), QStringLiteral("largest.kvr5"));
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    std::set<QString> pasted;
    auto const paste_into_fields = [&](QWidget* page, QString const& caption) {
        for (QTextEdit* edit : page->findChildren<QTextEdit*>()) {
            QString const where = caption + QLatin1Char('/') + edit->objectName();
            if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || pasted.count(where))
                continue;
            auto* copied = new QMimeData;
            copied->setHtml(QStringLiteral("<b>12</b><img src=\"%1\">").arg(PROBE));
            copied->setText(QStringLiteral("12"));
            QApplication::clipboard()->setMimeData(copied);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            edit->grab();
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("12")) << where.toStdString();
            EXPECT_FALSE(edit->toHtml().contains(QStringLiteral("<img"), Qt::CaseInsensitive)) << where.toStdString();
            pasted.insert(where);
            // Taken back: "12" is no program text, and a page keeps the user on an item whose text does
            // not read.
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        }
    };
    // The first items of each branch show every kind of form a tree page has.
    std::function<void(QTreeWidget*, QTreeWidgetItem*, QWidget*, QString const&)> const visit =
        [&](QTreeWidget* tree, QTreeWidgetItem* item, QWidget* page, QString const& caption) {
            tree->setCurrentItem(item);
            QApplication::processEvents();
            paste_into_fields(page, caption);
            for (int c = 0; c < std::min(item->childCount(), 2); ++c)
                visit(tree, item->child(c), page, caption);
        };
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* page = page_in_tab(tabs, i);
        paste_into_fields(page, tabs->tabText(i));
        for (QTreeWidget* tree : page->findChildren<QTreeWidget*>()) {
            if (!tree->isVisible() || !tree->objectName().startsWith(QStringLiteral("_tree_editor_")))
                continue;
            for (int top = 0; top < tree->topLevelItemCount(); ++top)
                visit(tree, tree->topLevelItem(top), page, tabs->tabText(i));
        }
    }
    EXPECT_GE(pasted.size(), 8u) << QStringList(pasted.begin(), pasted.end()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(watch->opened().empty());
}
