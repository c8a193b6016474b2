#include "uishared/auto_wait_cursor.hpp"

#include <QApplication>
#include <QCursor>
#include <QPixmap>

auto_wait_cursor::auto_wait_cursor(bool autosave)
{
    QPixmap const picture = autosave ? QPixmap(QStringLiteral(":/images/autosave.png")) : QPixmap();
    // Without the program's resources (a test, a bare module) the picture is missing: wait cursor then.
    if (!picture.isNull()) {
        QApplication::setOverrideCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
    } else {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // Only the cursor: the work it stands over runs no event loop, so nothing queued (a New, an Open,
    // a close) can run in the middle of it and take away what it works on.
}

auto_wait_cursor::~auto_wait_cursor()
{
    QApplication::restoreOverrideCursor();
}
