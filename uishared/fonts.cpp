/*
 * Adds a font from the program's resources to the application's font database; a failure is only
 * logged, and the caller is not told.
 */
#include "uishared/fonts.hpp"

#include <QDebug>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

void load_additional_fonts()
{
    QString const path = QStringLiteral(":msch_font");
    int const id = QFontDatabase::addApplicationFont(path);
    // The id is -1 when loading failed, so there are no families to ask for.
    if (id == -1) {
        qDebug() << "Ошибка: не удалось загрузить шрифт" << path;
        return;
    }
    QStringList const families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qDebug() << "Ошибка: не найдено семейств шрифтов в" << path;
        return;
    }
    qDebug() << "Шрифт" << path << "загружен успешно. Семейства:" << families;
}
