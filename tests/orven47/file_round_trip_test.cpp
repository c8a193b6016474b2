// Every configuration the tests hold is stable through files: the file saved from one that was opened
// again is the same file, and both devices write the same controller image.

#include "support/full_config.hpp"
#include "support/storage_text.hpp"

#include "common/datfile.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"
#include "orven47/model/orven47.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

std::string saved(device const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    return xml_of(root);
}

std::unique_ptr<orven47> opened(std::string const& text)
{
    s11n::storage tree;
    std::istringstream in(text);
    s11n::xml::read(in, tree);
    auto dev = std::make_unique<orven47>();
    dev->load(tree);
    return dev;
}

// The controller image the device writes, as the bytes of a USB data file.
QByteArray image_of(orven47 const& dev)
{
    QTemporaryDir dir;
    std::wstring const folder = dir.path().toStdWString();
    {
        comm::datfile out(folder, 7, dev.raw_mod());
        out.set_dev(const_cast<orven47*>(&dev));
        dev.write(out);
        out.flush();
    }
    QFile file(QString::fromStdWString(comm::datfile::filename(folder, 7)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The offset of the first byte where two images differ, or -1.
long first_difference(QByteArray const& a, QByteArray const& b)
{
    long const n = std::min(a.size(), b.size());
    for (long i = 0; i < n; ++i)
        if (a[int(i)] != b[int(i)])
            return i;
    return a.size() == b.size() ? -1 : n;
}

void expect_stable(std::string const& first_text, std::string const& what)
{
    std::unique_ptr<orven47> const first = opened(first_text);
    std::string const once = saved(*first);
    std::unique_ptr<orven47> const second = opened(once);
    std::string const twice = saved(*second);
    // Compared as a whole: a difference in texts this long would take the test framework minutes to show.
    EXPECT_TRUE(once == twice) << what << ": the second save differs (" << once.size() << " against "
                               << twice.size() << " bytes)";
    EXPECT_EQ(first_difference(image_of(*first), image_of(*second)), -1) << what;
}

} // namespace

TEST(file_round_trip, every_test_configuration_saves_the_same_file_twice_and_writes_the_same_image)
{
    QDir const data(QStringLiteral(ORVEN47_EDITORS_TEST_DATA));
    QStringList const files = data.entryList({QStringLiteral("*.kvr5")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (QString const& name : files) {
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        expect_stable(file.readAll().toStdString(), name.toStdString());
    }
}

TEST(file_round_trip, the_largest_configuration_saves_the_same_file_twice_and_writes_the_same_image)
{
    expect_stable(saved(full_config()), "full_config");
}
