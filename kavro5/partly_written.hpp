#pragma once

// What a write to the controller that did not end may have left there, as the user is told it: after a
// failed or interrupted write, and in the report of a failure that came during one.
inline constexpr wchar_t const PARTLY_WRITTEN_TEXT[] =
    L"Конфигурация записана в контроллер не полностью: контроллер может хранить лишь её часть. "
    L"Запишите конфигурацию ещё раз.";
