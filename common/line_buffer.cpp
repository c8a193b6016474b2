#include "common/line_buffer.hpp"

#include <algorithm>
#include <cstring>

// Finds the line end with one memchr and copies up to and including it, or left bytes when there
// is none: "ab\ncd" gives 3 bytes, then 2. The position is not moved here; QIODevice::readLine
// advances it by the returned length.
qint64 line_buffer::readLineData(char* data, qint64 max_size)
{
    QByteArray const& all = QBuffer::data();
    qint64 const at = pos();
    qint64 const left = std::min<qint64>(max_size, all.size() - at);
    // As QIODevice's own reading answers at the end of a random-access device.
    if (left <= 0)
        return -1;
    char const* const from = all.constData() + at;
    void const* const end_of_line = std::memchr(from, '\n', static_cast<std::size_t>(left));
    qint64 const length = end_of_line ? static_cast<char const*>(end_of_line) - from + 1 : left;
    std::memcpy(data, from, static_cast<std::size_t>(length));
    return length;
}
