#pragma once

#include "config_file.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/channels/outputs_editor.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <memory>

// The output channel form, shown, over a device opened from data/outputs.kvr5 (outputs_editor_test.cpp
// lists what it holds), with its tree of the connectors filled; message boxes are recorded.
class outputs_page_fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.setColumnCount(3);
        page.fill_tree(&tree, true);
        page.resize(1000, 900);
        page.show();
    }

    output const& out(int id) const { return *channel(id).out(*dev); }
    void show(int id) { page.load(out(id)); }
    // The form's widget of that name; a test failure when there is none.
    template <class T = QWidget>
    T* w(char const* name)
    {
        return named<T>(&page, name);
    }

    std::unique_ptr<orven47> dev = load_config("outputs.kvr5");
    QTreeWidget tree;
    channel_list_holder channels{*dev, nullptr};
    outputs_editor page{*dev, channels, nullptr};
    box_recorder messages;
};
