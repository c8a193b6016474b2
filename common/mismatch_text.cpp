#include "common/mismatch_text.hpp"

#include <array>

namespace {

bool is_plural(std::wstring const& caption)
{
    std::wstring const first = caption.substr(0, caption.find(L' '));
    if (first.empty())
        return false;
    static std::array<wchar_t const*, 2> const PLURALS_IN_A = {L"Права", L"права"};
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
