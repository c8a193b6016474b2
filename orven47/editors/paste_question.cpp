/*
 * Turns the text a page gives for what a paste would replace into a question, and lets the paste
 * through unasked when that text is empty.
 */
#include "orven47/editors/paste_question.hpp"

#include "uishared/editor.hpp"
#include "uishared/message_box.hpp"

std::wstring replaced_settings(std::wstring const& name)
{
    return L"Настройки будут заменены вставленными: " + name + L".";
}

bool paste_confirmed(QWidget* parent, editor& page, unit const& u)
{
    std::wstring const replaced = page.paste_replaces(u);
    return replaced.empty()
        || confirm(parent, replaced + L"\nВставить?", L"Подтверждение", false, on_yes::discards) == confirm_yes;
}
