#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstddef>

// length bytes at offset from start, or fewer where the device ends; the device's position stays.
inline QByteArray read_at(QIODevice& device, qint64 start, qint64 offset, qint64 length)
{
    qint64 const at = start + offset;
    if (at < start || at >= device.size())
        return {};
    qint64 const back = device.pos();
    QByteArray data;
    if (device.seek(at))
        data = device.read(std::min(length, device.size() - at));
    device.seek(back);
    return data;
}

// The bytes of a device from at, length at most, looked at where they lie when the device holds them
// in memory or is a file that maps, read once otherwise; the device's position stays.
class device_bytes
{
public:
    device_bytes(QIODevice& device, qint64 at, qint64 length)
    {
        length = std::max<qint64>(0, std::min(length, device.size() - at));
        if (auto* const buffer = qobject_cast<QBuffer*>(&device)) {
            data_ = reinterpret_cast<unsigned char const*>(buffer->data().constData()) + at;
        } else if (auto* const file = qobject_cast<QFile*>(&device); file && length > 0
                   && (mapped_ = file->map(at, length)) != nullptr) {
            file_ = file;
            data_ = mapped_;
        } else {
            held_ = read_at(device, at, 0, length);
            data_ = reinterpret_cast<unsigned char const*>(held_.constData());
            length = held_.size();
        }
        size_ = std::size_t(length);
    }

    ~device_bytes()
    {
        if (mapped_)
            file_->unmap(mapped_);
    }

    device_bytes(device_bytes const&) = delete;
    device_bytes& operator=(device_bytes const&) = delete;

    unsigned char const* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    unsigned char const* data_ = nullptr;
    std::size_t size_ = 0;
    QFile* file_ = nullptr;
    uchar* mapped_ = nullptr;
    QByteArray held_;
};
