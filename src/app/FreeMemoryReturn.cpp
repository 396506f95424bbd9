/*
 * Trims the glibc heap after each scene load, and does nothing under another C library.
 */
#include "app/FreeMemoryReturn.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dp::app {

bool ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

void FreeMemoryReturn::OnSceneLoaded(World& /*world*/) { ReturnFreeMemory(); }

}  // namespace dp::app
