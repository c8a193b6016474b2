// The HTML report as a browser reads it: the whole page of a new and of the largest configuration,
// and each section alone as the read-only views show it, go through an HTML parser without a
// complaint, with every placeholder of the texts filled.

#include "support/full_config.hpp"

#include "orven47/model/orven47.hpp"

#include "common/exporter.hpp"

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string report(orven47 const& dev, unit const& part)
{
    std::ostringstream os;
    dev.exp()->export_html(os, dev, part);
    return os.str();
}

// What the parser made of a text, and everything it had to say about it.
struct parsed
{
    explicit parsed(std::string const& html)
    {
        xmlSetStructuredErrorFunc(&complaints, [](void* sink, xmlErrorPtr e) {
            auto* lines = static_cast<std::vector<std::string>*>(sink);
            lines->push_back("line " + std::to_string(e->line) + ": " + (e->message ? e->message : "?"));
        });
        doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), "report.html", "UTF-8",
                             HTML_PARSE_NONET);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
    }
    ~parsed() { xmlFreeDoc(doc); }
    parsed(parsed const&) = delete;
    parsed& operator=(parsed const&) = delete;

    std::string all_complaints() const
    {
        std::string out;
        for (std::string const& c : complaints)
            out += c;
        return out;
    }

    htmlDocPtr doc = nullptr;
    std::vector<std::string> complaints;
};

bool named(xmlNode const* n, char const* name)
{
    return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<char const*>(n->name), name) == 0;
}

// The elements called name under n, in document order, and how many of them sit inside a paragraph.
void collect(xmlNode const* n, char const* name, std::vector<xmlNode const*>& found, int& in_paragraph,
             bool under_p = false)
{
    for (xmlNode const* c = n ? n->children : nullptr; c; c = c->next) {
        if (named(c, name)) {
            found.push_back(c);
            in_paragraph += under_p ? 1 : 0;
        }
        collect(c, name, found, in_paragraph, under_p || named(c, "p"));
    }
}

std::string text_of(xmlNode const* n)
{
    xmlChar* content = xmlNodeGetContent(n);
    std::string const text = content ? reinterpret_cast<char const*>(content) : "";
    xmlFree(content);
    return text;
}

void expect_no_placeholder(std::string const& text, std::string const& where)
{
    for (char const* placeholder : {"%1", "%2", "%s", "%d", "%c"})
        EXPECT_EQ(text.find(placeholder), std::string::npos) << where << ": " << placeholder;
}

} // namespace

TEST(report_markup, whole_pages_parse_clean_with_their_texts_filled_in)
{
    orven47 const fresh;
    orven47 const full = full_config();
    for (orven47 const* dev : {&fresh, &full}) {
        std::string const html = report(*dev, *dev);
        parsed const page(html);
        ASSERT_NE(page.doc, nullptr);
        EXPECT_TRUE(page.complaints.empty()) << page.all_complaints();

        xmlNode const* root = xmlDocGetRootElement(page.doc);
        std::string const text = text_of(root);
        expect_no_placeholder(text, "page");
        // The board captions name their slots.
        EXPECT_NE(text.find(dev == &full ? "(DI01)" : "(AI01)"), std::string::npos);
        EXPECT_NE(text.find(dev == &full ? "(AO05)" : "(AI05)"), std::string::npos);

        // The sections survive as they were written: their headings in order, no paragraph in a paragraph.
        std::vector<xmlNode const*> headings;
        int nested = 0;
        collect(root, "h1", headings, nested);
        ASSERT_EQ(headings.size(), 12u);
        EXPECT_EQ(text_of(headings[0]), "Модификация");
        EXPECT_EQ(text_of(headings[9]), "Хозучетная статистика");
        EXPECT_EQ(text_of(headings[11]), "Мнемосхемы");
        std::vector<xmlNode const*> paragraphs;
        collect(root, "p", paragraphs, nested);
        EXPECT_EQ(nested, 0);
        EXPECT_GT(paragraphs.size(), 10u);
    }
}

TEST(report_markup, the_schemes_of_the_largest_configuration_keep_their_rows_in_indented_blocks)
{
    orven47 const full = full_config();
    std::string const html = report(full, full.mschs());
    parsed const section(html);
    ASSERT_NE(section.doc, nullptr);
    EXPECT_TRUE(section.complaints.empty()) << section.all_complaints();

    xmlNode const* root = xmlDocGetRootElement(section.doc);
    std::vector<xmlNode const*> elements;
    std::vector<xmlNode const*> blocks;
    int nested = 0;
    collect(root, "h4", elements, nested);
    collect(root, "div", blocks, nested);
    ASSERT_FALSE(elements.empty());
    EXPECT_GE(blocks.size(), elements.size());
    // Each element's heading is followed by its block, which holds its channel, place and size rows.
    std::size_t with_rows = 0;
    for (xmlNode const* h : elements) {
        xmlNode const* next = h->next;
        while (next && next->type != XML_ELEMENT_NODE)
            next = next->next;
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(named(next, "div")) << text_of(h);
        std::vector<xmlNode const*> rows;
        collect(next, "p", rows, nested);
        with_rows += rows.size() >= 2 ? 1 : 0;
    }
    EXPECT_EQ(with_rows, elements.size());
    EXPECT_EQ(nested, 0);
}

TEST(report_markup, each_section_alone_parses_clean)
{
    orven47 const full = full_config();
    unit const* const parts[] = {&full.mod(), &full.net(), &full.gen(), &full.inps(), &full.outs(),
                                 &full.calcs(), &full.exts(), &full.trends(), &full.stat(), &full.ifaces(),
                                 &full.mschs()};
    for (unit const* part : parts) {
        std::string const html = report(full, *part);
        ASSERT_FALSE(html.empty()) << part->name().size();
        parsed const section(html);
        ASSERT_NE(section.doc, nullptr);
        EXPECT_TRUE(section.complaints.empty()) << section.all_complaints();
        expect_no_placeholder(text_of(xmlDocGetRootElement(section.doc)), "section");
    }
}
