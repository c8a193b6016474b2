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

    // "Физические каналы" with the input's form shown.
    QWidget* input_form(QString const& channel)
    {
        QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
        if (!page)
            return nullptr;
        click_tree_item(page, channel);
        auto* form = page->findChild<QWidget*>(QStringLiteral("inputs_editor"));
        EXPECT_TRUE(form && form->isVisible());
        return form;
    }

    std::unique_ptr<russian_translation> russian;
};
