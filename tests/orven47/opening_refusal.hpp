#pragma once

// What opening a configuration's bytes tells, as Open reads a file: the text of the refusal, or an empty
// text when the device loaded them.

#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"
#include "orven47/model/orven47.hpp"

#include <QBuffer>
#include <QByteArray>

#include <string>

inline std::wstring opening_refusal(QByteArray const& bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    try {
        s11n::storage tree;
        s11n::xml::read(in, tree);
        orven47 dev;
        dev.load(tree);
    } catch (exception const& e) {
        return e.wide_what();
    }
    return std::wstring();
}
