#pragma once

#include "common/picture_reader.hpp"

#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

// PNGs whose pixel data were unpacked and counted and found sound, by their bytes: a configuration's
// pictures are checked as it loads, and the scheme page that decodes one of them later has its decoder
// unpack the data once rather than the check unpack them again first. Bytes that differ in any way
// are checked anew, and a look (an opening, an import) checks whatever it is given. Held up to twice
// the picture area of a controller, the oldest going first. Bytes that are shared already (those a
// configuration file's reader decoded) are held by sharing them, not copied.
class sound_pngs
{
public:
    using bytes = picture_reader::bytes;

    bool holds(unsigned char const* data, std::size_t size)
    {
        std::lock_guard<std::mutex> const lock(mutex_);
        for (kept const& k : kept_)
            if (k.size == size && (k.at() == data || std::memcmp(k.at(), data, size) == 0))
                return true;
        return false;
    }

    void keep(unsigned char const* data, std::size_t size)
    {
        if (size > MAX_BYTES)
            return;
        keep(std::make_shared<bytes const>(data, data + size), 0, size);
    }

    // The size bytes at offset in owner, held with owner.
    void keep(std::shared_ptr<bytes const> owner, std::size_t offset, std::size_t size)
    {
        std::size_t const held = owner->size();
        if (held > MAX_BYTES || offset > held || size > held - offset)
            return;
        std::lock_guard<std::mutex> const lock(mutex_);
        while (!kept_.empty() && bytes_ + held > MAX_BYTES) {
            bytes_ -= kept_.front().owner->size();
            kept_.pop_front();
        }
        kept_.push_back({std::move(owner), offset, size});
        bytes_ += held;
    }

private:
    static constexpr std::size_t MAX_BYTES = 4 * 1024 * 1024;

    struct kept
    {
        std::shared_ptr<bytes const> owner;
        std::size_t offset;
        std::size_t size;

        unsigned char const* at() const { return owner->data() + offset; }
    };

    std::mutex mutex_;
    std::deque<kept> kept_;
    std::size_t bytes_ = 0;
};
