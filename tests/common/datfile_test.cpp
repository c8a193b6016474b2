/*
 * Exercises files that hold an image of controller memory behind a header with the identity, a
 * format version, the image length and two checksums. A writer collects blocks in memory and puts
 * them on disk on flush() or, failing that, on destruction; a reader checks the file when it opens
 * and then serves reads from it. The tests compare what the class returns with the raw bytes on
 * disk, damage those bytes on purpose, and make saves fail to see that the previous file survives.
 * Each test works in its own temporary folder.
 */
#include "common/datfile.hpp"
#include "common/timestamp.hpp"
#include "common/unit.hpp"

#include "support/file_size_limit.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <boost/crc.hpp>

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace {

using bytes = protocol::bytes;

// Identity handed to the writers. identify() must return it byte for byte, and its first byte is
// also the first byte of the file.
bytes const IDENT = {0x51, 0x00, 0x01, 0x41, 0x00, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0,
                     0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0};

class datfile_test : public ::testing::Test
{
protected:
    // Must stay declared before folder, whose initializer calls dir.path(). The directory and its
    // files are removed with the fixture.
    QTemporaryDir dir;
    std::wstring folder = dir.path().toStdWString();

    // A file that cannot be opened comes back as an empty array, so check the size before indexing
    // into the result.
    QByteArray file_bytes(std::uint16_t serial) const
    {
        QFile f(QString::fromStdWString(comm::datfile::filename(folder, serial)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Replaces the whole file behind the class's back, which lets a test plant damaged content
    // under the name the constructor will open. A failed ASSERT here returns from this helper
    // only, not from the calling test.
    void put_file_bytes(std::uint16_t serial, QByteArray const& data) const
    {
        QFile f(QString::fromStdWString(comm::datfile::filename(folder, serial)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

    // A data file holding a few blocks, as an export writes it.
    void write_sample(std::uint16_t serial, unsigned char fill)
    {
        comm::datfile out(folder, serial, IDENT);
        out.write_mem(0x18, bytes(56, fill));
        // The distant second block leaves a long unwritten gap and fixes the image length at
        // 0x200000 + 300. Its different fill value tells the two blocks apart.
        out.write_mem(0x200000, bytes(300, static_cast<unsigned char>(fill + 1)));
        out.flush();
    }
};

TEST_F(datfile_test, names_carry_the_serial_in_four_digits)
{
    EXPECT_EQ(comm::datfile::filename(L"/media/usb", 42), L"/media/usb/eepr0042.dat");
    EXPECT_EQ(comm::datfile::filename(L"/media/usb/", 9999), L"/media/usb/eepr9999.dat");
    EXPECT_EQ(comm::datfile::filename(L"", 1), L"eepr0001.dat");
    // 10000 fits the 16-bit serial but not four digits, so it is refused rather than written with
    // five.
    EXPECT_THROW(comm::datfile::filename(L"/media/usb", 10000), exception);
}

TEST_F(datfile_test, the_serial_is_found_anywhere_in_a_name)
{
    struct name_case
    {
        wchar_t const* name;
        std::optional<std::uint16_t> serial;
    };
    name_case const cases[] = {
        {L"eepr0042.dat", 42},
        {L"copy_eepr0042.dat", 42},
        {L"eepr0000.dat", 0},
        {L"eepr9999", 9999},
        {L"eepr12345.dat", 1234},           // the first four digits
        {L"eeprx eepr0007 eepr0008.dat", 7}, // the first match
        {L"EEPR0042.dat", std::nullopt},     // case-sensitive
        {L"eepr042.dat", std::nullopt},
        {L"eepr\x0660\x0660\x0664\x0662.dat", std::nullopt}, // digits of another script
        {L"data.dat", std::nullopt},
    };
    for (name_case const& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.name).toStdString());
        EXPECT_EQ(comm::datfile::serial_in_name(c.name), c.serial);
    }
}

TEST_F(datfile_test, a_file_opened_by_path_is_that_file_whatever_its_name)
{
    write_sample(42, 0x11);
    write_sample(43, 0x22);
    QString const copy = dir.filePath(QStringLiteral("copy_eepr0042.dat"));
    // The copy has the content of 43 under a name that says 42, and the real 42 still exists.
    // Reading 0x22 below therefore proves that the path was followed, not the serial in the name.
    ASSERT_TRUE(QFile::rename(QString::fromStdWString(comm::datfile::filename(folder, 43)), copy));

    comm::datfile in(copy.toStdWString());
    EXPECT_EQ(in.path(), copy.toStdWString());
    EXPECT_FALSE(in.is_writer());
    bytes block(56);
    in.read_mem(0x18, block);
    EXPECT_EQ(block, bytes(56, 0x22));

    // This name also contains eepr0042, whose file is present, so falling back to the serial would
    // open the wrong file instead of throwing.
    std::wstring const missing = dir.filePath(QStringLiteral("eepr0042.dat.bak")).toStdWString();
    try {
        comm::datfile gone(missing);
        ADD_FAILURE() << "a missing file opened";
    } catch (exception const& e) {
        // rfind with position 0 matches only at the start, so this is a prefix test; the reason
        // after the path is left open.
        EXPECT_EQ(e.wide_what().rfind(L"Не удалось открыть файл данных " + missing, 0), 0u) << e.what();
    }
}

TEST_F(datfile_test, an_image_round_trips_and_starts_with_the_model_byte)
{
    write_sample(42, 0xA5);

    QByteArray const raw = file_bytes(42);
    ASSERT_GT(raw.size(), 0);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x51);
    // Controller address A lies at a fixed offset plus A.
    EXPECT_EQ(static_cast<unsigned char>(raw[comm::datfile::IMAGE_OFFSET + 0x18]), 0xA5);
    EXPECT_EQ(static_cast<unsigned char>(raw[comm::datfile::IMAGE_OFFSET + 0x200000]), 0xA6);
    // The image ends at the last byte written and is not padded to its maximum size.
    EXPECT_EQ(raw.size(), static_cast<int>(comm::datfile::IMAGE_OFFSET + 0x200000 + 300));

    comm::datfile in(folder, 42);
    EXPECT_FALSE(in.is_writer());
    EXPECT_EQ(in.identify(), IDENT);
    bytes block(56);
    in.read_mem(0x18, block);
    EXPECT_EQ(block, bytes(56, 0xA5));
    // What was never written reads as zeros, inside the image and past its end.
    bytes gap(16, 0xFF);
    // Buffers are filled with 0xFF beforehand, so a read that leaves bytes untouched cannot pass
    // for zeros.
    in.read_mem(0x100, gap);
    EXPECT_EQ(gap, bytes(16, 0));
    bytes tail(400, 0xFF);
    // Asks for 400 bytes where the image has 300 left: the read succeeds and the remaining 100 are
    // zeros.
    in.read_mem(0x200000, tail);
    EXPECT_EQ(bytes(tail.begin(), tail.begin() + 300), bytes(300, 0xA6));
    EXPECT_EQ(bytes(tail.begin() + 300, tail.end()), bytes(100, 0));
    bytes beyond(8, 0xFF);
    in.read_mem(0x3FFFF8, beyond);
    EXPECT_EQ(beyond, bytes(8, 0));
}

// Files written before keep opening, and other tools can check them: both sums are the usual CRC-32,
// whatever the image's length (the tail of an image that is no whole number of words included).
TEST_F(datfile_test, check_sums_are_the_usual_crc32)
{
    // Reads a little-endian 32-bit value, so bytes 26 39 F4 CB give 0xCBF43926. The top byte is
    // cast first because shifting it by 24 as a signed int could overflow.
    auto get32 = [](QByteArray const& raw, int at) {
        auto const* p = reinterpret_cast<unsigned char const*>(raw.constData()) + at;
        return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    };
    auto crc32 = [](unsigned char const* data, std::size_t size) {
        boost::crc_32_type crc;
        crc.process_bytes(data, size);
        return crc.checksum();
    };
    struct image
    {
        char const* what;
        bytes data;
    };
    bytes check{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // 4099 bytes are 512 words of eight and a tail of three. The i >> 5 term keeps the pattern
    // from repeating every 256 bytes.
    bytes mixed(4099);
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<unsigned char>(i * 131 + (i >> 5));
    image const cases[] = {
        {"one byte", bytes{0xFF}},
        {"the check string", check},
        {"a word", bytes(8, 0xA5)},
        {"a word and a byte", bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x80}},
        {"many words and a tail", mixed},
    };
    for (image const& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Every case rewrites the same serial. The 8-byte image follows a 9-byte one, so the
            // exact size check below also shows that nothing of the longer file remains.
            comm::datfile out(folder, 3, IDENT);
            out.write_mem(0, c.data);
            out.flush();
        }
        QByteArray const raw = file_bytes(3);
        ASSERT_EQ(raw.size(), static_cast<int>(comm::datfile::IMAGE_OFFSET + c.data.size()));
        EXPECT_EQ(get32(raw, 48), crc32(c.data.data(), c.data.size()));
        // The header sum covers bytes 0 to 51, which include the image sum at 48, so the image sum
        // has to be in place before this one is computed.
        EXPECT_EQ(get32(raw, 52), crc32(reinterpret_cast<unsigned char const*>(raw.constData()), 52));
        comm::datfile in(folder, 3);
        bytes back(c.data.size());
        in.read_mem(0, back);
        EXPECT_EQ(back, c.data);
    }
    // The well-known CRC-32 check value for "123456789" confirms the reference function itself.
    EXPECT_EQ(crc32(check.data(), check.size()), 0xCBF43926u);
}

TEST_F(datfile_test, a_writer_reads_back_what_it_holds)
{
    comm::datfile out(folder, 7, IDENT);
    EXPECT_TRUE(out.is_writer());
    out.write_mem(0x50, bytes{1, 2, 3});
    bytes back(5, 0xFF);
    // Starts one byte before the block and ends one after it, so both unwritten neighbours must
    // read as zero.
    out.read_mem(0x4F, back);
    EXPECT_EQ(back, (bytes{0, 1, 2, 3, 0}));
    EXPECT_EQ(out.identify(), IDENT);
    // Three bytes from MAX_IMAGE - 2 would end one byte past the limit.
    EXPECT_THROW(out.write_mem(comm::datfile::MAX_IMAGE - 2, bytes(3)), unit::write_error);
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(out.path()))); // nothing on disk before flush
}

TEST_F(datfile_test, controller_services_do_nothing)
{
    write_sample(3, 1);
    QByteArray const before = file_bytes(3);
    {
        comm::datfile in(folder, 3);
        unsigned char const mask[12] = {0xFF};
        in.set_prog_mode(true, false);
        in.reinit_trends(mask, 12);
        in.reinit_cyclo();
        in.set_modif();
        in.clear_events();
        in.clear_stat(12000);
        in.write_clock(timestamp(2020, 1, 1, 0, 0, 0, 0, 0, 0));
        EXPECT_TRUE(in.read_analogs(true).empty());
        EXPECT_TRUE(in.read_states().empty());
        std::uint64_t const now = timestamp::local().get_raw();
        std::uint64_t const read = in.read_clock().get_raw();
        // The smaller value is subtracted from the larger because an unsigned difference would
        // wrap if the clocks were read in the other order. The raw unit is 100 ns, so 20000000 is
        // two seconds.
        EXPECT_LT(read > now ? read - now : now - read, 20000000u); // within two seconds
        // A data file opened for reading is never changed.
        EXPECT_THROW(in.write_mem(0x18, bytes(4)), unit::write_error);
    }
    EXPECT_EQ(file_bytes(3), before);
}

TEST_F(datfile_test, broken_or_foreign_files_are_refused)
{
    write_sample(5, 0x33);
    QByteArray const good = file_bytes(5);

    struct damage
    {
        char const* what;
        QByteArray data;
        wchar_t const* text;
    };
    QByteArray flipped_image = good;
    // Address 0x20 lies inside the first sample block, 0x18 to 0x4F, so this turns a stored 0x33
    // into 0x34 and leaves the header intact.
    flipped_image[comm::datfile::IMAGE_OFFSET + 0x20] = 0x34;
    QByteArray flipped_header = good;
    flipped_header[44] = static_cast<char>(flipped_header[44] ^ 1); // the image length
    QByteArray other_version = good;
    // The header sum is not recomputed, yet the expected message is about the version. The version
    // must therefore be checked before the header sum.
    other_version[36] = 2;
    QByteArray foreign(200, 'x');
    // The length has to match exactly: one byte missing or one extra zero at the end both count as
    // damage.
    damage const cases[] = {
        {"empty", QByteArray(), L"не является файлом данных контроллера"},
        {"short", good.left(20), L"не является файлом данных контроллера"},
        {"foreign", foreign, L"не является файлом данных контроллера"},
        {"cut", good.left(good.size() - 1), L"повреждён"},
        {"longer", good + QByteArray(1, '\0'), L"повреждён"},
        {"image changed", flipped_image, L"повреждён"},
        {"header changed", flipped_header, L"повреждён"},
        {"other version", other_version, L"неизвестной версии формата"},
    };
    for (damage const& d : cases) {
        SCOPED_TRACE(d.what);
        put_file_bytes(5, d.data);
        try {
            comm::datfile in(folder, 5);
            ADD_FAILURE() << "accepted";
        } catch (exception const& e) {
            std::wstring const text = e.wide_what();
            EXPECT_NE(text.find(d.text), std::wstring::npos) << e.what();
            EXPECT_NE(text.find(comm::datfile::filename(folder, 5)), std::wstring::npos) << e.what();
        }
    }
    try {
        comm::datfile missing(folder, 6);
        ADD_FAILURE() << "a missing file opened";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what().rfind(L"Не удалось открыть файл данных ", 0), 0u) << e.what();
    }
    // The identity is checked on construction: an empty one and one of 33 bytes are both refused.
    EXPECT_THROW(comm::datfile(folder, 8, bytes()), exception);
    EXPECT_THROW(comm::datfile(folder, 8, bytes(33, 0x51)), exception);
}

TEST_F(datfile_test, a_failed_save_is_reported_and_keeps_the_old_file)
{
    write_sample(9, 0x10);
    QByteArray const before = file_bytes(9);

    std::wstring const too_large = L"файл слишком велик";
    // Tries to overwrite serial 9 and expects flush() to throw with the path in the message. A
    // null reason skips the exact comparison, for failures whose system text is not fixed here.
    // The writer dies inside the lambda, so its second attempt still meets the same obstacle.
    auto expect_failed_save = [&](wchar_t const* reason) {
        comm::datfile out(folder, 9, IDENT);
        out.write_mem(0x18, bytes(56, 0x77));
        out.write_mem(0x300000, bytes(16, 0x77));
        try {
            out.flush();
            ADD_FAILURE() << "saved";
        } catch (exception const& e) {
            EXPECT_EQ(e.wide_what().rfind(L"Не удалось записать файл данных " + out.path() + L": ", 0), 0u) << e.what();
            EXPECT_EQ(e.wide_what().find(L"Unknown error"), std::wstring::npos) << e.what();
            if (reason) {
                EXPECT_EQ(e.wide_what(), L"Не удалось записать файл данных " + out.path() + L": " + reason) << e.what();
            }
        }
        // Destroying the writer with the writes still unsaved tries again, quietly.
    };

    {
        SCOPED_TRACE("stick full");
        // The second block takes the image past 3 MiB, far above 4096 bytes. The limit lasts to
        // the end of this block and so covers the destructor's retry as well.
        file_size_limit const limit(4096);
        expect_failed_save(too_large.c_str());
    }
    EXPECT_EQ(file_bytes(9), before);

    // Root is not held back by permission bits, so the save would succeed and the case would fail.
    if (::geteuid() != 0) {
        SCOPED_TRACE("read-only folder");
        QFile::Permissions const perms = QFile::permissions(dir.path());
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        expect_failed_save(nullptr);
        // Write permission has to return before the fixture ends, or the temporary folder could
        // not be emptied.
        QFile::setPermissions(dir.path(), perms);
        EXPECT_EQ(file_bytes(9), before);
    }
    // Failed saves must leave no partial or temporary files beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("eepr0009.dat")});
}

TEST_F(datfile_test, unsaved_writes_are_saved_on_destruction_but_not_while_unwinding)
{
    {
        // No flush() here: leaving the scope normally is what saves the block.
        comm::datfile out(folder, 11, IDENT);
        out.write_mem(0x18, bytes(4, 0x42));
    }
    comm::datfile saved(folder, 11);
    bytes back(4);
    saved.read_mem(0x18, back);
    EXPECT_EQ(back, bytes(4, 0x42));

    // An export that fails half-way leaves the previous file as it was.
    QByteArray const before = file_bytes(11);
    try {
        comm::datfile out(folder, 11, IDENT);
        out.write_mem(0x18, bytes(4, 0x43));
        // Thrown while the writer is alive, so its destructor runs during unwinding and must drop
        // the 0x43 block, leaving 0x42 on disk.
        throw std::runtime_error("the export failed");
    } catch (std::runtime_error const&) {
    }
    EXPECT_EQ(file_bytes(11), before);
}

} // namespace
