#include "base/VectorState.h"

void ClearUpperVectorState()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Only processors with the wide registers know the instruction. Our code
    // is built for the ordinary ones, so their upper halves hold nothing of
    // ours.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide) __asm__ volatile("vzeroupper" ::: "memory");
#endif
}
