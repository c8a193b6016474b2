/*
 * Bounds the pictures of schemes and puts refusals of them into words. Decoding hands the bytes
 * and the matching bound to picture_reader, while the checks only look at the bytes and return a
 * text, where an empty string means no refusal. Both the vector overload and the raw-bytes check
 * end in one helper, and the element overload runs that helper over each picture the element
 * holds. Nothing here keeps state between calls.
 */
#include "orven47/model/schemes/msch_picture.hpp"

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_element.hpp"
#include "orven47/model/schemes/msch_list.hpp"

#include "common/picture_reader.hpp"

#include <QImage>
#include <QSize>

#include <boost/format.hpp>

#include <utility>

QSize msch_picture::background_bound()
{
    return QSize(int(msch::CANVAS_WIDTH), int(msch::CANVAS_HEIGHT));
}

QSize msch_picture::library_bound()
{
    return QSize(int(msch_list::MAX_IMAGE_SIDE), int(msch_list::MAX_IMAGE_SIDE));
}

QImage msch_picture::background(bytes const& data)
{
    return picture_reader::decode(data, background_bound());
}

QImage msch_picture::library(bytes const& data)
{
    return picture_reader::decode(data, library_bound());
}

std::wstring msch_picture::refusal(QSize size, QSize bound, std::wstring const& what)
{
    // The arguments fill the placeholders in order: name, picture width and height, then bound
    // width and height. A 300x200 picture against a 240x240 bound reads "300x200 ... 240x240".
    return (boost::wformat(L"%s - %dx%d точек больше, чем показывает панель, - %dx%d точек") % what % size.width()
            % size.height() % bound.width() % bound.height())
        .str();
}

std::wstring msch_picture::emptied(std::wstring const& what)
{
    return what + L" - 0 байт: " + picture_reader::not_read();
}

std::wstring msch_picture::named(wchar_t const* picture, std::wstring const& ipath)
{
    std::wstring name = picture;
    // Without a library name the quotes are left out too, so the text is just the word passed in.
    if (!ipath.empty())
        name += L" \"" + ipath + L"\"";
    return name;
}

// The base is initialised before the member, so the message is built from picture while it still
// holds its text; only then is it moved away.
msch_picture::emptied_error::emptied_error(std::wstring picture)
    : cast_error(emptied(picture))
    , m_picture(std::move(picture))
{
}

msch_picture::emptied_error msch_picture::emptied_error::within(std::wstring const& place) const
{
    // The prefix goes before the bare name and the message is built anew, so the zero-bytes ending
    // appears once, however many levels add their place.
    return emptied_error(place + L": " + m_picture);
}

namespace {

// The refusal of a picture's bytes, named by what only once refused; bytes of no format read are
// refused as the import refuses them when unread_refused.
std::wstring refusal_of(unsigned char const* data, std::size_t length, QSize bound,
                        std::function<std::wstring()> const& what, bool unread_refused)
{
    // No bytes is not a refusal here; a picture given as empty is refused through emptied_error
    // instead.
    if (length == 0)
        return {};
    picture_reader::looked const seen = picture_reader::look(data, length);
    // Size is tested first, so a picture both too large and broken is reported by its size. An
    // invalid size skips the comparison and leaves the verdict to the tests below.
    if (seen.size.isValid() && !picture_reader::fits(seen.size, bound))
        return msch_picture::refusal(seen.size, bound, what());
    if (!seen.fault.empty())
        return what() + L" - " + seen.fault;
    // With unread_refused false, bytes of an unread format pass, though an oversize or a fault has
    // already been refused above.
    if (unread_refused && !seen.format_read)
        return what() + L" - " + picture_reader::not_read();
    return {};
}

} // namespace

std::wstring msch_picture::oversize(bytes const& data, QSize bound, std::wstring const& what)
{
    // A configuration file holds what the import made of a picture it read: bytes of another kind are
    // refused as the import refuses them, whatever the picture's name says.
    return refusal_of(data.data(), data.size(), bound, [&what] { return what; }, true);
}

std::wstring msch_picture::refused(unsigned char const* data, std::size_t length, QSize bound,
                                   std::function<std::wstring()> const& what, bool unread_refused)
{
    return refusal_of(data, length, bound, what, unread_refused);
}

std::wstring msch_picture::oversize(msch_element const& e, std::wstring const& what)
{
    // Most elements hold no picture: the name is made only for one that does, and only once refused.
    auto const check = [&](msch_image_data const& picture, wchar_t const* item, std::size_t k,
                           wchar_t const* which, std::wstring const& ipath) {
        // The inner lambda runs only on a refusal. It counts items from one: k = 1 gives
        // "приоритет 2: картинка".
        return picture.buf.empty()
            ? std::wstring()
            : refusal_of(picture.buf.data(), picture.buf.size(), library_bound(), [&] {
                  return what + L": " + item + std::to_wstring(k + 1) + L": " + named(which, ipath);
              }, true);
    };
    for (std::size_t k = 0; k < e.banner_items().size(); ++k) {
        msch_status_item const& item = e.banner_items()[k];
        if (auto text = check(item.image, L"приоритет ", k, L"картинка", item.ipath); !text.empty())
            return text;
    }
    // Pointers let one loop serve both sets without copying them; a refusal from either reads
    // "состояние", with nothing to tell the sets apart.
    for (msch_button_states const* states : {&e.button_states(), &e.fan_states()})
        for (std::size_t k = 0; k < states->items.size(); ++k) {
            msch_button_state const& state = states->items[k];
            if (auto text = check(state.image, L"состояние ", k, L"картинка", state.ipath); !text.empty())
                return text;
        }
    for (std::size_t k = 0; k < e.image_states().size(); ++k) {
        msch_image_state const& state = e.image_states()[k];
        if (auto text = check(state.image, L"состояние ", k, L"картинка", state.ipath); !text.empty())
            return text;
        // Reached only when the state's first picture passed, so one refusal is returned even if
        // both are bad.
        if (auto text = check(state.image2, L"состояние ", k, L"картинка 2", state.ipath2); !text.empty())
            return text;
    }
    return {};
}
