#include "common/xml.hpp"

#include "common/document_reader.hpp"
#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/tree_writer.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <boost/format.hpp>

#include <atomic>
#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace s11n {
namespace xml {

namespace {

std::size_t depth_of(storage const& root)
{
    // Iterative: a tree built in code may be deeper than the stack would like.
    struct level {
        storage::const_iterator it;
        storage::const_iterator end;
    };
    std::vector<level> stack{{root.begin(), root.end()}};
    std::size_t deepest = 1;
    while (!stack.empty()) {
        level& top = stack.back();
        if (top.it == top.end) {
            stack.pop_back();
            continue;
        }
        storage const& child = *top.it++;
        stack.push_back({child.begin(), child.end()});
        if (stack.size() > deepest)
            deepest = stack.size();
    }
    return deepest;
}

std::atomic<unsigned long> documents_so_far{0};

void write_document(QIODevice& out, storage const& root)
{
    documents_so_far.fetch_add(1, std::memory_order_relaxed);
    if (depth_of(root) > static_cast<std::size_t>(MAX_DEPTH))
        throw exception(boost::wformat(L"Конфигурация вложена глубже %d уровней и не может быть записана") % MAX_DEPTH);
    tree_writer(out).document(root);
}

// How a refusal names the document: the file, or "документ конфигурации" for a stream or buffer.
std::wstring document_name(QIODevice const* in)
{
    if (auto const* file = qobject_cast<QFileDevice const*>(in); file && !file->fileName().isEmpty())
        return L"Файл " + QDir::toNativeSeparators(file->fileName()).toStdWString();
    return L"Документ конфигурации";
}

[[noreturn]] void refuse_size(std::wstring const& name, qint64 size)
{
    if (size > MAX_DOCUMENT_BYTES)
        throw exception(boost::wformat(L"%s слишком велик для конфигурации: %d байт, допускается не более %d байт")
                        % name % size % MAX_DOCUMENT_BYTES);
    throw exception(boost::wformat(L"%s слишком велик для конфигурации: больше %d байт, допускается не более %d байт")
                    % name % MAX_DOCUMENT_BYTES % MAX_DOCUMENT_BYTES);
}

void read_document(QByteArray const& data, storage& root, std::wstring const& name)
{
    if (data.size() > MAX_DOCUMENT_BYTES)
        refuse_size(name, data.size());
    storage result;
    try {
        result = document_reader(data, name, true).run();
    } catch (document_reader::aside_missed const&) {
        result = document_reader(data, name, false).run();
    }
    root = std::move(result);
}

// At most MAX_DOCUMENT_BYTES + 1 bytes of a device whose size is not known beforehand: one byte more
// tells a document too large.
QByteArray read_bounded(QIODevice& in, std::wstring const& name)
{
    if (!in.isSequential()) {
        qint64 const left = in.size() - in.pos();
        if (left > MAX_DOCUMENT_BYTES)
            refuse_size(name, left);
        return in.readAll();
    }
    QByteArray data = in.read(MAX_DOCUMENT_BYTES + 1);
    if (data.size() > MAX_DOCUMENT_BYTES)
        refuse_size(name, -1);
    return data;
}

} // namespace

void write(std::ostream& out, storage const& root)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_document(buffer, root);
    out.write(bytes.constData(), bytes.size());
    if (!out)
        throw exception(L"Не удалось записать конфигурацию");
}

void write(QIODevice& out, storage const& root)
{
    write_document(out, root);
}

unsigned long documents_written()
{
    return documents_so_far.load(std::memory_order_relaxed);
}

void read(std::istream& in, storage& root)
{
    std::wstring const name = document_name(nullptr);
    // In pieces, never past the bound by more than one piece, whatever the stream holds.
    QByteArray data;
    char piece[65536];
    while (in) {
        in.read(piece, sizeof piece);
        data.append(piece, static_cast<int>(in.gcount()));
        if (data.size() > MAX_DOCUMENT_BYTES)
            refuse_size(name, -1);
    }
    if (in.bad())
        throw exception(L"Не удалось прочитать конфигурацию");
    read_document(data, root, name);
}

void read(QIODevice& in, storage& root)
{
    if (!in.isReadable())
        throw exception(L"Не удалось прочитать конфигурацию");
    // A whole buffer in memory is read where it lies rather than copied out (a text-mode buffer
    // would have its line ends changed on the way, so it is read as any device is).
    if (auto* const buffer = qobject_cast<QBuffer*>(&in); buffer && buffer->pos() == 0 && !(in.openMode() & QIODevice::Text)) {
        QByteArray const data = buffer->data();
        buffer->seek(data.size());
        read_document(data, root, document_name(&in));
        return;
    }
    std::wstring const name = document_name(&in);
    read_document(read_bounded(in, name), root, name);
}

} // namespace xml
} // namespace s11n
