#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

class QXmlStreamReader;

namespace s11n {
namespace xml {

// A configuration document's bytes as the XML parser is to read them, looked at before it does. The
// parser is left what it tells well: the structure. What it tells badly or slowly is told here, with
// its own line and column:
// - a byte that is no UTF-8 and a character XML forbids (the parser blames the place of the
//   declaration, or a NUL byte as an attribute name past its limit);
// - a start tag of more attributes than any element of the form has (the parser compares each
//   attribute with every one before it: a tag of 100,000 of them takes a minute);
// - a DOCTYPE, before the parser reads the declarations it holds.
// It also sets the texts of pictures aside, for the reader to take them without the parser (see aside).
// A document in another encoding the parser knows (UTF-16 or UTF-32 by its first bytes, another by
// its declaration) is read as its UTF-8 text, so that the same looks serve it.
class document_text
{
public:
    // The text of a picture, set aside from what the parser reads: the text of an element written
    // `<name binary="base64">…</name>` on one line, with nothing the parser would read otherwise than
    // as it stands (no reference, no "]", no line break, nothing beyond ASCII). The parser then reads
    // the element empty, and the reader takes the text from here: the parser's time goes with its
    // characters, and a configuration's pictures are a third of its bytes.
    struct aside
    {
        // Where the text stood in what the parser reads: its character offset (UTF-16 units) right
        // after the element's start tag.
        std::int64_t at = 0;
        char const* data = nullptr;
        int size = 0;
    };

    // The document's bytes, whole; the bytes of a UTF-8 document are shared, not copied. With
    // set_aside false, every text stays where it is.
    explicit document_text(QByteArray const& data, bool set_aside = true);

    // The UTF-8 text the parser reads is the document's without the texts set aside, and up to the
    // fault when there is one, so that the parser never reads what was refused here and a fault of its
    // own before that place is told first. It is read where it lies, a piece at a time: place starts
    // at the text's beginning, and each read moves it past what it gave; 0 at the end.
    struct place
    {
        std::int64_t at = 0;
        std::size_t next_aside = 0;
    };
    std::int64_t read_parsed(place& from, char* out, std::int64_t max) const;
    // The texts set aside, in the document's order.
    std::vector<aside> const& texts_aside() const { return aside_; }

    // Whether there is a fault, where it is and what it is, in words that follow "в строке L,
    // столбце C: ". A place is counted as an editor shows it: lines from 1 (LF, CR LF and a lone CR
    // each end one), characters of the line from 1.
    bool has_fault() const { return fault_at_ >= 0; }
    std::int64_t fault_line() const { return line_; }
    std::int64_t fault_column() const { return column_; }
    std::wstring const& fault() const { return fault_; }

private:
    void refuse(std::int64_t at, std::wstring what);
    void look();
    // A picture's text after the start tag that ends at tag_end ('>'), when it can be set aside; where
    // the look goes on: the next '<', or tag_end when nothing is set aside.
    std::int64_t set_aside_after(std::int64_t tag_start, std::int64_t tag_end, std::int64_t limit);

    QByteArray text_;
    // Where the text starts: past a UTF-8 byte order mark, which the parser drops too.
    std::int64_t start_ = 0;
    // Where the text the parser reads ends in text_.
    std::int64_t parsed_end_ = 0;
    std::int64_t fault_at_ = -1;
    std::int64_t line_ = 0;
    std::int64_t column_ = 0;
    std::wstring fault_;
    bool setting_aside_ = true;
    std::vector<aside> aside_;
    // How far the parser's UTF-16 units are counted in text_, and how many there are.
    std::int64_t counted_to_ = 0;
    std::int64_t units_ = 0;
};

// What the parser's error means, in the program's words (never the parser's own text, in English or in
// Qt's translation), for "Ошибка чтения конфигурации в строке L, столбце C: ". element is the name of
// the innermost element open, for a closing tag that does not match it.
std::wstring parser_error(QXmlStreamReader const& reader, std::wstring const& element);

} // namespace xml
} // namespace s11n
