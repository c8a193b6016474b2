/*
 * Anchors the vtables and type information of link and link::broken here.
 */
#include "common/link.hpp"

namespace comm {

link::broken::~broken() = default;
link::~link() = default;

} // namespace comm
