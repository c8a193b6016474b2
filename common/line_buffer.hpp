#pragma once

#include <QBuffer>

// Bytes in memory as the readers see them. The readers of the formats told by their first lines of
// text (XPM, PBM...) read them through QIODevice, a byte at a time; this buffer hands a line over at
// once. What it hands over, and where the reading ends, are QBuffer's own.
class line_buffer final : public QBuffer
{
protected:
    qint64 readLineData(char* data, qint64 max_size) override;
};
