/*
 * Gates an action behind the password held by the controller, using the stored list's first entry
 * and a modal prompt.
 */
#include "kavro5/check_admin_password.hpp"

#include "kavro5/input_pass_dlg.hpp"
#include "kavro5/modal_dialog.hpp"

#include "uishared/message_box.hpp"

#include "common/device.hpp"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

bool check_admin_password(QWidget* parent, protocol& p, device const& dev)
{
    device::passwords list;
    dev.read_passwords(p, list);
    wchar_t const filler = pass_filler(dev);
    // The empty list is tested first because list[0] needs an entry; an entry of no characters
    // also counts as unset.
    if (list.empty() || std::all_of(list[0].begin(), list[0].end(), [filler](wchar_t c) { return c == filler; }))
        return true;

    input_pass_dlg dlg(parent, dev, dev.pass_size());
    dlg.setWindowTitle(QStringLiteral("Введите пароль"));
    if (modal_dialog::exec(dlg) != QDialog::Accepted)
        return false;

    // Bounds the comparison by the stored entry too: sizes 8 and 6 compare six characters.
    std::size_t const n = std::min<std::size_t>(dev.pass_size(), list[0].size());
    if (!std::equal(list[0].begin(), list[0].begin() + n, dlg.password().begin())) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Проверка"), QStringLiteral("Пароль не совпадает"),
                        QMessageBox::Close, parent);
        box.button(QMessageBox::Close)->setText(QStringLiteral("Закрыть"));
        exec_message_box(box);
        return false;
    }
    return true;
}
