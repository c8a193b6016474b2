#pragma once

#include "orven47/model/record.hpp"

#include "common/unit.hpp"

#include <algorithm>
#include <string>

class orven47;

// What the four kinds of front-panel groups share: the title the panel shows above the group (in the
// first 19 bytes of every group record; the key "name" in files) and a display name made of the
// kind's caption and the group's number counted from 1. A group has no exchange of its own: its list
// moves all groups of the kind with the controller.
class iface_group : public unit
{
public:
    static constexpr unsigned POS_WIDTH = 19;

    std::wstring const& pos() const { return m_pos; }
    // The text as the controller shows it (unit::orvstr).
    void set_pos(std::wstring const& text);

    // True when any of the group's entries refers to something, in use by its size or not.
    virtual bool is_active() const = 0;

protected:
    iface_group() = default;
    iface_group(iface_group const&) = default;
    iface_group& operator=(iface_group const&) = default;
    ~iface_group() override;

    // Whether any entry (a trend number or a channel plus one) is set.
    template <class Entries>
    static bool any_set(Entries const& entries)
    {
        return std::any_of(entries.begin(), entries.end(), [](unsigned e) { return e != 0; });
    }
    // format filled with the number counted from 1.
    std::wstring numbered(wchar_t const* format) const;
    bool same_pos(iface_group const& other) const { return m_pos == other.m_pos; }

    // The record of length bytes at buffer, cleared: bytes no field takes are written as zero.
    static record cleared(void* buffer, unsigned length);
    void pack_pos(record const& r) const;
    void unpack_pos(const_record const& r);
    void save_pos(s11n::storage& node) const;
    void load_pos(s11n::storage const& node);

    // A warning (cause 0) filled with the number counted from 1 when the title is empty; and
    // check_pos_fits.
    void check_pos(validator& v, wchar_t const* format) const;
    // An error (cause 0) when the title is longer than its field.
    void check_pos_fits(validator& v) const;
    // The validator's device.
    static orven47 const& device_of(validator const& v);

    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;

private:
    std::wstring m_pos;
};
