#pragma once

#include "common/xml_text.hpp"

#include <QIODevice>

namespace s11n {

namespace xml {

// The text the parser reads, handed to it where it lies: a copy would cost as much again, in memory
// fresh from the system at each opening.
class parsed_device : public QIODevice
{
public:
    explicit parsed_device(document_text const& text);
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override { return text_.read_parsed(place_, data, max); }
    qint64 writeData(char const*, qint64) override { return -1; }

private:
    document_text const& text_;
    document_text::place place_;
};

} // namespace xml
} // namespace s11n
