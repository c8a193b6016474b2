/*
 * Holds the parts of the record template that need no template parameter: two throwers that end a
 * failed bounds or bit-field check, and two text helpers that pass a field to the unit's codec,
 * relying on the caller to have checked offset and width.
 */
#include "orven47/model/record.hpp"

#include "common/exception.hpp"
#include "common/unit.hpp"

#include <boost/format.hpp>

namespace record_detail {

void throw_out_of_bounds(std::size_t offset, std::size_t length, std::size_t size)
{
    throw exception(
        boost::wformat(L"Обращение за границу записи контроллера: смещение %1%, длина %2%, размер записи %3%") % offset
        % length % size);
}

void throw_bad_field(unsigned first_bit, unsigned bit_count)
{
    throw exception(boost::wformat(L"Недопустимое битовое поле записи контроллера: бит %1%, длина %2%")
                    % first_bit % bit_count);
}

std::wstring get_text(unsigned char const* field, unsigned width)
{
    return unit::decode_t9str(field, width, true);
}

void put_text(unsigned char* field, unsigned width, std::wstring const& text)
{
    unit::encode_t9str(text, field, width);
}

} // namespace record_detail
