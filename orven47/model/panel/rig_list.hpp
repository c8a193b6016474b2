#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/panel/rig.hpp"

#include "common/unit.hpp"

#include <array>
#include <string>

class orven47;

// The six panel users and their access rights: whether the panel asks for them at all, the user
// logged on after power-on (1-6, 0 for none) and the discrete output that logs the user off.
//
// Each user starts with a default password of its own: eight times the character of its position,
// then zeros. The characters are settings (organisation "lumetra", application "kavro5", keys
// "rights/default_char_0" .. "_5", the first character of the text), so that no password is built
// into the program; unset, they are '1' to '6'. Validation warns about an enabled user that still has
// it.
//
// In the controller 772 bytes at 0xC7220, moved in one piece: 0 bit 0 enabled; 1 the auto-logon user;
// 2 the logoff channel less 440 (16 bits, 0 for none); 4 the six user records of 128 bytes.
class rig_list : public unit
{
public:
    static constexpr unsigned MAX_USERS = 6;
    static constexpr unsigned BLOCK_SIZE = 4 + MAX_USERS * ::rig::RECORD_SIZE;
    // Characters of the default password, then zeros.
    static constexpr unsigned DEFAULT_PASS_CHARS = 8;

    // Six disabled users numbered 0-5, each with its default password.
    rig_list();
    // The users of a copy, and those of an assigned list, are numbered 0-5.
    rig_list(rig_list const& other);
    rig_list& operator=(rig_list const& other);
    ~rig_list() override;

    // Numbers the users 0-5 and gives each its default password.
    void init_users();
    // The character and the default password of the user at position i (0-5).
    static wchar_t default_pass_char(unsigned i);
    static ::rig::password default_pass(unsigned i);

    // "Список прав".
    std::wstring name() const override;

    // The texts beside an item of a rights area (a rights_area code; index: the scheme or group in
    // its area, ignored by the areas of one right) that name the enabled users holding a right for
    // it, each by its name as the users list shows it ("Пользователь 1 - Оператор", rig::full_name),
    // separated by "; ". A scheme or group kind the configuration holds none of, an
    // index past the area's rights (a pop-up window's number in the scheme area) and the areas
    // from calibration on have no users.
    //
    // The users whose right is one of the levels (attribute_type_definition values) given, levels
    // 0 standing for none; "Нет" when there is none.
    static std::wstring rights_users(orven47 const& dev, int area, int index, int level1, int level2 = 0,
                                     int level3 = 0, int level4 = 0);
    // Who views and, for most areas, who edits; empty when no line names a user.
    static std::wstring rights_summary(orven47 const& dev, int area, int index);
    // A line per kind of permission of the area; empty when no line names a user.
    static std::wstring rights_text(orven47 const& dev, int area, int index);
    // rights_text for a label: followed by " \n".
    static std::wstring rights_tooltip(orven47 const& dev, int area, int index);

    // The list's own fields and the users, these by user equality.
    friend bool operator==(rig_list const& a, rig_list const& b);
    friend bool operator!=(rig_list const& a, rig_list const& b) { return !(a == b); }

    bool enabled = false;
    unsigned auto_logon_user = 0;
    // A discrete output 440-599; 0 for none.
    channel logoff{0};
    // The array bears the name of its element class: inside the list that class is ::rig.
    std::array<::rig, MAX_USERS> rig;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // The list's own fields (whether users log on, who logs on by himself, the log-off output), then
    // the users enabled on either side, each compared as the block holds it (same_record.hpp): the
    // first that differs is named, the list's own fields by the list's caption.
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();
    void pack(std::vector<unsigned char>& block) const;
    void unpack(std::vector<unsigned char> const& block);
};
