/*
 * Fills new devices from a storage tree, read from a test data file or saved by another device,
 * through the same load().
 */
#include "config_file.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"

#include <QFile>
#include <QString>

#include <stdexcept>

std::unique_ptr<orven47> load_config(char const* file_name)
{
    QFile file(QStringLiteral(ORVEN47_EDITORS_TEST_DATA "/") + QString::fromUtf8(file_name));
    // A file that does not open throws before any device is made.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no test configuration " + std::string(file_name));
    s11n::storage tree;
    s11n::xml::read(file, tree);
    auto dev = std::make_unique<orven47>();
    dev->load(tree);
    return dev;
}

std::unique_ptr<orven47> reopened(orven47 const& dev)
{
    s11n::storage tree;
    dev.save(tree);
    auto copy = std::make_unique<orven47>();
    // The copy gets from dev only what save() put into the tree.
    copy->load(tree);
    return copy;
}
