#pragma once

// A broken invariant is a crash to libFuzzer, kept and reported as any other.
inline void Require(bool bHolds)
{
    if (!bHolds)
        __builtin_trap();
}
