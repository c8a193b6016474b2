#pragma once

// Qt's XML stream reader and writer alone, as the measure of what the configuration file's own reader
// and writer add to them: the benchmarks and tests/sim/orven_full_config.cpp time both beside each other.

#include <QByteArray>
#include <QBuffer>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

// One pass over the text taking every element's name, attributes and text, as any reader must; returns
// how many characters it took. Throws std::runtime_error when the text is not XML. The text goes in
// through a device, the parser's fastest way in (and the configuration reader's): handed a whole
// array, it widens all of it into a string of its own before it starts.
inline std::size_t bare_xml_read(QByteArray const& text)
{
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&in);
    std::size_t seen = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            seen += static_cast<std::size_t>(r.name().size());
            // Through a const copy: iterating a mutable one would copy the reader's attributes.
            QXmlStreamAttributes const attributes = r.attributes();
            for (QXmlStreamAttribute const& a : attributes)
                seen += static_cast<std::size_t>(a.value().size());
            break;
        }
        case QXmlStreamReader::Characters: seen += static_cast<std::size_t>(r.text().size()); break;
        default: break;
        }
    }
    if (r.hasError())
        throw std::runtime_error("the text is not XML");
    return seen;
}

// An element as a writer is best handed it: its name, attributes and text ready as Qt strings, and its
// children nested in it.
struct bare_element
{
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
    std::vector<bare_element> children;
};

// The root element of the text. The text of an element with children is taken for indentation and
// left out (the configuration file has no mixed content); a leaf keeps its text, blanks and all.
inline bare_element bare_xml_tree(QByteArray const& text)
{
    bare_element root;
    std::vector<bare_element*> open;
    QXmlStreamReader r(text);
    while (!r.atEnd()) {
        QXmlStreamReader::TokenType const t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            bare_element* e = &root;
            if (!open.empty()) {
                open.back()->text.clear();
                open.back()->children.emplace_back();
                e = &open.back()->children.back();
            }
            e->name = r.name().toString();
            QXmlStreamAttributes const attributes = r.attributes();
            for (QXmlStreamAttribute const& a : attributes)
                e->attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            open.push_back(e);
        } else if (t == QXmlStreamReader::EndElement) {
            if (!open.back()->children.empty())
                open.back()->text.clear();
            open.pop_back();
        } else if (t == QXmlStreamReader::Characters && !open.empty() && open.back()->children.empty()) {
            open.back()->text += r.text();
        }
    }
    if (r.hasError())
        throw std::runtime_error("the text is not XML");
    return root;
}

inline void bare_xml_write(QXmlStreamWriter& w, bare_element const& e)
{
    w.writeStartElement(e.name);
    for (auto const& a : e.attributes)
        w.writeAttribute(a.first, a.second);
    if (!e.text.isEmpty())
        w.writeCharacters(e.text);
    for (bare_element const& child : e.children)
        bare_xml_write(w, child);
    w.writeEndElement();
}

// The tree written as the configuration file is, indented alike.
inline QByteArray bare_xml_write(bare_element const& root)
{
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    bare_xml_write(w, root);
    w.writeEndDocument();
    return data;
}
