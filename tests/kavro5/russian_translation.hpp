#pragma once

#include <QTranslator>

// The Russian translation as the program loads it, Qt's own texts (standard buttons, dialogs) and the
// program's, installed from install() until the object goes.
class russian_translation
{
public:
    russian_translation() = default;
    russian_translation(russian_translation const&) = delete;
    russian_translation& operator=(russian_translation const&) = delete;
    ~russian_translation();

    // Loads and installs both; the test fails when either cannot be loaded.
    void install();

private:
    QTranslator qt_;
    QTranslator own_;
};
