// Writes the largest configuration as a configuration file, for the tests that meet it through the
// program (which loads the device module as a plug-in and so cannot build it in code).

#include "support/full_config.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_full_config <file>\n");
        return 2;
    }
    s11n::storage tree(nullptr, L"kavro", L"");
    full_config().save(tree);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    s11n::xml::write(out, tree);
    return out.error() == QFileDevice::NoError ? 0 : 1;
}
