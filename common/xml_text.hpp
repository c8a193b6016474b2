#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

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
// A document in another encoding the parser knows (UTF-16 or UTF-32 by its first bytes, another by
// its declaration) is read as its UTF-8 text, so that the same looks serve it.
class document_text
{
public:
    // The document's bytes, whole; the bytes of a UTF-8 document are shared, not copied.
    explicit document_text(QByteArray const& data);

    // The UTF-8 text the parser reads: up to the fault when there is one, so that the parser never
    // reads what was refused here and a fault of its own before that place is told first.
    QByteArray const& parsed() const { return parsed_; }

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

    QByteArray text_;
    // Where the text starts: past a UTF-8 byte order mark, which the parser drops too.
    std::int64_t start_ = 0;
    QByteArray parsed_;
    std::int64_t fault_at_ = -1;
    std::int64_t line_ = 0;
    std::int64_t column_ = 0;
    std::wstring fault_;
};

// What the parser's error means, in the program's words (never the parser's own text, in English or in
// Qt's translation), for "Ошибка чтения конфигурации в строке L, столбце C: ". element is the name of
// the innermost element open, for a closing tag that does not match it.
std::wstring parser_error(QXmlStreamReader const& reader, std::wstring const& element);

} // namespace xml
} // namespace s11n
