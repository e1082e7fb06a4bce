#pragma once

#include "dsp/BlockPath.h"

// A block path's name for test names and messages.
inline const char* blockPathName (BlockPath path)
{
    switch (path)
    {
        case BlockPath::softwareFlush:
            return "SoftwareFlush";
        case BlockPath::sse2:
            return "Sse2";
        case BlockPath::avx2:
            return "Avx2";
        case BlockPath::automatic:
            break;
    }
    return "Automatic";
}
