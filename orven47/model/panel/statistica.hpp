#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/panel/stat_definition.hpp"

#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <string>

// The accounting statistics of the controller: up to 72 entries, each one kind of statistic kept for
// one channel (an analog input, a calculated channel or an external channel), and the number of
// entries in use. One block of 72 four-byte records in the controller.
class statistica : public unit
{
public:
    using kind_type = tagged_enum<stat_definition>;

    static constexpr unsigned MAX_ITEMS = 72;
    static constexpr unsigned RECORD_SIZE = 4;

    // One entry: the kind and the channel it is kept for.
    struct item
    {
        kind_type kind = stat_definition::no;
        channel chan;

        // A kind is kept and the channel is one statistics can be kept for.
        bool is_significant() const;

        friend bool operator==(item const& a, item const& b) { return a.kind == b.kind && a.chan == b.chan; }
        friend bool operator!=(item const& a, item const& b) { return !(a == b); }
    };

    statistica();
    statistica(statistica const& other);
    statistica& operator=(statistica const& other);
    ~statistica() override;

    // Callers keep i below MAX_ITEMS.
    item& operator[](unsigned i) { return m_items[i]; }
    item const& operator[](unsigned i) const { return m_items[i]; }
    unsigned count() const { return m_count; }
    // At most MAX_ITEMS.
    void set_count(unsigned n);

    // Analog inputs, calculated channels and external channels.
    static bool is_stat_channel(channel ch);

    // "Хозучетная статистика".
    std::wstring name() const override;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    std::array<item, MAX_ITEMS> m_items{};
    unsigned m_count = 0;
};
