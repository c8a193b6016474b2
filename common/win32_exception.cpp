/*
 * Turns a Windows error number into a Russian text taken from a built-in table, not from the
 * system. The code is looked up as given, then by its low 16 bits if it is a 0x8007 result code,
 * and failing both the number itself is shown. The exception passes that text to its base and
 * keeps the code unchanged.
 */
#include "common/win32_exception.hpp"

#include <charconv>

namespace {

struct code_text {
    unsigned code;
    wchar_t const* text;
};

// The codes that the exchange (serial ports, sockets) and file handling can meet.
code_text const DESCRIPTIONS[] = {
    {0, L"Операция успешно завершена"},
    {1, L"Неверная функция"},
    {2, L"Не удаётся найти указанный файл"},
    {3, L"Не удаётся найти указанный путь"},
    {4, L"Слишком много открытых файлов"},
    {5, L"Отказано в доступе"},
    {6, L"Неверный дескриптор"},
    {8, L"Недостаточно памяти для выполнения команды"},
    {14, L"Недостаточно памяти для завершения операции"},
    {15, L"Не удаётся найти указанный диск"},
    {21, L"Устройство не готово"},
    {31, L"Подключённое устройство не работает"},
    {32, L"Файл занят другим процессом"},
    {87, L"Параметр задан неверно"},
    {112, L"Недостаточно места на диске"},
    {121, L"Превышено время ожидания семафора"},
    {122, L"Область данных, переданная системному вызову, слишком мала"},
    {123, L"Неверное имя файла, папки или метка тома"},
    {183, L"Невозможно создать файл, так как он уже существует"},
    {995, L"Операция ввода-вывода прервана"},
    {997, L"Выполняется перекрывающаяся операция ввода-вывода"},
    {1167, L"Устройство не подключено"},
    {1460, L"Операция прервана: истекло время ожидания"},
    {10050, L"Сеть не работает"},
    {10051, L"Сеть недоступна"},
    {10053, L"Подключение прервано программой на этом компьютере"},
    {10054, L"Подключение разорвано удалённым узлом"},
    {10060, L"Превышено время ожидания подключения"},
    {10061, L"Подключение отвергнуто: узел не принимает подключений"},
    {10065, L"Узел недоступен"},
    {0x80004001, L"Операция не реализована"},
    {0x80004002, L"Интерфейс не поддерживается"},
    {0x80004003, L"Недопустимый указатель"},
    {0x80004004, L"Операция прервана"},
    {0x80004005, L"Неопознанная ошибка"},
    {0x8000FFFF, L"Непредвиденная ошибка"},
};

// The form of a result code that carries a Windows error in its low 16 bits.
unsigned const WIN32_RESULT_MASK = 0xFFFF0000;
unsigned const WIN32_RESULT = 0x80070000;

// Matches the exact code only. The text returned is a literal, so the pointer stays valid; null
// means the code is not listed.
wchar_t const* find(unsigned code)
{
    for (auto const& d : DESCRIPTIONS)
        if (d.code == code)
            return d.text;
    return nullptr;
}

std::wstring number_text(unsigned code)
{
    // Small codes are Windows errors, written in decimal as they are documented; result codes in hex.
    char buf[16];
    char* p = buf;
    int const base = code > 0xFFFF ? 16 : 10;
    if (base == 16) {
        *p++ = '0';
        *p++ = 'x';
    }
    // Ten characters at most, "0x" and eight digits (a decimal ends at 65535), so the buffer
    // cannot run out. to_chars writes no terminating zero: the text ends at res.ptr.
    auto const res = std::to_chars(p, buf + sizeof buf, code, base);
    std::wstring out;
    // to_chars gives hex digits in lower case; they are raised here, so 0x8007abcd reads
    // 0x8007ABCD. The "x" of the prefix lies outside a-f and stays.
    for (char const* c = buf; c != res.ptr; ++c)
        out.push_back(static_cast<wchar_t>(base == 16 && *c >= 'a' && *c <= 'f' ? *c - 'a' + 'A' : *c));
    return out;
}

} // namespace

win32_exception::win32_exception(unsigned code)
    : exception(error_descr(code))
    , m_code(code)
{
}

win32_exception::~win32_exception() = default;

std::wstring win32_exception::error_descr(unsigned code)
{
    if (wchar_t const* text = find(code))
        return text;
    // 0x80070005 is looked up as 5, "Отказано в доступе". With the low half unlisted, as in
    // 0x80070007, the whole code is shown in hex, not just the 7.
    if ((code & WIN32_RESULT_MASK) == WIN32_RESULT)
        if (wchar_t const* text = find(code & 0xFFFF))
            return text;
    return L"Код ошибки " + number_text(code);
}
