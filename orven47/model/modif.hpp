#pragma once

#include "orven47/model/modif_definitions.hpp"

#include "common/exception.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The hardware modification of a controller: the software it runs and the boards in its five
// internal and five external (extension-module) slots. It is read first from every controller and
// the rest of the configuration follows it: the input modules make their inputs from the ten codes,
// and the first five calculated-channel modules take the internal codes as their module types.
class modif : public unit
{
public:
    using bytes = std::vector<unsigned char>;
    using int_code = tagged_enum<input_module_definition>;
    using ext_code = tagged_enum<ext_input_module_definition>;

    static constexpr unsigned INT_INP_MODULE_CNT = 5;
    static constexpr unsigned EXT_INP_MODULE_CNT = 5;
    // Family sign of the controllers this module serves: the letter "Q".
    static constexpr std::uint8_t SIGN = 81;
    // The identification image a controller answers with, and the part of it (from RECORD_OFFSET) that
    // a write stores at memory_map::MODIF.
    static constexpr unsigned RAW_SIZE = 29;
    static constexpr unsigned RECORD_OFFSET = 5;
    static constexpr unsigned RECORD_SIZE = 24;

    // The controller software: family sign, controller type, software version number and software
    // modification letter ("A" is modification 0).
    class version
    {
    public:
        // The newest version this module supports, and the default of a new configuration.
        static version const v1_0;

        version(std::uint8_t number = 1, std::uint8_t letter = 0x41)
            : sign(SIGN)
            , type(0)
            , verpo(number)
            , modpo(letter)
        {
        }

        // "1.00": the version number and the modification counted from "A".
        std::wstring str() const;
        // Whether a controller that identified itself with these bytes can take a configuration of
        // this version: same sign and type, and its version (bytes 2-3) not newer than this one.
        bool is_supported(bytes const& ident) const;

        friend bool operator==(version const& a, version const& b)
        {
            return a.sign == b.sign && a.type == b.type && a.verpo == b.verpo && a.modpo == b.modpo;
        }
        friend bool operator!=(version const& a, version const& b) { return !(a == b); }
        // Ordered by the software alone: sign and type take no part.
        friend bool operator<(version const& a, version const& b)
        {
            return a.verpo != b.verpo ? a.verpo < b.verpo : a.modpo < b.modpo;
        }
        friend bool operator>(version const& a, version const& b) { return b < a; }
        friend bool operator<=(version const& a, version const& b) { return !(b < a); }
        friend bool operator>=(version const& a, version const& b) { return !(a < b); }

        std::uint8_t sign;
        std::uint8_t type;
        std::uint8_t verpo;
        std::uint8_t modpo;
    };

    // The failures of reading and checking a modification.
    class bad_mod : public exception
    {
    public:
        bad_mod();
        ~bad_mod() override;
    };

    class invalid_sign : public exception
    {
    public:
        invalid_sign();
        ~invalid_sign() override;
    };

    class unsupported_version : public exception
    {
    public:
        explicit unsupported_version(version const& ver);
        ~unsupported_version() override;
    };

    class unsupported_board : public exception
    {
    public:
        unsupported_board();
        ~unsupported_board() override;
    };

    // A verification that found another modification: a verification difference like any other, so
    // it is shown as one.
    class invalid_mod : public unit::verify_error
    {
    public:
        explicit invalid_mod(modif const& source);
        ~invalid_mod() override;
    };

    // What validation says when the internal boards are in an order the controller does not take;
    // order_fault() goes on to say which slot breaks which rule.
    static constexpr wchar_t const* ORDER_ERROR_TEXT = L"Модификация некорректна, неправильная расстановка модулей";

    // Version v1_0, code 5 in every internal slot, no extension modules.
    modif();
    modif(modif const& other) = default;
    modif(modif&& other) = default;
    modif& operator=(modif const& other) = default;
    modif& operator=(modif&& other) = default;
    ~modif() override;

    version const& ver() const { return m_version; }
    void set_ver(version const& ver) { m_version = ver; }
    // Slot i in 0-4.
    int_code int_inps(unsigned i) const { return m_int_inps[i]; }
    void set_int_inps(unsigned i, int_code code) { m_int_inps[i] = code; }
    ext_code ext_inps(unsigned i) const { return m_ext_inps[i]; }
    void set_ext_inps(unsigned i, ext_code code) { m_ext_inps[i] = code; }

    std::wstring name() const override;
    // The caption of the controller model, which the device answers as its own name.
    static std::wstring str();
    // A board caption of the table for the slot (1-10): "%1" there stands for the slot number, and a
    // "0%1" for the number in two digits, as the slot's channels are named (AI01.01 .. AI10.08).
    static std::wstring slot_caption(std::wstring caption, unsigned slot);

    // The identification image a controller of this modification would answer with (RAW_SIZE bytes);
    // the flag is kept for the callers that pass one and changes nothing.
    bytes raw(bool full = true) const;

    bool is_same_int(modif const& other) const;
    bool is_same_ext(modif const& other) const;
    // The internal boards are in the order the controller takes: Ex boards before plain ones,
    // discrete inputs before universal inputs before outputs, empty slots last.
    bool check_modules_order() const;
    // Empty when the order is allowed; otherwise ORDER_ERROR_TEXT, then for each slot standing after
    // a slot it should precede, both slots with their boards and the rule they break, for example
    // "ГР2 «1 - 24 контактных входа (DI02)» стоит после ГР1 «5 - 8 универсальных входов (AI01)», а
    // модули контактных входов ставятся перед модулями универсальных входов".
    std::wstring order_fault() const;

    friend bool operator==(modif const& a, modif const& b)
    {
        return a.m_version == b.m_version && a.is_same_int(b) && a.is_same_ext(b);
    }
    friend bool operator!=(modif const& a, modif const& b) { return !(a == b); }

    // Parses an identification image: the version is checked first (invalid_sign,
    // unsupported_version), then the boards (bad_mod when the image is short, unsupported_board for
    // an unknown code). An extension slot reported as "c" (nothing fitted) keeps the value it has in
    // *this. Nothing of *this changes; the parsed modification is returned.
    modif parse(bytes const& ident) const;
    // Throws unless the version has this module's sign and type and is not newer than v1_0.
    static void check_version(version const& ver);

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    version m_version;
    std::array<int_code, INT_INP_MODULE_CNT> m_int_inps;
    std::array<ext_code, EXT_INP_MODULE_CNT> m_ext_inps;
};
