#include "common/mismatch_text.hpp"

#include <array>

namespace {

// The lower-case letter of an upper-case Cyrillic or Latin one; any other character as it is.
wchar_t lower(wchar_t c)
{
    if ((c >= L'А' && c <= L'Я') || (c >= L'A' && c <= L'Z'))
        return static_cast<wchar_t>(c + 32);
    if (c == L'Ё')
        return L'ё';
    return c;
}

bool is_plural(std::wstring const& caption)
{
    // The subject is the last part: "Мнемосхемы: картинки" is about the pictures.
    std::size_t const colon = caption.rfind(L':');
    std::size_t begin = colon == std::wstring::npos ? 0 : colon + 1;
    while (begin < caption.size() && caption[begin] == L' ')
        ++begin;
    std::size_t end = begin;
    while (end < caption.size() && caption[end] != L' ' && caption[end] != L',')
        ++end;
    std::wstring first;
    for (std::size_t i = begin; i < end; ++i)
        first += lower(caption[i]);
    if (first.empty())
        return false;
    // Plurals whose ending the rules below would take for a singular's.
    static std::array<wchar_t const*, 4> const PLURALS_IN_A = {L"права", L"цвета", L"названия", L"значения"};
    for (wchar_t const* word : PLURALS_IN_A)
        if (first == word)
            return true;
    // Plural nouns end in -ы or -и ("Таблицы", "Права" aside), plural adjectives in -ые or -ие
    // ("Общие", "Сетевые"); the singular neuter's -ее and -ое ("Внешнее") is not plural.
    auto const ends_with = [&first](wchar_t const* end) {
        std::wstring const e(end);
        return first.size() >= e.size() && first.compare(first.size() - e.size(), e.size(), e) == 0;
    };
    return ends_with(L"ы") || ends_with(L"и") || ends_with(L"ые") || ends_with(L"ие");
}

} // namespace

std::wstring mismatch_text(std::wstring const& caption)
{
    return caption + (is_plural(caption) ? L" не совпадают" : L" не совпадает");
}
