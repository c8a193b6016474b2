/*
 * Looks up fixed texts in one constant table by scanning it from the start. Both text look-ups end
 * in the same scan and return a fresh copy, while the list of numbers is the table's own order.
 */
#include "common/res_string.hpp"

namespace {

struct entry {
    unsigned id;
    wchar_t const* text;
};

// Ascending by number. Keep docs/res_strings.md in step: it tells each text's callers and arguments.
entry const TEXTS[] = {
    {44, L"Неверный размер блока паролей прибора"},
    {128, L"Конфигуратор приборов ОРВЕН"},
    {131, L"Ошибка"},
    {133, L"Конфигурация не совпадает"},
    {40000, L"Конфигурация прибора %s изменена.\nСохранить изменения?"},
    {100000, L"Прочитать конфигурацию из прибора %s?"},
    {100001, L"Записать конфигурацию в прибор %s?"},
    {100002, L"Сверить конфигурацию прибора %s с конфигурацией программы?"},
    {100010, L"Файл %s содержит данные неизвестного прибора"},
    {100014, L"Чтение конфигурации"},
    {100015, L"Запись конфигурации"},
    {100016, L"Сверка конфигурации"},
    {100018, L"Сетевой адрес: %d"},
    {100020, L"Конфигурация прибора %s совпадает с конфигурацией программы"},
    {100021, L"Конфигурация прибора %s проверена: ошибок не найдено"},
    {100022, L"Проверка конфигурации"},
    {100037, L"Чтение времени"},
};

} // namespace

std::wstring res_string(unsigned id)
{
    for (auto const& e : TEXTS)
        if (e.id == id)
            return e.text;
    // Reached for a number without a row, such as 45: the caller gets an empty text, not an
    // exception.
    return std::wstring();
}

std::wstring my_res_string_rus(unsigned id)
{
    return res_string(id);
}

// Nothing is sorted here: the result ascends only because the rows do, so a row added out of place
// shows up out of place.
std::vector<unsigned> res_string_ids()
{
    std::vector<unsigned> ids;
    for (auto const& e : TEXTS)
        ids.push_back(e.id);
    return ids;
}
