#pragma once

// Included by exactly one file of each test program (it defines the hook the leak checker calls).

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build (KAVRO5_SANITIZE) reports every leak at exit, except those of the platform plug-in
// Qt tests run on (the offscreen platform keeps its screen and cursor to the end of the process) and of
// fontconfig's caches, which a process ending through exit() leaves. Qt is built without frame pointers,
// so these allocations show only their innermost frames.
extern "C" __attribute__((visibility("default"), used)) char const* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QPlatformCursor::QPlatformCursor\n"
           "leak:libfontconfig.so\n";
}
#endif
