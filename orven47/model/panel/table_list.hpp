#pragma once

#include "orven47/model/panel/table.hpp"

#include "common/unit.hpp"

#include <array>
#include <string>

// The 30 lookup tables of the controller, numbered 0-29, and how many of them are in use: the first
// count() tables are saved, written and verified. In the controller one block of 30 records of 1,036
// bytes (memory_map::TABLES), read in one piece and written one table in use at a time. In
// configuration files one child "table" per table in use.
class table_list : public unit
{
public:
    static constexpr unsigned MAX_TABLES = 30;

    // 30 new tables, none in use, without captions: init() makes the list of a new device.
    table_list();
    // A copy, and a list assigned from another, has all 30 tables in use.
    table_list(table_list const& other);
    table_list& operator=(table_list const& other);
    ~table_list() override;

    unsigned size() const { return MAX_TABLES; }
    unsigned count() const { return m_count; }
    // At most MAX_TABLES.
    void set_count(unsigned n);
    // Callers keep i below MAX_TABLES.
    table& operator[](unsigned i) { return m_tables[i]; }
    table const& operator[](unsigned i) const { return m_tables[i]; }

    // All 30 tables in use and numbered 0-29; with set_captions each table takes its default caption.
    void init(bool set_captions);

    // "Таблицы".
    std::wstring name() const override;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<table, MAX_TABLES> m_tables;
    unsigned m_count = 0;
};
