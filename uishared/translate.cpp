/*
 * Looks the text up through Qt and converts the result to std::wstring.
 */
#include "uishared/translate.hpp"

#include <QCoreApplication>

std::wstring unit_translate(char const* context, char const* text)
{
    return QCoreApplication::translate(context, text).toStdWString();
}
