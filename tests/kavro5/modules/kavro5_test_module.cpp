// A device module for the program's tests: a small device with one text and one number, and an editor
// of two pages. It registers the keys listed in KAVRO5_TEST_MODULE_KEYS (comma-separated; "testcfg" when
// unset): "testcfg" makes a device with an editor, "testnull" one whose make_editor gives none,
// "testexp" one with an HTML report writer, "testnote" one with a note as well, a unit of its own that
// the page stores key by key and tells of, any other key a device with an editor under that key.
//
// Its exchange needs no controller: a read puts "из прибора" into the text, unless the text holds
// "#read-error", when the read changes the device halfway and fails. Its validation finds a warning
// for "#warning" and an error for "#error" in the text.

#include "uishared/editor.hpp"

#include "common/device.hpp"
#include "common/exporter.hpp"
#include "common/storage.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>

namespace {

// The unit the editor copies and pastes.
class test_text : public unit
{
public:
    explicit test_text(std::wstring text) : text_(std::move(text)) {}
    std::wstring name() const override { return L"Текст"; }
    std::wstring const& text() const { return text_; }

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_save(s11n::storage&) const override {}
    void do_load(s11n::storage const&) override {}
    void do_validate(validator&) const override {}

private:
    std::wstring text_;
};

// The note of a "testnote" device.
class test_note : public unit
{
public:
    std::wstring name() const override { return L"Заметка"; }

    std::wstring text;

protected:
    void do_read(protocol&) override {}
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_save(s11n::storage& node) const override { node.put(L"text", text, true); }
    void do_load(s11n::storage const& node) override { node.get(L"text", text, true); }
    void do_validate(validator&) const override {}
};

// A whole page holding the device's text.
class test_exporter : public exporter
{
public:
    void export_html(std::ostream& os, unit const& root, unit const& part) const override;
};

class test_device : public device
{
public:
    explicit test_device(std::wstring key, bool with_editor) : key_(std::move(key)), with_editor_(with_editor) {}

    std::wstring name() const override { return L"Тестовый прибор"; }
    std::wstring class_name() const override { return key_; }
    std::unique_ptr<device> clone() const override { return std::make_unique<test_device>(*this); }
    std::unique_ptr<editor> make_editor(QWidget* parent, void* tab) override;
    bytes raw_mod() const override { return bytes{0x47}; }
    bool is_same(bytes const& ident) const override { return !ident.empty() && ident.front() == 0x47; }
    double trands_mem_used() const override { return 12.5; }
    unsigned msch_images_size_curr() const override { return 1536; }
    unsigned msch_images_size_max() const override { return 1u << 20; }
    exporter* exp() const override
    {
        static test_exporter writer;
        return key_ == L"testexp" ? &writer : nullptr;
    }
    unit const* counterpart(unit const& u, device const& earlier) const override
    {
        auto const* other = dynamic_cast<test_device const*>(&earlier);
        return other && &u == &note ? &other->note : nullptr;
    }
    bool has_note() const { return key_ == L"testnote"; }

    std::wstring text;
    int number = 0;
    bool editor_fails = false; // a configuration whose editor cannot be made
    test_note note;

protected:
    void do_read(protocol&) override
    {
        bool const fails = text.find(L"#read-error") != std::wstring::npos;
        number = 77;
        if (fails)
            throw read_error(*this, L"Сбой чтения");
        text = L"из прибора";
    }
    void do_write(protocol&) const override {}
    void do_verify(protocol&) const override {}
    void do_validate(validator& v) const override
    {
        check(v, text.find(L"#warning") == std::wstring::npos, L"Предупреждение о тексте", 1, validator::record::warning);
        check(v, text.find(L"#error") == std::wstring::npos, L"Ошибка в тексте", 2);
    }
    void do_save(s11n::storage& node) const override
    {
        if (text.rfind(L"#save-error", 0) == 0)
            throw save_error(*this, L"Сохранение не удалось");
        device::do_save(node);
        node.put(L"text", text, true);
        node.put(L"number", number);
        if (editor_fails)
            node.put(L"editor_fails", true);
        if (has_note())
            note.save(node.put_child(L"note"));
    }
    void do_load(s11n::storage const& node) override
    {
        device::do_load(node);
        node.get(L"text", text, true);
        node.get(L"number", number, true);
        node.get(L"editor_fails", editor_fails, false);
        auto const kept = node.find(L"note");
        if (kept != node.end())
            note.load(*kept);
        if (text.find(L"#out-of-memory") != std::wstring::npos)
            throw std::bad_alloc();
    }
    void pack_passwords(passwords const&, bytes&) const override {}
    void unpack_passwords(passwords&, bytes const&) const override {}
    void do_read_passwords(protocol&, bytes&) const override {}
    void do_write_passwords(protocol&, bytes const&) const override {}

private:
    std::wstring key_;
    bool with_editor_;
};

class test_editor : public QObject, public editor
{
    Q_OBJECT

public:
    test_editor(test_device& dev, QTabWidget* tabs) : dev_(dev)
    {
        page_ = new QWidget();
        page_->setObjectName(QStringLiteral("test_page"));
        edit_ = new QLineEdit(page_);
        edit_->setObjectName(QStringLiteral("text_edit"));
        auto* layout = new QVBoxLayout(page_);
        layout->addWidget(edit_);
        if (dev_.has_note()) {
            note_ = new QLineEdit(page_);
            note_->setObjectName(QStringLiteral("note_edit"));
            layout->addWidget(note_);
            connect(note_, &QLineEdit::textEdited, this, [this](QString const& typed) {
                dev_.note.text = typed.toStdWString();
                emit unit_changed(&dev_.note);
            });
        }
        info_ = new QLabel(QStringLiteral("Сведения"));
        info_->setObjectName(QStringLiteral("info_page"));
        tabs->addTab(page_, QStringLiteral("Параметры"));
        tabs->addTab(info_, QStringLiteral("Сведения"));
        update();
        connect(edit_, &QLineEdit::textEdited, this, &test_editor::item_changed);
    }
    ~test_editor() override
    {
        delete page_;
        delete info_;
    }

    QObject* aux_object() override { return nullptr; }
    bool is_modified() override { return edit_->text().toStdWString() != dev_.text; }
    void update() override
    {
        edit_->setText(QString::fromStdWString(dev_.text));
        if (note_)
            note_->setText(QString::fromStdWString(dev_.note.text));
    }
    void apply() override
    {
        std::wstring const text = edit_->text().toStdWString();
        if (text == dev_.text)
            return;
        dev_.text = text;
        emit config_changed();
    }
    bool can_copy() override { return !edit_->text().isEmpty(); }
    std::unique_ptr<unit> copy() override { return std::make_unique<test_text>(edit_->text().toStdWString()); }
    bool can_paste(unit const* u) override { return dynamic_cast<test_text const*>(u) != nullptr; }
    std::wstring paste_replaces(unit const&) override { return std::wstring(); }
    bool paste(unit const* u) override
    {
        QString const pasted = QString::fromStdWString(static_cast<test_text const*>(u)->text());
        if (edit_->text() == pasted)
            return false;
        edit_->setText(pasted);
        emit item_changed();
        return true;
    }
    // The finding's cause is left on the text field, which gets the focus.
    bool navigate(validator::record const& record) override
    {
        if (record.source() != &dev_)
            return false;
        edit_->setProperty("navigated_cause", record.cause());
        edit_->setFocus();
        return true;
    }

signals:
    void item_changed();
    // The text went into the device.
    void config_changed();
    // The note went into the device, key by key.
    void unit_changed(unit const* changed);

private:
    test_device& dev_;
    QWidget* page_;
    QLineEdit* edit_;
    QLineEdit* note_ = nullptr;
    QLabel* info_;
};

void test_exporter::export_html(std::ostream& os, unit const& root, unit const&) const
{
    open_tag(os, "html");
    tag(os, "h1", static_cast<test_device const&>(root).text);
    close_tag(os, "html");
}

std::unique_ptr<editor> test_device::make_editor(QWidget* parent, void* tab)
{
    if (!with_editor_)
        return nullptr;
    if (editor_fails)
        throw exception(L"Редактор не создан");
    auto ed = std::make_unique<test_editor>(*this, static_cast<QTabWidget*>(tab));
    // As a device module does: page changes reach the host's controls.
    QObject::connect(ed.get(), SIGNAL(item_changed()), parent, SLOT(update_controls()));
    return ed;
}

} // namespace

DEVICE_MODULE_ENTRY void registrate_maker()
{
    char const* listed = std::getenv("KAVRO5_TEST_MODULE_KEYS");
    QStringList const keys = QString::fromUtf8(listed && *listed ? listed : "testcfg").split(QLatin1Char(','));
    for (QString const& k : keys) {
        std::wstring const key = k.toStdWString();
        bool const with_editor = key != L"testnull";
        device::factory::reg(key, [key, with_editor] { return std::unique_ptr<device>(new test_device(key, with_editor)); });
    }
}

#include "kavro5_test_module.moc"
