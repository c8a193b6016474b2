#pragma once

// Marks what the tree combo box's shared library gives the libraries that link it (the GUI library, the
// device module through it, and the Designer plug-in).
#define COMBOTREE_EXPORT __attribute__((visibility("default")))
