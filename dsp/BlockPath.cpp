/*
 * Chooses the block path at run time from the CPU's AVX2 support and Flush::byHardware(); neither
 * answer is stored here, so a change of flush mode shows at the next call.
 */
#include "BlockPath.h"

#include "Flush.h"

namespace BlockPaths
{
bool avx2Supported() noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    // With another compiler or processor AVX2 counts as absent, so resolve() settles on sse2 or
    // softwareFlush.
    return false;
#endif
}

bool canRun (BlockPath path) noexcept
{
    switch (path)
    {
        case BlockPath::softwareFlush:
            return true;
        case BlockPath::sse2:
            return Flush::byHardware();
        case BlockPath::avx2:
            return Flush::byHardware() && avx2Supported();
        case BlockPath::automatic:
            break;
    }
    // Reached by automatic, which names a choice and not a path.
    return false;
}

BlockPath resolve (BlockPath requested) noexcept
{
    // A request that cannot run is replaced without notice: avx2 without hardware flush becomes
    // softwareFlush.
    if (requested != BlockPath::automatic && canRun (requested))
        return requested;

    if (canRun (BlockPath::avx2))
        return BlockPath::avx2;

    return canRun (BlockPath::sse2) ? BlockPath::sse2 : BlockPath::softwareFlush;
}
} // namespace BlockPaths
