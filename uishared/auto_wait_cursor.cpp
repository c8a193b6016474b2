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
    // Let the new cursor show before the work starts.
    QCoreApplication::processEvents();
}

auto_wait_cursor::~auto_wait_cursor()
{
    QApplication::restoreOverrideCursor();
}
