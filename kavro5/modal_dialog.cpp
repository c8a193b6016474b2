#include "kavro5/modal_dialog.hpp"

#include <QDialog>

#include <utility>

namespace {

modal_dialog::hook& current_hook()
{
    static modal_dialog::hook h;
    return h;
}

} // namespace

modal_dialog::hook modal_dialog::set_hook(hook h)
{
    return std::exchange(current_hook(), std::move(h));
}

int modal_dialog::exec(QDialog& dlg)
{
    // A copy: the hook may open a dialog of its own that replaces it meanwhile.
    if (hook const h = current_hook())
        return h(dlg);
    return dlg.exec();
}
