#pragma once

#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include <memory>

// The window as a Russian user meets it: the real device modules, the Russian translation (Qt's own texts
// and the program's), and the ORVEN-4.7 module for a new configuration.
class russian_window_fixture : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        russian = std::make_unique<russian_translation>();
        ASSERT_TRUE(russian->loaded());
        chosen_key = L"orven47";
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        russian.reset();
    }

    std::unique_ptr<russian_translation> russian;
};
