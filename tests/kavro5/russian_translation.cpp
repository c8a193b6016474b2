/*
 * Loads both catalogues before installing either, so a failed load installs nothing; the
 * destructor takes both out again.
 */
#include "russian_translation.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>

russian_translation::~russian_translation()
{
    QCoreApplication::removeTranslator(&own_);
    QCoreApplication::removeTranslator(&qt_);
}

void russian_translation::install()
{
    ASSERT_TRUE(qt_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
    ASSERT_TRUE(own_.load(QStringLiteral("kavro5_ru_RU"), QStringLiteral(KAVRO5_BIN_DIR)));
    // Qt searches the translator installed last first, so the program's own texts win over Qt's.
    QCoreApplication::installTranslator(&qt_);
    QCoreApplication::installTranslator(&own_);
}
