#include "common/parsed_device.hpp"

namespace s11n {

namespace xml {

parsed_device::parsed_device(document_text const& text)
    : text_(text)
{
    // Unbuffered: each read of the parser goes straight to the text, not through a buffer of the device's own.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

} // namespace xml
} // namespace s11n
