/*
 * Runs the operation inside one try block; an exception not derived from std::exception passes on
 * to the caller.
 */
#include "orven47/editors/page_operation.hpp"

#include "uishared/message_box.hpp"

#include <exception>

bool run_showing_error(QWidget* page, std::function<void()> const& f)
{
    try {
        f();
        return true;
    } catch (std::exception const& e) {
        show_error(page, e, static_cast<unsigned>(-1), QMessageBox::Critical);
        return false;
    }
}
