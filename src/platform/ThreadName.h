#pragma once
// Names the calling thread as the system's tools show it (top, perf, a
// debugger): at most 15 characters.
#if defined(__linux__)
#include <pthread.h>
#endif

namespace platform {

inline void NameThisThread(const char* name)
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

}  // namespace platform
