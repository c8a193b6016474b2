/*
 * Counts each yield before anything can throw, so an interrupted one counts too.
 */
#include "support/recording_hook.hpp"

#include "common/exception.hpp"

recording_hook::~recording_hook() = default;

bool recording_hook::yield()
{
    ++yields;
    if (interrupt)
        throw exception(L"Прерывание операции");
    if (on_yield)
        on_yield();
    return false;
}
