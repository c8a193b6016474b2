#pragma once

#include "common/element_names.hpp"
#include "common/parsed_device.hpp"
#include "common/storage.hpp"
#include "common/xml_text.hpp"

#include <QByteArray>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class picture_looks;

namespace s11n {

namespace xml {

// Reads one document into a tree, element by element, for xml::read: the parser gives the structure,
// document_text what it looked at first and the texts it set aside, element_names the names.
class document_reader
{
public:
    // The parser met a text set aside elsewhere than right after the start tag it was taken from: the
    // document is read again with every text where it stands.
    struct aside_missed
    {
    };

    document_reader(QByteArray const& data, std::wstring const& name, bool set_aside);
    storage run();

private:
    // One element being read.
    struct open_element {
        storage* node;
        // The node took its name from the name attribute of a FALLBACK_ELEMENT.
        bool renamed = false;
        bool has_children = false;
        bool has_value_attr = false;
        bool esc = false;
        bool base64 = false;
        // Text that is not blank has been seen: wrong beside children or a value attribute.
        bool nonblank = false;
        std::wstring value_attr;
        // The element's text, set aside from what the parser reads.
        document_text::aside const* aside = nullptr;
    };

    [[noreturn]] void fail(std::wstring const& what) const;

    // The text set aside right after the start tag just read, when it is the next one; a text the
    // parser has gone past is one it read elsewhere.
    document_text::aside const* aside_here(bool base64_element);
    [[noreturn]] static void fail_at(qint64 line, qint64 column, std::wstring const& what);

    // The parser's own text is never shown: it is in English, or in Qt's translation of it.
    [[noreturn]] void fail_parser() const;

    // Only the innermost element's text is kept, and only until it has a child: one buffer serves
    // every element, and keeps its room from one to the next.
    void characters(open_element& e);
    void start_element(storage& root);
    void end_element();

    // A value is copied into the tree's blocks; a long one (a hand-made file may hold megabytes in one
    // element) hands its string over instead, rather than being held twice.
    static void set_value(storage& node, std::wstring& value);

    static constexpr std::size_t LONG_VALUE = 4096;

    QByteArray const& data_;
    document_text const text_of_document_;
    std::vector<document_text::aside> const& aside_;
    std::size_t next_aside_ = 0;
    std::wstring name_of_document_;
    std::size_t elements_ = 0;
    parsed_device parsed_{text_of_document_};
    QXmlStreamReader r_;
    std::vector<open_element> stack_;
    // The text of the innermost element (see characters()), and the last unescaped value.
    std::wstring text_;
    std::wstring unescaped_;
    // The text of an element that has children: none.
    std::wstring no_text_;
    QByteArray base64_text_;
    bool base64_bad_ = false;
    element_names names_;
    // The pictures met so far, being looked at; a reader that stops at a fault waits only for the one
    // being looked at then.
    std::shared_ptr<picture_looks> looks_;
};

} // namespace xml
} // namespace s11n
