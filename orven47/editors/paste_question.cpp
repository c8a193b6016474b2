#include "orven47/editors/paste_question.hpp"

#include "orven47/editors/comm/network_editor.hpp"
#include "orven47/editors/general_editor.hpp"
#include "orven47/editors/items_editor.hpp"
#include "orven47/editors/panel/stat_editor.hpp"
#include "orven47/editors/schemes/msch_editor.hpp"

#include "common/unit.hpp"
#include "uishared/editor.hpp"
#include "uishared/message_box.hpp"

#include <QString>

#include <memory>

namespace {

std::wstring paste_question(std::wstring const& name)
{
    return L"Настройки будут заменены вставленными: " + name + L".\nВставить?";
}

} // namespace

bool paste_confirmed(QWidget* parent, editor& page)
{
    if (dynamic_cast<msch_editor*>(&page))
        return true;
    std::wstring name;
    if (auto* items = dynamic_cast<items_editor*>(&page)) {
        int const id = items->current_id();
        // With no item current the page pastes nowhere.
        if (!items->is_valid(id))
            return true;
        if (!items->is_active(id) && !page.is_modified())
            return true;
        // The unit as its item shows it.
        name = items->current_caption().toStdWString();
    } else {
        // The pages of one unit that is always in use.
        if (!dynamic_cast<general_editor*>(&page) && !dynamic_cast<network_editor*>(&page)
            && !dynamic_cast<stat_editor*>(&page))
            return true;
        if (!page.can_copy())
            return true;
        std::unique_ptr<unit> const shown = page.copy();
        if (!shown)
            return true;
        name = shown->name();
    }
    return confirm(parent, paste_question(name), L"Подтверждение", false, confirm_no) == confirm_yes;
}
