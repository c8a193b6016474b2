#pragma once

#include "common/common_export.hpp"

#include <string>

// What a verification says of a part of the configuration the controller holds otherwise: the part's
// caption and the verb agreeing with it, "Регулятор 1 не совпадает", "Общие настройки не совпадают",
// "Мнемосхемы: картинки не совпадают". The verb agrees with what the caption's last part names, after
// its last colon ("Мнемосхемы: размер" is about the size), and that part is taken as plural when its
// first word is: a noun ending in -ы or -и ("Таблицы", "картинки"), an adjective in -ые or -ие
// ("Внешние каналы"), or one of the few plurals in -а or -я ("Права доступа", "Цвета уставок",
// "названия").
COMMON_EXPORT std::wstring mismatch_text(std::wstring const& caption);
