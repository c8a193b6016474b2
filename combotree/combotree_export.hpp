#pragma once

// Marks what the tree combo box shares with the libraries that link its widget (the GUI library, the device
// module through it, and the Designer plug-in). The widget is built as a static library; the mark keeps the
// class visible from the shared library it ends up in, so there is one copy of it and of its meta-object.
#define COMBOTREE_EXPORT __attribute__((visibility("default")))
