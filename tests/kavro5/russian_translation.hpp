#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

// Qt's own Russian texts (standard buttons, dialogs) and the program's, installed for the lifetime of
// the object as the program loads them at start.
class russian_translation
{
public:
    russian_translation()
    {
        loaded_ = qt_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))
                  && own_.load(QStringLiteral("kavro5_ru_RU"), QStringLiteral(KAVRO5_BIN_DIR));
        QCoreApplication::installTranslator(&qt_);
        QCoreApplication::installTranslator(&own_);
    }
    ~russian_translation()
    {
        QCoreApplication::removeTranslator(&own_);
        QCoreApplication::removeTranslator(&qt_);
    }
    russian_translation(russian_translation const&) = delete;
    russian_translation& operator=(russian_translation const&) = delete;

    bool loaded() const { return loaded_; }

private:
    QTranslator qt_;
    QTranslator own_;
    bool loaded_ = false;
};
