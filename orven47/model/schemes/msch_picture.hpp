#pragma once

#include "common/storage.hpp"

#include <QSize>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class msch_element;
// Only declared: Qt's object headers make "slots" a word of their own, which the model uses as a name.
class QImage;

// The largest pictures of the schemes, and the one way they are decoded. Nothing larger than the
// panel shows is ever decoded: a picture's header states its size, and a small file may state a
// picture of gigabytes (layout and reasons in docs/mnemo_schemes.md).
class msch_picture
{
public:
    using bytes = std::vector<unsigned char>;

    // The panel's screen, the largest background of a scheme or a window.
    static QSize background_bound();
    // A library picture, and the copies of it that elements hold: the controller keeps each side in
    // one byte.
    static QSize library_bound();

    // The picture when its header states a size within the bound; a null image otherwise, also for
    // bytes that are no picture.
    static QImage background(bytes const& data);
    static QImage library(bytes const& data);

    // The refusal of a picture a configuration file holds whose header states a size beyond bound,
    // whose data are broken or would cost past what its size needs (picture_reader::fault), or which
    // is of no format read (picture_reader::not_read), for what names it ("Мнемосхема 1: подложка");
    // empty when it fits.
    static std::wstring oversize(bytes const& data, QSize bound, std::wstring const& what);
    // The same for the bytes where they lie, as a controller or a data file holds them, named by what
    // only once refused. Bytes of no format read are refused when unread_refused: a configuration that
    // took them would be saved into a file that does not open again. Bytes only compared need not read.
    static std::wstring refused(unsigned char const* data, std::size_t length, QSize bound,
                                std::function<std::wstring()> const& what, bool unread_refused);
    // The refusal of a picture a configuration file gives as no bytes at all, for what names it.
    static std::wstring emptied(std::wstring const& what);
    // A picture an element's item holds, as a refusal names it after its item: which of the item's
    // pictures, and the library picture it shows by name ("картинка 2 \"насос.png\"").
    static std::wstring named(wchar_t const* picture, std::wstring const& ipath);
    // The refusal of a size beyond bound.
    static std::wstring refusal(QSize size, QSize bound, std::wstring const& what);
    // The first refusal among the pictures an element holds, each named after what ("Мнемосхема 1:
    // Транспарант [3]"), its item and the library picture it shows (": приоритет 2: картинка
    // \"насос.png\"").
    static std::wstring oversize(msch_element const& e, std::wstring const& what);

    // A picture a configuration file gives as no bytes at all (no save writes one: an item without a
    // picture has no key for it), refused by the load that meets it. It is named on its way out by
    // each level it passes: the item, the element, the scheme.
    class emptied_error : public s11n::storage::cast_error
    {
    public:
        explicit emptied_error(std::wstring picture);
        // The same picture named after the place holding it ("Кнопка [3]" before "состояние 2: ...").
        emptied_error within(std::wstring const& place) const;
        std::wstring const& picture() const { return m_picture; }

    private:
        std::wstring m_picture;
    };
};
