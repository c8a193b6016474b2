#pragma once

#include <functional>

class QDialog;

// The program's own dialogs run modally through one replaceable hook, as the message boxes and file
// dialogs do, so that tests drive a dialog without a modal loop: with a hook set, the hook gets the
// dialog (built, not yet shown), does with it what the user would, and its answer is taken as the
// dialog's result.
class modal_dialog
{
public:
    using hook = std::function<int(QDialog& dlg)>;

    // Installs h (empty: QDialog::exec) and returns the hook it replaces.
    static hook set_hook(hook h);

    // dlg.exec(), or the hook's answer.
    static int exec(QDialog& dlg);
};
