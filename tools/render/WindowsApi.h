#pragma once

// <windows.h> without its min and max macros, which would break std::min and
// the framework's own; nothing elsewhere.
#ifdef _WIN32
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#endif
