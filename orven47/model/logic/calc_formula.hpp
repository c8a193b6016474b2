#pragma once

#include "orven47/model/logic/calc_definitions.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/modif.hpp"

#include "common/exception.hpp"
#include "common/tagged_enum.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

class unit;
class validator;
namespace s11n {
class storage;
}

// The formula of a calculated channel, for example MAX(AI1.1; 2,5)*SIN(AO3.2): the text as the user
// typed it, and its byte code in the controller (one byte per token, see common/rpn_formula.hpp).
// The text keeps its letter case, blanks, decimal commas and ";" separators; only the byte code and
// the reference checks work on its normalised spelling. Nothing is cached: every answer is worked
// out from the text.
class calc_formula
{
public:
    using bytes = std::vector<unsigned char>;
    using status_type = tagged_enum<formula_status_definition>;
    // Lower-case function name -> (description, number of arguments).
    using functions_info = std::map<std::wstring, std::pair<std::wstring, unsigned>>;

    // The longest byte code a channel record takes, and the largest evaluation form the controller
    // has room for: 159 bytes, not 160.
    static constexpr unsigned MAX_SYMBOLS_COUNT = 159;
    // Brackets nested deeper than this are refused before the grammar's recursive descent starts. A
    // formula that deep does not fit in MAX_SYMBOLS_COUNT bytes anyway (each bracket is a byte).
    static constexpr unsigned MAX_NESTING = 80;
    // The cause of every validation record of a formula: the formula field of its channel.
    static constexpr int CAUSE = 11;
    // What separates the items of a formula: the ASCII white space and the no-break space, whatever
    // the process locale says.
    static constexpr wchar_t BLANKS[] = L" \t\n\v\f\r\u00A0";

    // An expectation of the grammar that the text does not meet; the message says what was expected
    // and where (" : ожидается ...").
    class syntax_error : public exception
    {
    public:
        using exception::exception;
        ~syntax_error() override;
    };

    // The formula grammar (calc_formula_grammar.hpp); status builds one for each check.
    class grammar;

    calc_formula() = default;
    explicit calc_formula(std::wstring const& text);

    std::wstring const& text() const { return m_text; }
    // Stores the text as the controller can hold it (unit::orvstr).
    void set_text(std::wstring const& text);

    // The text is the value of the node the channel made for it. Files of an older form keep it in a
    // child "raw_text" instead; a node with neither gives an empty formula.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    // The byte code of the text, of any length. The controller version changes nothing so far.
    bytes pack(modif::version const& ver) const;
    // The readable text of length bytes of byte code at data; bytes that stand for no token are
    // skipped. The caller bounds length by the room its record gives the byte code.
    void unpack(unsigned char const* data, unsigned length, modif::version const& ver);

    // The quick check an editor runs on every change. count receives the size of the evaluation form;
    // message receives the error text (starting with " : ") when the formula is invalid, and keeps what
    // it held otherwise.
    status_type status(modif::version const& ver, unsigned& count, std::wstring& message) const;

    // The check of the device validation for the calculated channel self whose formula this is;
    // source is the unit the records point to (the channel). It takes the controller version and
    // the regulators from the validator's device.
    void validate(unit const& source, channel self, validator& v) const;

    // The channels the text names, in the order validation checks them; a reference whose numbers lie
    // beyond what the controller has names none.
    std::vector<channel> channels() const;

    // The functions the formula pages offer, by lower-case name.
    static functions_info formulas_info();

    // Equal when the byte codes are: letter case, blanks, characters that are no token and the two
    // spellings of point and separator do not count.
    friend bool operator==(calc_formula const& a, calc_formula const& b);
    friend bool operator!=(calc_formula const& a, calc_formula const& b) { return !(a == b); }

private:
    std::wstring m_text;
};
