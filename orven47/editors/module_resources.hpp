#pragma once

// The module's resource bundle (help topics, canvas pictures) lives in a static library, which only
// links it in when something names it: call this before the first use of a resource. Repeated calls
// are harmless.
void init_module_resources();
