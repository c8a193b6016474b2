#include "orven47/model/modif.hpp"

#include "common/device.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The plug-in as the program loads it. It lives here, beside the editor tests that need the built plug-in
// anyway, so that the model tests build without the device's pages.
TEST(orven47_module, the_factory_loads_the_built_module_and_makes_the_device)
{
    // Run by CTest the variable names the build's devices folder; run by hand it may be missing.
    if (qEnvironmentVariableIsEmpty("KAVRO5_MODULE_DIR"))
        qputenv("KAVRO5_MODULE_DIR", QByteArray(KAVRO5_DEVICES_DIR));
    device::factory_runtime runtime;
    std::vector<std::wstring> const keys = device::factory::devices();
    ASSERT_NE(std::find(keys.begin(), keys.end(), L"orven47"), keys.end());

    std::unique_ptr<device> dev = device::factory::make(L"orven47");
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->class_name(), L"orven47");
    EXPECT_EQ(dev->descr(), L"ОРВЕН-47");
    EXPECT_EQ(dev->name(), L"ОРВЕН-4.7");
    EXPECT_EQ(dev->raw_mod(), modif().raw(true));
    EXPECT_TRUE(dev->has_metro_po());

    // A clone is a device of the same model, independent of the first.
    std::unique_ptr<device> copy = dev->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->class_name(), L"orven47");
    dev.reset();
    EXPECT_EQ(copy->descr(), L"ОРВЕН-47");
}
