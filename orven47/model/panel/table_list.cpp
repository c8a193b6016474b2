#include "orven47/model/panel/table_list.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

constexpr unsigned BLOCK_SIZE = table_list::MAX_TABLES * table::RECORD_SIZE;

} // namespace

table_list::table_list()
{
    number();
}

table_list::table_list(table_list const& other)
    : unit(other)
    , m_tables(other.m_tables)
    , m_count(MAX_TABLES)
{
    number();
}

table_list& table_list::operator=(table_list const& other)
{
    m_tables = other.m_tables;
    m_count = MAX_TABLES;
    return *this;
}

table_list::~table_list() = default;

void table_list::number()
{
    for (unsigned i = 0; i < MAX_TABLES; ++i)
        m_tables[i].set_num(i);
}

void table_list::set_count(unsigned n)
{
    m_count = std::min(n, MAX_TABLES);
}

void table_list::init(bool set_captions)
{
    m_count = MAX_TABLES;
    number();
    if (set_captions)
        for (table& t : m_tables)
            t.set_caption(t.default_caption());
}

std::wstring table_list::name() const
{
    return L"Таблицы";
}

void table_list::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::TABLES, block);
    m_count = MAX_TABLES;
    for (unsigned i = 0; i < MAX_TABLES; ++i)
        m_tables[i].unpack(block.data() + i * table::RECORD_SIZE, table::RECORD_SIZE);
}

void table_list::do_write(protocol& p) const
{
    // One record buffer for all tables: the values beyond a table's count keep what the tables
    // before it left there, which the controller never reads.
    bytes buffer(table::RECORD_SIZE, 0);
    for (unsigned i = 0; i < m_count; ++i) {
        m_tables[i].pack(buffer.data(), table::RECORD_SIZE);
        p.write_mem(memory_map::TABLES + i * table::RECORD_SIZE, buffer);
    }
}

void table_list::do_verify(protocol& p) const
{
    // The tables in use, compared as the records hold them (same_record.hpp): captions and
    // descriptions live in the configuration only.
    table_list controller(*this);
    controller.read(p);
    for (unsigned i = 0; i < m_count; ++i)
        if (!same_record(m_tables[i], controller.m_tables[i]))
            throw verify_error(*this, mismatch_text(m_tables[i].default_caption()));
}

void table_list::do_save(s11n::storage& node) const
{
    for (unsigned i = 0; i < m_count; ++i)
        node.put(L"table", m_tables[i]);
}

void table_list::do_load(s11n::storage const& node)
{
    // Into a copy of the tables: a broken table leaves the list as it was. The count stays.
    std::array<table, MAX_TABLES> loaded = m_tables;
    unsigned n = 0;
    for (s11n::storage const& child : node) {
        if (n == MAX_TABLES)
            break;
        if (child.name() == L"table")
            loaded[n++].load(child);
    }
    m_tables = loaded;
}

void table_list::do_validate(validator&) const {}
