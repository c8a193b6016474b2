#pragma once

#include "window_fixture.hpp"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

// The window as a Russian user meets it: the real device modules, the program's Russian translation, and
// the ORVEN-4.7 module for a new configuration.
class russian_window_fixture : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        ASSERT_TRUE(russian.load(QStringLiteral("kavro5_ru_RU"), QStringLiteral(KAVRO5_BIN_DIR)));
        QCoreApplication::installTranslator(&russian);
        chosen_key = L"orven47";
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        QCoreApplication::removeTranslator(&russian);
    }

    // The tab with this caption made current by a click on it; null (and a failure) when there is none.
    QWidget* enter_tab(QString const& caption)
    {
        QTabWidget* tabs = window->tab_widget();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) {
                QTabBar* bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                EXPECT_EQ(tabs->currentIndex(), i);
                return tabs->widget(i);
            }
        }
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return nullptr;
    }

    QTranslator russian;
};
