#pragma once

#include "common/byte_order.hpp"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

// A PNG as its reader needs it, read from a device where it stands, at most length bytes: the chunks
// of text (tEXt, zTXt, iTXt) are left out. The program reads no text from a picture, and the reader
// keeps every text, unpacked whole: 120 compressed ones of 8 MB each fit in a file of 1 MB with a
// picture of 16 x 16 pixels. Whatever is no whole chunk passes as it is, for the reader to refuse.
class png_without_texts final : public QIODevice
{
public:
    png_without_texts(QIODevice& source, qint64 length)
        : source_(source)
        , left_(length)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max_size) override
    {
        qint64 done = 0;
        while (done < max_size) {
            if (!head_.isEmpty()) {
                qint64 const n = std::min<qint64>(head_.size(), max_size - done);
                std::memcpy(data + done, head_.constData(), std::size_t(n));
                head_.remove(0, int(n));
                done += n;
                continue;
            }
            if (pass_ > 0) {
                qint64 const n = take(data + done, std::min(pass_, max_size - done));
                if (n <= 0)
                    break;
                pass_ -= n;
                done += n;
                continue;
            }
            // At the head of a chunk: its data's length and its type.
            char head[8];
            qint64 const n = take(head, sizeof head);
            if (n <= 0)
                break;
            head_ = QByteArray(head, int(n));
            if (n < qint64(sizeof head))
                continue; // the end of the source
            qint64 const body = qint64(be32(head)) + 4; // the data and its check sum
            if (is_text(head + 4)) {
                head_.clear();
                skip_source(body);
            } else {
                pass_ = body;
            }
        }
        return done > 0 || max_size == 0 ? done : -1;
    }

    qint64 writeData(char const*, qint64) override { return -1; }

private:
    static bool is_text(char const* type)
    {
        return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0
            || std::memcmp(type, "iTXt", 4) == 0;
    }

    qint64 take(char* data, qint64 n)
    {
        n = std::min(n, left_);
        if (n <= 0)
            return 0;
        qint64 const got = source_.read(data, n);
        if (got > 0)
            left_ -= got;
        return got;
    }

    void skip_source(qint64 n)
    {
        n = std::min(n, left_);
        qint64 const skipped = source_.skip(n);
        left_ -= skipped > 0 ? skipped : 0;
        if (skipped < n)
            left_ = 0;
    }

    QIODevice& source_;
    qint64 left_;
    // Bytes to pass before the next chunk's head; the signature comes first.
    qint64 pass_ = 8;
    // Bytes of a chunk's head read and not yet handed over.
    QByteArray head_;
};
